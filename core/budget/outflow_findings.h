// What the detectors find in a window's outflows, kept by payee and
// currency: each group's recurring payment and its duplicate and unusual
// charges. A later read of the same window that changed only the days from
// one on works out again only the groups with an outflow on those days.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/budget/budget_month.h"
#include "core/budget/ledger_alert.h"
#include "core/categories/suggestion_key.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/rules/subscription_candidate.h"
#include "core/support/uuid.h"

namespace coffer {

class OutflowFindings {
 public:
  // The observations in pieces one after another (the kept outflows by
  // month, shared with later reads).
  using Piece = std::shared_ptr<const std::vector<RecurrenceObservation>>;
  using Observations = std::vector<Piece>;

  // Over `observations`, the outflows of a window through `today` in the
  // order the repository reads them.
  static std::shared_ptr<const OutflowFindings> of(Observations observations,
                                                   CurrencyCodeSet unconvertible,
                                                   const CalendarDate& today);
  // The same over `observations`, equal to `before`'s up to the day before
  // `since` and to `fresh` from it on: only the groups whose outflows from
  // `since` on differ from `before`'s are worked out again. A fresh `of`
  // when `before` has another today.
  static std::shared_ptr<const OutflowFindings> updated(
      const OutflowFindings& before, Observations observations, CurrencyCodeSet unconvertible,
      const CalendarDate& today, const CalendarDate& since,
      std::span<const RecurrenceObservation> fresh);

  // All of them, one after another.
  std::vector<RecurrenceObservation> observations() const;
  const CurrencyCodeSet& unconvertible() const { return unconvertible_; }
  const CalendarDate& today() const { return today_; }

  // RecurrenceDetector::subscriptionCandidates of the observations with
  // every caller's count and tolerance.
  std::vector<SubscriptionCandidate> candidates(const std::unordered_set<Uuid>& excluding) const;
  // LedgerAlerts::build of the observations and `candidates`.
  std::vector<LedgerAlert> alerts(const std::vector<SubscriptionCandidate>& candidates,
                                  const std::optional<BudgetMonthSummary>& budget,
                                  const std::unordered_set<SuggestionKey>& declined) const;

  // What a payee's outflows in one currency give, in the observations' order.
  struct Group {
    std::vector<RecurrenceObservation> observations;
    // With nothing excluded.
    std::optional<SubscriptionCandidate> candidate;
    std::vector<LedgerAlert> duplicates;
    // As if the payee did not recur.
    std::vector<LedgerAlert> unusual;
  };

 private:
  struct Key {
    Uuid payeeID;
    CurrencyCode currency;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept;
  };
  using Groups = std::unordered_map<Key, std::shared_ptr<const Group>, KeyHash>;

  OutflowFindings(Observations observations, CurrencyCodeSet unconvertible,
                  const CalendarDate& today);
  static std::shared_ptr<const Group> found(std::vector<RecurrenceObservation> observations,
                                            const CalendarDate& today);

  Observations observations_;
  CurrencyCodeSet unconvertible_;
  CalendarDate today_;
  Groups groups_;
};

}  // namespace coffer
