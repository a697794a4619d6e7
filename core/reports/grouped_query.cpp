/*
 * Defines which groupings and statistics a question may combine, and checks queries against those
 * rules. The dimension list of a universe feeds the statistics list, which feeds offers and then
 * validationError, so a change in the catalogue reaches validation by itself. Alongside this it
 * converts the enums to and from text, shifts a query to the period before it, and takes apart the
 * ids of group keys. It keeps no state.
 */
#include "core/reports/grouped_query.h"

#include <algorithm>

namespace coffer {

namespace {

// Reading goes through toText, so each word is spelled in one place. The match is exact, letter
// case included, and a case absent from the array passed in is never found.
template <class Case, std::size_t N>
std::optional<Case> caseFromText(const std::array<Case, N>& cases, std::string_view text) {
  for (Case c : cases)
    if (toText(c) == text) return c;
  return std::nullopt;
}

template <class T>
bool listed(const std::vector<T>& items, T value) {
  return std::find(items.begin(), items.end(), value) != items.end();
}

}  // namespace

// Changing a word here also changes what statisticsUniverseFromText accepts. A value outside the
// enumerators falls past the switch and gives an empty text.
std::string_view toText(StatisticsUniverse universe) {
  switch (universe) {
    case StatisticsUniverse::movements:
      return "movements";
    case StatisticsUniverse::lines:
      return "lines";
    case StatisticsUniverse::payees:
      return "payees";
    case StatisticsUniverse::products:
      return "products";
    case StatisticsUniverse::categories:
      return "categories";
    case StatisticsUniverse::tags:
      return "tags";
    case StatisticsUniverse::commitments:
      return "commitments";
  }
  return {};
}

std::string_view toText(GroupDimension dimension) {
  switch (dimension) {
    case GroupDimension::none:
      return "none";
    case GroupDimension::category:
      return "category";
    case GroupDimension::payee:
      return "payee";
    case GroupDimension::account:
      return "account";
    case GroupDimension::tag:
      return "tag";
    case GroupDimension::month:
      return "month";
    case GroupDimension::product:
      return "product";
    case GroupDimension::recurrence:
      return "recurrence";
    case GroupDimension::commitment:
      return "commitment";
    case GroupDimension::weekday:
      return "weekday";
  }
  return {};
}

std::string_view toText(GroupStatistic statistic) {
  switch (statistic) {
    case GroupStatistic::total:
      return "total";
    case GroupStatistic::count:
      return "count";
    case GroupStatistic::median:
      return "median";
    case GroupStatistic::share:
      return "share";
    case GroupStatistic::minimum:
      return "minimum";
    case GroupStatistic::maximum:
      return "maximum";
    case GroupStatistic::cadence:
      return "cadence";
    case GroupStatistic::change:
      return "change";
    case GroupStatistic::firstSeen:
      return "firstSeen";
    case GroupStatistic::lastSeen:
      return "lastSeen";
    case GroupStatistic::annualized:
      return "annualized";
  }
  return {};
}

std::optional<StatisticsUniverse> statisticsUniverseFromText(std::string_view text) {
  return caseFromText(statisticsUniverseAllCases, text);
}

std::optional<GroupDimension> groupDimensionFromText(std::string_view text) {
  return caseFromText(groupDimensionAllCases, text);
}

std::optional<GroupStatistic> groupStatisticFromText(std::string_view text) {
  return caseFromText(groupStatisticAllCases, text);
}

// Movements and lines are the raw observations and have no basis. Each other universe is one of
// them under a fixed grouping: products are lines grouped by product, payees are movements grouped
// by payee.
std::optional<std::pair<StatisticsUniverse, GroupDimension>> basis(StatisticsUniverse universe) {
  using U = StatisticsUniverse;
  using D = GroupDimension;
  switch (universe) {
    case U::movements:
    case U::lines:
      return std::nullopt;
    case U::payees:
      return std::pair{U::movements, D::payee};
    case U::products:
      return std::pair{U::lines, D::product};
    case U::categories:
      return std::pair{U::movements, D::category};
    case U::tags:
      return std::pair{U::movements, D::tag};
    case U::commitments:
      return std::pair{U::movements, D::commitment};
  }
  return std::nullopt;
}

namespace GroupingCatalogue {

// A universe with a basis leaves out that basis's own dimension: payees cannot be grouped by payee
// again. Every universe offers none.
std::vector<GroupDimension> dimensions(StatisticsUniverse universe) {
  using U = StatisticsUniverse;
  using D = GroupDimension;
  switch (universe) {
    case U::movements:
      return {D::none,  D::category,   D::payee,   D::account,   D::tag,
              D::month, D::recurrence, D::weekday, D::commitment};
    case U::lines:
      return {D::none, D::product, D::payee, D::category, D::month, D::weekday};
    case U::payees:
      return {D::none, D::month, D::category};
    case U::products:
      return {D::none, D::payee, D::category};
    case U::categories:
      return {D::none, D::month, D::payee};
    case U::tags:
      return {D::none, D::month, D::category};
    case U::commitments:
      return {D::none, D::month};
  }
  return {};
}

std::vector<GroupStatistic> statistics(StatisticsUniverse universe, GroupDimension dimension) {
  using U = StatisticsUniverse;
  using D = GroupDimension;
  using S = GroupStatistic;
  // An unlisted dimension answers an empty list, which is why offers() is false for it whatever
  // the statistic.
  if (!listed(dimensions(universe), dimension)) return {};
  std::vector<S> result = {S::total, S::count, S::median, S::change};
  auto add = [&](std::initializer_list<S> more) { result.insert(result.end(), more); };

  if (universe == U::movements || universe == U::lines) {
    if (dimension != D::none) add({S::share});
    // Month, weekday, account and recurrence groups get no first or last sighting. Movements by
    // payee end up with total, count, median, change, share, firstSeen, lastSeen and cadence.
    if (dimension == D::category || dimension == D::payee || dimension == D::tag ||
        dimension == D::product || dimension == D::commitment)
      add({S::firstSeen, S::lastSeen});
    if (universe == U::lines) {
      add({S::minimum, S::maximum});
      if (dimension == D::product) add({S::cadence});
    } else {
      if (dimension == D::payee || dimension == D::commitment) add({S::cadence});
      if (dimension == D::commitment) add({S::annualized});
    }
    return result;
  }

  // From here on the universe alone decides; the dimension mattered only for the check at the top.
  // Movements and lines have already returned.
  add({S::firstSeen, S::lastSeen});
  switch (universe) {
    case U::payees:
      add({S::share, S::cadence});
      break;
    case U::products:
      add({S::minimum, S::maximum, S::cadence});
      break;
    case U::categories:
    case U::tags:
      add({S::share});
      break;
    case U::commitments:
      add({S::cadence, S::annualized});
      break;
    case U::movements:
    case U::lines:
      break;
  }
  return result;
}

bool offers(StatisticsUniverse universe, GroupDimension dimension, GroupStatistic statistic) {
  return listed(statistics(universe, dimension), statistic);
}

}  // namespace GroupingCatalogue

std::optional<GroupingError> GroupedQuery::validationError() const {
  // The dimension is tested first because an unlisted one also empties the statistics list, and
  // the error would then blame the statistic.
  if (!listed(GroupingCatalogue::dimensions(universe), dimension))
    return GroupingError(GroupingError::DimensionUnavailable{universe, dimension});
  if (!GroupingCatalogue::offers(universe, dimension, statistic))
    return GroupingError(GroupingError::StatisticUnavailable{universe, dimension, statistic});
  return std::nullopt;
}

void GroupedQuery::validated() const {
  if (auto error = validationError()) throw *error;
}

std::optional<GroupedQuery> GroupedQuery::previousPeriod() const {
  DateRange range = filter.dates.range(today);
  // A window open at either end has no length to step back by.
  if (!range.first || !range.last) return std::nullopt;
  const std::int64_t first = range.first->daysSinceEpoch();
  // Both ends count, hence the 1: a single day has length 1. For 1 to 31 March the length is 31,
  // so in a common year the previous period is 29 January to 28 February, equally long but not a
  // calendar month.
  const std::int64_t length = range.last->daysSinceEpoch() - first + 1;
  // addingDays holds days at the supported range's edge, which would make the
  // periods overlap; a period that does not fit has no predecessor.
  const CalendarDate firstSupported{CalendarDate::kFirstSupportedYear, 1, 1};
  if (first - length < firstSupported.daysSinceEpoch() ||
      first - 1 < firstSupported.daysSinceEpoch())
    return std::nullopt;
  // Copying keeps the universe, grouping, statistic, today and the other filters; only the dates
  // are replaced.
  GroupedQuery previous = *this;
  previous.filter.dates =
      DateWindow::between(range.first->addingDays(-length), range.first->addingDays(-1));
  return previous;
}

std::string GroupKey::outerID() const {
  // Empty pieces are dropped before the split is counted, so leading bars
  // are skipped and the result never holds a bar.
  std::size_t start = id.find_first_not_of('|');
  if (start == std::string::npos) return id;
  // For "|a|b" start is 1 and the next bar is at 2, so one character, "a", is taken. Without a
  // further bar, find gives npos and substr stops at the end of the id.
  return id.substr(start, id.find('|', start) - start);
}

GroupKey GroupKey::all() {
  GroupKey key;
  // The id is neither empty nor holds a bar, so outerID returns it whole.
  key.id = "-";
  key.token = "all";
  return key;
}

}  // namespace coffer
