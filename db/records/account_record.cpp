#include "db/records/account_record.h"

#include <chrono>
#include <stdexcept>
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
constexpr const char* kInsertAccount =
    "INSERT INTO account (id, name, type, customTypeId, currency, openingBalanceMinor, "
    "openingDate, colorIndex, sortOrder, isArchived, notes, groupName, creditLimitMinor, "
    "statementDay, paymentDueDay, minimumPaymentMinor, createdAt, updatedAt, deletedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)";
constexpr const char* kUpdateAccount =
    "UPDATE account SET name = ?2, type = ?3, customTypeId = ?4, currency = ?5, "
    "openingBalanceMinor = ?6, openingDate = ?7, colorIndex = ?8, sortOrder = ?9, "
    "isArchived = ?10, notes = ?11, groupName = ?12, creditLimitMinor = ?13, statementDay = ?14, "
    "paymentDueDay = ?15, minimumPaymentMinor = ?16, createdAt = ?17, updatedAt = ?18, "
    "deletedAt = ?19 WHERE id = ?1";

constexpr const char* kInsertAccountType =
    "INSERT INTO accountType (id, name, symbolName, colorIndex, isLiability, isBudgetable, "
    "sortOrder, isArchived, createdAt, updatedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
constexpr const char* kUpdateAccountType =
    "UPDATE accountType SET name = ?2, symbolName = ?3, colorIndex = ?4, isLiability = ?5, "
    "isBudgetable = ?6, sortOrder = ?7, isArchived = ?8, createdAt = ?9, updatedAt = ?10 "
    "WHERE id = ?1";

void bindAccount(Statement& statement, const AccountRecord& r) {
  statement.bindAll(r.id, r.name, r.type, r.customTypeId, r.currency, r.openingBalanceMinor,
                    r.openingDate, r.colorIndex, r.sortOrder, r.isArchived, r.notes, r.groupName,
                    r.creditLimitMinor, r.statementDay, r.paymentDueDay, r.minimumPaymentMinor,
                    storedTimestampText(r.createdAt), storedTimestampText(r.updatedAt),
                    storedText(r.deletedAt));
}

void bindAccountType(Statement& statement, const AccountTypeRecord& r) {
  statement.bindAll(r.id, r.name, r.symbolName, r.colorIndex, r.isLiability, r.isBudgetable,
                    r.sortOrder, r.isArchived, storedTimestampText(r.createdAt),
                    storedTimestampText(r.updatedAt));
}

}  // namespace

// MARK: account

AccountRecord AccountRecord::fromAccount(const Account& account, Timestamp now) {
  AccountRecord r;
  r.id = account.id.uuidString();
  r.name = account.name;
  r.type = account.type.rawValue();
  if (auto custom = account.type.customID()) r.customTypeId = custom->uuidString();
  r.currency = account.currency.code();
  r.openingBalanceMinor = account.openingBalance.minorUnits;
  r.openingDate = account.openingDate.isoString();
  r.colorIndex = account.colorIndex;
  r.sortOrder = account.sortOrder;
  r.isArchived = account.isArchived;
  r.notes = account.notes;
  r.groupName = account.groupName;
  if (const auto& terms = account.cardTerms) {
    if (terms->creditLimit) r.creditLimitMinor = terms->creditLimit->minorUnits;
    r.statementDay = terms->statementDay;
    r.paymentDueDay = terms->paymentDueDay;
    if (terms->minimumPayment) r.minimumPaymentMinor = terms->minimumPayment->minorUnits;
  }
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

Account AccountRecord::toAccount() const {
  CurrencyCode code(currency);

  std::optional<CreditCardTerms> cardTerms;
  if (creditLimitMinor || statementDay || paymentDueDay || minimumPaymentMinor) {
    CreditCardTerms terms;
    if (creditLimitMinor) terms.creditLimit = Money(*creditLimitMinor, code);
    terms.statementDay = statementDay;
    terms.paymentDueDay = paymentDueDay;
    if (minimumPaymentMinor) terms.minimumPayment = Money(*minimumPaymentMinor, code);
    cardTerms = std::move(terms);
  }

  auto corrupt = [this](const char* field) {
    return CofferDBError(CofferDBError::CorruptRow{std::string(databaseTableName), id, field});
  };
  auto uuid = Uuid::parse(id);
  if (!uuid) throw corrupt("id");
  // An unknown text must not read as "other": the next save would write that
  // back over the stored type.
  auto accountType = AccountType::fromRawValue(type);
  if (!accountType) throw corrupt("type");
  auto date = CalendarDate::fromISOString(openingDate);
  if (!date) throw corrupt("openingDate");

  return Account{.id = *uuid,
                 .name = name,
                 .type = *accountType,
                 .currency = code,
                 .openingBalance = Money(openingBalanceMinor, code),
                 .openingDate = *date,
                 .colorIndex = colorIndex,
                 .sortOrder = sortOrder,
                 .isArchived = isArchived,
                 .notes = notes,
                 .groupName = groupName,
                 .cardTerms = std::move(cardTerms)};
}

AccountRecord AccountRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  AccountRecord r;
  r.id = read.text("id");
  r.name = read.text("name");
  r.type = read.text("type");
  r.customTypeId = read.optionalText("customTypeId");
  r.currency = read.text("currency");
  r.openingBalanceMinor = read.int64("openingBalanceMinor");
  r.openingDate = read.text("openingDate");
  r.colorIndex = read.int64("colorIndex");
  r.sortOrder = read.int64("sortOrder");
  r.isArchived = read.boolean("isArchived");
  r.notes = read.optionalText("notes");
  r.groupName = read.optionalText("groupName");
  r.creditLimitMinor = read.optionalInt64("creditLimitMinor");
  r.statementDay = read.optionalInt64("statementDay");
  r.paymentDueDay = read.optionalInt64("paymentDueDay");
  r.minimumPaymentMinor = read.optionalInt64("minimumPaymentMinor");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  r.deletedAt = read.optionalTimestamp("deletedAt");
  return r;
}

std::optional<AccountRecord> AccountRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<AccountRecord>(db, id);
}

std::vector<AccountRecord> AccountRecord::fetchAll(Connection& db) {
  return fetchAllRecords<AccountRecord>(db);
}

void AccountRecord::insert(Connection& db) const {
  Statement statement = db.prepare(kInsertAccount);
  bindAccount(statement, *this);
  statement.run();
}

bool AccountRecord::update(Connection& db) const {
  Statement statement = db.prepare(kUpdateAccount);
  bindAccount(statement, *this);
  statement.run();
  return db.changes() > 0;
}

void AccountRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

// MARK: accountType

AccountTypeRecord AccountTypeRecord::fromDefinition(const AccountTypeDefinition& definition,
                                                    Timestamp now) {
  AccountTypeRecord r;
  r.id = definition.id.uuidString();
  r.name = definition.name;
  r.symbolName = definition.symbolName;
  r.colorIndex = definition.colorIndex;
  r.isLiability = definition.isLiability;
  r.isBudgetable = definition.isBudgetable;
  r.sortOrder = definition.sortOrder;
  r.isArchived = definition.isArchived;
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

AccountTypeDefinition AccountTypeRecord::toDefinition() const {
  auto uuid = Uuid::parse(id);
  if (!uuid)
    throw CofferDBError(CofferDBError::CorruptRow{std::string(databaseTableName), id, "id"});
  AccountTypeDefinition definition;
  definition.id = *uuid;
  definition.name = name;
  definition.symbolName = symbolName;
  definition.colorIndex = colorIndex;
  definition.isLiability = isLiability;
  definition.isBudgetable = isBudgetable;
  definition.sortOrder = sortOrder;
  definition.isArchived = isArchived;
  return definition;
}

AccountTypeRecord AccountTypeRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  AccountTypeRecord r;
  r.id = read.text("id");
  r.name = read.text("name");
  r.symbolName = read.text("symbolName");
  r.colorIndex = read.int64("colorIndex");
  r.isLiability = read.boolean("isLiability");
  r.isBudgetable = read.boolean("isBudgetable");
  r.sortOrder = read.int64("sortOrder");
  r.isArchived = read.boolean("isArchived");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  return r;
}

std::optional<AccountTypeRecord> AccountTypeRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<AccountTypeRecord>(db, id);
}

std::vector<AccountTypeRecord> AccountTypeRecord::fetchAll(Connection& db) {
  return fetchAllRecords<AccountTypeRecord>(db);
}

void AccountTypeRecord::insert(Connection& db) const {
  Statement statement = db.prepare(kInsertAccountType);
  bindAccountType(statement, *this);
  statement.run();
}

bool AccountTypeRecord::update(Connection& db) const {
  Statement statement = db.prepare(kUpdateAccountType);
  bindAccountType(statement, *this);
  statement.run();
  return db.changes() > 0;
}

void AccountTypeRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

}  // namespace coffer
