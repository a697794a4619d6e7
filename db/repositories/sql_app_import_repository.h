// The database side of bringing in a whole ledger from another app: one
// import is stored in a single write and recorded, so that the newest import
// can be undone later.
//
// What an import made is remembered in two ways: each transaction it wrote
// carries the import's id in ledgerTransaction.appImportId; each account,
// category, payee and budget assignment it created has a row in
// appImportMade. Those rows are not tied to the rows they name: a made
// account may be gone (deleted since) while its appImportMade row stays.
//
// Undoing deletes what is still the import's own and untouched, detaches
// what the user has since built on, and marks the import undone. Imported
// transactions go whether or not the user edited them since; only an
// attachment or a receipt keeps one (detached from the import).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
#include "core/support/error.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/repositories/sql_statement_import_repository.h"

namespace coffer {

// One budget amount from the other app.
struct AppImportAssignment {
  YearMonth month;
  Uuid categoryID;
  Money amount;

  friend bool operator==(const AppImportAssignment&, const AppImportAssignment&) = default;
};

// Everything one import writes. The lists hold only what is new to the
// ledger; every listed item becomes a new row.
struct AppImportWrite {
  // The other app: "ynab", "monarch", "spendee", "budgetBakers", "mint" or
  // "other".
  std::string source;
  std::vector<Account> accounts;
  std::vector<Category> categories;
  std::vector<Payee> payees;
  std::vector<LedgerTransaction> transactions;
  // Tag names by transaction id.
  std::map<Uuid, std::vector<std::string>> tags;
  std::vector<AppImportAssignment> assignments;
};

// One stored import, for the screens.
struct AppImport {
  Uuid id;
  std::string source;
  // When the import was written (createdAt of its row).
  Timestamp importedAt;
  // Its transactions still in the ledger and not deleted.
  std::int64_t movementCount = 0;
  // Its transactions that are reconciled, deleted ones included.
  std::int64_t reconciledCount = 0;

  friend bool operator==(const AppImport&, const AppImport&) = default;
};

struct AppImportErrorCases {
  // A budget amount in another currency than the ledger's base currency.
  struct BudgetInAnotherCurrency {
    static constexpr const char* description = "budget amount in another currency";
    CurrencyCode currency;
    bool operator==(const BudgetInAnotherCurrency&) const = default;
  };
};

class AppImportError final : public CaseError<AppImportErrorCases::BudgetInAnotherCurrency>,
                             public AppImportErrorCases {
 public:
  using CaseError::CaseError;
};

class SqlAppImportRepository {
 public:
  explicit SqlAppImportRepository(AppDatabase database) : database(std::move(database)) {}

  // Validates every transaction first (the first failure is thrown, nothing
  // written). Without transactions, accounts and assignments nothing is
  // written: no id and 0. Otherwise, in one write: the import row, the
  // accounts, categories and payees (plain inserts, each recorded as made),
  // the transactions (LedgerWrites::upsert, marked with the
  // import and given their tags) and the non-zero budget amounts where the
  // month and category hold none yet (each recorded as made). A budget amount
  // in another currency than the stored base currency is AppImportError
  // BudgetInAnotherCurrency; any failure rolls the whole import back.
  // Returns the import's id and the number of budget amounts written.
  std::pair<std::optional<Uuid>, std::int64_t> write(const AppImportWrite& import, Timestamp at);
  // The newest import that can still be undone: not undone, with a live
  // transaction, a live account or a budget assignment of its own. Newest by
  // createdAt, then by insertion.
  std::optional<AppImport> latest();
  // In one write: StatementImportError Unknown, AlreadyUndone, NotTheLatest
  // (not what latest() gives) or Reconciled (its count); otherwise removes
  // what the import made and marks it undone. Returns the number of its live
  // transactions without attachment or receipt, which went.
  std::int64_t undo(const Uuid& importID);

  // Inside the caller's write: detaches the import's transactions that carry
  // an attachment or a receipt, deletes the others (trashed ones included),
  // its budget assignments unchanged since, and the accounts, payees and
  // categories it made that nothing refers to (categories until none more
  // go). Keeps the import's own rows. `freshWrite`: the caller's write holds
  // no earlier change, so no foreign key is owed; a large removal may then
  // delete the transactions without the foreign keys' programs once nothing
  // refers to them.
  static void removeImportedRows(Connection& db, std::string_view importID,
                                 bool freshWrite = false);
  // Inside the caller's access: whether the import is undone; none when no
  // import has this id.
  static std::optional<bool> isUndone(Connection& db, std::string_view importID);
  // Inside the caller's access: none when no import has this id or it is no
  // UUID. CofferDBError CorruptRow("appImport", id, "createdAt") for a stored
  // time that does not read.
  static std::optional<AppImport> summary(Connection& db, std::string_view importID);

 private:
  AppDatabase database;
};

}  // namespace coffer
