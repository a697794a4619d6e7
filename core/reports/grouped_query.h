// Grouped questions over the ledger: over these transactions (or receipt
// lines), grouped by this, what is that figure.
//
// This file holds the vocabulary (universes, dimensions, statistics), the
// catalogue of combinations that may be asked, and the identity of one group
// in an answer. Computing the figures is the statistics engine's business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/search/transaction_filter.h"
#include "core/support/error.h"

namespace coffer {

// What is counted.
enum class StatisticsUniverse { movements, lines, payees, products, categories, tags, commitments };

// The order in which the analysis screen lists them.
inline constexpr std::array<StatisticsUniverse, 7> statisticsUniverseAllCases = {
    StatisticsUniverse::movements,  StatisticsUniverse::lines,      StatisticsUniverse::payees,
    StatisticsUniverse::products,   StatisticsUniverse::categories, StatisticsUniverse::tags,
    StatisticsUniverse::commitments};

// How the counted things are grouped.
enum class GroupDimension {
  none,
  category,
  payee,
  account,
  tag,
  month,
  product,
  // Recurring against one-off.
  recurrence,
  commitment,
  weekday,
};

inline constexpr std::array<GroupDimension, 10> groupDimensionAllCases = {
    GroupDimension::none,    GroupDimension::category,   GroupDimension::payee,
    GroupDimension::account, GroupDimension::tag,        GroupDimension::month,
    GroupDimension::product, GroupDimension::recurrence, GroupDimension::commitment,
    GroupDimension::weekday};

// The figure computed per group.
enum class GroupStatistic {
  total,
  count,
  median,
  // Part of the whole.
  share,
  minimum,
  maximum,
  // Typical gap between occurrences.
  cadence,
  // Against the previous period.
  change,
  firstSeen,
  lastSeen,
  // Per year.
  annualized,
};

inline constexpr std::array<GroupStatistic, 11> groupStatisticAllCases = {
    GroupStatistic::total,    GroupStatistic::count,     GroupStatistic::median,
    GroupStatistic::share,    GroupStatistic::minimum,   GroupStatistic::maximum,
    GroupStatistic::cadence,  GroupStatistic::change,    GroupStatistic::firstSeen,
    GroupStatistic::lastSeen, GroupStatistic::annualized};

std::string_view toText(StatisticsUniverse universe);
std::string_view toText(GroupDimension dimension);
std::string_view toText(GroupStatistic statistic);
// Exact texts only, letter case included.
std::optional<StatisticsUniverse> statisticsUniverseFromText(std::string_view text);
std::optional<GroupDimension> groupDimensionFromText(std::string_view text);
std::optional<GroupStatistic> groupStatisticFromText(std::string_view text);

// For a derived universe, the base universe and the dimension it groups by
// (payees are movements grouped by payee); nothing for movements and lines.
std::optional<std::pair<StatisticsUniverse, GroupDimension>> basis(StatisticsUniverse universe);

// Which questions may be asked.
namespace GroupingCatalogue {
// The dimensions the universe offers, in menu order.
std::vector<GroupDimension> dimensions(StatisticsUniverse universe);
// The statistics offered for the pair, in menu order; empty when the universe
// does not offer the dimension.
std::vector<GroupStatistic> statistics(StatisticsUniverse universe, GroupDimension dimension);
bool offers(StatisticsUniverse universe, GroupDimension dimension, GroupStatistic statistic);
}  // namespace GroupingCatalogue

struct GroupingErrorCases {
  struct DimensionUnavailable {
    static constexpr const char* description = "grouping dimension unavailable";
    StatisticsUniverse universe;
    GroupDimension dimension;
    bool operator==(const DimensionUnavailable&) const = default;
  };
  struct StatisticUnavailable {
    static constexpr const char* description = "grouping statistic unavailable";
    StatisticsUniverse universe;
    GroupDimension dimension;
    GroupStatistic statistic;
    bool operator==(const StatisticUnavailable&) const = default;
  };
};

class GroupingError final : public CaseError<GroupingErrorCases::DimensionUnavailable,
                                             GroupingErrorCases::StatisticUnavailable>,
                            public GroupingErrorCases {
 public:
  using CaseError::CaseError;
};

struct GroupedQuery {
  StatisticsUniverse universe = StatisticsUniverse::movements;
  // Its window is the period of the question.
  TransactionFilter filter;
  GroupDimension dimension = GroupDimension::none;
  GroupStatistic statistic = GroupStatistic::total;
  // Every amount is converted into this currency.
  CurrencyCode currency;
  // The day against which the filter's window is resolved.
  CalendarDate today;

  // DimensionUnavailable when the universe does not offer the dimension, else
  // StatisticUnavailable when the statistic is not offered for the pair. The
  // filter, the currency and today are not looked at.
  std::optional<GroupingError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }
  // Throws validationError().
  void validated() const;

  // The same query over the equally long period that ends the day before its
  // own starts. Nothing when the window is open on either side, or when that
  // period would begin before the first supported day.
  std::optional<GroupedQuery> previousPeriod() const;

  friend bool operator==(const GroupedQuery&, const GroupedQuery&) = default;
};

// The identity and presentation of one group in an answer.
struct GroupKey {
  // A UUID's text for a named thing, "-" for none, or "outer|inner".
  std::string id;
  // The group's own name.
  std::optional<std::string> label;
  // A fixed word for a group without a name of its own ("all").
  std::optional<std::string> token;
  std::optional<std::int64_t> colorIndex;
  std::optional<std::string> symbolName;
  // The inner group of a two-level grouping.
  std::optional<std::string> withinID;
  std::optional<std::string> withinLabel;
  std::optional<std::string> withinToken;

  // The first non-empty piece of `id` split at "|" ("A" of "A|B", "B" of
  // "|B"); `id` itself when there is none.
  std::string outerID() const;

  // The query's filter narrowed to this group, for listing the movements
  // behind a row: by the query's dimension for movements and lines; for a
  // derived universe by its own dimension to outerID(), then by the query's
  // dimension to withinID. A UUID replaces that dimension's set, "-" adds
  // the dimension to `missing` (category, payee, product), a month never
  // widens the window; other fields are copied unchanged.
  TransactionFilter narrowedFilter(const GroupedQuery& query) const;

  // id "-", token "all", nothing else.
  static GroupKey all();

  friend bool operator==(const GroupKey&, const GroupKey&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::GroupedQuery> {
  std::size_t operator()(const coffer::GroupedQuery& q) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(q.universe);
    mix(h, of(q.filter));
    mix(h, of(q.dimension));
    mix(h, of(q.statistic));
    mix(h, of(q.currency));
    mix(h, of(q.today));
    return h;
  }
};

template <>
struct std::hash<coffer::GroupKey> {
  std::size_t operator()(const coffer::GroupKey& k) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(k.id);
    mix(h, of(k.label));
    mix(h, of(k.token));
    mix(h, of(k.colorIndex));
    mix(h, of(k.symbolName));
    mix(h, of(k.withinID));
    mix(h, of(k.withinLabel));
    mix(h, of(k.withinToken));
    return h;
  }
};
