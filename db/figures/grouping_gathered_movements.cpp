// Movements gathered by group for the grouped statistics: each
// transaction's sums per currency and group, as the movement reader makes
// them, handed to the engine by group without becoming observations first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "db/figures/currency_rollup.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/grouped_movements.h"
#include "db/figures/grouping_internal.h"

namespace coffer::detail::grouping {

namespace {

// The most pairs of payee and category groups looked up by place in a table.
constexpr std::size_t kPairsInTable = std::size_t{1} << 21;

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

// The parts' sums converted as Converter converts them, each currency's
// rate looked up once per day however many parts of that day it converts.
class PartConverter {
 public:
  PartConverter(const CurrencyRollup& rollup, const std::vector<CurrencyCode>& codes,
                CurrencyCodeSet& unconvertible)
      : rollup_(rollup), conversions_(rollup), codes_(codes), unconvertible_(unconvertible) {}

  std::optional<Money> operator()(std::int64_t sum, std::uint32_t currency,
                                  const CalendarDate& on) {
    const CurrencyCode& code = codes_[currency];
    if (code == rollup_.base()) return Money(sum, code);
    const RateConversion* conversion = conversions_.of(code, on);
    if (!conversion) {
      unconvertible_.insert(code);
      return std::nullopt;
    }
    return (*conversion)(sum);
  }

 private:
  const CurrencyRollup& rollup_;
  DayConversions conversions_;
  const std::vector<CurrencyCode>& codes_;
  CurrencyCodeSet& unconvertible_;
};

// The parts of `read` whose transactions `keep` (by their number) keeps.
template <class Keep>
std::vector<Part> partsOf(const std::vector<Part>& parts, Keep&& keep) {
  std::vector<Part> kept;
  kept.reserve(parts.size());
  for (const Part& part : parts)
    if (keep(part.transaction)) kept.push_back(part);
  return kept;
}

// The parts gathered by group as observationsWithUniverse's observations and
// universe would give them, its rates loaded as it loads them; the universe
// only with `whole`. Nothing when a sum could leave 64 bits.
std::optional<GatheredObservations> gathered(Connection& db, const GroupedQuery& query,
                                             const detail::MovementParts& read,
                                             const std::vector<Part>& grouped,
                                             const std::vector<Part>* whole) {
  const CurrencyCode& base = query.currency;
  std::vector<CurrencyCode> codes;
  codes.reserve(read.currencies.size());
  for (const std::string& text : read.currencies) codes.emplace_back(text);

  const CurrencyRollup::Reach reach = reachOf(grouped, read, codes);
  const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
  std::optional<CurrencyRollup> wholeRollup;
  if (whole) {
    const CurrencyRollup::Reach wholeReach = reachOf(*whole, read, codes);
    if (reach != wholeReach) wholeRollup.emplace(CurrencyRollup::load(db, base, wholeReach));
  }

  GatheredObservations result;
  struct Gathering {
    ObservationGroup group;
    RowPlace first;
  };
  std::vector<Gathering> groups;
  // Each group number's place among the groups, once a part of it converts.
  std::vector<std::int64_t> groupAt(read.keys.size(), -1);
  // Within these bounds no sum of the totals, in any order, leaves 64 bits.
  constexpr __int128 kMost = std::numeric_limits<std::int64_t>::max();
  __int128 magnitudes = 0;
  {
    PartConverter convert(rollup, codes, result.groups.unconvertible);
    for (const Part& part : grouped) {
      const CalendarDate& day = read.days[part.transaction];
      const std::optional<Money> total = convert(part.sum, part.currency, day);
      if (!total) continue;
      const RowPlace place{part.transaction, read.currencyRanks[part.currency],
                           read.groupRanks[part.group]};
      std::int64_t& at = groupAt[part.group];
      if (at < 0) {
        at = static_cast<std::int64_t>(groups.size());
        groups.push_back(
            {ObservationGroup{read.keys[part.group], {}, 0, std::nullopt, true}, place});
      }
      magnitudes += magnitude(total->minorUnits);
      if (magnitudes > kMost) return std::nullopt;
      Gathering& g = groups[static_cast<std::size_t>(at)];
      g.first = std::min(g.first, place);
      g.group.sightings.push_back({*total, day});
      g.group.total += total->minorUnits;
    }
  }
  if (whole) {
    __int128 wholeMagnitudes = 0;
    std::int64_t sum = 0, n = 0;
    PartConverter convert(wholeRollup ? *wholeRollup : rollup, codes,
                          result.universe.unconvertible);
    for (const Part& part : *whole) {
      const std::optional<Money> total =
          convert(part.sum, part.currency, read.days[part.transaction]);
      if (!total) continue;
      wholeMagnitudes += magnitude(total->minorUnits);
      if (wholeMagnitudes > kMost) return std::nullopt;
      sum += total->minorUnits;
      ++n;
    }
    result.universe.value = {sum, n};
  }

  std::sort(groups.begin(), groups.end(),
            [](const Gathering& a, const Gathering& b) { return a.first < b.first; });
  result.groups.value.reserve(groups.size());
  for (Gathering& g : groups) result.groups.value.push_back(std::move(g.group));
  return result;
}

}  // namespace

std::optional<GatheredObservations> gatheredMovements(Connection& db, const GroupedQuery& query) {
  std::optional<detail::MovementParts> read = detail::movementPartsWithWhole(db, query);
  if (!read) return std::nullopt;
  return gathered(db, query, *read, read->grouped, &read->whole);
}

std::optional<GatheredObservations> gatheredPayeeCategories(Connection& db,
                                                            const GroupedQuery& query) {
  if (query.universe != StatisticsUniverse::payees || query.dimension != GroupDimension::category)
    return std::nullopt;
  // The payees' observations are the movements by payee, each paired with
  // the movements by category of its transaction, as observations() pairs
  // them; both reads number the transactions alike.
  GroupedQuery movements = query;
  movements.universe = StatisticsUniverse::movements;
  std::optional<detail::PayeeAndCategoryParts> read = detail::payeeAndCategoryParts(db, movements);
  if (!read) return std::nullopt;
  detail::MovementParts* payees = &read->payees;
  detail::MovementParts* categories = &read->categories;

  const CurrencyCode& base = query.currency;
  auto codesOf = [](const detail::MovementParts& read) {
    std::vector<CurrencyCode> codes;
    codes.reserve(read.currencies.size());
    for (const std::string& text : read.currencies) codes.emplace_back(text);
    return codes;
  };
  const std::vector<CurrencyCode> payeeCodes = codesOf(*payees);
  const std::vector<CurrencyCode> categoryCodes = codesOf(*categories);
  // The observations convert at the rates both reads reach, the universe at
  // those of the payees' alone, as each loads them.
  const CurrencyRollup::Reach wholeReach = reachOf(payees->grouped, *payees, payeeCodes);
  CurrencyRollup::Reach reach = wholeReach;
  const CurrencyRollup::Reach categoryReach =
      reachOf(categories->grouped, *categories, categoryCodes);
  for (const CurrencyCode& code : categoryReach.currencies) {
    if (categoryReach.first) reach.include(code, *categoryReach.first);
    if (categoryReach.last) reach.include(code, *categoryReach.last);
  }
  const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
  std::optional<CurrencyRollup> wholeRollup;
  if (reach != wholeReach) wholeRollup.emplace(CurrencyRollup::load(db, base, wholeReach));

  // The rows' order: by transaction, currency rank and group rank.
  // Put in place; the parts come by transaction already, where only each
  // transaction's few need sorting.
  auto byRow = [](detail::MovementParts& read) -> const std::vector<Part>& {
    std::vector<Part>& parts = read.grouped;
    const auto before = [&](const Part& a, const Part& b) {
      return std::tie(a.transaction, read.currencyRanks[a.currency], read.groupRanks[a.group]) <
             std::tie(b.transaction, read.currencyRanks[b.currency], read.groupRanks[b.group]);
    };
    const auto byTransaction = [](const Part& a, const Part& b) {
      return a.transaction < b.transaction;
    };
    if (!std::is_sorted(parts.begin(), parts.end(), byTransaction)) {
      std::sort(parts.begin(), parts.end(), before);
      return parts;
    }
    for (auto run = parts.begin(); run != parts.end();) {
      const auto end = std::find_if(
          run, parts.end(), [&](const Part& part) { return part.transaction != run->transaction; });
      if (!std::is_sorted(run, end, before)) std::sort(run, end, before);
      run = end;
    }
    return parts;
  };
  const std::vector<Part>& outer = byRow(*payees);
  const std::vector<Part>& inner = byRow(*categories);

  GatheredObservations result;
  constexpr __int128 kMost = std::numeric_limits<std::int64_t>::max();
  __int128 magnitudes = 0, wholeMagnitudes = 0;
  std::int64_t wholeSum = 0, wholeN = 0;
  // Each inner part converted, or nothing where it has no rate.
  std::vector<std::optional<Money>> innerTotals;
  innerTotals.reserve(inner.size());
  {
    PartConverter convert(rollup, categoryCodes, result.groups.unconvertible);
    for (const Part& part : inner)
      innerTotals.push_back(convert(part.sum, part.currency, categories->days[part.transaction]));
  }
  std::vector<ObservationGroup> groups;
  // Each pair of payee and category group's place in `groups`: by place in
  // a table of every pair when it is small enough, else by hash.
  const std::size_t categoryKeys = categories->keys.size();
  const bool byTable = payees->keys.size() * categoryKeys <= kPairsInTable &&
                       inner.size() < std::numeric_limits<std::int32_t>::max();
  std::vector<std::int32_t> tableAt(byTable ? payees->keys.size() * categoryKeys : 0, -1);
  std::unordered_map<std::uint64_t, std::size_t> groupAt;
  const auto placeOf = [&](std::uint32_t payeeGroup, std::uint32_t categoryGroup) {
    if (byTable) {
      std::int32_t& at = tableAt[std::size_t{payeeGroup} * categoryKeys + categoryGroup];
      const bool added = at < 0;
      if (added) at = static_cast<std::int32_t>(groups.size());
      return std::pair(static_cast<std::size_t>(at), added);
    }
    const std::uint64_t pair = std::uint64_t{payeeGroup} << 32 | categoryGroup;
    auto [found, added] = groupAt.try_emplace(pair, groups.size());
    return std::pair(found->second, added);
  };
  PartConverter convert(rollup, payeeCodes, result.groups.unconvertible);
  PartConverter convertWhole(wholeRollup ? *wholeRollup : rollup, payeeCodes,
                             result.universe.unconvertible);
  // The inner parts met, by group.
  struct Seen {
    std::uint32_t group;
    std::uint32_t part;
  };
  if (inner.size() >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  std::vector<Seen> seen;
  seen.reserve(inner.size());
  std::size_t from = 0;
  for (const Part& o : outer) {
    const CalendarDate& day = payees->days[o.transaction];
    const std::optional<Money> total = convert(o.sum, o.currency, day);
    const std::optional<Money> wholeTotal = convertWhole(o.sum, o.currency, day);
    const GroupKey& payee = payees->keys[o.group];
    // A transaction without payee is no observation of the payees.
    if (payee.id == "-") continue;
    if (wholeTotal) {
      wholeMagnitudes += magnitude(wholeTotal->minorUnits);
      if (wholeMagnitudes > kMost) return std::nullopt;
      wholeSum += wholeTotal->minorUnits;
      ++wholeN;
    }
    if (!total) continue;
    while (from < inner.size() && inner[from].transaction < o.transaction) ++from;
    for (std::size_t at = from; at < inner.size() && inner[at].transaction == o.transaction; ++at) {
      const std::optional<Money>& part = innerTotals[at];
      if (!part) continue;
      const auto [place, added] = placeOf(o.group, inner[at].group);
      if (added) {
        const GroupKey& category = categories->keys[inner[at].group];
        GroupKey key = payee;
        key.id = payee.id + "|" + category.id;
        key.withinID = category.id;
        key.withinLabel = category.label;
        key.withinToken = category.token;
        groups.push_back(ObservationGroup{std::move(key), {}, 0, std::nullopt, true});
      }
      magnitudes += magnitude(part->minorUnits);
      if (magnitudes > kMost) return std::nullopt;
      seen.push_back({static_cast<std::uint32_t>(place), static_cast<std::uint32_t>(at)});
      groups[place].total += part->minorUnits;
    }
  }
  // Each group's sightings in the order met, put in place once counted.
  std::vector<std::uint32_t> counts(groups.size(), 0);
  for (const Seen& s : seen) ++counts[s.group];
  for (std::size_t g = 0; g < groups.size(); ++g) groups[g].sightings.reserve(counts[g]);
  for (const Seen& s : seen)
    groups[s.group].sightings.push_back(
        {*innerTotals[s.part], payees->days[inner[s.part].transaction]});
  result.groups.value = std::move(groups);
  result.universe.value = {wholeSum, wholeN};
  return result;
}

std::optional<GatheredChange> gatheredMovementsWithPrevious(Connection& db,
                                                            const GroupedQuery& query,
                                                            const GroupedQuery& earlier) {
  // Periods of dates alone, the earlier ending the day before the other.
  if (earlier.universe != query.universe || earlier.dimension != query.dimension ||
      !detail::datesAlone(query.filter, query.today) ||
      !detail::datesAlone(earlier.filter, earlier.today))
    return std::nullopt;
  const DateRange range = query.filter.dateRange(query.today);
  const DateRange before = earlier.filter.dateRange(earlier.today);
  if (!range.first || !range.last || !before.first || !before.last ||
      before.last->addingDays(1) != *range.first || *before.first > *before.last ||
      *range.first > *range.last)
    return std::nullopt;
  GroupedQuery both = query;
  both.filter.dates = DateWindow::between(*before.first, *range.last);
  const DateRange bothRange = both.filter.dateRange(both.today);
  if (bothRange.first != before.first || bothRange.last != range.last) return std::nullopt;
  std::optional<detail::MovementParts> read = detail::movementPartsWithWhole(db, both);
  if (!read) return std::nullopt;
  // Each transaction's day is in one period or the other.
  auto current = [&](std::uint32_t transaction) { return read->days[transaction] >= *range.first; };
  auto previous = [&](std::uint32_t transaction) { return !current(transaction); };
  const std::vector<Part> grouped = partsOf(read->grouped, current);
  const std::vector<Part> whole = partsOf(read->whole, current);
  std::optional<GatheredObservations> now = gathered(db, query, *read, grouped, &whole);
  if (!now) return std::nullopt;
  std::optional<GatheredObservations> then =
      gathered(db, earlier, *read, partsOf(read->grouped, previous), nullptr);
  if (!then) return std::nullopt;
  return GatheredChange{std::move(*now), std::move(then->groups)};
}

}  // namespace coffer::detail::grouping
