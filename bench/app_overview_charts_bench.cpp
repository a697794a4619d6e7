// The report charts over the ten-year ledger (bench/ledger_fixture.h): the
// cash flow of its last 24 months scrubbed (one pointer move onto the next
// month, the selection, rule and read-out drawn at once), one frame of the
// draw-in (every series rebuilt at a new progress and drawn) for the cash
// flow of 24 months and the net worth of 12, and the overview's net-worth
// piece over the loaded app model taking one revision (the chart replayed
// at its first frame and the piece drawn at its 2 × 1 size).
//
// Targets: a scrub move drawn under 8 ms for 24 months; a draw-in frame
// under 16 ms (60 frames a second); the piece drawn again at each revision
// well inside one frame.
//
// Measured (Release -O1, offscreen, shared machine; medians of 3):
//   BM_ScrubMoveToRepaint      2.2 ms   24 months, one move drawn
//   BM_DrawInFrameCashFlow     1.6 ms   48 bars rebuilt and drawn
//   BM_DrawInFrameNetWorth     1.6 ms   12 points, line and area
//   BM_NetWorthPieceRevision   1.2 ms   the replay's first frame drawn
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <memory>

#include "app/model/app_environment.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/net_worth_piece.h"
#include "app/reports/cash_flow_chart.h"
#include "app/reports/chart_draw_in.h"
#include "app/reports/net_worth_chart.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

// The last `count` months of the ledger, which ends on 2024-12-31.
std::vector<YearMonth> lastMonths(int count) {
  std::vector<YearMonth> months;
  for (int i = count - 1; i >= 0; --i) months.push_back(YearMonth{2024, 12}.addingMonths(-i));
  return months;
}

const std::vector<MonthFlow>& ledgerFlows() {
  static const std::vector<MonthFlow> flows = [] {
    bench::Ledger& ledger = bench::sharedLedger();
    AppEnvironment environment(ledger.db(), CurrencyCode::eur(), true, std::nullopt);
    return environment.reports->monthFlows(lastMonths(24), CurrencyCode::eur()).value;
  }();
  return flows;
}

const std::vector<NetWorthPoint>& ledgerNetWorth() {
  static const std::vector<NetWorthPoint> points = [] {
    bench::Ledger& ledger = bench::sharedLedger();
    AppEnvironment environment(ledger.db(), CurrencyCode::eur(), true, std::nullopt);
    return environment.reports->netWorthHistory(lastMonths(12), CurrencyCode::eur()).value;
  }();
  return points;
}

void moveTo(MonthChartView& view, int category) {
  const QPoint at = view.mapFromScene(QPointF(view.categoryCentre(category), view.height() / 2.0));
  QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &move);
}

void BM_ScrubMoveToRepaint(benchmark::State& state) {
  CashFlowChart chart(ledgerFlows(), QVariant(1), kit::Density::comfortable);
  chart.resize(900, 200);
  chart.drawIn()->showDrawn();
  chart.show();
  QCoreApplication::processEvents();
  MonthChartView& view = *chart.view();
  const int count = static_cast<int>(view.categories().size());
  int category = 0;
  for (auto _ : state) {
    category = (category + 1) % count;
    moveTo(view, category);
    // What the move asked to draw, drawn as the program draws it: the
    // rule's strips and the read-out where it was and where it goes.
    QCoreApplication::processEvents();
  }
  state.counters["months"] = count;
}
BENCHMARK(BM_ScrubMoveToRepaint)->Unit(benchmark::kMillisecond);

template <class Chart>
void drawInFrames(benchmark::State& state, Chart& chart) {
  chart.resize(900, 200);
  chart.show();
  QCoreApplication::processEvents();
  int frame = 0;
  for (auto _ : state) {
    // 24 frames of a 0.4 s grow at 60 frames a second.
    frame = (frame + 1) % 25;
    chart.drawIn()->setDrawn(frame / 24.0);
    chart.view()->viewport()->repaint();
  }
}

void BM_DrawInFrameCashFlow(benchmark::State& state) {
  CashFlowChart chart(ledgerFlows(), QVariant(1), kit::Density::comfortable);
  drawInFrames(state, chart);
}
BENCHMARK(BM_DrawInFrameCashFlow)->Unit(benchmark::kMillisecond);

void BM_DrawInFrameNetWorth(benchmark::State& state) {
  NetWorthChart chart(ledgerNetWorth(), QVariant(1), kit::Density::comfortable);
  drawInFrames(state, chart);
}
BENCHMARK(BM_DrawInFrameNetWorth)->Unit(benchmark::kMillisecond);

void BM_NetWorthPieceRevision(benchmark::State& state) {
  CofferStore* store = bench::openedStore(bench::sharedLedger());
  Navigator navigator;
  NetWorthPiece piece(*store, navigator);
  piece.resize(492, 272);
  piece.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    store->sessionArea().advanceRevision();
    piece.repaint();
  }
  state.counters["points"] = static_cast<double>(piece.chart()->points().size());
}
BENCHMARK(BM_NetWorthPieceRevision)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
