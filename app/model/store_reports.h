// The app model's reads for the analysis and the reports, and the saved
// views. Kept by CofferStore, which each operation runs through.
#pragma once

#include <QFuture>
#include <vector>

#include "app/model/read_result.h"
#include "app/model/report_figures.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/reports/grouped_query.h"
#include "core/reports/month_figures.h"
#include "core/reports/saved_view.h"
#include "core/support/uuid.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

class CofferStore;

class StoreReports {
 public:
  explicit StoreReports(CofferStore& store) noexcept : store_(store) {}
  StoreReports(const StoreReports&) = delete;
  StoreReports& operator=(const StoreReports&) = delete;

  // The analysis and the reports (coffer_store_reports.cpp). Their reads
  // log nothing: the screen's model logs a failure under its own name.
  // Without an open space each read gives NoOpenSpaceError; once `cancel`
  // is set, a read not yet made gives ReadCancelledError.
  QFuture<ReadResult<GroupedAnswer>> groupedAnswer(GroupedQuery query, ReadCancel cancel = nullptr);
  // The reads of `request`, one after another on one worker.
  QFuture<ReadResult<ReportFigures>> reportFigures(ReportRequest request,
                                                   ReadCancel cancel = nullptr);
  // The Categories page's reads of a month, each on a worker of its own so
  // they run together: the month's pace by family for `today`, and the
  // spending and the income by category from `from` through `to`, all in
  // the base currency (the reports' values; unconvertible rows left out).
  QFuture<ReadResult<CategoryPace>> categoryPace(CalendarDate today, ReadCancel cancel = nullptr);
  QFuture<ReadResult<std::vector<CategorySpend>>> categorySpending(CalendarDate from,
                                                                   CalendarDate to,
                                                                   ReadCancel cancel = nullptr);
  QFuture<ReadResult<std::vector<CategorySpend>>> categoryIncome(CalendarDate from, CalendarDate to,
                                                                 ReadCancel cancel = nullptr);
  // The saved views by name; money bounds stored without a currency take
  // the space's base currency.
  QFuture<ReadResult<std::vector<SavedView>>> savedViews();
  // A refused or failed write is reported; whether it was stored. Nothing
  // without an open space.
  QFuture<bool> saveView(SavedView view);
  QFuture<bool> deleteSavedView(Uuid viewID);

 private:
  CofferStore& store_;
};

}  // namespace coffer
