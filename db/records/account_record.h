// The rows of the `account` and `accountType` tables as plain records, and
// their conversion to and from the model's Account and AccountTypeDefinition.
//
// A record holds one field per column, under the column's name. Optional
// fields are NULL columns, booleans 0/1, time stamps the stored UTC text
// "yyyy-MM-dd HH:mm:ss.SSS" (millisecond precision), identifiers and dates
// the texts of the schema conventions.
//
// Reading is strict: a value of the wrong storage type, a NULL where the
// column allows none, or a time stamp that does not parse is CofferDBError
// CorruptRow naming the table, the row's id text as stored and the column.
// The conversions to the model add what the schema cannot check (UUIDs,
// real dates, known account types) with the same error.
//
// Each record lists its columns once (`columns`, id first); the statements
// that select, insert and update its rows are built from that list and bind
// every value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/dates/timestamp.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct AccountRecord {
  static constexpr std::string_view databaseTableName = "account";

  std::string id;
  std::string name;
  // AccountType::rawValue(): a built-in type's text or a custom type's UUID.
  std::string type;
  // The custom type's UUID text exactly when `type` is custom; never read back.
  std::optional<std::string> customTypeId;
  std::string currency;
  std::int64_t openingBalanceMinor = 0;
  std::string openingDate;
  std::int64_t colorIndex = 0;
  std::int64_t sortOrder = 0;
  bool isArchived = false;
  std::optional<std::string> notes;
  std::optional<std::string> groupName;
  std::optional<std::int64_t> creditLimitMinor;
  std::optional<std::int64_t> statementDay;
  std::optional<std::int64_t> paymentDueDay;
  std::optional<std::int64_t> minimumPaymentMinor;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<AccountRecord> columns[] = {
      {"id", &AccountRecord::id},
      {"name", &AccountRecord::name},
      {"type", &AccountRecord::type},
      {"customTypeId", &AccountRecord::customTypeId},
      {"currency", &AccountRecord::currency},
      {"openingBalanceMinor", &AccountRecord::openingBalanceMinor},
      {"openingDate", &AccountRecord::openingDate},
      {"colorIndex", &AccountRecord::colorIndex},
      {"sortOrder", &AccountRecord::sortOrder},
      {"isArchived", &AccountRecord::isArchived},
      {"notes", &AccountRecord::notes},
      {"groupName", &AccountRecord::groupName},
      {"creditLimitMinor", &AccountRecord::creditLimitMinor},
      {"statementDay", &AccountRecord::statementDay},
      {"paymentDueDay", &AccountRecord::paymentDueDay},
      {"minimumPaymentMinor", &AccountRecord::minimumPaymentMinor},
      {"createdAt", &AccountRecord::createdAt},
      {"updatedAt", &AccountRecord::updatedAt},
      {"deletedAt", &AccountRecord::deletedAt},
  };

  // The row of `account`, with createdAt = updatedAt = `now` (cut to the
  // millisecond, as stored) and no deletedAt. Never fails.
  static AccountRecord fromAccount(const Account& account, Timestamp now);

  // Throws CofferDBError CorruptRow("account", id, field), checking in this
  // order: "id" (not a UUID), "type" (neither a built-in type's text nor a
  // UUID), "openingDate" (not a real date). The currency is upper-cased;
  // customTypeId and the time stamps are not part of the model.
  Account toModel() const;

  // Decodes the current row of a statement that selected every column of
  // `account` (in any order; columns are found by name).
  static AccountRecord fromRow(const Statement& row);
  // Every column, for statements that add their own WHERE and ORDER BY.
  static const std::string& selectAllSQL();

  // The row with this id text, live or soft-deleted.
  static std::optional<AccountRecord> fetchOne(Connection& db, std::string_view id);
  // Every row, in rowid order.
  static std::vector<AccountRecord> fetchAll(Connection& db);

  // A plain INSERT: an existing id fails with CofferDBError::Constraint;
  // nothing is replaced.
  void insert(Connection& db) const;
  // Writes every column of the row with this id; false when there is none.
  [[nodiscard]] bool update(Connection& db) const;
  // Update, else insert. Never deletes the old row.
  void save(Connection& db) const;

  friend bool operator==(const AccountRecord&, const AccountRecord&) = default;
};

struct AccountTypeRecord {
  static constexpr std::string_view databaseTableName = "accountType";

  std::string id;
  std::string name;
  std::string symbolName;
  std::int64_t colorIndex = 0;
  bool isLiability = false;
  bool isBudgetable = false;
  std::int64_t sortOrder = 0;
  bool isArchived = false;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<AccountTypeRecord> columns[] = {
      {"id", &AccountTypeRecord::id},
      {"name", &AccountTypeRecord::name},
      {"symbolName", &AccountTypeRecord::symbolName},
      {"colorIndex", &AccountTypeRecord::colorIndex},
      {"isLiability", &AccountTypeRecord::isLiability},
      {"isBudgetable", &AccountTypeRecord::isBudgetable},
      {"sortOrder", &AccountTypeRecord::sortOrder},
      {"isArchived", &AccountTypeRecord::isArchived},
      {"createdAt", &AccountTypeRecord::createdAt},
      {"updatedAt", &AccountTypeRecord::updatedAt},
  };

  // createdAt = updatedAt = `now`, cut to the millisecond. Never fails.
  static AccountTypeRecord fromDefinition(const AccountTypeDefinition& definition, Timestamp now);

  // Throws CofferDBError CorruptRow("accountType", id, "id") when the id is
  // not a UUID. Not validated further.
  AccountTypeDefinition toModel() const;

  static AccountTypeRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();

  static std::optional<AccountTypeRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<AccountTypeRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;
  [[nodiscard]] bool update(Connection& db) const;
  void save(Connection& db) const;

  friend bool operator==(const AccountTypeRecord&, const AccountTypeRecord&) = default;
};

}  // namespace coffer
