// A question resolved into something the answerer can run, with what the
// system understood of it for the screen to show.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/assistant_request.h"
#include "core/assistant/assistant_vocabulary.h"
#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/reports/grouped_query.h"

namespace coffer {

struct AssistantInterpretation {
  AssistantSubject subject = AssistantSubject::spending;
  // The period asked about, and its first and last day against today
  // (absent on an open side).
  DateWindow window;
  std::optional<CalendarDate> earliest;
  std::optional<CalendarDate> latest;
  // The period compared with; absent when there is none.
  std::optional<CalendarDate> previousEarliest;
  std::optional<CalendarDate> previousLatest;
  GroupDimension dimension = GroupDimension::none;
  GroupStatistic statistic = GroupStatistic::total;
  std::vector<AssistantNamedFilter> filters;
  // Bounds on the size of the transactions counted.
  std::optional<Money> minimumAmount;
  std::optional<Money> maximumAmount;
  std::optional<PackageUnit> unit;
  std::vector<AssistantAssumption> assumed;
  // The days of the week kept (0 = Sunday); empty for every day.
  std::set<std::int64_t> weekdays;

  friend bool operator==(const AssistantInterpretation&, const AssistantInterpretation&) = default;
};

struct AssistantPlan {
  AssistantFunction function = AssistantFunction::total;
  // One of the function's figures.
  std::string figure;
  AssistantRequest request = AssistantRequest::Statistics{};
  // The grouped question over the period asked about; fact loaders take the
  // currency and today from it.
  GroupedQuery query;
  // The same question over the period compared with.
  std::optional<GroupedQuery> previous;
  // Rows shown; the rest are counted as hidden.
  std::int64_t top = 0;
  // Rows taken in the reverse of the statistics' order before `top` applies.
  bool smallestFirst = false;
  AssistantInterpretation interpretation;

  // The rows the answer shows, in the statistics' order (reversed when
  // smallestFirst), and how many are hidden.
  template <class Row>
  std::pair<std::vector<Row>, std::int64_t> shownRows(std::vector<Row> rows) const {
    if (smallestFirst) std::reverse(rows.begin(), rows.end());
    const auto shown = static_cast<std::size_t>(std::max<std::int64_t>(top, 0));
    if (rows.size() <= shown) return {std::move(rows), 0};
    const auto hidden = static_cast<std::int64_t>(rows.size() - shown);
    rows.resize(shown);
    return {std::move(rows), hidden};
  }

  friend bool operator==(const AssistantPlan& a, const AssistantPlan& b);
};

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantInterpretation> {
  std::size_t operator()(const coffer::AssistantInterpretation& i) const;
};
template <>
struct std::hash<coffer::AssistantPlan> {
  std::size_t operator()(const coffer::AssistantPlan& p) const;
};
