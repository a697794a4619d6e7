#include "db/records/ledger_records.h"

#include <sqlite3.h>

#include <map>
#include <utility>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/coffer_db_error.h"
#include "db/records/row_reader.h"
#include "db/access/stored_time.h"

namespace coffer {

namespace {

// Every column is bound to the parameter of its position: ?1 is the id.
constexpr const char* kInsertTransaction =
    "INSERT INTO ledgerTransaction (id, date, payeeId, memo, status, scheduleId, "
    "refundsTransactionId, invoiceDate, vatRate, createdAt, updatedAt, deletedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
constexpr const char* kUpdateTransaction =
    "UPDATE ledgerTransaction SET date = ?2, payeeId = ?3, memo = ?4, status = ?5, "
    "scheduleId = ?6, refundsTransactionId = ?7, invoiceDate = ?8, vatRate = ?9, "
    "createdAt = ?10, updatedAt = ?11, deletedAt = ?12 WHERE id = ?1";
constexpr const char* kStoredStatus = "SELECT status FROM ledgerTransaction WHERE id = ?1";

constexpr const char* kInsertEntry =
    "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
    "createdAt, updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr const char* kUpdateEntry =
    "UPDATE entry SET transactionId = ?2, accountId = ?3, categoryId = ?4, amountMinor = ?5, "
    "currency = ?6, createdAt = ?7, updatedAt = ?8 WHERE id = ?1";
constexpr const char* kDeleteEntriesOfTransaction = "DELETE FROM entry WHERE transactionId = ?1";

constexpr const char* kInsertTag =
    "INSERT INTO tag (id, name, colorIndex, createdAt, updatedAt, deletedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kUpdateTag =
    "UPDATE tag SET name = ?2, colorIndex = ?3, createdAt = ?4, updatedAt = ?5, deletedAt = ?6 "
    "WHERE id = ?1";

void bindTransaction(Statement& statement, const TransactionRecord& r) {
  statement.bindAll(r.id, r.date, r.payeeId, r.memo, r.status, r.scheduleId, r.refundsTransactionId,
                    r.invoiceDate, r.vatRate, storedTimestampText(r.createdAt),
                    storedTimestampText(r.updatedAt), storedText(r.deletedAt));
}

void bindEntry(Statement& statement, const EntryRecord& r) {
  statement.bindAll(r.id, r.transactionId, r.accountId, r.categoryId, r.amountMinor, r.currency,
                    storedTimestampText(r.createdAt), storedTimestampText(r.updatedAt));
}

void bindTag(Statement& statement, const TagRecord& r) {
  statement.bindAll(r.id, r.name, r.colorIndex, storedTimestampText(r.createdAt),
                    storedTimestampText(r.updatedAt), storedText(r.deletedAt));
}

std::optional<std::string> uuidText(const std::optional<Uuid>& id) {
  if (!id) return std::nullopt;
  return id->uuidString();
}

// Reads conversions' values in order and names the first bad column.
class Converting {
 public:
  Converting(std::string_view table, const std::string& id) : table_(table), id_(id) {}

  [[noreturn]] void corrupt(const char* field) const {
    throw CofferDBError(CofferDBError::CorruptRow{std::string(table_), id_, field});
  }
  Uuid uuid(const std::string& text, const char* field) const {
    auto parsed = Uuid::parse(text);
    if (!parsed) corrupt(field);
    return *parsed;
  }
  std::optional<Uuid> optionalUuid(const std::optional<std::string>& text,
                                   const char* field) const {
    if (!text) return std::nullopt;
    return uuid(*text, field);
  }
  CalendarDate date(const std::string& text, const char* field) const {
    auto parsed = CalendarDate::fromISOString(text);
    if (!parsed) corrupt(field);
    return *parsed;
  }
  std::optional<CalendarDate> optionalDate(const std::optional<std::string>& text,
                                           const char* field) const {
    if (!text) return std::nullopt;
    return date(*text, field);
  }

 private:
  std::string_view table_;
  const std::string& id_;
};

}  // namespace

// MARK: ledgerTransaction

TransactionRecord TransactionRecord::fromTransaction(const LedgerTransaction& transaction,
                                                     Timestamp now) {
  TransactionRecord r;
  r.id = transaction.id.uuidString();
  r.date = transaction.date.isoString();
  r.payeeId = uuidText(transaction.payeeID);
  r.memo = transaction.memo;
  r.status = std::string(toText(transaction.status));
  r.refundsTransactionId = uuidText(transaction.refundsTransactionID);
  if (transaction.invoiceDate) r.invoiceDate = transaction.invoiceDate->isoString();
  r.vatRate = transaction.vatRate;
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

LedgerTransaction TransactionRecord::toTransaction(std::vector<Entry> entries) const {
  Converting read(databaseTableName, id);
  LedgerTransaction t;
  t.id = read.uuid(id, "id");
  t.date = read.date(date, "date");
  t.payeeID = read.optionalUuid(payeeId, "payeeId");
  t.memo = memo;
  t.status = transactionStatusFromText(status).value_or(TransactionStatus::pending);
  t.refundsTransactionID = read.optionalUuid(refundsTransactionId, "refundsTransactionId");
  t.invoiceDate = read.optionalDate(invoiceDate, "invoiceDate");
  t.vatRate = vatRate;
  t.entries = std::move(entries);
  return t;
}

bool TransactionRecord::hasKnownStatus() const {
  return transactionStatusFromText(status).has_value();
}

TransactionRecord TransactionRecord::keepingStored(const TransactionRecord& stored) const {
  TransactionRecord r = *this;
  r.createdAt = stored.createdAt;
  r.scheduleId = stored.scheduleId;
  return r;
}

TransactionRecord TransactionRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  TransactionRecord r;
  r.id = read.text("id");
  r.date = read.text("date");
  r.payeeId = read.optionalText("payeeId");
  r.memo = read.optionalText("memo");
  r.status = read.text("status");
  r.scheduleId = read.optionalText("scheduleId");
  r.refundsTransactionId = read.optionalText("refundsTransactionId");
  r.invoiceDate = read.optionalText("invoiceDate");
  r.vatRate = read.optionalInt64("vatRate");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  r.deletedAt = read.optionalTimestamp("deletedAt");
  return r;
}

std::optional<TransactionRecord> TransactionRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<TransactionRecord>(db, id);
}

std::vector<TransactionRecord> TransactionRecord::fetchAll(Connection& db) {
  return fetchAllRecords<TransactionRecord>(db);
}

void TransactionRecord::insert(Connection& db) const {
  runInsert(db, kInsertTransaction, *this, bindTransaction);
}

bool TransactionRecord::update(Connection& db) const {
  if (status == toText(TransactionStatus::pending)) {
    Statement stored = db.prepare(kStoredStatus);
    stored.bind(1, id);
    if (stored.step()) {
      // Anything but one of the three texts (another storage type included)
      // is what reading turned into pending.
      const bool known = sqlite3_column_type(stored.handle(), 0) == SQLITE_TEXT &&
                         transactionStatusFromText(stored.text(0)).has_value();
      if (!known)
        throw CofferDBError(
            CofferDBError::CorruptRow{std::string(databaseTableName), id, "status"});
    }
  }
  return runUpdate(db, kUpdateTransaction, *this, bindTransaction);
}

void TransactionRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

// MARK: entry

EntryRecord EntryRecord::fromEntry(const Entry& entry, const Uuid& transactionId, Timestamp now) {
  EntryRecord r;
  r.id = entry.id.uuidString();
  r.transactionId = transactionId.uuidString();
  r.accountId = entry.accountID.uuidString();
  r.categoryId = uuidText(entry.categoryID);
  r.amountMinor = entry.amount.minorUnits;
  r.currency = entry.amount.currency.code();
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

std::vector<EntryRecord> EntryRecord::fromTransaction(const LedgerTransaction& transaction,
                                                      Timestamp now) {
  std::vector<EntryRecord> records;
  records.reserve(transaction.entries.size());
  for (const Entry& entry : transaction.entries)
    records.push_back(fromEntry(entry, transaction.id, now));
  return records;
}

Entry EntryRecord::toEntry() const {
  Converting read(databaseTableName, id);
  // A braced list is evaluated left to right: the fields are checked in order.
  return Entry{.id = read.uuid(id, "id"),
               .accountID = read.uuid(accountId, "accountId"),
               .categoryID = read.optionalUuid(categoryId, "categoryId"),
               .amount = Money(amountMinor, CurrencyCode(currency))};
}

EntryRecord EntryRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  EntryRecord r;
  r.id = read.text("id");
  r.transactionId = read.text("transactionId");
  r.accountId = read.text("accountId");
  r.categoryId = read.optionalText("categoryId");
  r.amountMinor = read.int64("amountMinor");
  r.currency = read.text("currency");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  return r;
}

std::optional<EntryRecord> EntryRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<EntryRecord>(db, id);
}

std::vector<EntryRecord> EntryRecord::fetchAll(Connection& db) {
  return fetchAllRecords<EntryRecord>(db);
}

std::vector<EntryRecord> EntryRecord::fetchForTransaction(Connection& db,
                                                          std::string_view transactionId) {
  Statement rows =
      db.prepare(std::string(selectAllSQL) + " WHERE transactionId = ?1 ORDER BY rowid");
  rows.bind(1, transactionId);
  std::vector<EntryRecord> records;
  while (rows.step()) records.push_back(fromRow(rows));
  return records;
}

void EntryRecord::insert(Connection& db) const { runInsert(db, kInsertEntry, *this, bindEntry); }

bool EntryRecord::update(Connection& db) const {
  return runUpdate(db, kUpdateEntry, *this, bindEntry);
}

void EntryRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

void EntryRecord::replaceAll(Connection& db, const LedgerTransaction& transaction, Timestamp now) {
  db.prepare(kDeleteEntriesOfTransaction).bind(1, transaction.id.uuidString()).run();
  for (const EntryRecord& record : fromTransaction(transaction, now)) record.insert(db);
}

// MARK: tag

TagRecord TagRecord::fromTag(const Tag& tag, Timestamp now) {
  TagRecord r;
  r.id = tag.id.uuidString();
  r.name = tag.name;
  r.colorIndex = tag.colorIndex;
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

Tag TagRecord::toTag() const {
  Converting read(databaseTableName, id);
  return Tag{.id = read.uuid(id, "id"), .name = name, .colorIndex = colorIndex};
}

TagRecord TagRecord::keepingStored(const TagRecord& stored) const {
  TagRecord r = *this;
  r.createdAt = stored.createdAt;
  return r;
}

TagRecord TagRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  TagRecord r;
  r.id = read.text("id");
  r.name = read.text("name");
  r.colorIndex = read.int64("colorIndex");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  r.deletedAt = read.optionalTimestamp("deletedAt");
  return r;
}

std::optional<TagRecord> TagRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<TagRecord>(db, id);
}

std::vector<TagRecord> TagRecord::fetchAll(Connection& db) {
  return fetchAllRecords<TagRecord>(db);
}

void TagRecord::insert(Connection& db) const { runInsert(db, kInsertTag, *this, bindTag); }

bool TagRecord::update(Connection& db) const { return runUpdate(db, kUpdateTag, *this, bindTag); }

void TagRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

// MARK: reading transactions with their entries

std::vector<LedgerTransaction> assembleTransactions(
    const std::vector<TransactionRecord>& transactions, const std::vector<EntryRecord>& entries) {
  std::map<std::string, std::vector<Entry>, std::less<>> byTransaction;
  for (const EntryRecord& record : entries)
    byTransaction[record.transactionId].push_back(record.toEntry());

  std::vector<LedgerTransaction> result;
  result.reserve(transactions.size());
  for (const TransactionRecord& record : transactions) {
    auto found = byTransaction.find(record.id);
    result.push_back(
        record.toTransaction(found == byTransaction.end() ? std::vector<Entry>{} : found->second));
  }
  return result;
}

}  // namespace coffer
