/*
 * Answers balance questions in stages: one fact per listed account, then filters that depend on
 * the figure asked for, then roll-ups into the query's currency. The net worth adds up every
 * balance that was read, while the total adds up only the facts that survive the filters, so the
 * filters must run before the listed amounts are collected. Figures that can overflow are computed
 * one by one through figureWithinBounds, so one of them going missing does not cost the rest of
 * the answer.
 */
#include "services/assistant/balances_facts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/assistant/balance_facts.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_reconciliation_repository.h"
#include "services/assistant/facts_internal.h"
#include "services/rates/currency_converter.h"

namespace coffer {

namespace {

// Decides whether an account without any credit side is left out of the list when the question
// names no account.
bool asksCreditFigure(const std::string& figure) {
  return figure == "owed" || figure == "available" || figure == "utilization" ||
         figure == "dueDate" || figure == "minimumPayment" || figure == "statementDate";
}

// The latest statement date; of equal dates the first read (the last made).
std::optional<Reconciliation> latestReconciliation(const std::vector<Reconciliation>& all) {
  // Points into `all`, so the result is copied out on return. An empty list gives no
  // reconciliation.
  const Reconciliation* latest = nullptr;
  for (const Reconciliation& r : all)
    if (!latest || latest->statementDate < r.statementDate) latest = &r;
  if (!latest) return std::nullopt;
  return *latest;
}

AssistantAccountFact accountFact(const AccountBalance& balance, const AccountTypeCatalog& catalog,
                                 const CalendarDate& today) {
  const Account& account = balance.account;
  AssistantAccountFact fact{
      .id = account.id,
      .name = account.name,
      .current = balance.current,
      .cleared = balance.cleared,
      .pending = detail::figureWithinBounds([&] { return balance.pending(); }),
      .isLiability = account.type.isLiability(catalog),
      .isBudgetable = account.type.isBudgetable(catalog)};
  fact.owed = detail::figureWithinBounds([&] { return balance.owed(); });
  // What a card owes is its balance owed, whether or not its terms are set.
  if (!fact.owed && account.type == AccountType::creditCard)
    fact.owed = detail::figureWithinBounds([&] {
      // A balance of zero or more owes nothing. A negative one is turned around: -12345 minor
      // units become 12345 owed. The lowest int64 has no positive counterpart, which is why this
      // too runs inside figureWithinBounds.
      return balance.current.minorUnits >= 0
                 ? Money::zero(balance.current.currency)
                 : Money(subtractedMinorUnits(0, balance.current.minorUnits),
                         balance.current.currency);
    });
  fact.available = detail::figureWithinBounds([&] { return balance.availableCredit(); });
  fact.utilizationBasisPoints = detail::figureWithinBounds([&] { return balance.creditUsage(); });
  // An account without card terms keeps these four fields empty. The two dates are the next ones
  // as seen from today, not from the day the question may ask about.
  if (auto terms = account.creditCardTerms()) {
    fact.creditLimit = terms->creditLimit;
    fact.minimumPayment = terms->minimumPayment;
    fact.dueDate = terms->nextPaymentDueDate(today);
    fact.statementDate = terms->nextStatementDate(today);
  }
  return fact;
}

}  // namespace

AssistantAnswer balancesFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                              const std::set<Uuid>& accounts, const std::optional<CalendarDate>& on,
                              const std::optional<YearMonth>& since) {
  const CalendarDate& today = plan.query.today;
  const CurrencyCode& base = plan.query.currency;
  SqlAccountRepository accountRepository(answerer.database);
  const std::vector<AccountBalance> balances = accountRepository.balances(false);
  const AccountTypeCatalog catalog = SqlAccountTypeRepository(answerer.database).catalog();

  const bool lastReconciled = plan.figure == "lastReconciled";
  SqlReconciliationRepository reconciliations(answerer.database);
  SqlAssistantQueries queries(answerer.database);
  AssistantBalances facts;
  std::vector<Money> withPeople;
  for (const AccountBalance& balance : balances) {
    // Only unarchived balances were read, so a named account that is archived matches nothing here
    // and gets no row.
    if (!accounts.empty() && !accounts.contains(balance.account.id)) continue;
    // People one shares expenses with are listed only when named, as the
    // accounts page lists them apart; their balances stay in the net worth.
    if (accounts.empty() && balance.account.type == AccountType::person) {
      // Set aside for a sum of its own. The amount also stays in `balances`, from which the net
      // worth is taken below.
      withPeople.push_back(balance.current);
      continue;
    }
    AssistantAccountFact fact = accountFact(balance, catalog, today);
    if (lastReconciled) {
      if (auto latest = latestReconciliation(reconciliations.reconciliations(fact.id))) {
        fact.reconciledOn = latest->statementDate;
        fact.reconciledBalance = latest->statementBalance;
      }
    }
    facts.accounts.push_back(std::move(fact));
  }
  if (on) {
    std::vector<Uuid> listedIDs;
    listedIDs.reserve(facts.accounts.size());
    for (const AssistantAccountFact& fact : facts.accounts) listedIDs.push_back(fact.id);
    // The results are matched to the accounts by position, so nothing may be removed from or
    // reordered in facts.accounts between collecting the ids and this loop.
    std::vector<std::optional<Money>> onDate = queries.accountBalances(listedIDs, *on);
    for (std::size_t i = 0; i < facts.accounts.size(); ++i)
      facts.accounts[i].onDate = std::move(onDate[i]);
  }
  // Both filters apply only when no account was named; a named account stays listed even if the
  // figure does not fit it.
  if (accounts.empty() && asksCreditFigure(plan.figure))
    std::erase_if(facts.accounts, [](const AssistantAccountFact& f) {
      return !f.owed.has_value() && !f.isLiability;
    });
  if (accounts.empty() && plan.figure == "cash")
    std::erase_if(facts.accounts, [](const AssistantAccountFact& f) { return !f.isBudgetable; });

  std::vector<Money> currents;
  currents.reserve(balances.size());
  // Taken from `balances` and not from the facts, so people and filtered accounts count in the net
  // worth.
  for (const AccountBalance& balance : balances) currents.push_back(balance.current);
  std::vector<Money> listed;
  listed.reserve(facts.accounts.size());
  for (const AssistantAccountFact& fact : facts.accounts)
    listed.push_back(on && fact.onDate ? *fact.onDate : fact.current);
  // The rates of both dates in one read.
  CurrencyRollup::Reach reach;
  // Amounts already in the base currency need no rate. The reach covers today for the net worth
  // and the asked day for the listed total, so the one table serves both roll-ups.
  for (const Money& amount : currents)
    if (amount.currency != base) reach.include(amount.currency, today);
  for (const Money& amount : listed)
    if (amount.currency != base) reach.include(amount.currency, on.value_or(today));
  const RateTable rates = SqlFXRepository(answerer.database).ratesWithin(base, reach);
  const CurrencyConverter::Rollup netWorth = detail::rolledUp(rates, currents, today);
  const CurrencyConverter::Rollup total = detail::rolledUp(rates, listed, on.value_or(today));

  facts.netWorth = netWorth.total;
  // The unconvertible currencies of this sum are not merged below: the same amounts, at the same
  // date and rates, are already part of the net worth roll-up.
  if (!withPeople.empty()) facts.withPeople = detail::rolledUp(rates, withPeople, today).total;
  facts.total = total.total;
  facts.unconvertible = netWorth.unconvertible;
  facts.unconvertible.insert(total.unconvertible.begin(), total.unconvertible.end());
  if (since) {
    // One month is asked for, so the first point is the one wanted; without a point the earlier
    // net worth stays absent.
    const auto points = SqlReportRepository(answerer.database).netWorthHistory({*since}, base);
    if (!points.value.empty()) {
      facts.netWorthBefore = points.value.front().total;
      // The earlier figure is missing the same currencies; say so.
      facts.unconvertible.insert(points.value.front().unconvertible.begin(),
                                 points.value.front().unconvertible.end());
    }
    facts.unconvertible.insert(points.unconvertible.begin(), points.unconvertible.end());
  }
  facts.cash = accountRepository.budgetableBalance(base);
  facts.beforeMonth = since;
  facts.on = on;

  AssistantAnswer answer = AssistantAnswer::of(plan, facts);
  answer.unconvertible = facts.unconvertible;
  return answer;
}

}  // namespace coffer
