// What the facts loaders share: the grouped run of a plan's query and the
// sign rule of the plan's subject.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/assistant/assistant_plan.h"
#include "core/dates/date_window.h"
#include "core/money/money.h"
#include "core/reports/grouped_query.h"
#include "core/support/checked_int.h"
#include "services/assistant/assistant_answerer.h"
#include "services/reports/grouped_statistics.h"

namespace coffer::detail {

// The plan's query with the statistic total and the replacements named,
// every other field kept.
inline GroupedAnswer groupedRun(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                std::optional<DateWindow> dates = std::nullopt,
                                std::optional<GroupDimension> dimension = std::nullopt) {
  GroupedQuery query = plan.query;
  query.statistic = GroupStatistic::total;
  if (dates) query.filter.dates = *dates;
  if (dimension) query.dimension = *dimension;
  return answerer.statistics.answer(query);
}

// Income and balances are told as positive amounts.
inline bool negatesAmounts(const AssistantPlan& plan) {
  return plan.interpretation.subject != AssistantSubject::spending;
}

// Throws MoneyError AmountOutOfBounds for the one amount that has no negation.
inline Money signedAmount(const AssistantPlan& plan, const Money& amount) {
  if (!negatesAmounts(plan)) return amount;
  const auto negated = checkedNegate(amount.minorUnits);
  if (!negated) throw MoneyError(MoneyError::AmountOutOfBounds{amount.description()});
  return Money(*negated, amount.currency);
}

// Keeps the first max(top, 0) items and gives how many were dropped.
template <class Item>
std::int64_t cutTo(std::vector<Item>& items, std::int64_t top) {
  const auto shown = static_cast<std::size_t>(std::max<std::int64_t>(top, 0));
  if (items.size() <= shown) return 0;
  const auto hidden = static_cast<std::int64_t>(items.size() - shown);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(shown), items.end());
  return hidden;
}

}  // namespace coffer::detail
