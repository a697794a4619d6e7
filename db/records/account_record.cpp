/*
 * Converts accounts and custom account types between their model values and their table rows, and
 * passes the rows' reading and writing to the shared record templates. Going to a row cannot be
 * refused, while coming back checks the id, and for an account also the type and opening date.
 * Money is stored as bare minor units and regains its currency from the account's own column. The
 * templates work from each record's `columns` list, so a new field needs an entry there as well as
 * a line in both conversions.
 */
#include "db/records/account_record.h"

#include <utility>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/coffer_db_error.h"
#include "db/records/record_internal.h"

namespace coffer {

// MARK: account

AccountRecord AccountRecord::fromAccount(const Account& account, Timestamp now) {
  AccountRecord r;
  r.id = account.id.uuidString();
  r.name = account.name;
  r.type = account.type.rawValue();
  if (auto custom = account.type.customID()) r.customTypeId = custom->uuidString();
  r.currency = account.currency.code();
  // Only the number is kept, and toModel reads it in the account's currency. The balance, like the
  // card amounts below, must therefore already be in that currency.
  r.openingBalanceMinor = account.openingBalance.minorUnits;
  r.openingDate = account.openingDate.isoString();
  r.colorIndex = account.colorIndex;
  r.sortOrder = account.sortOrder;
  r.isArchived = account.isArchived;
  r.notes = account.notes;
  r.groupName = account.groupName;
  // Terms with no field set leave all four columns NULL, so such an account reads back with no
  // card terms at all.
  if (const auto& terms = account.cardTerms) {
    if (terms->creditLimit) r.creditLimitMinor = terms->creditLimit->minorUnits;
    r.statementDay = terms->statementDay;
    r.paymentDueDay = terms->paymentDueDay;
    if (terms->minimumPayment) r.minimumPaymentMinor = terms->minimumPayment->minorUnits;
  }
  // deletedAt stays empty. Since update and save write every column, a caller who wants to keep a
  // stored row's createdAt or deletedAt must copy them into the record first.
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

Account AccountRecord::toModel() const {
  CurrencyCode code(currency);

  std::optional<CreditCardTerms> cardTerms;
  // Tests whether a column holds a value, not whether it is non-zero: a credit limit of 0 still
  // yields card terms.
  if (creditLimitMinor || statementDay || paymentDueDay || minimumPaymentMinor) {
    CreditCardTerms terms;
    if (creditLimitMinor) terms.creditLimit = Money(*creditLimitMinor, code);
    terms.statementDay = statementDay;
    terms.paymentDueDay = paymentDueDay;
    if (minimumPaymentMinor) terms.minimumPayment = Money(*minimumPaymentMinor, code);
    cardTerms = std::move(terms);
  }

  // Carries the table name and the id text as stored, so that an error from any check below names
  // the row, even when the id itself is the bad value.
  RecordConversion convert(databaseTableName, id);
  Uuid uuid = convert.uuid(id, "id");
  // An unknown text must not read as "other": the next save would write that
  // back over the stored type.
  auto accountType = AccountType::fromRawValue(type);
  // Throws, which the unconditional dereference of accountType below relies on.
  if (!accountType) convert.corrupt("type");
  CalendarDate date = convert.date(openingDate, "openingDate");

  return Account{.id = uuid,
                 .name = name,
                 .type = *accountType,
                 .currency = code,
                 .openingBalance = Money(openingBalanceMinor, code),
                 .openingDate = date,
                 .colorIndex = colorIndex,
                 .sortOrder = sortOrder,
                 .isArchived = isArchived,
                 .notes = notes,
                 .groupName = groupName,
                 .cardTerms = std::move(cardTerms)};
}

AccountRecord AccountRecord::fromRow(const Statement& row) {
  return readColumns<AccountRecord>(row);
}

// The reference is to one shared text, so callers append their WHERE and ORDER BY to a copy.
const std::string& AccountRecord::selectAllSQL() {
  return recordStatements<AccountRecord>().selectAll;
}

std::optional<AccountRecord> AccountRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<AccountRecord>(db, id);
}

std::vector<AccountRecord> AccountRecord::fetchAll(Connection& db) {
  return fetchAllRecords<AccountRecord>(db);
}

void AccountRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool AccountRecord::update(Connection& db) const { return updateRecord(db, *this); }

// Updating first matters: an INSERT OR REPLACE would delete the old row, and SQLite would then
// apply the delete actions of foreign keys that point at it.
void AccountRecord::save(Connection& db) const { saveRecord(db, *this); }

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
  // Both stamps take the same value, cut to the stored precision, so a record compares equal to
  // itself after a round trip through the table.
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

AccountTypeDefinition AccountTypeRecord::toModel() const {
  AccountTypeDefinition definition;
  // The id is the only field checked here; the others are copied as they stand, and the two time
  // stamps have no place in the definition.
  definition.id = RecordConversion(databaseTableName, id).uuid(id, "id");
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
  return readColumns<AccountTypeRecord>(row);
}

const std::string& AccountTypeRecord::selectAllSQL() {
  return recordStatements<AccountTypeRecord>().selectAll;
}

std::optional<AccountTypeRecord> AccountTypeRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<AccountTypeRecord>(db, id);
}

std::vector<AccountTypeRecord> AccountTypeRecord::fetchAll(Connection& db) {
  return fetchAllRecords<AccountTypeRecord>(db);
}

void AccountTypeRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool AccountTypeRecord::update(Connection& db) const { return updateRecord(db, *this); }

// As with accounts, this overwrites createdAt too, so a record made by fromDefinition resets it
// unless the caller first restores the stored one.
void AccountTypeRecord::save(Connection& db) const { saveRecord(db, *this); }

}  // namespace coffer
