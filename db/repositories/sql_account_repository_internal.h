// Internals of SqlAccountRepository, shared by its files (and its tests and
// benchmarks): the steps of its reads and writes on an open connection.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/repositories/account_repository.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"
#include "db/figures/currency_rollup.h"
#include "db/records/rule_records.h"

namespace coffer::detail {

// Stores the account inside the caller's write; never opens a transaction.
// Refuses, in this order, with CreditCardTermsError, AccountTypeError
// UnknownType (a custom type no stored definition has), SharingError
// PersonTypeFixed (a stored account would become or stop being a person)
// and CofferDBError AccountHasHistory: the currency may not change once
// any transaction, in the trash or not, has an entry on the account, and
// the opening balance and date may not change while a live one has. A
// stored row keeps its createdAt; a soft-deleted one comes back.
void upsertAccount(Connection& db, const Account& account);
// SqlAccountRepository::deleteAccount inside the caller's write.
void deleteAccountRow(Connection& db, const Uuid& accountID);
// Whether an entry of the account, category side included, belongs to a
// live transaction.
bool hasLiveTransactions(Connection& db, std::string_view accountID);

// The commitments and rules that name an account, as they become when the
// account goes (no replacement) or hands over to `replacement`.
struct ScheduleChanges {
  std::vector<std::string> deleted;
  std::vector<ScheduledTransactionRecord> rewritten;
};
struct RuleChanges {
  std::vector<std::string> deleted;
  std::vector<RuleRecord> rewritten;
};
// Reads only. Throws the conversion error of the first unreadable row.
ScheduleChanges scheduleChanges(Connection& db, const Uuid& account,
                                const std::optional<Uuid>& replacement);
RuleChanges ruleChanges(Connection& db, const Uuid& account,
                        const std::optional<Uuid>& replacement);
// Updates every rewritten rule, then deletes the listed ones.
void applyRuleChanges(Connection& db, const RuleChanges& changes);
// Deletes rows of `table` ("ledgerTransaction", "scheduledTransaction" or
// "rule") by primary key, a batch of identifiers per statement.
void deleteInBatches(Connection& db, std::string_view table, const std::vector<std::string>& ids);

// Where a foreign account's movements are summed by day: from the sums the
// triggers keep where they can be trusted, else from the entries; from the
// kept sums alone (none where they cannot serve); or from the entries.
enum class MovementsFrom { keptSums, keptSumsOnly, entries };
// The converted total of the given budgetable balances, read on `db`.
// `foreign` lists the accounts among them held in another currency. None
// only for keptSumsOnly.
std::optional<ConvertedTotal> convertBudgetable(Connection& db, const CurrencyCode& base,
                                                const std::vector<AccountBalance>& budgetable,
                                                const CalendarDate& asOf,
                                                const std::vector<Account>& foreign,
                                                MovementsFrom from = MovementsFrom::keptSums);
// SqlAccountRepository::convertedBudgetableBalance on an open connection.
std::optional<ConvertedTotal> convertedBudgetableBalance(Connection& db, const CurrencyCode& base,
                                                         const CalendarDate& asOf,
                                                         MovementsFrom from);
// The same in two steps, for a caller that loads the rates of several
// reads at once: what is to be converted, with the rates it can use, then
// the total with rates loaded for a reach that holds that one. The first
// throws what the total throws before its rates load, the second the rest.
struct BudgetablePlan {
  struct Movement {
    Money amount;
    CalendarDate on;
  };
  CurrencyCode base;
  CalendarDate asOf;
  // The balances of the accounts in the base, in order.
  std::vector<std::int64_t> inBase;
  std::vector<Movement> movements;
  CurrencyRollup::Reach reach;
};
std::optional<BudgetablePlan> planBudgetable(Connection& db, const CurrencyCode& base,
                                             const CalendarDate& asOf, MovementsFrom from);
std::optional<BudgetablePlan> planBudgetable(Connection& db, const CurrencyCode& base,
                                             const std::vector<AccountBalance>& budgetable,
                                             const CalendarDate& asOf,
                                             const std::vector<Account>& foreign,
                                             MovementsFrom from);
ConvertedTotal finishBudgetable(const BudgetablePlan& plan, const CurrencyRollup& rollup);
// The same with the conversions of a roll-up whose rates are loaded for a
// reach that holds the plan's.
ConvertedTotal finishBudgetable(const BudgetablePlan& plan, DayConversions& conversions);

// The balances of SqlAccountRepository::balances(), read on an open
// connection.
std::vector<AccountBalance> accountBalances(Connection& db, bool includeArchived);
// The live, unarchived accounts that `wanted` accepts, by sortOrder, then
// name, with their current balance; each `cleared` is the current balance
// too. Only their entries are read. `wanted` sees every live, unarchived
// account once, in that order.
std::vector<AccountBalance> currentBalances(Connection& db,
                                            const std::function<bool(const Account&)>& wanted);
// The live accounts, archived ones only when asked for, by sortOrder, then
// name.
std::vector<Account> listedAccounts(Connection& db, bool includeArchived);

}  // namespace coffer::detail
