/*
 * Groups stored rates by unordered currency pair and condenses each group into one Pair. pairs()
 * gathers pointers into the caller's vector, and makePair() sorts them, settles the direction,
 * drops duplicates and copies what remains, so the result holds no pointers into the input.
 */
#include "core/money/rate_pairs.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace coffer::RatePairs {

namespace {

std::string keyOf(const FXRate& rate) {
  const std::string& a = rate.base.code();
  const std::string& b = rate.quote.code();
  return a < b ? a + "-" + b : b + "-" + a;
}

// Newest first; on one date, the identifier's text ascending.
bool newerFirst(const FXRate* a, const FXRate* b) {
  if (a->date != b->date) return a->date > b->date;
  return a->id < b->id;  // byte order is text order
}

Pair makePair(std::string key, std::vector<const FXRate*> group, const CalendarDate& today) {
  std::stable_sort(group.begin(), group.end(), newerFirst);
  std::vector<FXRate> sorted;
  sorted.reserve(group.size());
  for (const FXRate* rate : group) sorted.push_back(*rate);
  // front() is valid because pairs() creates a group only to add a rate to it.
  std::optional<FXRate> current =
      FXRate::preferred(sorted, sorted.front().quote, today, kMaxRateAgeDays);
  const FXRate& reference = current ? *current : sorted.front();
  // Copied, since reference may point into current, which is moved from below.
  CurrencyCode base = reference.base, quote = reference.quote;

  // The pair's own direction first, so it wins a date and source.
  std::stable_partition(group.begin(), group.end(),
                        [&](const FXRate* rate) { return rate->base == base; });
  // If EUR→USD and USD→EUR share a date and source, the first in line is kept; within one
  // direction that is the lower id.
  std::set<std::pair<CalendarDate, FXRate::Source>> seen;
  std::vector<const FXRate*> kept;
  for (const FXRate* rate : group)
    if (seen.emplace(rate->date, rate->source).second) kept.push_back(rate);
  // The partition broke the date order, so it is restored here.
  std::stable_sort(kept.begin(), kept.end(), newerFirst);

  Pair pair{std::move(key), base, quote, std::move(current), {}};
  pair.history.reserve(kept.size());
  for (const FXRate* rate : kept)
    pair.history.push_back({*rate, rate->base == base ? *rate : rate->inverted()});
  return pair;
}

}  // namespace

std::vector<Pair> pairs(const std::vector<FXRate>& rates, const CalendarDate& today) {
  std::map<std::string, std::vector<const FXRate*>> groups;
  for (const FXRate& rate : rates)
    if (rate.base != rate.quote) groups[keyOf(rate)].push_back(&rate);
  std::vector<Pair> result;
  result.reserve(groups.size());
  for (auto& [key, group] : groups) result.push_back(makePair(key, std::move(group), today));
  return result;
}

}  // namespace coffer::RatePairs
