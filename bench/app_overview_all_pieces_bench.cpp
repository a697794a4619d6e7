// The overview's panel with every kind the overview offers and a second
// indicator (twelve pieces, the most a panel holds), over the generated
// ledger grown to 5,000 transactions a month with 500 commitments
// (bench/ledger_fixture.h), through the loaded app model:
//
// - first paint: the pieces built from loaded figures, laid out at the
//   window's size and drawn once;
// - repaint after a write: a new revision and new panel figures handed over,
//   every piece given them and the panel drawn once.
//
// The figures' own load is not in either (app_model_panel_figures_bench).
// Target: the first paint within an opening (100 ms), the repaint within one
// frame (16 ms).
//
// Measured (Release -O1, offscreen, shared machine under load; medians of 3):
//   BM_EveryPieceFirstPaint           40.5 ms  (37.0 ms of CPU) twelve pieces
//   BM_EveryPieceRepaintAfterWrite    11.2 ms  (9.9 ms of CPU)
// Both meet their targets.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/overview/panel_grid_layout.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

constexpr int kCommitments = 500;
constexpr int kScaleTenths = 12;
constexpr int kYears = 2;

std::vector<PanelPiece> everyOfferedPiece() {
  std::vector<PanelPiece> pieces;
  std::uint64_t next = 1;
  for (PanelPieceKind kind : panelPieceKindAllCases) {
    if (isHiddenOnOverview(kind)) continue;
    std::optional<PanelIndicator> indicator;
    if (kind == PanelPieceKind::indicator) indicator = PanelIndicator{};
    const bool wide = kind == PanelPieceKind::recentMovements ||
                      kind == PanelPieceKind::netWorthTrend || kind == PanelPieceKind::calendar;
    pieces.emplace_back(PanelLayout::fixedID(next++), kind, wide ? 2 : 1, 1, indicator);
  }
  PanelIndicator income;
  income.figure = PanelIndicator::Figure::income;
  income.period = PanelIndicator::Period::thisYear;
  income.comparison = PanelIndicator::Comparison::lastPeriod;
  pieces.emplace_back(PanelLayout::fixedID(next++), PanelPieceKind::indicator, 1, 1, income);
  return pieces;
}

struct Loaded {
  Loaded() : ledger(bench::buildLedger(kScaleTenths, kYears)) {
    bench::addCommitmentLoad(*ledger, kCommitments);
    store.reset(bench::openedStore(*ledger));
    pieces = everyOfferedPiece();
    figures = bench::settled(store->panelFigures(pieces));
  }

  std::unique_ptr<bench::Ledger> ledger;
  std::unique_ptr<CofferStore> store;
  std::vector<PanelPiece> pieces;
  OverviewPanelFigures figures;
};

Loaded& loaded() { return bench::screenFixture<Loaded>(); }

struct Panel {
  Panel(Loaded& model, Navigator& navigator) {
    auto* grid = new PanelGridLayout(16, 272, &widget);
    for (const PanelPiece& piece : model.pieces) {
      routed.push_back(new OverviewPiece(piece, *model.store, navigator, model.figures));
      grid->addPiece(routed.back(),
                     {static_cast<int>(piece.columns), static_cast<int>(piece.rows)});
    }
    widget.resize(1176, 1180);
  }

  QWidget widget;
  std::vector<OverviewPiece*> routed;
};

void BM_EveryPieceFirstPaint(benchmark::State& state) {
  Loaded& model = loaded();
  Navigator navigator;
  for (auto _ : state) {
    Panel panel(model, navigator);
    panel.widget.show();
    QCoreApplication::processEvents();
    panel.widget.repaint();
  }
  state.counters["pieces"] = static_cast<double>(model.pieces.size());
}
BENCHMARK(BM_EveryPieceFirstPaint)->Unit(benchmark::kMillisecond);

void BM_EveryPieceRepaintAfterWrite(benchmark::State& state) {
  Loaded& model = loaded();
  CofferStore& store = *model.store;
  Navigator navigator;
  Panel panel(model, navigator);
  panel.widget.show();
  QCoreApplication::processEvents();
  // Two loads' figures in turn: the write moved this month's spending.
  OverviewPanelFigures other = model.figures;
  if (other.details) other.details->flow.expense.minorUnits += 1'000;
  int round = 0;
  for (auto _ : state) {
    ++round;
    store.sessionArea().advanceRevision();
    for (OverviewPiece* piece : panel.routed) piece->setFigures(round % 2 ? other : model.figures);
    QCoreApplication::processEvents();
    panel.widget.repaint();
  }
  state.counters["pieces"] = static_cast<double>(model.pieces.size());
}
BENCHMARK(BM_EveryPieceRepaintAfterWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
