/*
 * Gathers what the ledger alerts need and lets the core code work them out. load() takes the
 * findings over the outflows and passes them to fromFindings(), while fromObservations() starts
 * from outflows already read and runs the recurrence detector itself. Both add the month's
 * envelopes from a BudgetEngine and the declined suggestions.
 */
#include "services/budget/alert_loader.h"

#include <optional>
#include <unordered_set>

#include "core/budget/ledger_alerts.h"
#include "core/rules/recurrence_detector.h"
#include "services/budget/budget_engine.h"

namespace coffer {

std::vector<LedgerAlert> AlertLoader::load(const CalendarDate& today,
                                           const CurrencyCode& currency) const {
  // Outflows that cannot be converted take no part; their currencies are not reported here.
  const std::shared_ptr<const OutflowFindings> findings =
      reports->outflowFindings(today.addingDays(-historyDays), today, currency);

  std::unordered_set<Uuid> scheduledPayees;
  // Schedules without a payee are skipped, and several for one payee leave a single entry. The set
  // keeps payments already scheduled from being suggested as subscriptions.
  for (const ScheduledTransaction& schedule : schedules->schedules())
    if (schedule.template_.payeeID) scheduledPayees.insert(*schedule.template_.payeeID);
  return fromFindings(*findings, findings->candidates(scheduledPayees), currency);
}

std::vector<LedgerAlert> AlertLoader::fromObservations(
    const std::vector<RecurrenceObservation>& observations,
    const std::unordered_set<Uuid>& scheduledPayees, const CalendarDate& today,
    const CurrencyCode& currency) const {
  std::vector<SubscriptionCandidate> candidates = RecurrenceDetector::subscriptionCandidates(
      observations, today, scheduledPayees, RecurrenceDetector::kMinimumCount,
      RecurrenceDetector::kTolerancePercent);

  BudgetEngine engine(budgets, accounts, categories, currency);
  // The limits use the envelopes alone.
  std::optional<BudgetMonthSummary> budget =
      engine.categoryStates(YearMonth::of(today), BudgetEngine::Total::skipped);

  // Read last, after the budget, so a failing budget read ends the call before this one.
  std::unordered_set<SuggestionKey> declined = suggestions->declinedSuggestions();
  return LedgerAlerts::build(observations, candidates, budget, declined, today);
}

std::vector<LedgerAlert> AlertLoader::fromFindings(
    const OutflowFindings& findings, const std::vector<SubscriptionCandidate>& candidates,
    const CurrencyCode& currency) const {
  // The month comes from findings.today(), not from the clock, so budget and outflows refer to the
  // same day.
  BudgetEngine engine(budgets, accounts, categories, currency);
  // The limits use the envelopes alone.
  std::optional<BudgetMonthSummary> budget =
      engine.categoryStates(YearMonth::of(findings.today()), BudgetEngine::Total::skipped);
  return findings.alerts(candidates, budget, suggestions->declinedSuggestions());
}

// The key stored here is of the kind declinedSuggestions() returns, which is how a later load can
// leave the alert out.
void AlertLoader::decline(const LedgerAlert& alert) const { suggestions->decline(alert.key); }

}  // namespace coffer
