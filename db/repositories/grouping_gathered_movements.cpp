// Movements gathered by group for the grouped statistics: each
// transaction's sums per currency and group, as the movement reader makes
// them, handed to the engine by group without becoming observations first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "db/repositories/currency_rollup.h"
#include "db/repositories/grouped_movements.h"
#include "db/repositories/grouping_internal.h"

namespace coffer::detail::grouping {

namespace {

using Part = detail::MovementParts::Part;

// Where a part stands among the rows the parts make: by transaction,
// currency rank and group rank.
using RowPlace = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

// The currencies and days that the parts reach, as the rows they make
// would add them one by one: each currency with its first and last day.
CurrencyRollup::Reach reachOf(const std::vector<Part>& parts, const detail::MovementParts& read,
                              const std::vector<CurrencyCode>& codes) {
  std::vector<std::optional<std::pair<std::uint32_t, std::uint32_t>>> spans(codes.size());
  for (const Part& part : parts) {
    auto& span = spans[part.currency];
    if (!span)
      span.emplace(part.transaction, part.transaction);
    else
      span.emplace(std::min(span->first, part.transaction),
                   std::max(span->second, part.transaction));
  }
  // Transactions are in date order, so their first and last are the days'.
  CurrencyRollup::Reach reach;
  for (std::size_t at = 0; at < spans.size(); ++at) {
    if (!spans[at]) continue;
    reach.include(codes[at], read.days[spans[at]->first]);
    reach.include(codes[at], read.days[spans[at]->second]);
  }
  return reach;
}

bool sameReach(const CurrencyRollup::Reach& a, const CurrencyRollup::Reach& b) {
  return a.currencies == b.currencies && a.first == b.first && a.last == b.last;
}

}  // namespace

std::optional<GatheredObservations> gatheredMovements(Connection& db, const GroupedQuery& query) {
  std::optional<detail::MovementParts> read = detail::movementPartsWithWhole(db, query);
  if (!read) return std::nullopt;
  const CurrencyCode& base = query.currency;
  std::vector<CurrencyCode> codes;
  codes.reserve(read->currencies.size());
  for (const std::string& text : read->currencies) codes.emplace_back(text);

  // The rates each side's rows reach, loaded as observationsWithUniverse
  // loads them.
  const CurrencyRollup::Reach reach = reachOf(read->grouped, *read, codes);
  const CurrencyRollup::Reach wholeReach = reachOf(read->whole, *read, codes);
  const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
  const std::optional<CurrencyRollup> wholeRollup =
      sameReach(reach, wholeReach) ? std::nullopt
                                   : std::optional(CurrencyRollup::load(db, base, wholeReach));

  GatheredObservations gathered;
  struct Gathering {
    ObservationGroup group;
    RowPlace first;
  };
  std::vector<Gathering> groups;
  // Each group number's place among the groups, once a part of it converts.
  std::vector<std::int64_t> groupAt(read->keys.size(), -1);
  __int128 magnitudes = 0;
  {
    const Converter convert(rollup, gathered.groups.unconvertible);
    for (const Part& part : read->grouped) {
      const CalendarDate& day = read->days[part.transaction];
      const std::optional<Money> total = convert(Money(part.sum, codes[part.currency]), day);
      if (!total) continue;
      const RowPlace place{part.transaction, read->currencyRanks[part.currency],
                           read->groupRanks[part.group]};
      std::int64_t& at = groupAt[part.group];
      if (at < 0) {
        at = static_cast<std::int64_t>(groups.size());
        groups.push_back(
            {ObservationGroup{read->keys[part.group], {}, 0, std::nullopt, true}, place});
      }
      Gathering& g = groups[static_cast<std::size_t>(at)];
      g.first = std::min(g.first, place);
      g.group.sightings.push_back({*total, day});
      g.group.total += total->minorUnits;
      magnitudes += magnitude(total->minorUnits);
    }
  }
  // Within these bounds no sum of the totals, in any order, leaves 64 bits.
  constexpr __int128 kMost = std::numeric_limits<std::int64_t>::max();
  if (magnitudes > kMost) return std::nullopt;
  __int128 wholeMagnitudes = 0;
  std::int64_t sum = 0, n = 0;
  {
    const Converter convert(wholeRollup ? *wholeRollup : rollup, gathered.universe.unconvertible);
    for (const Part& part : read->whole) {
      const std::optional<Money> total =
          convert(Money(part.sum, codes[part.currency]), read->days[part.transaction]);
      if (!total) continue;
      wholeMagnitudes += magnitude(total->minorUnits);
      if (wholeMagnitudes > kMost) return std::nullopt;
      sum += total->minorUnits;
      ++n;
    }
  }
  gathered.universe.value = {sum, n};

  std::sort(groups.begin(), groups.end(),
            [](const Gathering& a, const Gathering& b) { return a.first < b.first; });
  gathered.groups.value.reserve(groups.size());
  for (Gathering& g : groups) gathered.groups.value.push_back(std::move(g.group));
  return gathered;
}

}  // namespace coffer::detail::grouping
