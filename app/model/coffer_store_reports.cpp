// The analysis's grouped answers and saved views, and the report figures.
#include <exception>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "app/support/no_open_space.h"
#include "app/support/while_alive.h"
#include "services/reports/category_pace_loader.h"
#include "services/reports/weekly_summary_loader.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::failedRead;
using store_internal::inBackground;
using store_internal::isCancelled;
using store_internal::ready;
using store_internal::resultOf;

namespace {

// Called right before a read, so a cancelled request ends by exception at the next such point. It
// does not interrupt a read that has already begun.
void throwIfCancelled(const ReadCancel& cancel) {
  if (isCancelled(cancel)) throw ReadCancelledError();
}

// The request's reads in their order, over one environment; the
// spending, both summaries and the merchants come from one walk of the
// ledger where the repository can give them so.
ReportFigures readFigures(AppEnvironment& environment, const ReportRequest& request,
                          const ReadCancel& cancel) {
  using R = ReportRead;
  const ReportReads& reads = request.reads;
  ReportRepository& reports = *environment.reports;
  const CurrencyCode& currency = request.currency;
  const auto& [first, last] = request.period;
  ReportFigures figures;

  {
    // The repository takes lists of ranges, but at most one spending range and two summary ranges
    // are asked for here.
    std::vector<std::pair<CalendarDate, CalendarDate>> spending;
    std::vector<std::pair<CalendarDate, CalendarDate>> summaries;
    std::optional<ReportRepository::MerchantsAsked> merchants;
    if (reads.includes(R::spending)) spending.emplace_back(first, last);
    // The summary covers request.counted, which is a separate range from the period used for
    // spending and merchants.
    if (reads.includes(R::summary))
      summaries.emplace_back(request.counted.first, request.counted.last);
    if (reads.includes(R::previousSummary))
      summaries.emplace_back(request.previous.first, request.previous.last);
    if (reads.includes(R::merchants))
      merchants = ReportRepository::MerchantsAsked{{first, last}, ReportRequest::kMerchantLimit};
    // The joint walk is tried only when it can save a read. Spending with one summary gives 1 + 1
    // + 0 = 2 and asks for it; merchants alone give 0 + 0 + 1 = 1 and go to their own read below.
    if (spending.size() + summaries.size() + (merchants ? 1 : 0) > 1) {
      throwIfCancelled(cancel);
      // The repository may answer with nothing. The figures then stay unset, and the single reads
      // below fill them.
      if (auto together = reports.spendingAndSummaries(spending, summaries, currency, merchants)) {
        if (!spending.empty()) figures.spending = std::move(together->spending.at(0));
        // Summaries are taken in the order they were asked for. With both, the current one is at 0
        // and the previous at 1; with the previous one alone, next is still 0 and finds it there.
        // A change to the order above must be made here too.
        std::size_t next = 0;
        if (reads.includes(R::summary)) figures.summary = std::move(together->summaries.at(next++));
        if (reads.includes(R::previousSummary))
          figures.previousSummary = std::move(together->summaries.at(next));
        if (merchants) figures.merchants = std::move(together->merchants.value());
      }
    }
  }

  // The test for an unset figure keeps a joint answer from being read again; merchants and both
  // summaries below follow the same rule.
  if (reads.includes(R::spending) && !figures.spending) {
    throwIfCancelled(cancel);
    figures.spending = reports.spendingByCategory(first, last, currency);
  }
  // Flow has no part in the joint walk and takes its own list of months, not the period.
  if (reads.includes(R::flow)) {
    throwIfCancelled(cancel);
    figures.flow = reports.monthFlows(request.months, currency);
  }
  // The net worth history has its own months as well, so its span can differ from that of the
  // flow.
  if (reads.includes(R::netWorth)) {
    throwIfCancelled(cancel);
    figures.netWorth = reports.netWorthHistory(request.netWorthMonths, currency);
  }
  if (reads.includes(R::merchants) && !figures.merchants) {
    throwIfCancelled(cancel);
    figures.merchants = reports.topMerchants(first, last, currency, ReportRequest::kMerchantLimit);
  }
  // Must use the same range as the joint walk above, or the figure would depend on which path
  // supplied it.
  if (reads.includes(R::summary) && !figures.summary) {
    throwIfCancelled(cancel);
    figures.summary = reports.periodSummary(request.counted.first, request.counted.last, currency);
  }
  if (reads.includes(R::income)) {
    throwIfCancelled(cancel);
    figures.income = reports.incomeByCategory(first, last, currency);
  }
  if (reads.includes(R::previousSummary) && !figures.previousSummary) {
    throwIfCancelled(cancel);
    figures.previousSummary =
        reports.periodSummary(request.previous.first, request.previous.last, currency);
  }
  // Goes through the grouped answers and not the report repository, with a query built from the
  // period, the currency and today.
  if (reads.includes(R::products)) {
    throwIfCancelled(cancel);
    figures.products =
        environment.grouped.answer(productSpendingQuery(request.period, currency, request.today));
  }
  if (reads.includes(R::catalogue)) {
    throwIfCancelled(cancel);
    figures.catalogue = environment.products->products();
  }
  // Follows request.today and ignores the period, so choosing another period leaves the weekly
  // figures as they are.
  if (reads.includes(R::weekly)) {
    throwIfCancelled(cancel);
    figures.weekly = WeeklySummaryLoader{environment.database}.load(request.today, currency);
  }
  return figures;
}

}  // namespace

// Answers one grouped query. A missing environment gives a failed read with NoOpenSpaceError, so
// the caller can tell it from an answer without rows.
QFuture<ReadResult<GroupedAnswer>> StoreReports::groupedAnswer(GroupedQuery query,
                                                               ReadCancel cancel) {
  if (!store_.environment_)
    return failedRead<GroupedAnswer>(std::make_exception_ptr(NoOpenSpaceError()));
  // The environment is copied into the closure, so the work does not depend on the store's own
  // member, which may be reset or replaced meanwhile.
  return inBackground(store_,
                      [environment = *store_.environment_, query = std::move(query), cancel] {
                        throwIfCancelled(cancel);
                        return environment.grouped.answer(query);
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<GroupedAnswer> outcome) {
              return resultOf(std::move(outcome));
            }));
}

// Gathers the figures a request names. They succeed or fail as one: an exception from a single
// read, or a cancel between two reads, discards what was already read.
QFuture<ReadResult<ReportFigures>> StoreReports::reportFigures(ReportRequest request,
                                                               ReadCancel cancel) {
  if (!store_.environment_)
    return failedRead<ReportFigures>(std::make_exception_ptr(NoOpenSpaceError()));
  return inBackground(store_,
                      [environment = *store_.environment_, request = std::move(request),
                       cancel]() mutable { return readFigures(environment, request, cancel); })
      .then(uiThread(), whileAlive(&store_, [](Attempt<ReportFigures> outcome) {
              return resultOf(std::move(outcome));
            }));
}

// The pace is worked out in the base currency of the copied environment; the caller chooses only
// the day.
QFuture<ReadResult<CategoryPace>> StoreReports::categoryPace(CalendarDate today,
                                                             ReadCancel cancel) {
  if (!store_.environment_)
    return failedRead<CategoryPace>(std::make_exception_ptr(NoOpenSpaceError()));
  return inBackground(store_,
                      [environment = *store_.environment_, today, cancel] {
                        // The one cancel point on this path: once the loader has started, a cancel
                        // is no longer looked at here.
                        throwIfCancelled(cancel);
                        return CategoryPaceLoader{environment.database}.load(
                            today, environment.baseCurrency, true);
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<CategoryPace> outcome) {
              return resultOf(std::move(outcome));
            }));
}

// Spending by category for a free range, in the base currency. A report request, by contrast,
// brings its own currency.
QFuture<ReadResult<std::vector<CategorySpend>>> StoreReports::categorySpending(CalendarDate from,
                                                                               CalendarDate to,
                                                                               ReadCancel cancel) {
  using Spends = std::vector<CategorySpend>;
  if (!store_.environment_) return failedRead<Spends>(std::make_exception_ptr(NoOpenSpaceError()));
  return inBackground(store_,
                      [environment = *store_.environment_, from, to, cancel] {
                        throwIfCancelled(cancel);
                        // Only the list inside the repository's result is handed on; whatever else
                        // that result carries is dropped here.
                        return environment.reports
                            ->spendingByCategory(from, to, environment.baseCurrency)
                            .value;
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<Spends> outcome) {
              return resultOf(std::move(outcome));
            }));
}

// The counterpart of categorySpending for income, with the same currency, cancel point and
// unwrapping, so a change to one usually belongs in both.
QFuture<ReadResult<std::vector<CategorySpend>>> StoreReports::categoryIncome(CalendarDate from,
                                                                             CalendarDate to,
                                                                             ReadCancel cancel) {
  using Spends = std::vector<CategorySpend>;
  if (!store_.environment_) return failedRead<Spends>(std::make_exception_ptr(NoOpenSpaceError()));
  return inBackground(store_,
                      [environment = *store_.environment_, from, to, cancel] {
                        throwIfCancelled(cancel);
                        return environment.reports
                            ->incomeByCategory(from, to, environment.baseCurrency)
                            .value;
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<Spends> outcome) {
              return resultOf(std::move(outcome));
            }));
}

// Takes no cancel, so a read once started runs to its end. The views are read against the current
// base currency.
QFuture<ReadResult<std::vector<SavedView>>> StoreReports::savedViews() {
  if (!store_.environment_)
    return failedRead<std::vector<SavedView>>(std::make_exception_ptr(NoOpenSpaceError()));
  return inBackground(store_,
                      [environment = *store_.environment_]() mutable {
                        return environment.savedViews.savedViews(environment.baseCurrency);
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<std::vector<SavedView>> outcome) {
              return resultOf(std::move(outcome));
            }));
}

// Writes answer with a plain bool and go through reportedDone, whereas the reads above hand their
// error to the caller. False is also the answer when no space is open.
QFuture<bool> StoreReports::saveView(SavedView view) {
  if (!store_.environment_) return ready(false);
  return store_internal::reportedDone(
      store_, [environment = *store_.environment_, view = std::move(view)]() mutable {
        environment.savedViews.save(view);
      });
}

QFuture<bool> StoreReports::deleteSavedView(Uuid viewID) {
  if (!store_.environment_) return ready(false);
  return store_internal::reportedDone(store_,
                                      [environment = *store_.environment_, viewID]() mutable {
                                        // The view is named by its identifier alone, so the caller
                                        // need not hold its current contents.
                                        environment.savedViews.deleteView(viewID);
                                      });
}

}  // namespace coffer
