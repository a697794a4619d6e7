/*
 * Builds the answer about recurring payments from detected candidates. subscriptionsFacts reads
 * the commitments, passes them to the detection, drops candidates outside the narrowing and turns
 * the rest into rows. chosenRows then filters and sorts those rows for the asked kind, and the
 * result is cut to the listed count. The yearly total is summed from the rows before that choice
 * and cut, so it also covers active payments that the answer does not list.
 */
#include "services/assistant/subscriptions_facts.h"

#include <algorithm>

#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "services/assistant/facts_internal.h"
#include "services/rules/detected_subscriptions.h"

namespace coffer {

namespace {

using SubscriptionsRow = AssistantSubscription;
using SubscriptionsKind = AssistantSubscriptionsKind;

// A row without a yearly figure counts as 0 and so sorts behind every row with a positive cost.
std::int64_t yearlyMinor(const SubscriptionsRow& row) {
  return row.yearly ? row.yearly->minorUnits : 0;
}

// The rows a kind lists, in its order.
std::vector<SubscriptionsRow> chosenRows(const std::vector<SubscriptionsRow>& rows,
                                         SubscriptionsKind kind) {
  std::vector<SubscriptionsRow> chosen;
  for (const SubscriptionsRow& row : rows) {
    // Dormant rows appear only under `stopped`. A price change also needs both amounts: its sort
    // below dereferences them unchecked, so this test has to come first.
    const bool keep = kind == SubscriptionsKind::stopped ? row.isDormant
                      : kind == SubscriptionsKind::priceChange
                          ? !row.isDormant && row.previous && row.current
                          : !row.isDormant;
    if (keep) chosen.push_back(row);
  }
  switch (kind) {
    case SubscriptionsKind::list:
    case SubscriptionsKind::yearly:
      // Highest yearly cost first. The sort is stable, as are the others here, so rows that tie
      // stay in the detector's order.
      std::stable_sort(chosen.begin(), chosen.end(),
                       [](const SubscriptionsRow& a, const SubscriptionsRow& b) {
                         return yearlyMinor(a) > yearlyMinor(b);
                       });
      break;
    case SubscriptionsKind::next:
      std::stable_sort(chosen.begin(), chosen.end(),
                       [](const SubscriptionsRow& a, const SubscriptionsRow& b) {
                         return a.nextExpected < b.nextExpected;
                       });
      break;
    case SubscriptionsKind::stopped:
      std::stable_sort(chosen.begin(), chosen.end(),
                       [](const SubscriptionsRow& a, const SubscriptionsRow& b) {
                         // The operands are swapped to put the most recently charged payment
                         // first.
                         return b.lastDate < a.lastDate;
                       });
      break;
    case SubscriptionsKind::priceChange: {
      auto rise = [](const SubscriptionsRow& row) {
        // Widening the left operand makes the whole subtraction 128-bit, since the difference of
        // two int64 values may not fit int64. A change from 999 to 1299 gives 300 and goes ahead
        // of one from 500 to 600; a price drop is negative and comes after the rises.
        return static_cast<__int128>(row.current->minorUnits) - row.previous->minorUnits;
      };
      std::stable_sort(
          chosen.begin(), chosen.end(),
          [&](const SubscriptionsRow& a, const SubscriptionsRow& b) { return rise(a) > rise(b); });
      break;
    }
  }
  return chosen;
}

}  // namespace

std::vector<SubscriptionCandidate> detectSubscriptions(
    const CalendarDate& today, const CurrencyCode& currency,
    const std::vector<ScheduledTransaction>& commitments, const AppDatabase& database) {
  return DetectedSubscriptions::load(database, today, currency, commitments);
}

AssistantSubscription assistantSubscription(const SubscriptionCandidate& candidate,
                                            const std::unordered_map<Uuid, std::string>& names) {
  SubscriptionsRow row{.payeeID = candidate.payeeID,
                       .frequency = candidate.frequency,
                       .interval = candidate.interval,
                       .amount = candidate.amount,
                       .nextExpected = candidate.nextExpected,
                       .lastDate = candidate.lastDate,
                       .isDormant = candidate.isDormant,
                       .occurrences = candidate.occurrenceCount};
  // A payee absent from the map is no error: the row keeps its default name.
  if (auto name = names.find(candidate.payeeID); name != names.end()) row.name = name->second;
  // Both amounts are set together or not at all, which is how chosenRows recognises a price
  // change.
  if (candidate.priceChange) {
    row.previous = candidate.priceChange->previous;
    row.current = candidate.priceChange->current;
  }
  // The monthly cost takes an interval below 1 as 1.
  if (!candidate.isDormant) row.yearly = candidate.monthlyCost().multiplied(12, 1);
  return row;
}

AssistantAnswer subscriptionsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                   AssistantSubscriptionsKind kind,
                                   const std::set<Uuid>& narrowedTo) {
  const CurrencyCode& currency = plan.query.currency;
  const std::vector<ScheduledTransaction> commitments =
      SqlScheduleRepository(answerer.database).schedules();
  std::vector<SubscriptionCandidate> candidates =
      detectSubscriptions(plan.query.today, currency, commitments, answerer.database);
  // A candidate stays when either its payee or its category is in the set. One without a category
  // can only stay through its payee.
  if (!narrowedTo.empty())
    std::erase_if(candidates, [&](const SubscriptionCandidate& c) {
      return !narrowedTo.contains(c.payeeID) &&
             !(c.categoryID && narrowedTo.contains(*c.categoryID));
    });
  std::unordered_map<Uuid, std::string> names;
  for (const Payee& payee : SqlPayeeRepository(answerer.database).payees())
    names.emplace(payee.id, payee.name);

  std::vector<SubscriptionsRow> rows;
  rows.reserve(candidates.size());
  for (const SubscriptionCandidate& candidate : candidates)
    rows.push_back(assistantSubscription(candidate, names));

  // Gathered from all rows rather than the chosen ones, so even an answer about stopped payments
  // carries the yearly cost of the active ones. The currency test keeps amounts of another
  // currency out of the sum.
  std::vector<Money> yearly;
  for (const SubscriptionsRow& row : rows)
    if (!row.isDormant && row.yearly && row.yearly->currency == currency)
      yearly.push_back(*row.yearly);

  AssistantSubscriptions facts{
      .kind = kind, .rows = chosenRows(rows, kind), .yearly = Money::sum(yearly, currency)};
  // The cut works on facts.rows and therefore has to happen before facts is moved into the answer;
  // the number of rows left out is carried over separately.
  const std::int64_t hidden = detail::cutToLimit(facts.rows, assistantListedCount(plan.top));
  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.hiddenRows = hidden;
  return answer;
}

}  // namespace coffer
