// What the services and the app model need of stored accounts and account
// types. The database layer implements these over a space's database.
//
// Conventions of every repository protocol: operations are synchronous and
// throw the database layer's error or the domain error named; a failed
// operation changes nothing; a completed write wakes the ledger observer
// once; reads leave out deleted rows.
#pragma once

#include <set>
#include <vector>

#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"

namespace coffer {

class AccountRepository {
 public:
  virtual ~AccountRepository() = default;

  virtual std::vector<Account> accounts(bool includingArchived) = 0;
  // Current and cleared balances in display order (sort order, then name).
  virtual std::vector<AccountBalance> balances(bool includingArchived) = 0;
  // Absent when no such account exists.
  virtual std::optional<AccountBalanceHistory> balanceHistory(const Uuid& accountID) = 0;
  // May refuse with AccountTypeError, CreditCardTermsError or SharingError.
  virtual void save(const Account& account) = 0;
  // Sets only the stored account's archived flag; throws when no such
  // account is stored.
  virtual void setArchived(const Uuid& accountID, bool archived) = 0;
  // Accounts with an entry in a transaction that is not in the trash.
  virtual std::set<Uuid> accountIDsWithTransactions() = 0;
  // Current balances of the budgetable accounts held in `currency`.
  virtual Money budgetableBalance(const CurrencyCode& currency) = 0;
  // Budgetable balances converted into `base` with the rates for `asOf`;
  // currencies without a usable rate are listed as unconvertible.
  virtual ConvertedTotal convertedBudgetableBalance(const CurrencyCode& base,
                                                    const CalendarDate& asOf) = 0;
  // Computed without changing anything.
  virtual AccountDeletionImpact deletionImpact(const Uuid& accountID) = 0;
  // Removes the account and what deletionImpact announced. Refused with
  // InvestmentError CounterAccountOfTrades while other accounts' trades pay
  // from it.
  virtual void deleteAccount(const Uuid& accountID) = 0;
  // Refused with AccountMoveError, InvestmentError or LedgerError.
  virtual AccountMoveSummary moveTransactions(const Uuid& from, const Uuid& to) = 0;
};

class AccountTypeRepository {
 public:
  virtual ~AccountTypeRepository() = default;

  // Custom types by sort order, then name.
  virtual std::vector<AccountTypeDefinition> types(bool includeArchived) = 0;
  virtual AccountTypeCatalog catalog() = 0;
  virtual void save(const AccountTypeDefinition& definition) = 0;
  // Refused with AccountTypeError while an account uses the type.
  virtual void deleteType(const Uuid& typeID) = 0;
};

}  // namespace coffer
