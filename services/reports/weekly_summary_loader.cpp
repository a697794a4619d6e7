/*
 * Reads category spending week by week, going back from the last full week, and hands that week
 * and the earlier ones separately to WeeklySummary::make.
 */
#include "services/reports/weekly_summary_loader.h"

#include <utility>
#include <vector>

#include "db/figures/sql_report_repository.h"

namespace coffer {

WeeklySummary WeeklySummaryLoader::load(const CalendarDate& today,
                                        const CurrencyCode& currency) const {
  SqlReportRepository reports(database);
  CalendarDate start = WeeklySummary::previousWeekStart(today);
  CurrencyCodeSet unconvertible;
  std::vector<CategorySpend> lastWeek;
  std::vector<std::vector<CategorySpend>> earlierWeeks;
  for (std::int64_t k = 0; k <= WeeklySummary::weeksBack; ++k) {
    // Step 0 is last week and each further step lies seven days earlier, so earlierWeeks runs from
    // newest to oldest. Adding six days closes the week on its Sunday.
    CalendarDate monday = start.addingDays(-7 * k);
    auto week = reports.spendingByCategory(monday, monday.addingDays(6), currency);
    unconvertible.insert(week.unconvertible.begin(), week.unconvertible.end());
    if (k == 0)
      lastWeek = std::move(week.value);
    else
      earlierWeeks.push_back(std::move(week.value));
  }
  return WeeklySummary::make(start, lastWeek, earlierWeeks, currency, std::move(unconvertible));
}

}  // namespace coffer
