// The overview's month pieces and the attention piece, over the generated
// ten-year ledger (bench/ledger_fixture.h) with the month calendar's
// commitment load, through the loaded app model, today its last day
// (31 December 2024, so every day of the month is drawn as a past day):
//
// - the day heat map of a full month: the month built again from new
//   figures of the panel (one total a day) and drawn, and drawn alone;
// - the calendar of a full month: its dots worked out from the commitments
//   calendar's occurrences, the grid built and drawn, and drawn alone;
// - the attention piece with 20 alerts: the tiles worded and built, and the
//   card drawn.
//
// Target: each within one frame (16 ms).
//
// Measured (Release -O1, offscreen, shared machine under load; medians of 3):
//   BM_HeatmapFullMonthBuiltAndDrawn          9.0 ms  31 tiles, one date
//                                                     formatter for the month
//   BM_HeatmapFullMonthDrawn                  2.8 ms
//   BM_CalendarFullMonthAfterCommitmentWrite  6.8 ms  300 commitments
//   BM_CalendarFullMonthDrawn                 2.7 ms
//   BM_AttentionTwentyAlerts                  2.3 ms  two tiles, count 20
// A formatter made for each tile's label cost 42 ms a month.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/attention_piece.h"
#include "app/overview/calendar_pieces.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

constexpr int kAlerts = 20;

struct Loaded {
  Loaded() {
    bench::Ledger& ledger = bench::sharedLedger();
    bench::addCommitmentLoad(ledger);
    store.reset(bench::openedStore(ledger));
    figures = bench::settled(store->panelFigures(
        {PanelPiece(PanelLayout::fixedID(1), PanelPieceKind::dailyHeatmap, 1, 1)}));
    // A full month: a total on every day.
    const YearMonth month = YearMonth::of(store->today());
    const CurrencyCode currency = CurrencyCode::eur();
    std::vector<DaySpend> days;
    for (std::int64_t day = 1; day <= month.lastDay().day; ++day) {
      days.push_back({{month.year, month.month, day}, Money(1'000 + day * 137, currency)});
    }
    for (const DaySpend& found : figures.days)
      days[static_cast<std::size_t>(found.date.day - 1)] = found;
    figures.days = std::move(days);
  }

  std::unique_ptr<CofferStore> store;
  OverviewPanelFigures figures;
};

Loaded& loaded() { return bench::screenFixture<Loaded>(); }

void BM_HeatmapFullMonthBuiltAndDrawn(benchmark::State& state) {
  Loaded& model = loaded();
  HeatmapPiece piece(model.figures.days, true, false, model.store->today(), {});
  piece.resize(560, 560);
  piece.show();
  QCoreApplication::processEvents();
  // Two loads' days in turn: each hand-over builds the month again.
  std::vector<DaySpend> other = model.figures.days;
  other.front().total.minorUnits += 1'000;
  int round = 0;
  for (auto _ : state) {
    piece.setFigures(++round % 2 ? other : model.figures.days, true, false);
    QCoreApplication::processEvents();
    piece.repaint();
  }
  state.counters["days"] = static_cast<double>(model.figures.days.size());
}
BENCHMARK(BM_HeatmapFullMonthBuiltAndDrawn)->Unit(benchmark::kMillisecond);

void BM_HeatmapFullMonthDrawn(benchmark::State& state) {
  Loaded& model = loaded();
  HeatmapPiece piece(model.figures.days, true, false, model.store->today(), {});
  piece.resize(560, 560);
  piece.show();
  QCoreApplication::processEvents();
  for (auto _ : state) piece.repaint();
}
BENCHMARK(BM_HeatmapFullMonthDrawn)->Unit(benchmark::kMillisecond);

void BM_CalendarFullMonthAfterCommitmentWrite(benchmark::State& state) {
  Loaded& model = loaded();
  CofferStore& store = *model.store;
  const std::vector<ScheduledTransaction> stored = store.schedules();
  Navigator navigator;
  CalendarPiece piece(store, navigator);
  piece.resize(560, 560);
  piece.show();
  QCoreApplication::processEvents();
  int round = 0;
  for (auto _ : state) {
    std::vector<ScheduledTransaction> changed = stored;
    changed.front().name = "Commitment written " + std::to_string(++round);
    store.commitmentsArea().setSchedules(std::move(changed));
    QCoreApplication::processEvents();
    piece.repaint();
  }
  store.commitmentsArea().setSchedules(stored);
  state.counters["commitments"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_CalendarFullMonthAfterCommitmentWrite)->Unit(benchmark::kMillisecond);

void BM_CalendarFullMonthDrawn(benchmark::State& state) {
  Loaded& model = loaded();
  Navigator navigator;
  CalendarPiece piece(*model.store, navigator);
  piece.resize(560, 560);
  piece.show();
  QCoreApplication::processEvents();
  for (auto _ : state) piece.repaint();
}
BENCHMARK(BM_CalendarFullMonthDrawn)->Unit(benchmark::kMillisecond);

void BM_AttentionTwentyAlerts(benchmark::State& state) {
  Loaded& model = loaded();
  CofferStore& store = *model.store;
  std::vector<LedgerAlert> alerts;
  const CurrencyCode currency = CurrencyCode::eur();
  for (int i = 0; i < kAlerts; ++i) {
    alerts.push_back(LedgerAlert::priceRise(
        {Uuid::random(), Money(2'999, currency), Money(3'000 + i, currency), {2024, 12, 1}}));
  }
  const std::vector<LedgerAlert> kept = store.alerts();
  store.budgetArea().setAlerts(alerts);
  Navigator navigator;
  AttentionPiece piece(store, navigator, std::nullopt);
  piece.resize(272, 272);
  piece.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    piece.refresh();
    piece.repaint();
  }
  state.counters["alerts"] = static_cast<double>(piece.count());
  store.budgetArea().setAlerts(kept);
}
BENCHMARK(BM_AttentionTwentyAlerts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
