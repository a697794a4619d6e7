/*
 * Loads the panel's parts one after another, catching the error of each so that the others still
 * get their turn. The indicator reader is built last, because it takes the month so far and the
 * category pace from the parts already filled in. A caller may also run the parts singly, and then
 * their errors reach it directly.
 */
#include "services/reports/panel_figures_loader.h"

#include <exception>
#include <memory>
#include <utility>

#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_debt_repository.h"
#include "services/reports/month_so_far_loader.h"
#include "services/reports/overview_details_loader.h"

namespace coffer {
namespace {

// Sets `part` to what `read` gives; when it throws, keeps the first error
// in `failure` and leaves the part as it was.
template <class Part, class Read>
void readInto(Part& part, std::exception_ptr& failure, Read read) {
  // When `read` throws, the assignment never happens, so `part` keeps its earlier value.
  try {
    part = read();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
}

}  // namespace

std::vector<YearMonth> PanelFiguresLoader::flowMonths() const {
  const YearMonth month = YearMonth::of(today);
  std::vector<YearMonth> months;
  // Counts down to 0, so the last month added is today's.
  for (int back = OverviewPanelFigures::kMonths - 1; back >= 0; --back) {
    months.push_back(month.addingMonths(-back));
  }
  return months;
}

std::optional<MonthSoFar> PanelFiguresLoader::monthSoFar() const {
  // When `reports` is null or another kind of repository, the cast gives null and the loader makes
  // its own.
  return MonthSoFarLoader{database, std::dynamic_pointer_cast<SqlReportRepository>(reports)}.load(
      today, currency);
}

std::optional<OverviewDetails> PanelFiguresLoader::details() const {
  return OverviewDetailsLoader{database, reports}.load(today, currency);
}

std::vector<MonthFlow> PanelFiguresLoader::months() const {
  // `reports` is used without a test, so it must be set before this part runs.
  return reports->monthFlows(flowMonths(), currency).value;
}

std::vector<DaySpend> PanelFiguresLoader::days() const {
  return SqlDebtRepository(database)
      .dailySpending(currency, YearMonth::of(today).firstDay(), today)
      .value;
}

IndicatorReader PanelFiguresLoader::reader(std::vector<Category> categories,
                                           const OverviewPanelFigures& parts) const {
  // Stays empty when the details failed; the reader is then built without a pace.
  std::optional<CategoryPace> pace;
  if (parts.details) pace = parts.details->pace;
  return IndicatorReader{.reports = reports,
                         .currency = currency,
                         .categories = std::move(categories),
                         .today = today,
                         .monthSoFar = parts.monthSoFar,
                         .pace = std::move(pace)};
}

OverviewPanelFigures PanelFiguresLoader::load(const std::vector<PanelPiece>& pieces,
                                              std::vector<Category> categories) const {
  OverviewPanelFigures figures;
  readInto(figures.monthSoFar, figures.failure, [&] { return monthSoFar(); });
  readInto(figures.details, figures.failure, [&] { return details(); });
  readInto(figures.months, figures.failure, [&] { return months(); });
  readInto(figures.days, figures.failure, [&] { return days(); });
  // Set even when parts failed; `failure` tells whether something went wrong.
  figures.isLoaded = true;
  IndicatorReadings read = reader(std::move(categories), figures).readings(pieces);
  figures.indicators = std::move(read.readings);
  // An error from the parts comes before one from the readings.
  if (!figures.failure) figures.failure = read.failure;
  return figures;
}

}  // namespace coffer
