#include "services/reports/panel_figures_loader.h"

#include <utility>

#include "db/repositories/sql_debt_repository.h"
#include "services/reports/month_so_far_loader.h"
#include "services/reports/overview_details_loader.h"

namespace coffer {
namespace {

// The part `read` gives, or its empty value when it throws.
template <class Read>
auto orEmpty(Read read) -> decltype(read()) {
  try {
    return read();
  } catch (...) {
    return {};
  }
}

}  // namespace

std::vector<YearMonth> PanelFiguresLoader::flowMonths() const {
  const YearMonth month = YearMonth::of(today);
  std::vector<YearMonth> months;
  for (int back = OverviewPanelFigures::kMonths - 1; back >= 0; --back) {
    months.push_back(month.addingMonths(-back));
  }
  return months;
}

std::optional<MonthSoFar> PanelFiguresLoader::monthSoFar() const {
  return orEmpty([&]() -> std::optional<MonthSoFar> {
    return MonthSoFarLoader{database}.load(today, currency);
  });
}

std::optional<OverviewDetails> PanelFiguresLoader::details() const {
  return orEmpty([&]() -> std::optional<OverviewDetails> {
    return OverviewDetailsLoader{database}.load(today, currency);
  });
}

std::vector<MonthFlow> PanelFiguresLoader::months() const {
  return orEmpty([&] { return reports->monthFlows(flowMonths(), currency).value; });
}

std::vector<DaySpend> PanelFiguresLoader::days() const {
  return orEmpty([&] {
    return SqlDebtRepository(database)
        .dailySpending(currency, YearMonth::of(today).firstDay(), today)
        .value;
  });
}

IndicatorReader PanelFiguresLoader::reader(std::vector<Category> categories,
                                           const OverviewPanelFigures& parts) const {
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
  figures.monthSoFar = monthSoFar();
  figures.details = details();
  figures.months = months();
  figures.days = days();
  figures.isLoaded = true;
  figures.indicators = reader(std::move(categories), figures).readings(pieces);
  return figures;
}

}  // namespace coffer
