/*
 * Moves transactions, their entries and tags between the model and their rows. A transaction is
 * split on writing into one row of its own and one row per entry tied to it by id text; on
 * reading, assembleTransactions joins the two sets again. Edits of a stored row go through
 * keepingStored first, since a record built from the model lacks what only the row knows. Both
 * update methods of a transaction first check the stored status, because reading maps unknown
 * texts to pending.
 */
#include "db/records/ledger_records.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <utility>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/coffer_db_error.h"
#include "db/records/record_internal.h"

namespace coffer {

namespace {

constexpr const char* kStoredStatus = "SELECT status FROM ledgerTransaction WHERE id = ?1";
constexpr const char* kDeleteEntriesOfTransaction = "DELETE FROM entry WHERE transactionId = ?1";

}  // namespace

// MARK: ledgerTransaction

TransactionRecord TransactionRecord::fromTransaction(const LedgerTransaction& transaction,
                                                     Timestamp now) {
  // scheduleId stays empty because the model has no such field. Writing this record over an
  // existing row as it stands would clear the link to the commitment and reset createdAt;
  // keepingStored puts both back.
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

LedgerTransaction TransactionRecord::toModel(std::vector<Entry> entries) const {
  RecordConversion convert(databaseTableName, id);
  LedgerTransaction t;
  t.id = convert.uuid(id, "id");
  t.date = convert.date(date, "date");
  t.payeeID = convert.optionalUuid(payeeId, "payeeId");
  t.memo = memo;
  // The original text is lost at this point: a stored "void" and a stored "pending" give the same
  // model. refuseUnknownStoredStatus relies on this when it looks at the row again before a write.
  t.status = transactionStatusFromText(status).value_or(TransactionStatus::pending);
  t.refundsTransactionID = convert.optionalUuid(refundsTransactionId, "refundsTransactionId");
  t.invoiceDate = convert.optionalDate(invoiceDate, "invoiceDate");
  t.vatRate = vatRate;
  t.entries = std::move(entries);
  return t;
}

bool TransactionRecord::hasKnownStatus() const {
  return transactionStatusFromText(status).has_value();
}

TransactionRecord TransactionRecord::keepingStored(const TransactionRecord& stored) const {
  // Every other column comes from this record, deletedAt included, so a record fresh from
  // fromTransaction replaces a soft-deleted row with a live one.
  TransactionRecord r = *this;
  r.createdAt = stored.createdAt;
  r.scheduleId = stored.scheduleId;
  return r;
}

TransactionRecord TransactionRecord::fromRow(const Statement& row) {
  return readColumns<TransactionRecord>(row);
}

const std::string& TransactionRecord::selectAllSQL() {
  return recordStatements<TransactionRecord>().selectAll;
}

std::optional<TransactionRecord> TransactionRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<TransactionRecord>(db, id);
}

std::vector<TransactionRecord> TransactionRecord::fetchAll(Connection& db) {
  return fetchAllRecords<TransactionRecord>(db);
}

void TransactionRecord::insert(Connection& db) const { insertRecord(db, *this); }

void TransactionRecord::insertImported(Connection& db, std::span<const TransactionRecord> records,
                                       std::string_view importID) {
  insertRecords(db, records, "appImportId", importID);
}

void TransactionRecord::insertImportedEach(Connection& db,
                                           std::span<const TransactionRecord> records,
                                           std::string_view importID) {
  insertRecordsEach(db, records, "appImportId", importID);
}

void TransactionRecord::insertEach(Connection& db, std::span<const TransactionRecord> records) {
  insertRecordsEach(db, records);
}

void TransactionRecord::refuseUnknownStoredStatus(Connection& db) const {
  // Only pending is ambiguous, as it may be the fallback from reading. "cleared" or "reconciled"
  // can only have been set on purpose, so they may replace an unknown text without a check.
  if (status == toText(TransactionStatus::pending)) {
    Statement stored = db.prepare(kStoredStatus);
    stored.bind(1, id);
    // With no row there is nothing to protect; the check passes and the update that follows
    // reports false.
    if (stored.step()) {
      // Anything but one of the three texts (another storage type included)
      // is what reading turned into pending.
      const bool known = sqlite3_column_type(stored.handle(), 0) == SQLITE_TEXT &&
                         transactionStatusFromText(stored.text(0)).has_value();
      // Example: this record says pending. Over a stored "cleared" the write goes ahead; over a
      // stored "void", a number or NULL it stops here.
      if (!known) throw corruptRow(databaseTableName, id, "status");
    }
  }
}

bool TransactionRecord::update(Connection& db) const {
  // Must run before the write, since afterwards the stored text to compare with is gone.
  refuseUnknownStoredStatus(db);
  return updateRecord(db, *this);
}

bool TransactionRecord::updateChanged(Connection& db) const {
  refuseUnknownStoredStatus(db);
  return updateChangedRecord(db, *this, "updatedAt");
}

void TransactionRecord::save(Connection& db) const { saveRecord(db, *this); }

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
  // List order matters: rows inserted in this order get their rowids in it, and
  // fetchForTransaction sorts by rowid to give the entries back as they were.
  for (const Entry& entry : transaction.entries)
    records.push_back(fromEntry(entry, transaction.id, now));
  return records;
}

Entry EntryRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  // A braced list is evaluated left to right: the fields are checked in order.
  return Entry{.id = convert.uuid(id, "id"),
               .accountID = convert.uuid(accountId, "accountId"),
               .categoryID = convert.optionalUuid(categoryId, "categoryId"),
               .amount = Money(amountMinor, CurrencyCode(currency))};
}

EntryRecord EntryRecord::fromRow(const Statement& row) { return readColumns<EntryRecord>(row); }

const std::string& EntryRecord::selectAllSQL() { return recordStatements<EntryRecord>().selectAll; }

std::optional<EntryRecord> EntryRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<EntryRecord>(db, id);
}

std::vector<EntryRecord> EntryRecord::fetchAll(Connection& db) {
  return fetchAllRecords<EntryRecord>(db);
}

std::vector<EntryRecord> EntryRecord::fetchForTransaction(Connection& db,
                                                          std::string_view transactionId) {
  // SQLite promises no row order without ORDER BY, and an index on transactionId could change
  // which one comes out. The clause can be appended because selectAllSQL ends without a WHERE of
  // its own.
  Statement rows = db.prepare(selectAllSQL() + " WHERE transactionId = ?1 ORDER BY rowid");
  rows.bind(1, transactionId);
  std::vector<EntryRecord> records;
  while (rows.step()) records.push_back(readColumns<EntryRecord>(rows));
  return records;
}

void EntryRecord::insert(Connection& db) const { insertRecord(db, *this); }

void EntryRecord::insertAll(Connection& db, std::span<const EntryRecord> records) {
  insertRecords(db, records);
}

void EntryRecord::insertEach(Connection& db, std::span<const EntryRecord> records) {
  insertRecordsEach(db, records);
}

namespace {

// The indexes of `records` in the order of the texts `key` gives, ties in
// list order.
template <class Record, class Key>
std::vector<std::size_t> orderBy(std::span<const Record> records, Key key) {
  // Sorts indexes and leaves the records in place, because a record's position in the list is
  // still needed to work out its rowid. Keys "B", "A", "B" give the order 1, 0, 2.
  std::vector<std::size_t> order(records.size());
  for (std::size_t at = 0; at < order.size(); ++at) order[at] = at;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(records[a]) < key(records[b]); });
  return order;
}

}  // namespace

void EntryRecord::insertEachByTransaction(Connection& db, std::span<const EntryRecord> records,
                                          std::int64_t firstRowid) {
  // The lambda names a reference as its return type; without it each comparison would copy two id
  // strings. With firstRowid 100 and transaction ids "B", "A", "B", the rows go in as records 1,
  // 0, 2 at rowids 101, 100, 102, so reading by rowid still gives list order.
  const std::vector<std::size_t> order =
      orderBy(records, [](const EntryRecord& r) -> const std::string& { return r.transactionId; });
  insertRecordsEachAt(db, records, std::span<const std::size_t>(order), firstRowid);
}

bool EntryRecord::update(Connection& db) const { return updateRecord(db, *this); }

bool EntryRecord::updateChanged(Connection& db) const {
  return updateChangedRecord(db, *this, "updatedAt");
}

void EntryRecord::save(Connection& db) const { saveRecord(db, *this); }

void EntryRecord::replaceAll(Connection& db, const LedgerTransaction& transaction, Timestamp now) {
  // The delete comes first because the new rows may carry the same entry ids as the old ones,
  // which a plain insert would reject. It also removes entries the transaction no longer has. Each
  // statement takes effect on its own, so a caller that needs all or nothing wraps the call in a
  // transaction or savepoint.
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

Tag TagRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  return Tag{.id = convert.uuid(id, "id"), .name = name, .colorIndex = colorIndex};
}

TagRecord TagRecord::keepingStored(const TagRecord& stored) const {
  // The tag's name, colour and deletedAt come from this record; a tag fresh from fromTag has no
  // deletedAt, so writing it over a soft-deleted row makes that row live again.
  TagRecord r = *this;
  r.createdAt = stored.createdAt;
  return r;
}

TagRecord TagRecord::fromRow(const Statement& row) { return readColumns<TagRecord>(row); }

const std::string& TagRecord::selectAllSQL() { return recordStatements<TagRecord>().selectAll; }

std::optional<TagRecord> TagRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<TagRecord>(db, id);
}

std::vector<TagRecord> TagRecord::fetchAll(Connection& db) {
  return fetchAllRecords<TagRecord>(db);
}

void TagRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool TagRecord::update(Connection& db) const { return updateRecord(db, *this); }

void TagRecord::save(Connection& db) const { saveRecord(db, *this); }

// MARK: reading transactions with their entries

std::vector<LedgerTransaction> assembleTransactions(
    const std::vector<TransactionRecord>& transactions, const std::vector<EntryRecord>& entries) {
  // Grouping first makes one pass over the entries enough, instead of a search through them for
  // each transaction. The key is the raw id text, so two spellings of one UUID that differ in
  // letter case do not meet.
  std::map<std::string, std::vector<Entry>, std::less<>> byTransaction;
  for (const EntryRecord& record : entries)
    byTransaction[record.transactionId].push_back(record.toModel());

  std::vector<LedgerTransaction> result;
  result.reserve(transactions.size());
  // The group is copied, not moved, so a transaction listed twice gets its entries both times.
  // Entries whose transactionId matches no listed transaction are left behind in the map, though a
  // corrupt one among them has already thrown above.
  for (const TransactionRecord& record : transactions) {
    auto found = byTransaction.find(record.id);
    result.push_back(
        record.toModel(found == byTransaction.end() ? std::vector<Entry>{} : found->second));
  }
  return result;
}

}  // namespace coffer
