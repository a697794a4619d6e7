#include "services/reports/grouped_statistics.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/money/dated_money.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "services/reports/annualized_commitments.h"

namespace coffer {

namespace {

using Observations = std::vector<GroupedObservation>;

struct Group {
  GroupKey key;
  Money total;
  Statistics statistics;
  std::optional<PackageUnit> unit;
};

std::int64_t added(std::int64_t sum, const Money& amount, const CurrencyCode& currency) {
  if (amount.currency != currency)
    throw MoneyError(MoneyError::CurrencyMismatch{currency, amount.currency});
  std::optional<std::int64_t> result = checkedAdd(sum, amount.minorUnits);
  if (!result) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(amount.minorUnits)});
  return *result;
}

// The groups made from the observations they gather.
std::vector<Group> groupsOf(std::vector<ObservationGroup>&& gathered,
                            const CurrencyCode& currency) {
  std::vector<Group> groups;
  groups.reserve(gathered.size());
  for (ObservationGroup& g : gathered)
    groups.push_back({std::move(g.key), Money(g.total, currency),
                      Statistics(std::move(g.sightings), currency),
                      g.sameUnit ? g.unit : std::nullopt});
  return groups;
}

// The observations by the identifier text of their key, in the order met.
std::vector<Group> grouped(const Observations& observations, const CurrencyCode& currency) {
  std::vector<ObservationGroup> collecting;
  std::unordered_map<std::string, std::size_t> index;
  for (const GroupedObservation& o : observations) {
    auto [found, isNew] = index.try_emplace(o.key.id, collecting.size());
    if (isNew) collecting.push_back({o.key, {}, 0, o.unit, true});
    ObservationGroup& group = collecting[found->second];
    group.total = added(group.total, o.total, currency);
    group.sightings.push_back({o.amount, o.date});
    if (group.unit != o.unit) group.sameUnit = false;
  }
  return groupsOf(std::move(collecting), currency);
}

// The query's universe, ungrouped: only the total is read of it.
GroupedQuery wholeUniverse(const GroupedQuery& query) {
  GroupedQuery whole = query;
  whole.dimension = GroupDimension::none;
  whole.statistic = GroupStatistic::total;
  return whole;
}

// The movements under the query's filter, grouped by `dimension`.
GroupedQuery movements(const GroupedQuery& query, GroupDimension dimension) {
  GroupedQuery movements = query;
  movements.universe = StatisticsUniverse::movements;
  movements.dimension = dimension;
  movements.statistic = GroupStatistic::total;
  return movements;
}

bool isTagQuestion(const GroupedQuery& query) {
  return query.universe == StatisticsUniverse::tags || query.dimension == GroupDimension::tag;
}

bool isCommitmentQuestion(const GroupedQuery& query) {
  return query.universe == StatisticsUniverse::commitments ||
         query.dimension == GroupDimension::commitment;
}

void groupedStatisticsAddAll(CurrencyCodeSet& to, const CurrencyCodeSet& from) {
  to.insert(from.begin(), from.end());
}

// Some groups add up above zero and others below.
bool mixedSigns(const std::vector<Group>& groups) {
  bool positive = false, negative = false;
  for (const Group& g : groups) {
    positive = positive || g.total.minorUnits > 0;
    negative = negative || g.total.minorUnits < 0;
  }
  return positive && negative;
}

using PreviousPeriod = std::optional<std::unordered_map<std::string, Statistics>>;

Evidence<std::int64_t> changeOf(const GroupedRow& row, const PreviousPeriod& previous) {
  if (!previous) return Evidence<std::int64_t>::undefined();
  auto found = previous->find(row.key.id);
  if (found == previous->end()) return Evidence<std::int64_t>::notEnough({0, GroupedRow::kNeeded});
  return row.statistics.change(found->second, GroupedRow::kNeeded);
}

// What `read` gives, or nothing when it fails on a row, a rate or a sum: for
// a read tried before its turn, whose failure the reads in their own order
// then report. A failure of the file or the engine (busy, disk full, ...) is
// not read around: it fails the answer.
template <class Read>
auto attempted(Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const Error&) {
    rethrowOutsideFailure();
    return std::nullopt;
  }
}

// The previous period's statistics by group id, gathered where the
// repository can, else from its observations; its currencies left out are
// added to `unconvertible`.
PreviousPeriod gatheredPrevious(GroupingRepository& repository, const GroupedQuery& earlier,
                                const CurrencyCode& currency, CurrencyCodeSet& unconvertible) {
  PreviousPeriod previous;
  previous.emplace();
  // Gathered, it also reads its universe, which may fail where its
  // observations do not.
  if (std::optional<GatheredObservations> before =
          attempted([&] { return repository.gatheredWithUniverse(earlier); })) {
    groupedStatisticsAddAll(unconvertible, before->groups.unconvertible);
    for (Group& group : groupsOf(std::move(before->groups.value), currency))
      previous->emplace(std::move(group.key.id), std::move(group.statistics));
    return previous;
  }
  AggregateOutcome<Observations> before = repository.observations(earlier);
  groupedStatisticsAddAll(unconvertible, before.unconvertible);
  for (Group& group : grouped(before.value, currency))
    previous->emplace(std::move(group.key.id), std::move(group.statistics));
  return previous;
}

// The share of the movements `all` that are among those by tag.
std::optional<Measured<std::int64_t>> tagCoverage(const Observations& all,
                                                  const Observations& tagged) {
  // Each side's distinct ids, sorted.
  auto distinct = [](const Observations& observations) {
    std::vector<std::string_view> ids;
    ids.reserve(observations.size());
    for (const GroupedObservation& o : observations) ids.emplace_back(o.observation);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  };
  const std::vector<std::string_view> movementIDs = distinct(all);
  if (movementIDs.empty()) return std::nullopt;
  const std::vector<std::string_view> taggedIDs = distinct(tagged);
  std::int64_t taggedMovements = 0;
  auto movement = movementIDs.begin();
  for (std::string_view id : taggedIDs) {
    movement = std::lower_bound(movement, movementIDs.end(), id);
    if (movement == movementIDs.end()) break;
    if (*movement == id) ++taggedMovements;
  }
  const auto n = static_cast<std::int64_t>(movementIDs.size());
  return Measured<std::int64_t>{taggedMovements * 10000 / n, n};
}

// ---- Order of the rows ----

// A row's figure for the asked statistic as one integer, larger or smaller
// first as the statistic wants; nothing when the row lacks it.
struct SortKey {
  std::optional<std::int64_t> figure;
  const std::string* name = nullptr;
};

std::int64_t dayNumber(const CalendarDate& date) { return date.daysSinceEpoch(); }

// Larger first: every order below is ascending, so the figure is turned
// around (~x is -x - 1, defined over the whole int64 range).
std::int64_t descending(std::int64_t value) { return ~value; }

std::optional<std::int64_t> figureOf(const GroupedRow& row, GroupStatistic statistic) {
  using S = GroupStatistic;
  switch (statistic) {
    case S::total:
    case S::share:
      return descending(row.total.value.minorUnits);
    case S::count:
      return descending(row.count());
    case S::median:
      if (auto m = row.median().measured()) return m->value.minorUnits;
      return std::nullopt;
    case S::minimum:
      if (auto m = row.statistics.minimum()) return m->value.amount.minorUnits;
      return std::nullopt;
    case S::maximum:
      if (auto m = row.statistics.maximum()) return descending(m->value.amount.minorUnits);
      return std::nullopt;
    case S::cadence:
      if (auto m = row.cadence().measured()) return m->value;
      return std::nullopt;
    case S::change:
      if (auto m = row.change.measured()) return descending(m->value);
      return std::nullopt;
    case S::firstSeen:
      if (auto m = row.statistics.firstSeen()) return dayNumber(m->value);
      return std::nullopt;
    case S::lastSeen:
      if (auto m = row.statistics.lastSeen()) return descending(dayNumber(m->value));
      return std::nullopt;
    case S::annualized:
      if (row.annualized) return descending(row.annualized->minorUnits);
      return std::nullopt;
  }
  return std::nullopt;
}

std::vector<GroupedRow> ordered(std::vector<GroupedRow> rows, GroupStatistic statistic) {
  std::vector<SortKey> keys;
  keys.reserve(rows.size());
  for (const GroupedRow& row : rows)
    keys.push_back({figureOf(row, statistic), row.key.label ? &*row.key.label : &row.key.id});
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const SortKey& x = keys[a];
    const SortKey& y = keys[b];
    if (x.figure.has_value() != y.figure.has_value()) return x.figure.has_value();
    if (x.figure && *x.figure != *y.figure) return *x.figure < *y.figure;
    return *x.name < *y.name;
  });
  std::vector<GroupedRow> result;
  result.reserve(rows.size());
  for (std::size_t i : order) result.push_back(std::move(rows[i]));
  return result;
}

}  // namespace

GroupedStatistics::GroupedStatistics(AppDatabase database)
    : repository(std::make_shared<SqlGroupingRepository>(database)),
      schedules(std::make_shared<SqlScheduleRepository>(std::move(database))) {}

GroupedStatistics::GroupedStatistics(std::shared_ptr<GroupingRepository> repository,
                                     std::shared_ptr<ScheduleRepository> schedules)
    : repository(std::move(repository)), schedules(std::move(schedules)) {}

std::optional<AggregateOutcome<std::vector<GroupedSpan>>> GroupedStatistics::spans(
    const GroupedQuery& query) const {
  query.validated();
  return repository->spans(query);
}

GroupedAnswer GroupedStatistics::answer(const GroupedQuery& query) const {
  query.validated();
  const CurrencyCode& currency = query.currency;
  std::vector<Group> groups;
  Measured<Money> universeTotal{Money::zero(currency), 0};
  CurrencyCodeSet unconvertible;
  PreviousPeriod previous;
  std::optional<Measured<std::int64_t>> coverage;
  bool coveredByBoth = false;

  // Product lines and the like come gathered by group where the
  // repository can tell that nothing fails on the way.
  std::optional<GatheredObservations> gathered;
  const std::optional<GroupedQuery> earlier =
      query.statistic == GroupStatistic::change ? query.previousPeriod() : std::nullopt;
  // Ungrouped, only the movements come gathered (as one group).
  if ((query.dimension != GroupDimension::none ||
       query.universe == StatisticsUniverse::movements) &&
      !isTagQuestion(query) && !isCommitmentQuestion(query)) {
    if (!earlier) {
      gathered = repository->gatheredWithUniverse(query);
    } else if (std::optional<GatheredChange> change =
                   attempted([&] { return repository->gatheredWithPrevious(query, *earlier); })) {
      gathered = std::move(change->current);
      groupedStatisticsAddAll(unconvertible, change->previous.unconvertible);
      previous.emplace();
      for (Group& group : groupsOf(std::move(change->previous.value), currency))
        previous->emplace(std::move(group.key.id), std::move(group.statistics));
    } else if ((gathered = attempted([&] { return repository->gatheredWithUniverse(query); }))) {
      previous = gatheredPrevious(*repository, *earlier, currency, unconvertible);
    }
  }
  if (gathered) {
    groupedStatisticsAddAll(unconvertible, gathered->groups.unconvertible);
    groupedStatisticsAddAll(unconvertible, gathered->universe.unconvertible);
    groups = groupsOf(std::move(gathered->groups.value), currency);
    universeTotal = {Money(gathered->universe.value.value, currency), gathered->universe.value.n};
  } else {
    // The previous period is read between the observations and the universe.
    // Those two are read together without it, or when every observation of the
    // universe is one of a group (by payee or month), so that reading the
    // universe first fails nowhere the groups' own read did not.
    const bool onePerObservation =
        query.dimension == GroupDimension::payee || query.dimension == GroupDimension::month;
    // The tags alone are the movements by tag that have a tag; read with all
    // the movements, they also give the coverage.
    const bool tagsAlone =
        query.universe == StatisticsUniverse::tags && query.dimension == GroupDimension::none;
    std::optional<ObservationsWithUniverse> both;
    if (tagsAlone)
      both = repository->observationsWithUniverse(movements(query, GroupDimension::tag));
    else if (query.dimension != GroupDimension::none && (!earlier || onePerObservation))
      both = repository->observationsWithUniverse(query);

    coveredByBoth = both && (tagsAlone || (query.universe == StatisticsUniverse::movements &&
                                           query.dimension == GroupDimension::tag));
    if (coveredByBoth) coverage = tagCoverage(both->universe.value, both->observations.value);
    // As a tag universe's own read leaves them out.
    if (both && tagsAlone)
      std::erase_if(both->observations.value,
                    [](const GroupedObservation& o) { return o.key.id == "-"; });

    AggregateOutcome<Observations> current =
        both ? std::move(both->observations) : repository->observations(query);
    unconvertible = std::move(current.unconvertible);

    if (query.statistic == GroupStatistic::change) {
      if (earlier) {
        AggregateOutcome<Observations> before = repository->observations(*earlier);
        groupedStatisticsAddAll(unconvertible, before.unconvertible);
        previous.emplace();
        for (Group& group : grouped(before.value, currency))
          previous->emplace(std::move(group.key.id), std::move(group.statistics));
      }
    }

    groups = grouped(current.value, currency);

    if (query.dimension == GroupDimension::none) {
      std::int64_t sum = 0;
      for (const Group& g : groups) {
        sum = added(sum, g.total, currency);
        universeTotal.n += static_cast<std::int64_t>(g.statistics.count());
      }
      universeTotal.value = Money(sum, currency);
    } else {
      AggregateOutcome<Observations> whole =
          both ? std::move(both->universe) : repository->observations(wholeUniverse(query));
      groupedStatisticsAddAll(unconvertible, whole.unconvertible);
      std::int64_t sum = 0;
      for (const GroupedObservation& o : whole.value) sum = added(sum, o.total, currency);
      universeTotal = {Money(sum, currency), static_cast<std::int64_t>(whole.value.size())};
    }
  }

  std::optional<AnnualizedCommitments> annual;
  if (isCommitmentQuestion(query)) {
    annual = annualizedCommitments(schedules->schedules(), currency);
    groupedStatisticsAddAll(unconvertible, annual->unconvertible);
  }

  const bool withShares = query.dimension != GroupDimension::none &&
                          universeTotal.value.minorUnits != 0 && !mixedSigns(groups);
  std::vector<GroupedRow> rows;
  rows.reserve(groups.size());
  for (Group& group : groups) {
    const auto n = static_cast<std::int64_t>(group.statistics.count());
    GroupedRow row{group.key,
                   {group.total, n},
                   std::move(group.statistics),
                   std::nullopt,
                   Evidence<std::int64_t>::undefined(),
                   group.unit,
                   std::nullopt};
    if (withShares) row.share = share(row.total, universeTotal.value);
    row.change = changeOf(row, previous);
    if (annual) {
      auto found = annual->amounts.find(row.key.outerID());
      if (found != annual->amounts.end()) row.annualized = found->second;
    }
    rows.push_back(std::move(row));
  }

  if (isTagQuestion(query) && !coveredByBoth) {
    const Observations all = repository->observations(movements(query, GroupDimension::none)).value;
    const Observations tagged =
        repository->observations(movements(query, GroupDimension::tag)).value;
    coverage = tagCoverage(all, tagged);
  }

  return GroupedAnswer{query, ordered(std::move(rows), query.statistic), universeTotal,
                       std::move(unconvertible), coverage};
}

}  // namespace coffer
