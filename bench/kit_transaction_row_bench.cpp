// The transaction row painter over 5,000 rows of the generated ten-year
// ledger (bench/ledger_fixture.h, read through the app model as the lists
// read them): one row painted through its model index, in each density, and
// a scroll frame of a 1240 × 820 list (the view scrolled by a few rows and
// its visible rows drawn), in each density.
//
// Targets: a row under 0.1 ms; a scroll frame under 16 ms.
//
// Measured (Release, shared machine; medians of 3):
//                         compact   comfortable
//   BM_RowPaint             26 us       34 us    (118 and 149 us while every
//                                                 line was shaped at each paint)
//   BM_ScrollFrame        0.72 ms     0.61 ms    (20 and 12 rows in view;
//                                                 3.7 and 2.1 ms before)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <memory>

#include "app/kit/transaction_row.h"
#include "app/kit/transaction_row_model.h"
#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;
using namespace coffer::kit;

constexpr int kRows = 5000;

template <class T>
QFuture<T> awaitRows(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return future;
}

// The 5,000 newest transactions of the shared ledger as display rows.
const std::vector<TransactionRowItem>& ledgerRows() {
  static const std::vector<TransactionRowItem> rows = [] {
    auto& ledger = bench::sharedLedger();
    CofferStore store(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                      nullptr);
    store.setEnvironment(
        AppEnvironment(ledger.db(), CurrencyCode::eur(), true, ledger.folder.file("Attachments")));
    awaitRows(store.reloadLoadedState());
    TransactionFilter filter;
    filter.limit = kRows;
    auto found = awaitRows(store.filteredRows(filter)).result();
    if (!found || found->size() != static_cast<std::size_t>(kRows)) std::abort();
    return *found;
  }();
  return rows;
}

Density rowDensity(const benchmark::State& state) {
  return state.range(0) == 0 ? Density::compact : Density::comfortable;
}

void BM_RowPaint(benchmark::State& state) {
  const Density density = rowDensity(state);
  TransactionRowModel model(density, true);
  model.setRows(ledgerRows());
  TransactionRowDelegate delegate(density, true);
  QStyleOptionViewItem option;
  const int height = delegate.sizeHint(option, model.index(0)).height();
  QImage image(900, height, QImage::Format_ARGB32_Premultiplied);
  option.rect = QRect(0, 0, 900, height);
  int row = 0;
  QPainter painter(&image);  // one painter for all rows, as a view's frame has
  for (auto _ : state) {
    delegate.paint(&painter, option, model.index(row));
    row = (row + 1) % kRows;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowPaint)->ArgName("comfortable")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_ScrollFrame(benchmark::State& state) {
  const Density density = rowDensity(state);
  TransactionRowModel model(density, true);
  model.setRows(ledgerRows());
  TransactionRowDelegate delegate(density, true);
  QListView view;
  view.setUniformItemSizes(true);
  view.setItemDelegate(&delegate);
  view.setModel(&model);
  view.resize(1240, 820);
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.show();
  QApplication::processEvents();
  QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  QScrollBar* bar = view.verticalScrollBar();
  const int step = 3 * delegate.sizeHint(QStyleOptionViewItem(), model.index(0)).height();
  int at = 0;
  for (auto _ : state) {
    at = at + step > bar->maximum() ? 0 : at + step;
    bar->setValue(at);
    QPainter painter(&frame);
    view.viewport()->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  state.counters["rows shown"] = static_cast<double>(view.viewport()->height()) /
                                 delegate.sizeHint(QStyleOptionViewItem(), model.index(0)).height();
}
BENCHMARK(BM_ScrollFrame)->ArgName("comfortable")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
