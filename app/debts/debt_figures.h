// What the debts screens show, worked out without a window: the debts
// listed and the terms that count for each, the summary of each currency,
// the second line of a debt's row, the payoff plans with their texts, the
// accounts a payment can come from and the figures a form opens with.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/debts/debt.h"
#include "core/debts/payoff_plan.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

// The terms that count for each listed debt, by account id.
using DebtTermsByAccount = std::unordered_map<Uuid, DebtTerms>;

// Terms in their order, each under the first debt of its account whose
// balance is in the payment's currency; the first terms of an account win.
DebtTermsByAccount debtTermsByAccount(const std::vector<AccountBalance>& debts,
                                      const std::vector<DebtTerms>& terms);

// The debts that owe something or have terms, in their order, and the
// loans and other debts but cards that stand at zero, so that a debt just
// made can be given its terms. A card paid off, or anything in credit,
// without terms is not listed.
std::vector<AccountBalance> listedDebts(const std::vector<AccountBalance>& debts,
                                        const DebtTermsByAccount& terms);

// What is owed on a balance: its current amount negated.
Money owedOn(const AccountBalance& balance);

// The months already paid of one account; none when it has no entry.
const std::set<YearMonth>& paidMonthsOf(const DebtPaidMonths& paid, const Uuid& accountID);

struct DebtSummary {
  CurrencyCode currency;
  Money owed;
  Money interestLeft;
  bool operator==(const DebtSummary&) const = default;

  // One currency's balances: the owed amounts summed (a balance in credit
  // lowers it) and the interest of each projection that pays off.
  static DebtSummary of(const CurrencyCode& currency, const std::vector<AccountBalance>& balances,
                        const DebtTermsByAccount& terms, const DebtPaidMonths& paid,
                        const CalendarDate& today);
};

// One summary per currency of the listed debts, the most minor units owed
// first (unconverted), equal ones by currency code.
std::vector<DebtSummary> debtSummaries(const std::vector<AccountBalance>& listed,
                                       const DebtTermsByAccount& terms, const DebtPaidMonths& paid,
                                       const CalendarDate& today);

// The projection of a debt at its terms, from its first payment not yet
// made (a month already paid is not due again); none when it fails.
std::optional<Amortization> debtSchedule(const Money& owed, const DebtTerms& terms,
                                         const CalendarDate& today,
                                         const std::set<YearMonth>& paidMonths);

// A rate as shown: "5.25 %" or "5,25 %" by the interface's separator.
std::string debtRateText(std::int64_t annualRate);

// The second line of a debt's row: "No terms yet", or the rate followed by
// when it ends, "never paid off at this payment" or "paid off".
std::string debtDetailText(const AccountBalance& balance, const DebtTerms* terms,
                           const std::set<YearMonth>& paidMonths, const CalendarDate& today);

// The extra amount of each currency as typed; text that does not read is
// zero. Every currency of `currencies` has an entry.
std::unordered_map<CurrencyCode, Money> typedExtras(
    const std::vector<CurrencyCode>& currencies,
    const std::map<CurrencyCode, std::string, CurrencyCodeOrder>& typed);

// The payoff plans of the listed debts that owe something and have terms,
// each from its first payment not yet made, folded into `base` where the
// rates allow. Throws what PayoffPlan::groups throws.
// `rates` is a table towards `base`.
std::vector<PayoffPlan::Group> debtPlans(
    const std::vector<AccountBalance>& listed, const DebtTermsByAccount& terms,
    const DebtPaidMonths& paid, const CurrencyCode& base,
    const std::map<CurrencyCode, std::string, CurrencyCodeOrder>& extras,
    PayoffPlan::Strategy strategy, const CalendarDate& today, const RateTable& rates);

// The texts of one plan's outcome.
struct PlanTexts {
  // The latest payoff date, when the plan pays everything off.
  std::optional<CalendarDate> debtFree;
  // Interest saved (left out while amounts are hidden), months sooner.
  std::vector<std::string> savings;
  // The debts in the order they are paid off, joined with arrows.
  std::string order;

  static PlanTexts of(const PayoffPlan& plan, const std::unordered_map<Uuid, std::string>& names,
                      bool hidesAmounts);
};

// The accounts a payment of the debt can come from: active accounts in the
// debt's currency that are not people's, not liabilities and not the debt.
std::vector<Account> debtPayers(const std::vector<Account>& nonPersonAccounts, const Uuid& debtID,
                                const std::optional<CurrencyCode>& currency,
                                const AccountTypeCatalog& catalog);

// The first expense category whose folded name holds "interes" (Interest,
// Intereses, Interés), for the terms of a new debt.
std::optional<Uuid> defaultInterestCategory(const std::vector<Category>& categories);

// An amount as a form opens with it: plain digits with the interface's
// separator, the one it is read back with.
std::string prefilledAmount(const Money& amount);

// A typed amount in `currency` with the interface's separator, read
// strictly; none when it does not read.
std::optional<Money> readTypedAmount(const std::string& text, const CurrencyCode& currency);

}  // namespace coffer
