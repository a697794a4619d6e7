/*
 * Turns recurring payments, the month's budget and charge findings into one filtered and sorted
 * list of alerts. build finds the duplicate and unusual charges and passes them to fromCharges,
 * which a caller that already has them can enter directly. There the price rises and limit alerts
 * are added, declined keys dropped and the rest sorted. The look-back start is derived from today
 * in both, so charges handed to fromCharges must have been found for the same day.
 */
#include "core/budget/ledger_alerts.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <variant>

#include "core/budget/charge_alerts.h"

namespace coffer {

namespace {

// Limit alerts take two ranks by state: exceeded comes second, a pace warning last. The closing
// std::get throws for a type not tested above it, so a new alternative of Kind needs its own line
// here.
int rank(const LedgerAlert& alert) {
  if (std::holds_alternative<DuplicateCharge>(alert.kind)) return 0;
  if (std::holds_alternative<UnusualCharge>(alert.kind)) return 2;
  if (std::holds_alternative<PriceRise>(alert.kind)) return 3;
  return std::get<LimitPace>(alert.kind).state == LimitPace::State::exceeded ? 1 : 4;
}

bool displayOrder(const LedgerAlert& a, const LedgerAlert& b) {
  if (int ra = rank(a), rb = rank(b); ra != rb) return ra < rb;
  if (a.date != b.date) return a.date > b.date;
  return std::tie(a.key.subject, a.key.proposal) < std::tie(b.key.subject, b.key.proposal);
}

}  // namespace

std::vector<LedgerAlert> LedgerAlerts::priceRises(
    const std::vector<SubscriptionCandidate>& candidates, const CalendarDate& since) {
  std::vector<LedgerAlert> alerts;
  for (const SubscriptionCandidate& candidate : candidates) {
    if (candidate.isDormant || !candidate.priceChange) continue;
    const PriceChange& change = *candidate.priceChange;
    // Unchanged and falling prices drop out: 999 to 999 gives nothing, 999 to 1099 an alert.
    if (change.previous.minorUnits >= change.current.minorUnits) continue;
    if (candidate.lastDate < since) continue;
    alerts.push_back(LedgerAlert::priceRise(
        {candidate.payeeID, change.previous, change.current, candidate.lastDate}));
  }
  return alerts;
}

std::vector<LedgerAlert> LedgerAlerts::limits(const std::optional<BudgetMonthSummary>& budget,
                                              const CalendarDate& today) {
  std::vector<LedgerAlert> alerts;
  // A summary of another month gives nothing, because the projection below uses today's day number
  // and would not fit that month's spending.
  if (!budget || budget->month != YearMonth::of(today) || budget->categories.empty()) return alerts;
  const std::int64_t daysInMonth = CalendarDate::daysInMonth(today.year, today.month);
  // Early in the month the projection multiplies a single charge heavily, on day 2 of 30 by 15. On
  // the last day it would equal the spending itself and add nothing to the exceeded check.
  const bool projects = today.day >= kFirstPaceDay && today.day < daysInMonth;
  for (const BudgetCategoryState& state : budget->categories) {
    if (state.isArchived) continue;
    const CurrencyCode& currency = state.assigned.currency;
    // The comparisons below use bare minor units, so a category whose amounts are in different
    // currencies is left out.
    if (state.spent.currency != currency || state.carriedOver.currency != currency) continue;
    // Summed in 128 bits because two 64-bit amounts can overflow. The two checks that follow leave
    // out an envelope holding nothing or less, and one too large for Money.
    const __int128 held =
        static_cast<__int128>(state.carriedOver.minorUnits) + state.assigned.minorUnits;
    if (held <= 0) continue;
    if (held > INT64_MAX) continue;
    const Money limit(static_cast<std::int64_t>(held), currency);
    // Spending exactly the limit is not exceeded yet, but it still goes on to the pace check.
    if (state.spent.minorUnits > limit.minorUnits) {
      alerts.push_back(
          LedgerAlert::limit({state.categoryID, budget->month, LimitPace::State::exceeded, limit,
                              state.spent, state.spent},
                             today));
      // Skips the projection, so a category gives at most one alert.
      continue;
    }
    if (!projects) continue;
    std::optional<Money> projected;
    try {
      // Spending so far times the days of the month over the days passed: 6000 by day 10 of 30
      // projects to 18000, which warns for a limit of 15000. A MoneyError costs only this category
      // its warning; the loop goes on.
      projected = state.spent.multiplied(daysInMonth, today.day);
    } catch (const MoneyError&) {
      continue;
    }
    if (projected->minorUnits > limit.minorUnits)
      alerts.push_back(
          LedgerAlert::limit({state.categoryID, budget->month, LimitPace::State::willExceed, limit,
                              state.spent, *projected},
                             today));
  }
  return alerts;
}

std::vector<LedgerAlert> LedgerAlerts::build(const std::vector<RecurrenceObservation>& observations,
                                             const std::vector<SubscriptionCandidate>& candidates,
                                             const std::optional<BudgetMonthSummary>& budget,
                                             const std::unordered_set<SuggestionKey>& declined,
                                             const CalendarDate& today) {
  const CalendarDate since = today.addingDays(-lookBackDays);
  std::unordered_set<Uuid> recurrentPayees;
  // Dormant candidates count as recurring here as well, although priceRises skips them.
  for (const SubscriptionCandidate& candidate : candidates)
    recurrentPayees.insert(candidate.payeeID);

  // The duplicates see each group in the order given, before the unusual
  // charges reorder it.
  ChargeAlerts::Groups groups = ChargeAlerts::groups(observations);
  std::vector<LedgerAlert> alerts = ChargeAlerts::duplicates(groups, since, today);
  std::vector<LedgerAlert> unusual = ChargeAlerts::unusual(groups, since, today, recurrentPayees);
  alerts.insert(alerts.end(), std::make_move_iterator(unusual.begin()),
                std::make_move_iterator(unusual.end()));
  return fromCharges(std::move(alerts), candidates, budget, declined, today);
}

std::vector<LedgerAlert> LedgerAlerts::fromCharges(
    std::vector<LedgerAlert> charges, const std::vector<SubscriptionCandidate>& candidates,
    const std::optional<BudgetMonthSummary>& budget,
    const std::unordered_set<SuggestionKey>& declined, const CalendarDate& today) {
  const CalendarDate since = today.addingDays(-lookBackDays);
  std::vector<LedgerAlert> alerts = std::move(charges);
  auto append = [&alerts](std::vector<LedgerAlert> more) {
    alerts.insert(alerts.end(), std::make_move_iterator(more.begin()),
                  std::make_move_iterator(more.end()));
  };
  append(priceRises(candidates, since));
  append(limits(budget, today));

  // Matches on the whole key, kind included, so declining one alert leaves the payee's or
  // category's other alerts in place.
  std::erase_if(alerts,
                [&declined](const LedgerAlert& alert) { return declined.contains(alert.key); });
  // Stable: alerts that tie (two outflows of one transaction) keep the
  // order of their group, whatever order the groups came in.
  std::stable_sort(alerts.begin(), alerts.end(), displayOrder);
  return alerts;
}

}  // namespace coffer
