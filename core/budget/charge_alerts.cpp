/*
 * Finds charges that repeat an equal one within days and charges far above a payee's earlier ones.
 * Both searches start from groups(), which splits the observations by payee and currency and holds
 * pointers into the caller's vector, so that vector must outlive the groups and stay unchanged.
 * The duplicate search leaves the groups as they are and compares neighbours per account and
 * amount. The unusual search sorts groups in place by date and judges each charge of the window
 * against the amounts of earlier days, through the same judge() that usualVerdict uses.
 */
#include "core/budget/charge_alerts.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_map>

#include "core/money/dated_money.h"
#include "core/statistics/statistics.h"
#include "core/support/closed_set.h"
#include "core/support/hashing.h"

namespace coffer {

std::string_view toText(UsualVerdict verdict) {
  switch (verdict) {
    case UsualVerdict::usual:
      return "usual";
    case UsualVerdict::high:
      return "high";
    case UsualVerdict::far:
      return "far";
    case UsualVerdict::notEnough:
      return "notEnough";
  }
  // Reached only by a value outside the enumerators.
  return "notEnough";
}

std::optional<UsualVerdict> usualVerdictFromText(std::string_view text) {
  return caseFromText<UsualVerdict>(usualVerdictAllCases, text);
}

namespace {

// Observations of one payee in one currency.
struct Group {
  Uuid payeeID;
  // Part of the key because minor units of different currencies cannot be compared; a payee
  // charged in two currencies forms two groups.
  CurrencyCode currency;
  bool operator==(const Group&) const = default;
};

// Charges of one account and exact amount, within a payee.
struct Charge {
  Uuid accountID;
  Money amount;
  bool operator==(const Charge&) const = default;
};

// Hashes the same fields that equality compares, so equal keys land in the same bucket. ChargeHash
// does likewise.
struct GroupHash {
  std::size_t operator()(const Group& g) const noexcept {
    return hashing::of(g.payeeID, g.currency);
  }
};
struct ChargeHash {
  std::size_t operator()(const Charge& c) const noexcept {
    return hashing::of(c.accountID, c.amount);
  }
};

using Observations = std::vector<const RecurrenceObservation*>;

bool byDateThenTransaction(const RecurrenceObservation* a, const RecurrenceObservation* b) {
  if (a->date != b->date) return a->date < b->date;
  // The transaction ID breaks ties, so charges of the same day keep one order whatever the input
  // order.
  return a->transactionID < b->transactionID;
}

std::vector<Sighting> sightingsOf(const Observations& group) {
  std::vector<Sighting> sightings;
  sightings.reserve(group.size());
  for (const RecurrenceObservation* o : group) sightings.push_back({o->amount, o->date});
  return sightings;
}

// Whether a charge of the group dated from `since` through `today` comes
// at most kDuplicateDays after an equal one on the same account. Such
// neighbours lie within the dates from kDuplicateDays before `since`
// through `today`, so only those are looked at; a group without one raises
// no duplicate alert. `recent` is scratch space.
bool mayRepeat(const Observations& group, const CalendarDate& since, const CalendarDate& today,
               Observations& recent) {
  // With `since` on the 10th and 3 days, this is the 7th, the earliest date whose charge can pair
  // with one on the 10th.
  const CalendarDate earliest = since.addingDays(-ChargeAlerts::kDuplicateDays);
  recent.clear();
  for (const RecurrenceObservation* o : group)
    if (o->date >= earliest && o->date <= today) recent.push_back(o);
  if (recent.size() < 2) return false;
  // Brings equal charges of an account next to each other in date order, so comparing neighbours
  // is enough. The currency needs no comparison because a group has only one.
  std::sort(recent.begin(), recent.end(),
            [](const RecurrenceObservation* a, const RecurrenceObservation* b) {
              return std::tie(a->accountID, a->amount.minorUnits, a->date) <
                     std::tie(b->accountID, b->amount.minorUnits, b->date);
            });
  for (std::size_t i = 1; i < recent.size(); ++i) {
    const RecurrenceObservation& a = *recent[i - 1];
    const RecurrenceObservation& b = *recent[i];
    if (a.accountID != b.accountID || a.amount.minorUnits != b.amount.minorUnits) continue;
    // Only the later charge must lie in the window. Transaction IDs are not compared, so true
    // means a possible duplicate, and duplicates() makes the final decision.
    if (b.date >= since && a.date.days(b.date) <= ChargeAlerts::kDuplicateDays) return true;
  }
  return false;
}

// A payee charged almost daily: enough gaps with a short median.
bool isFrequent(const Observations& group) {
  // Gaps of 1, 2 and 1 days have n = 3 and median 1, which counts as frequent. When the statistics
  // throw, the payee counts as not frequent and the duplicate search goes on.
  try {
    std::vector<Sighting> sightings = sightingsOf(group);
    Statistics statistics(sightings, group.front()->amount.currency);
    std::optional<Measured<std::int64_t>> cadence = statistics.cadence();
    return cadence && cadence->n >= ChargeAlerts::kFrequentGaps &&
           cadence->value <= ChargeAlerts::kFrequentMedianDays;
  } catch (const MoneyError&) {
    return false;
  }
}

// The judgement of an amount against ascending minor units in `currency`.
ChargeAlerts::Usual judge(std::int64_t amount, const std::vector<std::int64_t>& sorted,
                          const CurrencyCode& currency) {
  // The verdict starts as notEnough, and the early returns below leave it so. With one to four
  // earlier charges the median is still filled in, but not the upper quartile.
  ChargeAlerts::Usual usual;
  const auto n = static_cast<std::int64_t>(sorted.size());
  std::optional<std::int64_t> median = Statistics::sortedMedian(sorted);
  if (!median) return usual;
  usual.median = Measured<Money>{Money(*median, currency), n};
  if (n < ChargeAlerts::kLeastHistory) return usual;

  // For an odd count the middle amount belongs to neither half. From 10, 10, 12, 14, 14 the halves
  // are 10, 10 and 14, 14, so q1 = 10, q3 = 14 and the range is 4. Far then starts above 14 + 3 ×
  // 4 = 26: 27 is far, 15 to 26 is high, and 14 or less is usual.
  const std::size_t half = sorted.size() / 2;
  std::span<const std::int64_t> all(sorted);
  std::optional<std::int64_t> q1 = Statistics::sortedMedian(all.first(half));
  std::optional<std::int64_t> q3 = Statistics::sortedMedian(all.last(half));
  if (!q1 || !q3) return usual;
  const __int128 iqr = static_cast<__int128>(*q3) - *q1;
  // q1 ≤ q3 within int64, so the range fits.
  if (ChargeAlerts::isFar(amount, *median, *q3, static_cast<std::int64_t>(iqr)))
    usual.verdict = UsualVerdict::far;
  else if (*q3 < amount)
    usual.verdict = UsualVerdict::high;
  else
    usual.verdict = UsualVerdict::usual;
  usual.upperQuartile = Money(*q3, currency);
  return usual;
}

}  // namespace

ChargeAlerts::Groups ChargeAlerts::groups(const std::vector<RecurrenceObservation>& observations) {
  std::unordered_map<Group, std::size_t, GroupHash> index;
  Groups groups;
  for (const RecurrenceObservation& o : observations) {
    // The map stores a position rather than a reference, because `groups` may reallocate as it
    // grows. For a new key that position is the current size, which the following emplace_back
    // fills; thus no group is ever empty and front() can be used on each.
    auto [it, inserted] = index.try_emplace(Group{o.payeeID, o.amount.currency}, groups.size());
    if (inserted) groups.emplace_back();
    groups[it->second].push_back(&o);
  }
  return groups;
}

bool ChargeAlerts::isFar(std::int64_t amount, std::int64_t median, std::int64_t upperQuartile,
                         std::int64_t interquartileRange) {
  // Widened first, since tripling an int64 amount could overflow.
  const __int128 a = amount;
  const __int128 m = median;
  // The last condition matters when earlier charges hardly vary. If all were 1000, the range is 0
  // and 1001 would already exceed the quartile limit; 2 × a ≥ 3 × m holds it back until 1500.
  return m > 0 && a > static_cast<__int128>(upperQuartile) + 3 * __int128{interquartileRange} &&
         2 * a >= 3 * m;
}

ChargeAlerts::Usual ChargeAlerts::usualVerdict(const Money& amount,
                                               std::span<const RecurrenceObservation> history) {
  // front() below needs at least one element.
  if (history.empty()) return {};
  std::vector<Sighting> sightings;
  sightings.reserve(history.size());
  for (const RecurrenceObservation& o : history) sightings.push_back({o.amount, o.date});
  try {
    Statistics statistics(sightings, history.front().amount.currency);
    // Only the minor units of `amount` are passed on, so they must already be in the currency of
    // the first earlier charge.
    return judge(amount.minorUnits, statistics.sortedAmounts(), statistics.currency());
  } catch (const MoneyError&) {
    return {};
  }
}

std::vector<LedgerAlert> ChargeAlerts::duplicates(
    const std::vector<RecurrenceObservation>& observations, const CalendarDate& since,
    const CalendarDate& today) {
  return duplicates(groups(observations), since, today);
}

std::vector<LedgerAlert> ChargeAlerts::duplicates(const Groups& groups, const CalendarDate& since,
                                                  const CalendarDate& today) {
  std::vector<LedgerAlert> alerts;
  Observations recent;
  for (const Observations& group : groups) {
    // The cheap date check runs first, so statistics are built only for groups that could raise an
    // alert. Frequency is judged over the whole group, across its accounts and amounts.
    if (!mayRepeat(group, since, today, recent) || isFrequent(group)) continue;
    std::unordered_map<Charge, Observations, ChargeHash> charges;
    for (const RecurrenceObservation* o : group)
      charges[Charge{o->accountID, o->amount}].push_back(o);
    for (auto& [charge, list] : charges) {
      std::sort(list.begin(), list.end(), byDateThenTransaction);
      // Each charge is compared only with the one just before it: equal charges on the 1st, 3rd
      // and 5th give two alerts, 1st with 3rd and 3rd with 5th.
      for (std::size_t i = 1; i < list.size(); ++i) {
        const RecurrenceObservation& a = *list[i - 1];
        const RecurrenceObservation& b = *list[i];
        // Two entries of one transaction are not a repeated charge.
        if (a.transactionID == b.transactionID) continue;
        if (a.date.days(b.date) > kDuplicateDays) continue;
        if (b.date < since || b.date > today) continue;
        alerts.push_back(LedgerAlert::duplicate(
            {b.payeeID, b.accountID, b.amount, a.transactionID, a.date, b.transactionID, b.date}));
      }
    }
  }
  return alerts;
}

std::vector<LedgerAlert> ChargeAlerts::unusual(
    const std::vector<RecurrenceObservation>& observations, const CalendarDate& since,
    const CalendarDate& today, const std::unordered_set<Uuid>& recurrentPayees) {
  // The groups are local, so the sorting done by the other overload does not reach the caller.
  Groups all = groups(observations);
  return unusual(all, since, today, recurrentPayees);
}

std::vector<LedgerAlert> ChargeAlerts::unusual(Groups& groups, const CalendarDate& since,
                                               const CalendarDate& today,
                                               const std::unordered_set<Uuid>& recurrentPayees) {
  std::vector<LedgerAlert> alerts;
  for (Observations& group : groups) {
    if (recurrentPayees.contains(group.front()->payeeID)) continue;
    // Only a charge of the window is judged.
    if (std::none_of(group.begin(), group.end(), [&](const RecurrenceObservation* o) {
          return o->date >= since && o->date <= today;
        }))
      continue;
    // The sweep below needs ascending dates, both for the break after `today` and for filling the
    // history.
    std::sort(group.begin(), group.end(), byDateThenTransaction);
    const CurrencyCode& currency = group.front()->amount.currency;
    // The amounts of the days before the current one, kept ascending.
    std::vector<std::int64_t> history;
    std::size_t added = 0;
    for (const RecurrenceObservation* o : group) {
      if (o->date > today) break;
      // Only strictly earlier days enter the history, so two charges on one day are not judged
      // against each other. The loop stops at the latest when `added` reaches the current charge,
      // whose date is not earlier than itself.
      while (group[added]->date < o->date) {
        const std::int64_t units = group[added]->amount.minorUnits;
        // Inserting at the upper bound keeps the history ascending, which judge() relies on for
        // its median and quartiles.
        history.insert(std::upper_bound(history.begin(), history.end(), units), units);
        ++added;
      }
      // A charge before the window raises no alert but still enters the history once a later date
      // is reached.
      if (o->date < since) continue;
      Usual usual = judge(o->amount.minorUnits, history, currency);
      if (usual.verdict != UsualVerdict::far || !usual.median) continue;
      alerts.push_back(
          LedgerAlert::unusual({o->transactionID, o->payeeID, o->date, o->amount, *usual.median}));
    }
  }
  return alerts;
}

}  // namespace coffer
