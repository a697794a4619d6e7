// SqlTransactionRepository: what a merge records before it changes anything,
// the fingerprint of a survivor's stored state, and the undo of a merge.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ledger/trash.h"
#include "db/access/stored_time.h"
#include "db/ledger/ledger_writes.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

using Moved = TransactionMergeUndo::Moved;

constexpr const char* kSurvivorTags = "SELECT tagId FROM transactionTag WHERE transactionId = ?";
// The NULL takes the place of sortOrder, so movedRows can read this query and the two below as the
// same two columns.
constexpr const char* kAttachmentsOf =
    "SELECT id, NULL FROM transactionAttachment WHERE transactionId = ?";
constexpr const char* kTransactionMergeUndoReceiptsOf =
    "SELECT id, sortOrder FROM receipt WHERE transactionId = ?";
constexpr const char* kLinesOf =
    "SELECT id, sortOrder FROM receiptLineItem WHERE transactionId = ?";

// Each query gives one text (NULL when there is nothing to join); the
// ordered subqueries fix the order in which group_concat meets the rows.
constexpr const char* kFingerprintQueries[] = {
    "SELECT updatedAt FROM ledgerTransaction WHERE id = ?",
    "SELECT group_concat(part, ',') FROM (\n"
    "  SELECT id || ':' || accountId || ':' || IFNULL(categoryId, '') || ':' ||\n"
    "         amountMinor || ':' || currency AS part\n"
    "  FROM entry WHERE transactionId = ? ORDER BY id)",
    "SELECT group_concat(tagId, ',') FROM (\n"
    "  SELECT tagId FROM transactionTag WHERE transactionId = ? ORDER BY tagId)",
    "SELECT group_concat(part, ',') FROM (\n"
    "  SELECT id || ':' || updatedAt AS part\n"
    "  FROM transactionAttachment WHERE transactionId = ? ORDER BY id)",
    "SELECT group_concat(part, ',') FROM (\n"
    "  SELECT id || ':' || updatedAt AS part FROM receipt WHERE transactionId = ? ORDER BY id)",
    "SELECT group_concat(part, ',') FROM (\n"
    "  SELECT id || ':' || updatedAt AS part\n"
    "  FROM receiptLineItem WHERE transactionId = ? ORDER BY id)",
};

// Searches the whole table by stamp alone, so undoMerge also meets a row that carries the stamp
// but is not in its record.
constexpr const char* kMergedAway = "SELECT id FROM ledgerTransaction WHERE deletedAt = ?";
constexpr const char* kAttachmentBack =
    "UPDATE transactionAttachment SET transactionId = ?, updatedAt = ?\n"
    "WHERE id = ? AND transactionId = ?";
constexpr const char* kReceiptBack =
    "UPDATE receipt SET transactionId = ?, sortOrder = ?, updatedAt = ?\n"
    "WHERE id = ? AND transactionId = ?";
constexpr const char* kLineBack =
    "UPDATE receiptLineItem SET transactionId = ?, sortOrder = ?, updatedAt = ?\n"
    "WHERE id = ? AND transactionId = ?";
constexpr const char* kDeleteUndoneEntries = "DELETE FROM entry WHERE transactionId = ?";
constexpr const char* kBringBack =
    "UPDATE ledgerTransaction SET deletedAt = NULL, updatedAt = ? WHERE id = ?";

// The id text of the transaction's row as stored, or its canonical text.
std::string storedIDText(Connection& db, const Uuid& id) {
  std::optional<TransactionRecord> row = detail::storedRow(db, id);
  return row ? row->id : id.uuidString();
}

// The rows of `sql` (id, sortOrder) as moved from `from`.
std::vector<Moved> movedRows(Connection& db, const char* sql, const std::string& fromText,
                             const Uuid& from) {
  std::vector<Moved> moved;
  Statement rows = db.prepare(sql);
  rows.bind(1, fromText);
  while (rows.step()) {
    const std::optional<Uuid> id = Uuid::parse(rows.text(0));
    if (!id) continue;
    moved.push_back(Moved{*id, from, rows.optionalInt64(1)});
  }
  return moved;
}

// Moves the recorded rows still on the survivor back to the transactions
// they came from, and drops the tags the survivor gained.
void reverseMergeMoves(Connection& db, const TransactionMergeUndo& undo,
                       const std::string& survivorText, const std::string& nowText) {
  auto fromText = [](const Uuid& from) { return from.uuidString(); };
  Statement attachment = db.prepare(kAttachmentBack);
  for (const Moved& moved : undo.attachments) {
    const std::string id = moved.id.uuidString();
    attachment.reset();
    attachment.bindAll(fromText(moved.from), nowText, id, survivorText).run();
  }
  // Receipts and lines have a position to give back as well, and their two updates take the same
  // parameters in the same order, so one loop serves both.
  for (const auto& [sql, list] :
       {std::pair{kReceiptBack, &undo.receipts}, std::pair{kLineBack, &undo.lines}}) {
    Statement back = db.prepare(sql);
    for (const Moved& moved : *list) {
      const std::string id = moved.id.uuidString();
      back.reset();
      back.bindAll(fromText(moved.from), moved.sortOrder, nowText, id, survivorText).run();
    }
  }

  // The former tags stay.
  std::vector<std::string> kept;
  for (const Uuid& tag : undo.survivorTags) kept.push_back(tag.uuidString());
  // The survivor's id takes the first placeholder and the former tags follow it: with two tags
  // kept, ++index binds them at 2 and 3. The list must have as many placeholders as kept has tags.
  Statement drop = db.prepare("DELETE FROM transactionTag WHERE transactionId = ? AND " +
                              sqlNotInList("tagId", kept.size()));
  drop.bind(1, survivorText);
  int index = 1;
  for (const std::string& tag : kept) drop.bind(++index, tag);
  drop.run();
}

}  // namespace

// Has to run before the merge moves anything, because it finds rows by the transaction that still
// holds them; afterwards they would be found under the survivor. The rows of all consumed
// transactions go into shared lists, where each Moved names the transaction it came from.
SqlTransactionRepository::BeforeMerge detail::snapshotBeforeMerge(
    Connection& db, const LedgerTransaction& survivor,
    const std::vector<LedgerTransaction>& consumed) {
  SqlTransactionRepository::BeforeMerge before{.survivor = survivor};
  Statement tags = db.prepare(kSurvivorTags);
  tags.bind(1, storedIDText(db, survivor.id));
  while (tags.step())
    if (std::optional<Uuid> tag = Uuid::parse(tags.text(0))) before.survivorTags.push_back(*tag);

  for (const LedgerTransaction& transaction : consumed) {
    const std::string text = storedIDText(db, transaction.id);
    before.consumed.push_back(transaction.id);
    for (auto [sql, list] : {std::pair{kAttachmentsOf, &before.attachments},
                             std::pair{kTransactionMergeUndoReceiptsOf, &before.receipts},
                             std::pair{kLinesOf, &before.lines}}) {
      std::vector<Moved> moved = movedRows(db, sql, text, transaction.id);
      list->insert(list->end(), moved.begin(), moved.end());
    }
  }
  return before;
}

// Joins the parts with bars and keeps an empty part as an empty field, so a value cannot slip into
// its neighbour's place: one tag T and no attachments, receipts or lines gives
// updatedAt|entries|T|||. Entries and tags are compared by content, the transaction and its other
// rows by updatedAt, so a write that renews such a stamp changes the result even if nothing else
// differs.
std::string detail::mergeFingerprint(Connection& db, std::string_view idText) {
  std::string fingerprint;
  bool first = true;
  for (const char* sql : kFingerprintQueries) {
    if (!first) fingerprint += '|';
    first = false;
    Statement part = db.prepare(sql);
    part.bind(1, idText);
    // group_concat over no rows still gives one row, holding NULL, while the updatedAt query gives
    // no row for an unknown id; both add nothing.
    if (part.step() && !part.isNull(0)) fingerprint += part.text(0);
  }
  return fingerprint;
}

// Works in two halves within one write. First the stored state is compared with the record, and
// any difference is refused; then the moves are reversed, the survivor is rewritten from its
// snapshot and the consumed rows are brought back. The comparisons must stay ahead of the writes,
// which change the very stamps and rows being compared.
void SqlTransactionRepository::undoMerge(const TransactionMergeUndo& undo) {
  undo.survivor.validate();
  database.writer().write([&](Connection& db) {
    const Uuid& survivorID = undo.survivor.id;
    const TransactionUndoError changed(TransactionUndoError::MergeChangedSince{survivorID});

    std::optional<TransactionRecord> stored = detail::storedRow(db, survivorID);
    if (!stored || stored->deletedAt) throw changed;
    const std::string survivorText = stored->id;
    if (detail::mergeFingerprint(db, survivorText) != undo.survivorState) throw changed;

    // The rows merged away with this stamp must be exactly the recorded ones.
    std::set<std::string> found;
    std::size_t rows = 0;
    Statement mergedAway = db.prepare(kMergedAway);
    mergedAway.bind(1, undo.stamp);
    while (mergedAway.step()) {
      found.insert(mergedAway.text(0));
      ++rows;
    }
    std::set<std::string> recorded;
    for (const Uuid& id : undo.consumed) recorded.insert(id.uuidString());
    // An empty record is refused by itself, since it would equal an empty result. With A and B
    // recorded, finding only A, or A, B and C, makes the sets differ; the row count shows that no
    // id text was found twice.
    if (recorded.empty() || recorded != found || rows != found.size()) throw changed;

    LedgerWrites::checkAccountCurrencies(db, undo.survivor);

    const Timestamp now = timestampNow();
    const std::string nowText = storedTimestampText(now);
    reverseMergeMoves(db, undo, survivorText, nowText);

    TransactionRecord row = TransactionRecord::fromTransaction(undo.survivor, now);
    // The record made from the snapshot takes the id text already stored, so that the save and the
    // entries below belong to the existing row.
    row.id = survivorText;
    row = row.keepingStored(*stored);
    row.save(db);
    // Entries are replaced whole: the ones on the survivor now go first, so the snapshot's can be
    // inserted without meeting a row with the same id.
    db.prepare(kDeleteUndoneEntries).bind(1, survivorText).run();
    for (EntryRecord entry : EntryRecord::fromTransaction(undo.survivor, now)) {
      entry.transactionId = survivorText;
      entry.insert(db);
    }

    Statement bringBack = db.prepare(kBringBack);
    // The update needs no condition on the stamp: the check above has shown, in this same write,
    // that these ids are the rows carrying it.
    for (const Uuid& id : undo.consumed) {
      bringBack.reset();
      bringBack.bindAll(nowText, id.uuidString()).run();
    }

    std::vector<Uuid> restored{survivorID};
    restored.insert(restored.end(), undo.consumed.begin(), undo.consumed.end());
    // Comes last because it needs the final state, with the lines back on their transactions and
    // the survivor's entries restored.
    for (const LedgerTransaction& transaction : detail::requireTransactions(db, restored))
      detail::checkReceiptLines(db, transaction);
  });
}

}  // namespace coffer
