// The ledger list's orders and its day list over the rows of the generated
// ten-year ledger (bench/ledger_fixture.h, read through the app model as
// the transactions screen reads them): each of the five orders and the
// grouping into days over 50,000 rows; the day list taking a row set and
// drawing its first frame (50,000 and all 100,000 rows); and one scroll
// frame of the day list grouped by day with the account column (the view
// scrolled by three lines and its viewport drawn).
//
// The day list's road here is a whole row set handed over at once; the
// transactions screen itself hands over its first rows and then a lean
// listing (app_ledger_large_bench measures that road).
//
// Targets: the list's first frame under 100 ms; a scroll frame under 16 ms.
//
// As printed by the -O1 build of scripts/build (shared machine, load average
// about 11), rows of the 100,000-transaction ledger:
//   BM_LedgerSortOrdered (50,000 rows)  dateDescending   9.3 ms
//                                       dateAscending    12.9 ms
//                                       amountDescending 28.7 ms
//                                       amountAscending  29.4 ms
//                                       payee            31.1 ms
//   BM_LedgerDayGroup    (50,000 rows, 1,845 days)      25.7 ms
//   BM_DayListFirstFrame  50,000 rows  52.9 ms    99,015 rows  134 ms
//   BM_DayListScrollFrame (51,845 lines)                1.56 ms
// (BM_DayListFirstFrame alone, twice more at load average 14 and 42: 44.7
// and 45.5 ms, 136 and 136 ms.) The whole ledger's set handed over at once
// misses the first frame's target; the screen hands over a few hundred rows
// this way at most (its first 200, or the 400 newest).
#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <memory>
#include <set>

#include "app/kit/theme.h"
#include "app/ledger/ledger_day_list.h"
#include "app/ledger/ledger_sort.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

CofferStore& sharedStore() {
  static const std::unique_ptr<CofferStore> store = [] {
    bench::screenApplication();
    auto& ledger = bench::sharedLedger();
    bench::useProgramPageCache(ledger);
    auto made = std::make_unique<CofferStore>(
        std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr);
    made->setEnvironment(
        AppEnvironment(ledger.db(), CurrencyCode::eur(), true, ledger.folder.file("Attachments")));
    bench::settled(made->reloadLoadedState());
    return made;
  }();
  return *store;
}

// Every live transaction's row, newest first.
const std::vector<TransactionRowItem>& allRows() {
  static const std::vector<TransactionRowItem> rows = [] {
    auto read = bench::settled(sharedStore().filteredRows(TransactionFilter{}));
    if (!read || read->empty()) std::abort();
    return std::move(*read);
  }();
  return rows;
}

std::vector<TransactionRowItem> newest(std::size_t count) {
  const auto& rows = allRows();
  return {rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(count, rows.size()))};
}

void BM_LedgerSortOrdered(benchmark::State& state) {
  const auto sort = ledgerSortAllCases[static_cast<std::size_t>(state.range(0))];
  const auto rows = newest(50'000);
  std::vector<TransactionRowItem> out;
  for (auto _ : state) {
    state.PauseTiming();
    out.clear();
    std::vector<TransactionRowItem> copy = rows;
    state.ResumeTiming();
    out = ordered(sort, std::move(copy));
    benchmark::DoNotOptimize(out);
  }
  state.SetLabel(std::string(toText(sort)));
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_LedgerSortOrdered)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_LedgerDayGroup(benchmark::State& state) {
  const auto rows = newest(50'000);
  std::vector<LedgerDay> grouped;
  for (auto _ : state) {
    state.PauseTiming();
    grouped.clear();
    state.ResumeTiming();
    grouped = LedgerDay::group(rows);
    benchmark::DoNotOptimize(grouped);
  }
  const std::size_t days = grouped.size();
  state.counters["days"] = static_cast<double>(days);
}
BENCHMARK(BM_LedgerDayGroup)->Unit(benchmark::kMillisecond);

struct ShownList {
  std::set<Uuid> selection;
  LedgerDayList list;
  ShownList()
      : list(sharedStore(), kit::Binding<std::set<Uuid>>{
                                [this] { return selection; },
                                [this](std::set<Uuid> ids) { selection = std::move(ids); }}) {
    list.setShowsAccounts(true);
    list.resize(1240, 700);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    QApplication::processEvents();
  }
  void paint(QImage& frame) {
    QPainter painter(&frame);
    list.view()->viewport()->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  }
};

// A new row set arriving (the rows handed over by the screen after its
// load) until the list's first frame is drawn.
void BM_DayListFirstFrame(benchmark::State& state) {
  const auto rows = newest(static_cast<std::size_t>(state.range(0)));
  ShownList shown;
  QImage frame(shown.list.view()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<TransactionRowItem> copy = rows;
    state.ResumeTiming();
    shown.list.setRows(std::move(copy), true);
    QApplication::processEvents();
    shown.paint(frame);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_DayListFirstFrame)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_DayListScrollFrame(benchmark::State& state) {
  ShownList shown;
  shown.list.setRows(newest(50'000), true);
  QApplication::processEvents();
  QImage frame(shown.list.view()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  QScrollBar* bar = shown.list.view()->verticalScrollBar();
  int at = 0;
  for (auto _ : state) {
    at = at + 3 > bar->maximum() ? 0 : at + 3;
    bar->setValue(at);
    shown.paint(frame);
  }
  state.counters["lines"] = static_cast<double>(shown.list.content().rowCount());
}
BENCHMARK(BM_DayListScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
