// The rows of the ledger itself, `ledgerTransaction`, `entry` and `tag`, as
// plain records, and their conversion to and from LedgerTransaction, Entry
// and Tag.
//
// A record holds one field per column, under the column's name (the
// transaction's `appImportId` excepted: its writes never touch it and an
// inserted row has it NULL). Reading a row is strict about storage types,
// NULLs and time stamps (CofferDBError CorruptRow naming the column); the
// conversions to the model add the checks the schema cannot make, in a fixed
// order, and stop at the first failure.
//
// A transaction's entries are rows of their own: they are written in entry
// order, replaced as a whole when the transaction is saved again, and read
// back in rowid order, so a transaction reads back with its entries in the
// order they were written.
//
// Each record lists its columns once (`columns`, id first); the statements
// that select, insert and update its rows are built from that list and bind
// every value.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/categories/tag.h"
#include "core/dates/timestamp.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_transaction.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct TransactionRecord {
  static constexpr std::string_view databaseTableName = "ledgerTransaction";

  std::string id;
  std::string date;
  std::optional<std::string> payeeId;
  std::optional<std::string> memo;
  // "pending", "cleared" or "reconciled"; other stored texts read as pending.
  std::string status;
  // The commitment whose occurrence this transaction records; not in the model.
  std::optional<std::string> scheduleId;
  std::optional<std::string> refundsTransactionId;
  std::optional<std::string> invoiceDate;
  // Basis points.
  std::optional<std::int64_t> vatRate;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<TransactionRecord> columns[] = {
      {"id", &TransactionRecord::id},
      {"date", &TransactionRecord::date},
      {"payeeId", &TransactionRecord::payeeId},
      {"memo", &TransactionRecord::memo},
      {"status", &TransactionRecord::status},
      {"scheduleId", &TransactionRecord::scheduleId},
      {"refundsTransactionId", &TransactionRecord::refundsTransactionId},
      {"invoiceDate", &TransactionRecord::invoiceDate},
      {"vatRate", &TransactionRecord::vatRate},
      {"createdAt", &TransactionRecord::createdAt},
      {"updatedAt", &TransactionRecord::updatedAt},
      {"deletedAt", &TransactionRecord::deletedAt},
  };

  // The row of a transaction (its entries are rows of their own), with no
  // scheduleId, createdAt = updatedAt = `now` cut to the millisecond and no
  // deletedAt. Never fails.
  static TransactionRecord fromTransaction(const LedgerTransaction& transaction, Timestamp now);

  // The transaction with the given entries, in the order given. Throws
  // CofferDBError CorruptRow("ledgerTransaction", id, field), checking "id",
  // "date", "payeeId", "refundsTransactionId", "invoiceDate" in that order.
  // The status is read leniently: any text but "cleared" and "reconciled",
  // compared exactly, gives pending. Nothing is validated.
  LedgerTransaction toModel(std::vector<Entry> entries) const;

  // Whether `status` is one of the three stored texts.
  bool hasKnownStatus() const;

  // This record as it replaces `stored`: with the stored createdAt and
  // scheduleId, so the row's age and its link to a commitment survive edits.
  [[nodiscard]] TransactionRecord keepingStored(const TransactionRecord& stored) const;

  static TransactionRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();

  // The row with this id text, live or soft-deleted.
  static std::optional<TransactionRecord> fetchOne(Connection& db, std::string_view id);
  // Every row, in rowid order.
  static std::vector<TransactionRecord> fetchAll(Connection& db);

  // A plain INSERT; an existing id fails with CofferDBError::Constraint.
  void insert(Connection& db) const;
  // The rows inserted in list order, each with appImportId = `importID`, in
  // as few statements as the parameter limit allows. A failure (CofferDBError)
  // may leave some of them written: run it where a savepoint can undo it.
  static void insertImported(Connection& db, std::span<const TransactionRecord> records,
                             std::string_view importID);
  // The same, one row a statement: for a table whose insert triggers are
  // aside (see insertRecordsEach).
  static void insertImportedEach(Connection& db, std::span<const TransactionRecord> records,
                                 std::string_view importID);
  // The rows inserted in list order, one row a statement, with no
  // appImportId.
  static void insertEach(Connection& db, std::span<const TransactionRecord> records);
  // Writes every column of the row with this id (appImportId aside); false
  // when there is none. A stored status outside the three texts would read
  // as pending, so writing pending over it is refused with CofferDBError
  // CorruptRow("ledgerTransaction", id, "status") before anything changes:
  // an edit must not quietly turn an unknown status into the default.
  [[nodiscard]] bool update(Connection& db) const;
  // As update(), with the same refusal, but writes only the columns whose
  // stored value is not already exactly this record's, and updatedAt always:
  // the row ends the same, and the indexes of unchanged columns stay as they
  // are.
  [[nodiscard]] bool updateChanged(Connection& db) const;
  // Update, else insert.
  void save(Connection& db) const;

  friend bool operator==(const TransactionRecord&, const TransactionRecord&) = default;

 private:
  // The refusal of update() for pending over an unknown stored status.
  void refuseUnknownStoredStatus(Connection& db) const;
};

struct EntryRecord {
  static constexpr std::string_view databaseTableName = "entry";

  std::string id;
  std::string transactionId;
  std::string accountId;
  // NULL on the account side.
  std::optional<std::string> categoryId;
  std::int64_t amountMinor = 0;
  std::string currency;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<EntryRecord> columns[] = {
      {"id", &EntryRecord::id},
      {"transactionId", &EntryRecord::transactionId},
      {"accountId", &EntryRecord::accountId},
      {"categoryId", &EntryRecord::categoryId},
      {"amountMinor", &EntryRecord::amountMinor},
      {"currency", &EntryRecord::currency},
      {"createdAt", &EntryRecord::createdAt},
      {"updatedAt", &EntryRecord::updatedAt},
  };

  // createdAt = updatedAt = `now`, cut to the millisecond. Never fails.
  static EntryRecord fromEntry(const Entry& entry, const Uuid& transactionId, Timestamp now);
  // One record per entry of the transaction, in entry order.
  static std::vector<EntryRecord> fromTransaction(const LedgerTransaction& transaction,
                                                  Timestamp now);

  // Throws CofferDBError CorruptRow("entry", id, field), checking "id",
  // "accountId", "categoryId" in that order. The currency is upper-cased;
  // transactionId is not part of the entry.
  Entry toModel() const;

  static EntryRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();

  static std::optional<EntryRecord> fetchOne(Connection& db, std::string_view id);
  // Every row, in rowid order.
  static std::vector<EntryRecord> fetchAll(Connection& db);
  // The rows of one transaction, in rowid order (the order they were written).
  static std::vector<EntryRecord> fetchForTransaction(Connection& db,
                                                      std::string_view transactionId);

  void insert(Connection& db) const;
  // The rows inserted in list order, in as few statements as the parameter
  // limit allows; a failure may leave some of them written.
  static void insertAll(Connection& db, std::span<const EntryRecord> records);
  // The same, one row a statement: for a table whose insert triggers are
  // aside (see insertRecordsEach).
  static void insertEach(Connection& db, std::span<const EntryRecord> records);
  // The same with record i at rowid `firstRowid` + i, the rows going in in
  // the order of their transactions' ids (see insertRecordsEachAt).
  static void insertEachByTransaction(Connection& db, std::span<const EntryRecord> records,
                                      std::int64_t firstRowid);
  [[nodiscard]] bool update(Connection& db) const;
  // As update(), but writes only the columns whose stored value is not
  // already exactly this record's, and updatedAt always.
  [[nodiscard]] bool updateChanged(Connection& db) const;
  void save(Connection& db) const;

  // Deletes the transaction's entry rows and inserts one per entry, in entry
  // order, with createdAt = updatedAt = `now`.
  static void replaceAll(Connection& db, const LedgerTransaction& transaction, Timestamp now);

  friend bool operator==(const EntryRecord&, const EntryRecord&) = default;
};

struct TagRecord {
  static constexpr std::string_view databaseTableName = "tag";

  std::string id;
  std::string name;
  std::int64_t colorIndex = 0;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<TagRecord> columns[] = {
      {"id", &TagRecord::id},
      {"name", &TagRecord::name},
      {"colorIndex", &TagRecord::colorIndex},
      {"createdAt", &TagRecord::createdAt},
      {"updatedAt", &TagRecord::updatedAt},
      {"deletedAt", &TagRecord::deletedAt},
  };

  // createdAt = updatedAt = `now`, cut to the millisecond; no deletedAt.
  static TagRecord fromTag(const Tag& tag, Timestamp now);
  // Throws CofferDBError CorruptRow("tag", id, "id") when the id is not a UUID.
  Tag toModel() const;
  // This record with the stored row's createdAt.
  [[nodiscard]] TagRecord keepingStored(const TagRecord& stored) const;

  static TagRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();

  static std::optional<TagRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<TagRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;
  [[nodiscard]] bool update(Connection& db) const;
  void save(Connection& db) const;

  friend bool operator==(const TagRecord&, const TagRecord&) = default;
};

// The transactions of `transactions`, in that order, each with the entries
// whose transactionId text equals its id text, in the order of `entries`
// (which the caller fetches in rowid order). Every entry is converted first;
// the first CorruptRow, of an entry or of a transaction, fails the whole
// read. A transaction without entry rows gets an empty list.
std::vector<LedgerTransaction> assembleTransactions(
    const std::vector<TransactionRecord>& transactions, const std::vector<EntryRecord>& entries);

}  // namespace coffer
