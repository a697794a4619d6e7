// The ledger's accounts stored in a space's database: lists, balances worked
// out from the entries, the money available to the budget, and deleting an
// account or handing its transactions over to another.
//
// A balance is never stored. It is the account's opening balance plus the
// entries without a category (the account's side of each transaction) of
// transactions outside the trash, summed by the database.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/repositories/account_repository.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlAccountRepository final : public AccountRepository {
 public:
  explicit SqlAccountRepository(AppDatabase database) : database(std::move(database)) {}

  // Live accounts by sortOrder, then name; archived ones only when asked for.
  // Throws CofferDBError CorruptRow for the first unreadable row.
  std::vector<Account> accounts(bool includeArchived) override;
  // The accounts above with their current balance (every status) and their
  // cleared balance (cleared and reconciled transactions).
  std::vector<AccountBalance> balances(bool includeArchived) override;
  // The running balance after each day with a movement. Nothing for an
  // unknown or soft-deleted account.
  std::optional<AccountBalanceHistory> balanceHistory(const Uuid& accountID) override;
  // Stores the account in one write, refused as detail::upsertAccount
  // (sql_account_repository_internal.h) refuses.
  void save(const Account& account) override;
  // CofferDBError NotFound when no such account is stored.
  void setArchived(const Uuid& accountID, bool archived) override;
  // Accounts with any entry, category side included, in a live transaction.
  std::set<Uuid> accountIDsWithTransactions() override;

  // The current balances of the live, unarchived budgetable accounts held in
  // `currency`; zero in it when there are none.
  Money budgetableBalance(const CurrencyCode& currency) override;
  // The live, unarchived budgetable accounts of every currency, by
  // sortOrder, then name, with their current balances (each `cleared` is the
  // current balance too); only their entries are read.
  std::vector<AccountBalance> budgetableCurrentBalances();
  // The budgetable accounts of every currency in `base`: a foreign account's
  // opening balance at its opening date and each day's movements at that
  // day's rate, else at `asOf`'s; amounts with neither are left out and
  // their currency listed.
  ConvertedTotal convertedBudgetableBalance(const CurrencyCode& base,
                                            const CalendarDate& asOf) override;

  // What delete would remove or trim, computed without changing anything.
  // Throws CofferDBError UnknownAccount when no row has the identifier.
  AccountDeletionImpact deletionImpact(const Uuid& accountID) override;
  // Deletes the account row, the transactions that cannot stand without it
  // (trash included), its entries in the transactions that still balance
  // without them, and the commitments and rules that name it. Refused with
  // CofferDBError UnknownAccount, or InvestmentError CounterAccountOfTrades
  // while trades of other accounts pay from it.
  void deleteAccount(const Uuid& accountID) override;
  // Moves every entry, commitment, rule and trade's counter account of
  // `from` to `to`, first deleting the transfers that would join the two.
  // Refused, in this order, with AccountMoveError SameAccount, CofferDBError
  // UnknownAccount, InvestmentError OwnedByInvestments (trades belong to
  // `from`, or a transfer to be deleted records a trade) and LedgerError
  // AccountCurrencyMismatch.
  AccountMoveSummary moveTransactions(const Uuid& from, const Uuid& to) override;

  const AppDatabase& appDatabase() const noexcept { return database; }

 private:
  AppDatabase database;
};

}  // namespace coffer
