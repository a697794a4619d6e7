// Last week's spending against a usual week, and the categories that rose
// and fell the most against their own usual week.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/statistics/evidence.h"
#include "core/support/uuid.h"

namespace coffer {

struct WeeklySummary {
  // Earlier weeks read.
  static constexpr std::int64_t weeksBack = 8;
  // Margin a category must exceed, in percent of the usual weekly spending.
  static constexpr std::int64_t movePercent = 10;
  // Mondays returned by upcomingMondays.
  static constexpr std::int64_t plannedWeeks = 4;
  // Recorded earlier weeks needed for a usual week.
  static constexpr std::int64_t needed = 3;

  struct CategoryMove {
    Uuid categoryID;
    std::string name;
    std::int64_t colorIndex = 0;
    // Zero when the category spent nothing last week.
    Money spent;
    // Median over the recorded earlier weeks, a week without spending in the
    // category counting as zero.
    Measured<Money> usual;

    // spent − usual, in minor units.
    std::int64_t change() const;

    friend bool operator==(const CategoryMove&, const CategoryMove&) = default;
  };

  // The Monday that starts last week.
  CalendarDate start;
  Money spent;
  // Whether last week has a category total other than zero.
  bool isRecorded = false;
  Evidence<Money> usual = Evidence<Money>::undefined();
  std::optional<CategoryMove> rose;
  std::optional<CategoryMove> fell;
  // Their amounts are missing from every figure.
  CurrencyCodeSet unconvertible;

  // `earlierWeeks` most recent first. Throws MoneyError CurrencyMismatch
  // (currency, found) for a total in another currency, AmountOutOfBounds when
  // a sum leaves the int64 range.
  static WeeklySummary make(const CalendarDate& start, const std::vector<CategorySpend>& lastWeek,
                            const std::vector<std::vector<CategorySpend>>& earlierWeeks,
                            const CurrencyCode& currency, CurrencyCodeSet unconvertible);

  // The Sunday that ends last week.
  CalendarDate end() const { return start.addingDays(6); }

  // The Monday of the week before the date's week.
  static CalendarDate previousWeekStart(const CalendarDate& before);
  // The date when it is a Monday, otherwise the next Monday; then the three
  // Mondays after it.
  static std::array<CalendarDate, plannedWeeks> upcomingMondays(const CalendarDate& from);

  friend bool operator==(const WeeklySummary&, const WeeklySummary&) = default;
};

}  // namespace coffer
