#include "db/repositories/sql_attachment_repository.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/records/reference_records.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

constexpr const char* kOrder = " ORDER BY createdAt, id";
constexpr const char* kStoredRowTail = " WHERE id = ?1";
constexpr const char* kStoredTransactionID = "SELECT id FROM ledgerTransaction WHERE id = ?1";
constexpr const char* kTouchTransaction = "UPDATE ledgerTransaction SET updatedAt = ? WHERE id = ?";
constexpr const char* kDeleteAttachment = "DELETE FROM transactionAttachment WHERE id = ?";
constexpr const char* kFileNames = "SELECT fileName FROM transactionAttachment";

// Each document row with its transaction's date, memo and payee, and
// whether that transaction is there outside the trash.
constexpr const char* kDocumentListingTail =
    ", t.date AS listedDate, t.memo AS listedMemo,\n"
    "  t.payeeId AS listedPayee, t.id IS NOT NULL AND t.deletedAt IS NULL AS listedLive\n"
    "FROM transactionAttachment a\n"
    "LEFT JOIN ledgerTransaction t ON t.id = a.transactionId\n"
    "WHERE a.kind = 'document'\n"
    "ORDER BY a.rowid";
// Every payee's name, deleted ones included: read once rather than looked
// up for each document.
constexpr const char* kPayeeNames = "SELECT id, name FROM payee";
// One transaction's categorised entries summed by currency, in the order of
// the index that holds them.
constexpr const char* kTransactionTotals =
    "SELECT currency, SUM(amountMinor) FROM entry INDEXED BY idx_entry_categorySide\n"
    "WHERE transactionId = ?1 AND categoryId IS NOT NULL\n"
    "GROUP BY currency";

const std::string& documentListing() {
  static const std::string sql =
      "SELECT " + qualifiedColumns<AttachmentRecord>("a") + kDocumentListingTail;
  return sql;
}

// The document rows alone, in the listing's order.
const std::string& keptDocumentListing() {
  static const std::string sql = "SELECT " + qualifiedColumns<AttachmentRecord>("a") +
                                 " FROM transactionAttachment a WHERE a.kind = 'document'"
                                 " ORDER BY a.rowid";
  return sql;
}

std::optional<AttachmentRecord> storedAttachment(Connection& db, const Uuid& id) {
  const std::string canonical = id.uuidString();
  Statement row = db.prepare(AttachmentRecord::selectAllSQL() + kStoredRowTail);
  row.bind(1, canonical);
  if (!row.step()) return std::nullopt;
  return AttachmentRecord::fromRow(row);
}

// The transaction's id as its row stores it, trashed rows included.
std::optional<std::string> storedTransactionID(Connection& db, const Uuid& id) {
  const std::string canonical = id.uuidString();
  Statement row = db.prepare(kStoredTransactionID);
  row.bind(1, canonical);
  if (!row.step()) return std::nullopt;
  return row.text(0);
}

void touchTransaction(Connection& db, const std::string& transactionIDText) {
  db.prepare(kTouchTransaction).bindAll(storedTimestampNow(), transactionIDText).run();
}

std::vector<TransactionAttachment> readAttachments(Statement& rows) {
  std::vector<TransactionAttachment> attachments;
  while (rows.step()) attachments.push_back(AttachmentRecord::fromRow(rows).toModel());
  return attachments;
}

}  // namespace

std::vector<TransactionAttachment> SqlAttachmentRepository::attachments(const Uuid& transactionID) {
  const std::string canonical = transactionID.uuidString();
  return database.writer().read([&](Connection& db) {
    Statement rows =
        db.prepare(AttachmentRecord::selectAllSQL() + " WHERE transactionId = ?1" + kOrder);
    rows.bind(1, canonical);
    return readAttachments(rows);
  });
}

std::unordered_map<Uuid, std::vector<TransactionAttachment>> SqlAttachmentRepository::attachments(
    const std::vector<Uuid>& transactionIDs) {
  std::unordered_map<Uuid, std::vector<TransactionAttachment>> byTransaction;
  if (transactionIDs.empty()) return byTransaction;
  // Each id once, so every list keeps its query's order.
  const std::set<Uuid> distinct(transactionIDs.begin(), transactionIDs.end());
  std::vector<std::string> texts;
  texts.reserve(distinct.size());
  for (const Uuid& id : distinct) texts.push_back(id.uuidString());
  database.writer().read([&](Connection& db) {
    forEachInListBatch(texts, [&](std::span<const std::string> batch) {
      Statement rows = db.prepare(AttachmentRecord::selectAllSQL() + " WHERE " +
                                  sqlInList("transactionId", batch.size()) + kOrder);
      int index = 0;
      for (const std::string& text : batch) rows.bind(++index, text);
      for (TransactionAttachment& attachment : readAttachments(rows))
        byTransaction[attachment.transactionID].push_back(std::move(attachment));
    });
  });
  return byTransaction;
}

void SqlAttachmentRepository::add(const TransactionAttachment& attachment) {
  attachment.validateFileName();
  database.writer().write([&](Connection& db) {
    const auto transactionText = storedTransactionID(db, attachment.transactionID);
    if (!transactionText)
      throw CofferDBError(CofferDBError::UnknownTransaction{attachment.transactionID});
    AttachmentRecord record = AttachmentRecord::fromAttachment(attachment, timestampNow());
    record.transactionId = *transactionText;
    if (auto stored = storedAttachment(db, attachment.id)) {
      record.id = stored->id;
      record.createdAt = stored->createdAt;
    }
    record.save(db);
    touchTransaction(db, *transactionText);
  });
}

void SqlAttachmentRepository::remove(const Uuid& attachmentID) {
  database.writer().write([&](Connection& db) {
    const auto stored = storedAttachment(db, attachmentID);
    if (!stored) return;
    db.prepare(kDeleteAttachment).bind(1, stored->id).run();
    touchTransaction(db, stored->transactionId);
  });
}

std::set<std::string> SqlAttachmentRepository::attachedFileNames() {
  return database.writer().read([](Connection& db) {
    std::set<std::string> names;
    Statement rows = db.prepare(kFileNames);
    while (rows.step()) names.insert(rows.text(0));
    return names;
  });
}

std::optional<TransactionAttachment> SqlAttachmentRepository::attachment(const Uuid& attachmentID) {
  return database.writer().read([&](Connection& db) -> std::optional<TransactionAttachment> {
    const auto stored = storedAttachment(db, attachmentID);
    if (!stored) return std::nullopt;
    return stored->toModel();
  });
}

void SqlAttachmentRepository::setDocument(const Uuid& attachmentID,
                                          const DocumentDetails& details) {
  database.writer().write([&](Connection& db) {
    auto stored = storedAttachment(db, attachmentID);
    if (!stored || stored->kind != toText(AttachmentKind::document))
      throw CofferDBError(CofferDBError::UnknownAttachment{attachmentID});
    AttachmentRecord record = std::move(*stored);
    record.documentKind = std::string(toText(details.kind));
    record.title = details.title;
    record.expiresOn.reset();
    if (details.expiresOn) record.expiresOn = details.expiresOn->isoString();
    record.updatedAt = timestampNow();
    // The row was just read in this write, so it is there to update.
    (void)record.update(db);
    touchTransaction(db, record.transactionId);
  });
}

namespace {

// A document's categorised totals by currency as stored.
struct DocumentTotal {
  std::string currency;
  std::int64_t minorUnits = 0;
};

// The entry of the document row `listed` (its attachment's columns) dated
// by `dateText`; nothing for a date that does not read.
std::optional<DocumentEntry> documentEntry(
    const Statement& listed, std::string_view dateText, std::optional<std::string> memo,
    const std::optional<std::string>& payee, std::span<const DocumentTotal> totals,
    const std::unordered_map<std::string, std::string>& payeeNames) {
  const AttachmentRecord record = AttachmentRecord::fromRow(listed);
  const auto date = CalendarDate::fromISOString(dateText);
  if (!date) return std::nullopt;
  std::optional<Money> amount;
  // A total that cannot be negated has no amount to show.
  if (totals.size() == 1)
    if (auto negated = checkedNegate(totals.front().minorUnits))
      amount = Money(*negated, CurrencyCode(totals.front().currency));
  std::optional<std::string> payeeName;
  if (payee) {
    const auto named = payeeNames.find(*payee);
    if (named != payeeNames.end()) payeeName = named->second;
  }
  return DocumentEntry{.attachment = record.toModel(),
                       .date = *date,
                       .payeeName = std::move(payeeName),
                       .memo = std::move(memo),
                       .amount = std::move(amount)};
}

std::unordered_map<std::string, std::string> payeeNamesOf(Connection& db) {
  std::unordered_map<std::string, std::string> payeeNames;
  Statement payees = db.prepare(kPayeeNames);
  while (payees.step())
    if (!payees.isNull(0) && !payees.isNull(1)) payeeNames.emplace(payees.text(0), payees.text(1));
  return payeeNames;
}

// The list from the document rows, each document's transaction and entries
// looked up.
std::vector<DocumentEntry> documentsFromEntries(Connection& db) {
  const std::unordered_map<std::string, std::string> payeeNames = payeeNamesOf(db);
  // Each document's transaction totals, trashed ones too, bound as the
  // row stores the id: a sum out of range fails the list wherever it is,
  // before any row that does not read. Of those, the first fails it.
  Statement summed = db.prepare(kTransactionTotals);
  std::vector<DocumentTotal> totals;
  std::exception_ptr failure;

  std::vector<DocumentEntry> built;
  Statement listed = db.prepare(documentListing());
  const int transactionColumn = listed.columnIndex("transactionId");
  const int dateColumn = listed.columnIndex("listedDate");
  const int memoColumn = listed.columnIndex("listedMemo");
  const int payeeColumn = listed.columnIndex("listedPayee");
  const int liveColumn = listed.columnIndex("listedLive");
  while (listed.step()) {
    totals.clear();
    summed.reset();
    sqlite3_bind_value(summed.handle(), 1,
                       sqlite3_column_value(listed.handle(), transactionColumn));
    while (summed.step()) totals.push_back({summed.text(0), summed.int64(1)});
    if (failure || listed.int64(liveColumn) == 0) continue;
    try {
      if (auto entry =
              documentEntry(listed, listed.textView(dateColumn), listed.optionalText(memoColumn),
                            listed.optionalText(payeeColumn), totals, payeeNames))
        built.push_back(std::move(*entry));
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  return built;
}

// The kept rows of the document transactions (documentTransaction), each
// with its column values as stored.
constexpr const char* kKeptDoubt = "SELECT 1 FROM documentTransaction WHERE sure = 0 LIMIT 1";
constexpr const char* kKeptTransactions =
    "SELECT transactionId, date, memo, payeeId, live, currencies, currency, total\n"
    "FROM documentTransaction";

// The same list from the document rows and the kept rows of their
// transactions, each read in one pass; nothing where the lookups must
// decide: a kept sum that is not sure (the lookups then meet the sum that
// fails, or the amount that does not read), or a document row whose
// transaction id is not a text, which the join compares otherwise.
std::optional<std::vector<DocumentEntry>> keptDocuments(Connection& db) {
  if (db.prepare(kKeptDoubt).step()) return std::nullopt;
  const std::unordered_map<std::string, std::string> payeeNames = payeeNamesOf(db);
  struct Kept {
    std::string date;
    std::optional<std::string> memo;
    std::optional<std::string> payee;
    bool live = false;
    // Its one currency's total; none for none or several.
    std::optional<DocumentTotal> total;
  };
  // The kept rows, and their ids one after another in `ids`, the k-th
  // ending at ends[k]; looked up by view once `ids` has stopped growing.
  std::vector<Kept> kept;
  std::string ids;
  std::vector<std::size_t> ends;
  {
    Statement rows = db.prepare(kKeptTransactions);
    while (rows.step()) {
      Kept k{std::string(rows.textView(1)), rows.optionalText(2), rows.optionalText(3),
             rows.int64(4) != 0, std::nullopt};
      if (rows.int64(5) == 1) k.total = DocumentTotal{rows.text(6), rows.int64(7)};
      kept.push_back(std::move(k));
      ids.append(rows.textView(0));
      ends.push_back(ids.size());
    }
  }
  std::unordered_map<std::string_view, std::size_t> byID;
  byID.reserve(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::size_t begin = k == 0 ? 0 : ends[k - 1];
    byID.emplace(std::string_view(ids).substr(begin, ends[k] - begin), k);
  }

  std::vector<DocumentEntry> built;
  built.reserve(kept.size());
  Statement listed = db.prepare(keptDocumentListing());
  const int transactionColumn = listed.columnIndex("transactionId");
  std::exception_ptr failure;
  while (listed.step()) {
    if (sqlite3_column_type(listed.handle(), transactionColumn) != SQLITE_TEXT) return std::nullopt;
    if (failure) continue;
    const auto found = byID.find(listed.textView(transactionColumn));
    if (found == byID.end() || !kept[found->second].live) continue;
    const Kept& k = kept[found->second];
    try {
      const std::span<const DocumentTotal> totals =
          k.total ? std::span<const DocumentTotal>(&*k.total, 1) : std::span<const DocumentTotal>();
      if (auto entry = documentEntry(listed, k.date, k.memo, k.payee, totals, payeeNames))
        built.push_back(std::move(*entry));
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  return built;
}

}  // namespace

std::vector<DocumentEntry> SqlAttachmentRepository::documents(const CalendarDate& today) {
  std::vector<DocumentEntry> entries = database.writer().read([](Connection& db) {
    if (std::optional<std::vector<DocumentEntry>> fast = keptDocuments(db)) return std::move(*fast);
    return documentsFromEntries(db);
  });
  // Positions sorted, then each entry moved once: the order sorting the
  // entries themselves gives, without moving whole entries at every step.
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return DocumentEntry::comesBefore(entries[a], entries[b], today);
  });
  std::vector<DocumentEntry> sorted;
  sorted.reserve(entries.size());
  for (const std::size_t at : order) sorted.push_back(std::move(entries[at]));
  return sorted;
}

}  // namespace coffer
