// The one load of a panel's figures (OverviewPanelFigures) from a space's
// database: four parts that may run side by side, then the readings of the
// indicator pieces, which take their usual amounts from two of the parts.
// Each part throws what its reads throw; the load as a whole keeps going
// without a part that failed and keeps the first error.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/reports/month_figures.h"
#include "core/reports/panel_figures.h"
#include "core/reports/panel_layout.h"
#include "core/repositories/report_repository.h"
#include "db/access/app_database.h"
#include "services/reports/indicator_reader.h"

namespace coffer {

struct PanelFiguresLoader {
  AppDatabase database;
  std::shared_ptr<ReportRepository> reports;
  // The space's base currency.
  CurrencyCode currency;
  CalendarDate today;

  // Today's month and the five before it, oldest first.
  std::vector<YearMonth> flowMonths() const;

  // Each part on its own; each throws what its reads throw.
  std::optional<MonthSoFar> monthSoFar() const;
  std::optional<OverviewDetails> details() const;
  std::vector<MonthFlow> months() const;
  std::vector<DaySpend> days() const;

  // The reader of the indicators over what the parts gave.
  IndicatorReader reader(std::vector<Category> categories, const OverviewPanelFigures& parts) const;

  // The four parts in turn, then the readings of `pieces`; loaded, with the
  // first error met (a part or piece that failed is missing).
  OverviewPanelFigures load(const std::vector<PanelPiece>& pieces,
                            std::vector<Category> categories) const;
};

}  // namespace coffer
