#include "core/rules/recurrence_detector.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "core/support/hashing.h"

namespace coffer {

namespace {

using Frequency = Recurrence::Frequency;

struct RecurrenceDetectorKey {
  Uuid payeeID;
  CurrencyCode currency;
  friend bool operator==(const RecurrenceDetectorKey&, const RecurrenceDetectorKey&) = default;
};

struct KeyHash {
  std::size_t operator()(const RecurrenceDetectorKey& key) const noexcept {
    return hashing::of(key.payeeID, key.currency);
  }
};

struct Band {
  std::int64_t shortestGap;
  std::int64_t longestGap;
  Frequency frequency;
  std::int64_t interval;
};

// Tried in this order; the first that holds every gap gives the cadence.
constexpr std::array<Band, 6> kBands = {{
    {6, 8, Frequency::weekly, 1},
    {13, 15, Frequency::weekly, 2},
    {27, 32, Frequency::monthly, 1},
    {88, 95, Frequency::monthly, 3},
    {178, 190, Frequency::monthly, 6},
    {355, 375, Frequency::yearly, 1},
}};

using Charges = std::vector<const RecurrenceObservation*>;

// Whether `candidate` takes the day from `kept`: a larger amount, else an
// equal amount of a transaction whose identifier text sorts first.
bool replaces(const RecurrenceObservation& candidate, const RecurrenceObservation& kept) {
  if (candidate.amount.minorUnits != kept.amount.minorUnits)
    return candidate.amount.minorUnits > kept.amount.minorUnits;
  // Identifier bytes sort as their upper-case hexadecimal text.
  return candidate.transactionID < kept.transactionID;
}

// One charge per day, by date ascending. A stable sort keeps the input order
// within a day, so each day's charges are judged in the order they came.
Charges onePerDay(Charges group) {
  std::stable_sort(group.begin(), group.end(),
                   [](const auto* a, const auto* b) { return a->date < b->date; });
  Charges charges;
  charges.reserve(group.size());
  for (const RecurrenceObservation* observation : group) {
    if (!charges.empty() && charges.back()->date == observation->date) {
      if (replaces(*observation, *charges.back())) charges.back() = observation;
    } else {
      charges.push_back(observation);
    }
  }
  return charges;
}

std::optional<Band> cadence(const Charges& charges) {
  if (charges.size() < 2) return std::nullopt;
  std::int64_t shortest = kInt64Max;
  std::int64_t longest = kInt64Min;
  for (std::size_t i = 1; i < charges.size(); ++i) {
    const std::int64_t gap = charges[i - 1]->date.days(charges[i]->date);
    shortest = std::min(shortest, gap);
    longest = std::max(longest, gap);
  }
  for (const Band& band : kBands)
    if (shortest >= band.shortestGap && longest <= band.longestGap) return band;
  return std::nullopt;
}

// Every amount within `tolerancePercent` of the median (the upper middle one
// for an even count), bounds included; worked in 128 bits so no product
// overflows.
bool amountsAreSteady(const Charges& charges, std::int64_t tolerancePercent) {
  if (charges.empty()) return false;
  std::vector<std::int64_t> amounts;
  amounts.reserve(charges.size());
  for (const auto* charge : charges) amounts.push_back(charge->amount.minorUnits);
  std::sort(amounts.begin(), amounts.end());
  const __int128 median = amounts[amounts.size() / 2];
  if (median <= 0) return false;
  const __int128 allowed = static_cast<__int128>(tolerancePercent) * median;
  return std::all_of(amounts.begin(), amounts.end(), [&](std::int64_t amount) {
    const __int128 difference = amount - median;
    return 100 * (difference < 0 ? -difference : difference) <= allowed;
  });
}

std::optional<SubscriptionCandidate> detect(Charges group, const CalendarDate& today,
                                            std::int64_t minimumCount,
                                            std::int64_t tolerancePercent) {
  const Charges charges = onePerDay(std::move(group));
  const auto count = static_cast<std::int64_t>(charges.size());
  if (count < minimumCount) return std::nullopt;
  const std::optional<Band> band = cadence(charges);
  if (!band || !amountsAreSteady(charges, tolerancePercent)) return std::nullopt;

  const RecurrenceObservation& last = *charges.back();
  SubscriptionCandidate candidate{last.payeeID,
                                  last.accountID,
                                  last.categoryID,
                                  band->frequency,
                                  band->interval,
                                  last.amount,
                                  count,
                                  charges.front()->date,
                                  last.date,
                                  last.date,
                                  RecurrenceConfidence::likely,
                                  std::nullopt,
                                  false};
  // A cadence needs two charges at least.
  const Money& previous = charges[charges.size() - 2]->amount;
  if (previous != last.amount) candidate.priceChange = PriceChange{previous, last.amount};
  const bool allEqual = std::all_of(charges.begin(), charges.end(), [&](const auto* charge) {
    return charge->amount.minorUnits == last.amount.minorUnits;
  });
  if (count >= 4 && !candidate.priceChange && allEqual)
    candidate.confidence = RecurrenceConfidence::strong;

  // Periods are counted from the last charge, with checked offsets and dates
  // held within the supported calendar.
  const Recurrence rhythm = candidate.recurrence();
  candidate.nextExpected = rhythm.occurrenceDate(1, last.date);
  candidate.isDormant = rhythm.occurrenceDate(2, last.date) < today;
  return candidate;
}

// The monthly cost in minor units, or the plain amount when that overflows.
std::int64_t sortingCost(const SubscriptionCandidate& candidate) {
  try {
    return candidate.monthlyCost().minorUnits;
  } catch (const MoneyError&) {
    return candidate.amount.minorUnits;
  }
}

}  // namespace

std::vector<SubscriptionCandidate> RecurrenceDetector::subscriptionCandidates(
    const std::vector<RecurrenceObservation>& observations, const CalendarDate& today,
    const std::unordered_set<Uuid>& excluding, std::int64_t minimumCount,
    std::int64_t tolerancePercent) {
  std::unordered_map<RecurrenceDetectorKey, Charges, KeyHash> groups;
  for (const RecurrenceObservation& observation : observations) {
    if (observation.amount.minorUnits <= 0 || excluding.contains(observation.payeeID)) continue;
    groups[RecurrenceDetectorKey{observation.payeeID, observation.amount.currency}].push_back(
        &observation);
  }

  std::vector<SubscriptionCandidate> candidates;
  for (auto& [key, group] : groups)
    if (auto candidate = detect(std::move(group), today, minimumCount, tolerancePercent))
      candidates.push_back(std::move(*candidate));
  putInOrder(candidates);
  return candidates;
}

void RecurrenceDetector::putInOrder(std::vector<SubscriptionCandidate>& candidates) {
  std::vector<std::pair<std::int64_t, SubscriptionCandidate>> ranked;
  ranked.reserve(candidates.size());
  for (auto& candidate : candidates)
    ranked.emplace_back(sortingCost(candidate), std::move(candidate));
  // Most expensive per month first, then payee identifier text, then currency.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    if (a.second.payeeID != b.second.payeeID) return a.second.payeeID < b.second.payeeID;
    return a.second.amount.currency.code() < b.second.amount.currency.code();
  });
  candidates.clear();
  for (auto& entry : ranked) candidates.push_back(std::move(entry.second));
}

}  // namespace coffer
