// SqlTransactionRepository: joining transactions into their survivor. The
// consumed rows stay, merged away: deletedAt = updatedAt = the merge time,
// which is also the survivor's new updatedAt, the undo record's stamp.
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/ledger/trash.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/ledger/ledger_writes.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_receipt_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

constexpr const char* kTransactionMergeDeleteEntries = "DELETE FROM entry WHERE transactionId = ?";
// Copies the tags, so the consumed transaction keeps its own rows; OR IGNORE passes over a tag the
// survivor already has.
constexpr const char* kMoveTags =
    "INSERT OR IGNORE INTO transactionTag (transactionId, tagId)\n"
    "SELECT ?, tagId FROM transactionTag WHERE transactionId = ?";
constexpr const char* kMoveAttachments =
    "UPDATE transactionAttachment SET transactionId = ?, updatedAt = ?\n"
    "WHERE transactionId = ?";
// The -1 for a transaction without receipts makes the first position 0.
constexpr const char* kLastReceipt =
    "SELECT COALESCE(MAX(sortOrder), -1) FROM receipt WHERE transactionId = ?";
constexpr const char* kMoveReceipts =
    "UPDATE receipt SET transactionId = ?, sortOrder = sortOrder + ?, updatedAt = ?\n"
    "WHERE transactionId = ?";
constexpr const char* kTransactionMergeLastLine =
    "SELECT COALESCE(MAX(sortOrder), -1) FROM receiptLineItem WHERE transactionId = ?";
constexpr const char* kTransactionMergeMoveLines =
    "UPDATE receiptLineItem\n"
    "SET transactionId = ?, sortOrder = sortOrder + ?, updatedAt = ?\n"
    "WHERE transactionId = ?";
constexpr const char* kAppImport = "SELECT appImportId FROM ledgerTransaction WHERE id = ?";
constexpr const char* kClearAppImport =
    "UPDATE ledgerTransaction SET appImportId = NULL WHERE id = ?";

// Everything that hangs on the consumed transaction moves to the survivor;
// receipts and lines go behind the survivor's own, in their order.
void moveToSurvivor(Connection& db, const std::string& consumed, const std::string& survivor,
                    const std::string& at) {
  db.prepare(kMoveTags).bindAll(survivor, consumed).run();
  db.prepare(kMoveAttachments).bindAll(survivor, at, consumed).run();
  for (const auto& [last, move] :
       {std::pair{kLastReceipt, kMoveReceipts},
        std::pair{kTransactionMergeLastLine, kTransactionMergeMoveLines}}) {
    Statement position = db.prepare(last);
    position.bind(1, survivor);
    // With survivor positions 0 and 1, `next` is 2, and consumed positions 0 and 1 become 2 and 3.
    // The maximum is read afresh on each call, so the next consumed transaction starts at 4.
    const std::int64_t next = (position.step() ? position.int64(0) : -1) + 1;
    db.prepare(move).bindAll(survivor, next, at, consumed).run();
  }
}

// A survivor that no longer comes from exactly one import loses its origin.
void settleAppImport(Connection& db, const std::string& survivor,
                     const std::vector<std::string>& consumed) {
  std::vector<std::string> ids{survivor};
  ids.insert(ids.end(), consumed.begin(), consumed.end());
  // No import counts as an origin of its own, so a survivor from an import joined with a hand-made
  // transaction gives two origins and is cleared. If all share one import, or none has any, the
  // survivor is left alone.
  std::set<std::optional<std::string>> origins;
  Statement origin = db.prepare(kAppImport);
  for (const std::string& id : ids) {
    // A statement that has been stepped must be reset before it can be bound again.
    origin.reset();
    origin.bind(1, id);
    origins.insert(origin.step() ? origin.optionalText(0) : std::nullopt);
  }
  if (origins.size() > 1) db.prepare(kClearAppImport).bind(1, survivor).run();
}

}  // namespace

// Reads the lines from the database but the entries from `transaction`, so a merge must have moved
// the lines to the survivor before calling this. Without lines there is nothing to balance.
void detail::checkReceiptLines(Connection& db, const LedgerTransaction& transaction) {
  const std::string id = transaction.id.uuidString();
  const std::vector<ReceiptLineItem> lines =
      SqlReceiptLineRepository::linesOfTransactions(db, {id});
  if (lines.empty()) return;
  CategoryAmounts totals;
  for (const Entry& entry : transaction.entries) {
    if (!entry.categoryID) continue;
    // emplace leaves an existing total untouched and reports it, so a category's first entry
    // starts the sum and later ones are added to it.
    auto [total, added] = totals.emplace(*entry.categoryID, entry.amount);
    if (!added) total->second = total->second.adding(entry.amount);
  }
  SqlReceiptRepository::checkBalance(lines, totals);
}

TransactionMergePreview SqlTransactionRepository::mergePreview(
    const std::vector<Uuid>& transactionIDs) {
  return database.writer().read([&](Connection& db) {
    return TransactionMerge::preview(detail::requireTransactions(db, transactionIDs));
  });
}

LedgerTransaction SqlTransactionRepository::merge(
    const std::vector<Uuid>& transactionIDs, const std::optional<TransactionMergeHeader>& header) {
  return mergeWithUndo(transactionIDs, header).merged;
}

TransactionMergeOutcome SqlTransactionRepository::mergeWithUndo(
    const std::vector<Uuid>& transactionIDs, const std::optional<TransactionMergeHeader>& header) {
  // The order of steps matters: load and check, take the snapshot, rewrite the survivor, move what
  // hangs on the others, check the lines, retire the consumed rows, and only then read the state
  // kept for undo.
  return database.writer().write([&](Connection& db) {
    std::vector<std::string> idTexts;
    for (const Uuid& id : transactionIDs) {
      std::optional<TransactionRecord> row = detail::storedRow(db, id);
      // Prefers the id as the row stores it, because the statements below compare ids as text. An
      // unknown id keeps its own text here and is left to requireTransactions.
      idTexts.push_back(row ? row->id : id.uuidString());
    }
    SqlInvestmentRepository::isInvestmentOwned(db, idTexts);

    const std::vector<LedgerTransaction> loaded = detail::requireTransactions(db, transactionIDs);
    // Without a header from the caller, the one proposed from the loaded transactions is used.
    const TransactionMergeHeader chosen = header ? *header : TransactionMerge::proposal(loaded);
    const LedgerTransaction merged = TransactionMerge::merge(loaded, chosen);
    LedgerWrites::checkAccountCurrencies(db, merged);

    // The model refused fewer than two and repeated ids.
    const std::string survivorText = idTexts.front();
    const std::vector<std::string> consumedTexts(idTexts.begin() + 1, idTexts.end());
    const Timestamp now = timestampNow();
    const std::string nowText = storedTimestampText(now);

    std::optional<TransactionRecord> stored = detail::storedRow(db, merged.id);
    if (!stored) throw CofferDBError(CofferDBError::UnknownTransaction{merged.id});
    const std::vector<LedgerTransaction> consumed(loaded.begin() + 1, loaded.end());
    // Must come before the first write below, since undo needs the rows as they were.
    BeforeMerge before = detail::snapshotBeforeMerge(db, loaded.front(), consumed);

    TransactionRecord row = TransactionRecord::fromTransaction(merged, now);
    row.id = survivorText;
    row = row.keepingStored(*stored);
    row.save(db);
    // The survivor's entries are replaced as a whole by the merged ones, each put under the stored
    // spelling of its id.
    db.prepare(kTransactionMergeDeleteEntries).bind(1, survivorText).run();
    for (EntryRecord entry : EntryRecord::fromTransaction(merged, timestampNow())) {
      entry.transactionId = survivorText;
      entry.insert(db);
    }

    // Has to precede checkReceiptLines, which looks for the lines under the survivor's id.
    for (const std::string& id : consumedTexts) moveToSurvivor(db, id, survivorText, nowText);
    settleAppImport(db, survivorText, consumedTexts);
    detail::checkReceiptLines(db, merged);

    forEachInListBatch(consumedTexts, [&](std::span<const std::string> batch) {
      Statement retire = db.prepare(
          "UPDATE ledgerTransaction SET deletedAt = ?, updatedAt = ?\n"
          "WHERE " +
          sqlInList("id", batch.size()));
      retire.bindAll(nowText, nowText);
      // The two times take parameters 1 and 2, and the increment before use puts the first id at
      // 3. With 600 consumed ids the body runs twice, binding 502 and then 102 values.
      int index = 2;
      for (const std::string& id : batch) retire.bind(++index, id);
      retire.run();
    });

    // The snapshot parts hold the state before the merge, while the stamp and the fingerprint are
    // read now, after the last write, and so describe the merged survivor.
    TransactionMergeUndo undo{
        .survivor = std::move(before.survivor),
        .survivorTags = std::move(before.survivorTags),
        .consumed = std::move(before.consumed),
        .attachments = std::move(before.attachments),
        .receipts = std::move(before.receipts),
        .lines = std::move(before.lines),
        .stamp = detail::storedStamp(db, survivorText, detail::StampColumn::updatedAt),
        .survivorState = detail::mergeFingerprint(db, survivorText)};
    return TransactionMergeOutcome{merged, std::move(undo)};
  });
}

}  // namespace coffer
