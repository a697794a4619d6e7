/*
 * Keeps the detectors' results per payee and currency so that a later read can reuse them. of
 * splits the observations into groups and runs found on each; updated starts from an earlier
 * result, shares its unchanged groups by pointer and runs found on the rest. Groups are const once
 * built, which is what lets several results share them. candidates and alerts merge the groups,
 * whose map has no fixed order, so both rely on a sort afterwards.
 */
#include "core/budget/outflow_findings.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/budget/charge_alerts.h"
#include "core/budget/ledger_alerts.h"
#include "core/rules/recurrence_detector.h"
#include "core/support/hashing.h"

namespace coffer {

std::size_t OutflowFindings::KeyHash::operator()(const Key& key) const noexcept {
  return hashing::of(key.payeeID, key.currency);
}

OutflowFindings::OutflowFindings(Observations observations, CurrencyCodeSet unconvertible,
                                 const CalendarDate& today)
    : observations_(std::move(observations)),
      unconvertible_(std::move(unconvertible)),
      today_(today) {}

std::shared_ptr<const OutflowFindings::Group> OutflowFindings::found(
    std::vector<RecurrenceObservation> observations, const CalendarDate& today) {
  auto group = std::make_shared<Group>();
  group->observations = std::move(observations);
  std::vector<SubscriptionCandidate> candidates = RecurrenceDetector::subscriptionCandidates(
      group->observations, today, {}, RecurrenceDetector::kMinimumCount,
      RecurrenceDetector::kTolerancePercent);
  // The group holds one payee in one currency, so only the first candidate is kept.
  if (!candidates.empty()) group->candidate = std::move(candidates.front());
  const CalendarDate since = today.addingDays(-LedgerAlerts::lookBackDays);
  ChargeAlerts::Groups one(1);
  // These pointers refer to the group's own vector, so it has to be filled before this loop and
  // stay unchanged while the checks run.
  for (const RecurrenceObservation& o : group->observations) one.front().push_back(&o);
  group->duplicates = ChargeAlerts::duplicates(one, since, today);
  // No payee is passed as recurring: that depends on the candidates later given to alerts, which
  // does the filtering. The group's result stays usable whatever they are.
  group->unusual = ChargeAlerts::unusual(one, since, today, {});
  return group;
}

std::shared_ptr<const OutflowFindings> OutflowFindings::of(Observations observations,
                                                           CurrencyCodeSet unconvertible,
                                                           const CalendarDate& today) {
  // Uses new because std::make_shared cannot reach the private constructor.
  std::shared_ptr<OutflowFindings> findings(
      new OutflowFindings(std::move(observations), std::move(unconvertible), today));
  std::unordered_map<Key, std::vector<RecurrenceObservation>, KeyHash> split;
  // Reads the stored pieces, since the parameter has been moved from. Walking them in order keeps
  // each group in the order of the whole list.
  for (const Piece& piece : findings->observations_)
    for (const RecurrenceObservation& o : *piece)
      split[Key{o.payeeID, o.amount.currency}].push_back(o);
  for (auto& [key, list] : split) findings->groups_.emplace(key, found(std::move(list), today));
  return findings;
}

std::shared_ptr<const OutflowFindings> OutflowFindings::updated(
    const OutflowFindings& before, Observations observations, CurrencyCodeSet unconvertible,
    const CalendarDate& today, const CalendarDate& since,
    std::span<const RecurrenceObservation> fresh) {
  // The look-back window and the detectors' input depend on today, so no earlier group can be
  // reused on another day.
  if (before.today_ != today) return of(std::move(observations), std::move(unconvertible), today);
  std::shared_ptr<OutflowFindings> findings(
      new OutflowFindings(std::move(observations), std::move(unconvertible), today));
  std::unordered_map<Key, std::vector<RecurrenceObservation>, KeyHash> changed;
  for (const RecurrenceObservation& o : fresh)
    changed[Key{o.payeeID, o.amount.currency}].push_back(o);
  // Stands for a group with no outflow in `fresh`, so that one whose late outflows were all
  // removed is still compared and worked out again.
  static const std::vector<RecurrenceObservation> kNone;
  for (const auto& [key, group] : before.groups_) {
    const std::vector<RecurrenceObservation>& kept = group->observations;
    auto again = changed.find(key);
    const std::vector<RecurrenceObservation>& now = again == changed.end() ? kNone : again->second;
    // By day: the outflows from `since` on are the group's last ones.
    auto tail = kept.end();
    while (tail != kept.begin() && !(std::prev(tail)->date < since)) --tail;
    // Equal tails mean the detectors would see the same input, so the earlier group is shared as
    // it is. Two empty tails are equal too, which covers groups with nothing on or after `since`.
    if (std::equal(tail, kept.end(), now.begin(), now.end())) {
      findings->groups_.emplace(key, group);
      if (again != changed.end()) changed.erase(again);
      continue;
    }
    // Joins the untouched head to the fresh tail: with outflows on days 3, 10 and 20, `since` on
    // day 15 and a fresh one on day 21, the list becomes 3, 10, 21.
    std::vector<RecurrenceObservation> list(kept.begin(), tail);
    list.insert(list.end(), now.begin(), now.end());
    // Erased only after the copy, because `now` may refer to this very list. Erasing also keeps
    // the last loop from handling the group twice.
    if (again != changed.end()) changed.erase(again);
    // A group that lost its last outflow is dropped.
    if (!list.empty()) findings->groups_.emplace(key, found(std::move(list), today));
  }
  // What remains had no group before, so its fresh outflows are the whole group.
  for (auto& [key, list] : changed) findings->groups_.emplace(key, found(std::move(list), today));
  return findings;
}

std::vector<RecurrenceObservation> OutflowFindings::observations() const {
  std::vector<RecurrenceObservation> all;
  for (const Piece& piece : observations_) all.insert(all.end(), piece->begin(), piece->end());
  return all;
}

std::vector<SubscriptionCandidate> OutflowFindings::candidates(
    const std::unordered_set<Uuid>& excluding) const {
  std::vector<SubscriptionCandidate> candidates;
  // Each group was worked out on its own, so leaving a payee out here does not affect the others'
  // candidates.
  for (const auto& [key, group] : groups_)
    if (group->candidate && !excluding.contains(key.payeeID))
      candidates.push_back(*group->candidate);
  RecurrenceDetector::putInOrder(candidates);
  return candidates;
}

std::vector<LedgerAlert> OutflowFindings::alerts(
    const std::vector<SubscriptionCandidate>& candidates,
    const std::optional<BudgetMonthSummary>& budget,
    const std::unordered_set<SuggestionKey>& declined) const {
  // The candidates passed in decide who recurs, not the groups' own: a payee the caller excluded
  // gets its unusual charges reported.
  std::unordered_set<Uuid> recurrent;
  for (const SubscriptionCandidate& candidate : candidates) recurrent.insert(candidate.payeeID);
  std::vector<LedgerAlert> charges;
  // Two passes put all duplicates ahead of the unusual charges, the order in which build hands
  // them to fromCharges.
  for (const auto& [key, group] : groups_)
    charges.insert(charges.end(), group->duplicates.begin(), group->duplicates.end());
  for (const auto& [key, group] : groups_)
    if (!recurrent.contains(key.payeeID))
      charges.insert(charges.end(), group->unusual.begin(), group->unusual.end());
  return LedgerAlerts::fromCharges(std::move(charges), candidates, budget, declined, today_);
}

}  // namespace coffer
