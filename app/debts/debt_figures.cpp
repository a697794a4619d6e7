/*
 * Works out what the debt screens show: which debts are listed, what each owes, its schedule, the
 * totals by currency, the payoff plans and their wording. An owed balance is negative in the
 * accounts; owedOn() turns the sign, and schedules, totals and plans work with the turned amount.
 * The map from debtTermsByAccount() is what the listing, the summaries and the plans take as their
 * terms. Nothing is kept between calls. Exceptions from projecting one debt, adding to a total or
 * reading typed text are caught here and become an empty result, a skipped addend or a zero extra.
 */
#include "app/debts/debt_figures.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_set>
#include <utility>

#include "app/kit/amount_format.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// A rate is looked up at most this many days back.
constexpr std::int64_t kPlanRateAgeDays = 365;

}  // namespace

// Keeps the terms whose account is among the debts and whose monthly payment is in the currency of
// that balance. Terms paying in EUR on a debt held in USD are dropped, so the debt then counts as
// one without terms.
DebtTermsByAccount debtTermsByAccount(const std::vector<AccountBalance>& debts,
                                      const std::vector<DebtTerms>& terms) {
  DebtTermsByAccount byAccount;
  for (const DebtTerms& each : terms) {
    const auto debt = std::find_if(debts.begin(), debts.end(), [&](const AccountBalance& b) {
      return b.account.id == each.accountID;
    });
    if (debt == debts.end() || debt->current.currency != each.monthlyPayment.currency) continue;
    // If two terms name the same account, the first in the list stays, because try_emplace does
    // not overwrite.
    byAccount.try_emplace(each.accountID, each);
  }
  return byAccount;
}

// Keeps the order of the debts given. A debt in credit, say at +500, is listed only if it has
// terms.
std::vector<AccountBalance> listedDebts(const std::vector<AccountBalance>& debts,
                                        const DebtTermsByAccount& terms) {
  std::vector<AccountBalance> listed;
  for (const AccountBalance& balance : debts) {
    // A loan at zero without terms is still listed, so that it can be given some. A credit card at
    // zero is not, unless it has terms.
    const bool newDebt = balance.current.minorUnits == 0 &&
                         balance.account.type.builtInType() != BuiltInAccountType::creditCard;
    if (balance.current.minorUnits < 0 || newDebt || terms.contains(balance.account.id))
      listed.push_back(balance);
  }
  return listed;
}

// A balance of -12500 minor units owes 12500. An overpaid debt at +300 gives -300, so callers must
// be ready for a negative amount.
Money owedOn(const AccountBalance& balance) {
  // A balance of the least int64 cannot be negated; it owes nothing shown.
  if (balance.current.minorUnits == std::numeric_limits<std::int64_t>::min())
    return Money::zero(balance.current.currency);
  return Money(-balance.current.minorUnits, balance.current.currency);
}

// Returns a reference either into the map passed in or to one shared empty set. It must not be
// kept longer than that map, and a temporary map must not be passed if the result is stored as a
// reference.
const std::set<YearMonth>& paidMonthsOf(const DebtPaidMonths& paid, const Uuid& accountID) {
  static const std::set<YearMonth> none;
  const auto found = paid.find(accountID);
  return found == paid.end() ? none : found->second;
}

// The first due date, taken from today and the months already paid, is found inside the try as
// well, so a failure in either step gives an empty result.
std::optional<Amortization> debtSchedule(const Money& owed, const DebtTerms& terms,
                                         const CalendarDate& today,
                                         const std::set<YearMonth>& paidMonths) {
  try {
    return Amortization::project(owed, terms, terms.firstDueDate(today, paidMonths));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Expects balances of a single currency, as debtSummaries() groups them. Debts without terms count
// towards the amount owed but add no interest. An overpaid debt lowers the total: balances of
// -1000 and +300 give 700 owed.
DebtSummary DebtSummary::of(const CurrencyCode& currency,
                            const std::vector<AccountBalance>& balances,
                            const DebtTermsByAccount& terms, const DebtPaidMonths& paid,
                            const CalendarDate& today) {
  DebtSummary summary{currency, Money::zero(currency), Money::zero(currency)};
  for (const AccountBalance& balance : balances) {
    try {
      summary.owed = summary.owed.adding(owedOn(balance));
    } catch (const std::exception&) {
      // A sum beyond int64 keeps what was added so far.
    }
    const auto found = terms.find(balance.account.id);
    if (found == terms.end()) continue;
    const std::optional<Amortization> schedule =
        debtSchedule(owedOn(balance), found->second, today, paidMonthsOf(paid, balance.account.id));
    // A debt that is never paid off has no final interest to add, so interestLeft covers only the
    // debts that come to an end.
    if (!schedule || !schedule->paysOff || schedule->totalInterest.currency != currency) continue;
    try {
      // An addition that throws leaves out this debt's interest alone; the debts after it are
      // still tried.
      summary.interestLeft = summary.interestLeft.adding(schedule->totalInterest);
    } catch (const std::exception&) {
    }
  }
  return summary;
}

std::vector<DebtSummary> debtSummaries(const std::vector<AccountBalance>& listed,
                                       const DebtTermsByAccount& terms, const DebtPaidMonths& paid,
                                       const CalendarDate& today) {
  // Grouped in code order, so equal amounts keep that order.
  std::map<CurrencyCode, std::vector<AccountBalance>, CurrencyCodeOrder> groups;
  for (const AccountBalance& balance : listed) groups[balance.current.currency].push_back(balance);
  std::vector<DebtSummary> summaries;
  for (const auto& [currency, balances] : groups)
    summaries.push_back(DebtSummary::of(currency, balances, terms, paid, today));
  std::stable_sort(summaries.begin(), summaries.end(),
                   [](const DebtSummary& a, const DebtSummary& b) {
                     // Compares bare minor units with no rate applied, so 20000 in one currency
                     // comes before 15000 in another, whatever each is worth.
                     return a.owed.minorUnits > b.owed.minorUnits;
                   });
  return summaries;
}

// Used by the terms section of the debt page and by debtDetailText(), so a rate reads the same in
// both.
std::string debtRateText(std::int64_t annualRate) {
  return kit::percentText(annualRate, 4, {.fractionDigits = 4});
}

// Joins the rate and the outcome with a middle dot, as in a rate followed by "ends" and a month.
// The payoff date is tried first; without one, an empty schedule that pays off means nothing is
// owed, and the rest never end.
std::string debtDetailText(const AccountBalance& balance, const DebtTerms* terms,
                           const std::set<YearMonth>& paidMonths, const CalendarDate& today) {
  if (terms == nullptr) return localizedInAppLanguage("No terms yet");
  std::string line = debtRateText(terms->annualRate);
  const std::optional<Amortization> schedule =
      debtSchedule(owedOn(balance), *terms, today, paidMonths);
  // Leaves before the separator is added, so the line does not end in a dangling dot.
  if (!schedule) return line;
  line += " \u00B7 ";
  if (const std::optional<CalendarDate> last = schedule->payoffDate())
    return line + localizedInAppLanguage("ends {month}", {{"month", monthYearLabel(*last)}});
  // Nothing owed: a schedule without payments that pays off.
  if (schedule->paysOff && schedule->payments.empty())
    return line + localizedInAppLanguage("paid off");
  return line + localizedInAppLanguage("never paid off at this payment");
}

// The result has an entry for each currency asked for, zero when nothing was typed or the text
// does not read. Text typed for a currency that is not asked for is ignored.
std::unordered_map<CurrencyCode, Money> typedExtras(
    const std::vector<CurrencyCode>& currencies,
    const std::map<CurrencyCode, std::string, CurrencyCodeOrder>& typed) {
  std::unordered_map<CurrencyCode, Money> extras;
  const char separator = interfaceDecimalSeparator();
  for (const CurrencyCode& currency : currencies) {
    Money extra = Money::zero(currency);
    if (const auto text = typed.find(currency); text != typed.end() && !text->second.empty()) {
      try {
        extra = parsingMoney(text->second, currency, separator, false);
      } catch (const std::exception&) {
        // Text that does not read plans with no extra.
      }
    }
    extras.insert_or_assign(currency, extra);
  }
  return extras;
}

// Only debts that have terms and a balance below zero enter a plan; one at zero or in credit may
// be listed but has nothing to pay off.
std::vector<PayoffPlan::Group> debtPlans(
    const std::vector<AccountBalance>& listed, const DebtTermsByAccount& terms,
    const DebtPaidMonths& paid, const CurrencyCode& base,
    const std::map<CurrencyCode, std::string, CurrencyCodeOrder>& extras,
    PayoffPlan::Strategy strategy, const CalendarDate& today, const RateTable& rates) {
  std::vector<PayoffPlan::Debt> debts;
  std::vector<CurrencyCode> currencies;
  for (const AccountBalance& balance : listed) {
    const auto found = terms.find(balance.account.id);
    if (found == terms.end() || balance.current.minorUnits >= 0) continue;
    debts.push_back({balance.account.id, owedOn(balance), found->second,
                     paidMonthsOf(paid, balance.account.id)});
    if (std::find(currencies.begin(), currencies.end(), balance.current.currency) ==
        currencies.end())
      currencies.push_back(balance.current.currency);
  }
  if (debts.empty()) return {};
  // The base currency is added even when no debt is held in it, so that an extra typed in the base
  // currency is still read.
  if (std::find(currencies.begin(), currencies.end(), base) == currencies.end())
    currencies.push_back(base);
  // The rate table is captured by reference, so the lookup must not be used after the caller's
  // table is gone.
  const PayoffPlan::RateLookup lookup = [&rates, today](const CurrencyCode& currency) {
    return rates.rate(currency, today, kPlanRateAgeDays);
  };
  return PayoffPlan::groups(debts, base, typedExtras(currencies, extras), strategy, today, lookup);
}

// All texts stay empty when the plan does not pay off or has no payoffs.
PlanTexts PlanTexts::of(const PayoffPlan& plan, const std::unordered_map<Uuid, std::string>& names,
                        bool hidesAmounts) {
  PlanTexts texts;
  const PayoffPlan::Outcome& outcome = plan.plan;
  if (!outcome.paysOff || outcome.payoffs.empty()) return texts;
  // Searches for the latest date instead of taking the last entry, so the result does not depend
  // on how the payoffs are ordered.
  for (const PayoffPlan::Payoff& payoff : outcome.payoffs)
    if (!texts.debtFree || *texts.debtFree < payoff.date) texts.debtFree = payoff.date;
  // If the debts would never end as things are, there is no total to compare with, and neither
  // saving is claimed.
  if (plan.asThingsAre.paysOff) {
    // Subtracts bare minor units, so both totals have to be in the same currency. Interest of
    // 120000 as things are against 95000 in the plan saves 25000; a result below 1 is not
    // mentioned.
    const std::int64_t saved =
        plan.asThingsAre.totalInterest.minorUnits - outcome.totalInterest.minorUnits;
    if (!hidesAmounts && saved >= 1) {
      const std::string amount = kit::amountText(Money(saved, outcome.totalInterest.currency));
      texts.savings.push_back(
          localizedInAppLanguage("{amount} less interest", {{"amount", amount}}));
    }
    // Stays visible while amounts are hidden, since it gives away no money figure: 48 months
    // against 41 reads as 7 months sooner.
    const std::int64_t sooner = plan.asThingsAre.months - outcome.months;
    if (sooner >= 1)
      texts.savings.push_back(localizedInAppLanguage(
          "{count} months sooner than at each debt’s own payment.", {{"count", sooner}}));
  }
  for (const PayoffPlan::Payoff& payoff : outcome.payoffs) {
    const auto name = names.find(payoff.id);
    if (name == names.end()) continue;
    // The arrow is added only once a name is in place, so a payoff without a known name leaves no
    // stray arrow.
    if (!texts.order.empty()) texts.order += " \u2192 ";
    texts.order += name->second;
  }
  return texts;
}

// Offers the accounts a payment can come from: not the debt itself, in its currency, not archived
// and not a liability by the catalog. An unknown currency gives an empty list.
std::vector<Account> debtPayers(const std::vector<Account>& nonPersonAccounts, const Uuid& debtID,
                                const std::optional<CurrencyCode>& currency,
                                const AccountTypeCatalog& catalog) {
  std::vector<Account> payers;
  if (!currency) return payers;
  for (const Account& account : nonPersonAccounts)
    if (account.id != debtID && account.currency == *currency && !account.isArchived &&
        !account.type.isLiability(catalog))
      payers.push_back(account);
  return payers;
}

// The stem matches both "interest" and "intereses" in the folded name. The first expense category
// that contains it wins, in the order given.
std::optional<Uuid> defaultInterestCategory(const std::vector<Category>& categories) {
  for (const Category& category : categories)
    if (category.kind == CategoryKind::expense &&
        text::folded(category.name).find("interes") != std::string::npos)
      return category.id;
  return std::nullopt;
}

std::string prefilledAmount(const Money& amount) { return kit::editableAmountText(amount); }

// Unlike typedExtras(), which plans with zero, this returns nothing for text that does not read,
// so the caller can tell a bad entry from an amount of zero.
std::optional<Money> readTypedAmount(const std::string& text, const CurrencyCode& currency) {
  try {
    return parsingMoney(text, currency, interfaceDecimalSeparator(), true);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace coffer
