/*
 * Turns category totals for last week and earlier weeks into one summary: the week's total, a
 * usual week, and the categories that moved most. Earlier weeks without spending are dropped
 * first, and the median of the remaining totals becomes the usual week. Only when last week is
 * recorded and that median is measured are per-category series built, one amount per kept week,
 * and compared with their own medians. Two small date helpers work out week starts separately.
 */
#include "core/reports/weekly_summary.h"

#include <map>
#include <string>
#include <utility>

#include "core/money/dated_money.h"
#include "core/statistics/statistics.h"
#include "core/support/checked_int.h"

namespace coffer {
namespace {

// A single row other than zero is enough, so a week of 500 and -500 counts as recorded although
// its total is 0. A week with no rows does not.
bool hasSpending(const std::vector<CategorySpend>& week) {
  for (const CategorySpend& row : week)
    if (row.total.minorUnits != 0) return true;
  return false;
}

Money weekTotal(const std::vector<CategorySpend>& week, const CurrencyCode& currency) {
  std::vector<Money> totals;
  totals.reserve(week.size());
  for (const CategorySpend& row : week) totals.push_back(row.total);
  return Money::sum(totals, currency);
}

struct Series {
  std::string name;
  std::int64_t colorIndex = 0;
  Money spent;
  // One amount per recorded earlier week, zero where the category is absent.
  std::vector<Money> weeks;
};

Money added(const Money& into, const Money& amount, const CurrencyCode& currency) {
  if (amount.currency != currency)
    throw MoneyError(MoneyError::CurrencyMismatch{currency, amount.currency});
  return into.adding(amount);
}

// The best move by `gain` above the margin; ties go to the identifier that
// sorts first.
template <class Gain>
std::optional<WeeklySummary::CategoryMove> best(
    const std::vector<WeeklySummary::CategoryMove>& moves, __int128 margin, Gain gain) {
  const WeeklySummary::CategoryMove* found = nullptr;
  __int128 foundGain = 0;
  for (const auto& move : moves) {
    __int128 g = gain(move);
    // A gain equal to the margin is not enough. As the margin is never negative, whatever is found
    // has moved in the direction asked for.
    if (g <= margin) continue;
    if (!found || g > foundGain || (g == foundGain && move.categoryID < found->categoryID)) {
      found = &move;
      foundGain = g;
    }
  }
  if (!found) return std::nullopt;
  return *found;
}

}  // namespace

std::int64_t WeeklySummary::CategoryMove::change() const {
  auto difference = checkedSubtract(spent.minorUnits, usual.value.minorUnits);
  if (!difference)
    throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(spent.minorUnits)});
  return *difference;
}

WeeklySummary WeeklySummary::make(const CalendarDate& start,
                                  const std::vector<CategorySpend>& lastWeek,
                                  const std::vector<std::vector<CategorySpend>>& earlierWeeks,
                                  const CurrencyCode& currency, CurrencyCodeSet unconvertible) {
  WeeklySummary summary{.start = start,
                        .spent = weekTotal(lastWeek, currency),
                        .isRecorded = hasSpending(lastWeek),
                        .unconvertible = std::move(unconvertible)};

  // recorded[w], weekly[w] and each series' weeks[w] describe the same week, so the two vectors
  // must grow together.
  std::vector<const std::vector<CategorySpend>*> recorded;
  std::vector<Sighting> weekly;
  for (std::size_t k = 0; k < earlierWeeks.size(); ++k) {
    if (!hasSpending(earlierWeeks[k])) continue;
    recorded.push_back(&earlierWeeks[k]);
    // Uses k, which also counts skipped weeks, so dates stay right across gaps: k = 2 is 21 days
    // before start even if week 1 was dropped.
    CalendarDate monday = start.addingDays(-7 * static_cast<std::int64_t>(k + 1));
    weekly.push_back({weekTotal(earlierWeeks[k], currency), monday});
  }
  summary.usual = Statistics(weekly, currency).median(needed);

  auto usualWeek = summary.usual.measured();
  // Past this point there is at least one recorded week; otherwise rose and fell stay empty.
  if (!summary.isRecorded || !usualWeek) return summary;

  std::map<Uuid, Series> series;
  auto entry = [&](const CategorySpend& row) -> Series& {
    auto it = series.find(row.categoryID);
    if (it == series.end()) {
      // Starting from zeros makes weeks without the category count in its median. Name and colour
      // come from the first row seen, and last week is read first.
      Series fresh{row.name, row.colorIndex, Money::zero(currency),
                   std::vector<Money>(recorded.size(), Money::zero(currency))};
      it = series.emplace(row.categoryID, std::move(fresh)).first;
    }
    return it->second;
  };
  for (const CategorySpend& row : lastWeek) {
    Series& s = entry(row);
    s.spent = added(s.spent, row.total, currency);
  }
  for (std::size_t w = 0; w < recorded.size(); ++w) {
    for (const CategorySpend& row : *recorded[w]) {
      Series& s = entry(row);
      s.weeks[w] = added(s.weeks[w], row.total, currency);
    }
  }

  std::vector<CategoryMove> moves;
  for (auto& [id, s] : series) {
    std::vector<Sighting> sightings;
    for (std::size_t w = 0; w < recorded.size(); ++w)
      sightings.push_back({s.weeks[w], weekly[w].date});
    // Dereferenced unchecked: sightings is as long as weekly, which already gave a median.
    Measured<Money> usual = *Statistics(sightings, currency).median();
    moves.push_back({id, s.name, s.colorIndex, s.spent, usual});
  }

  __int128 median = usualWeek->value.minorUnits;
  // Worked in 128 bits so negating and multiplying cannot overflow. Division truncates: a median
  // of 25059 gives 2505, so a move needs at least 2506.
  __int128 margin = (median < 0 ? -median : median) * movePercent / 100;
  summary.rose = best(moves, margin, [](const CategoryMove& m) {
    return static_cast<__int128>(m.spent.minorUnits) - m.usual.value.minorUnits;
  });
  summary.fell = best(moves, margin, [](const CategoryMove& m) {
    return static_cast<__int128>(m.usual.value.minorUnits) - m.spent.minorUnits;
  });
  return summary;
}

CalendarDate WeeklySummary::previousWeekStart(const CalendarDate& before) {
  return before.startOfWeek().addingDays(-7);
}

std::array<CalendarDate, WeeklySummary::plannedWeeks> WeeklySummary::upcomingMondays(
    const CalendarDate& from) {
  // A Monday is kept as it is, since adding a week to its own week start would skip it.
  CalendarDate first = from.weekday() == 1 ? from : from.startOfWeek().addingDays(7);
  std::array<CalendarDate, plannedWeeks> mondays;
  for (std::int64_t i = 0; i < plannedWeeks; ++i)
    mondays[static_cast<std::size_t>(i)] = first.addingDays(7 * i);
  return mondays;
}

}  // namespace coffer
