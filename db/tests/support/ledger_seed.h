// Small builders that put accounts, categories, payees and transactions
// straight into a migrated database through their row records, for tests
// of the repositories that read them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"
#include "db/records/account_record.h"
#include "db/records/ledger_records.h"
#include "db/records/reference_records.h"

namespace coffer::testing {

inline Timestamp seedTime() { return timestampNow(); }

inline Account makeAccount(std::string name, const char* currency = "EUR",
                           AccountType type = AccountType::checking, std::int64_t opening = 0) {
  Account account{.id = Uuid::random(),
                  .name = std::move(name),
                  .type = std::move(type),
                  .currency = CurrencyCode(currency),
                  .openingBalance = Money(opening, CurrencyCode(currency)),
                  .openingDate = CalendarDate{2020, 1, 1}};
  return account;
}

inline Category makeCategory(std::string name, CategoryKind kind = CategoryKind::expense,
                             std::optional<Uuid> parent = std::nullopt) {
  Category category;
  category.id = Uuid::random();
  category.parentID = parent;
  category.name = std::move(name);
  category.kind = kind;
  return category;
}

inline Entry makeEntry(const Uuid& account, std::int64_t minor, const char* currency,
                       std::optional<Uuid> category = std::nullopt) {
  return Entry{.id = Uuid::random(),
               .accountID = account,
               .categoryID = category,
               .amount = Money(minor, CurrencyCode(currency))};
}

// A two-entry transaction: `minor` on the account against the category
// (the category side carries the opposite amount).
inline LedgerTransaction makeCategorised(const Uuid& account, const Uuid& category,
                                         std::int64_t minor, CalendarDate date,
                                         const char* currency = "EUR",
                                         TransactionStatus status = TransactionStatus::pending) {
  LedgerTransaction transaction;
  transaction.id = Uuid::random();
  transaction.date = date;
  transaction.status = status;
  transaction.entries = {makeEntry(account, minor, currency),
                         makeEntry(account, -minor, currency, category)};
  return transaction;
}

// `minor` leaves `from` and arrives on `to`, in one currency.
inline LedgerTransaction makeTransfer(const Uuid& from, const Uuid& to, std::int64_t minor,
                                      CalendarDate date, const char* currency = "EUR") {
  LedgerTransaction transaction;
  transaction.id = Uuid::random();
  transaction.date = date;
  transaction.entries = {makeEntry(from, -minor, currency), makeEntry(to, minor, currency)};
  return transaction;
}

inline void seedAccount(Connection& db, const Account& account) {
  AccountRecord::fromAccount(account, seedTime()).insert(db);
}

inline void seedCategory(Connection& db, const Category& category) {
  CategoryRecord::fromCategory(category, seedTime()).insert(db);
}

inline void seedPayee(Connection& db, const Payee& payee) {
  PayeeRecord::fromPayee(payee, seedTime()).insert(db);
}

inline void seedTransaction(Connection& db, const LedgerTransaction& transaction) {
  Timestamp now = seedTime();
  TransactionRecord::fromTransaction(transaction, now).insert(db);
  EntryRecord::replaceAll(db, transaction, now);
}

// How a seeded transaction is stored beyond its model: the commitment it was
// posted from, and whether it is in the trash.
struct TransactionSeed {
  std::optional<Uuid> schedule;
  bool trashed = false;
};
void seedTransaction(Connection& db, const LedgerTransaction& transaction,
                     const TransactionSeed& seed);

void seedProduct(Connection& db, const Uuid& id, const std::string& name);

// A receipt line as stored: the unit and the kind are their stored texts.
struct SeedLine {
  std::optional<Uuid> product;
  std::string text;
  std::int64_t quantityMilli;
  std::optional<std::string> unit;
  std::int64_t total;
  std::string currency = "EUR";
  std::string kind = "product";
};
// Writes `line` on `transaction` in `category`; returns the line's identifier.
Uuid seedReceiptLine(Connection& db, const Uuid& transaction, const Uuid& category,
                     const SeedLine& line);

// A commitment row named `name`, for transactions seeded as posted from it.
void seedSchedule(Connection& db, const Uuid& id, const std::string& name);

}  // namespace coffer::testing
