#include "services/reports/indicator_reader.h"

#include <algorithm>

namespace coffer {

using Figure = PanelIndicator::Figure;

Money IndicatorReader::value(const PanelIndicator& indicator,
                             const PanelIndicator::Range& range) const {
  if (!indicator.category || indicator.figure == Figure::left) {
    const PeriodSummary summary = reports->periodSummary(range.first, range.last, currency).value;
    if (indicator.figure == Figure::income) return summary.income;
    if (indicator.figure == Figure::left) return summary.income.subtracting(summary.expense);
    return summary.expense;
  }
  const auto rows = indicator.figure == Figure::spending
                        ? reports->spendingByCategory(range.first, range.last, currency).value
                        : reports->incomeByCategory(range.first, range.last, currency).value;
  const auto counted = categoryAndDescendants(*indicator.category);
  std::vector<Money> totals;
  for (const CategorySpend& row : rows) {
    if (counted.contains(row.categoryID)) totals.push_back(row.total);
  }
  return Money::sum(totals, currency);
}

std::optional<Money> IndicatorReader::usual(const PanelIndicator& indicator) const {
  if (indicator.figure != Figure::spending ||
      indicator.period != PanelIndicator::Period::thisMonth) {
    return std::nullopt;
  }
  if (!indicator.category) {
    if (!monthSoFar) return std::nullopt;
    if (auto measured = monthSoFar->usualSoFar.measured()) return measured->value;
    return std::nullopt;
  }
  const Uuid& category = *indicator.category;
  const bool hasChildren = std::any_of(categories.begin(), categories.end(),
                                       [&](const Category& c) { return c.parentID == category; });
  if (hasChildren || !pace) return std::nullopt;
  const auto line =
      std::find_if(pace->lines.begin(), pace->lines.end(),
                   [&](const CategoryPace::Line& l) { return l.categoryID == category; });
  if (line == pace->lines.end()) return std::nullopt;
  if (auto measured = line->usual.measured()) return measured->value;
  return std::nullopt;
}

std::unordered_set<Uuid> IndicatorReader::categoryAndDescendants(const Uuid& category) const {
  std::unordered_set<Uuid> found{category};
  std::vector<Uuid> stack{category};
  while (!stack.empty()) {
    const Uuid parent = stack.back();
    stack.pop_back();
    for (const Category& c : categories) {
      if (c.parentID == parent && found.insert(c.id).second) stack.push_back(c.id);
    }
  }
  return found;
}

std::optional<IndicatorReading> IndicatorReader::reading(const PanelIndicator& indicator) const {
  try {
    IndicatorReading read{value(indicator, PanelIndicator::range(indicator.period, today)),
                          std::nullopt};
    switch (indicator.comparison) {
      case PanelIndicator::Comparison::usual:
        read.previous = usual(indicator);
        break;
      case PanelIndicator::Comparison::lastPeriod:
        read.previous = value(indicator, PanelIndicator::comparisonRange(indicator.period, today));
        break;
      case PanelIndicator::Comparison::none:
        break;
    }
    return read;
  } catch (...) {
    return std::nullopt;
  }
}

std::unordered_map<Uuid, IndicatorReading> IndicatorReader::readings(
    const std::vector<PanelPiece>& pieces, const std::function<bool()>& stop) const {
  std::unordered_map<Uuid, IndicatorReading> found;
  for (const PanelPiece& piece : pieces) {
    if (!piece.indicator) continue;
    if (stop && stop()) break;
    if (auto read = reading(*piece.indicator)) found.insert_or_assign(piece.id, std::move(*read));
  }
  return found;
}

}  // namespace coffer
