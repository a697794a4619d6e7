// The overview's pieces redrawn after a write, over the generated ledger
// grown to 5,000 transactions a month (120,000 over its last two years) with
// 500 commitments (bench/ledger_fixture.h), through the loaded app model:
//
// - the month's commitments piece after a write to a commitment: its
//   charges worked out afresh from the commitments calendar's occurrences,
//   the rows built and the card drawn;
// - the same after a write elsewhere (a transaction): the commitments are as
//   they were, so the month's occurrences are the ones kept;
// - the panel of the four pieces (the month's commitments, the largest
//   accounts, what is left this month and the days until pay day) after a
//   write: a new revision and new panel figures handed over, every piece
//   rebuilt and the panel drawn once. The figures' own load is not in it.
//
// Target: each within one frame (16 ms).
//
// Measured (Release -O1, offscreen, shared machine under load; medians of 3):
//   BM_ChargesAfterCommitmentWrite   9.6 ms  500 commitments, 3,037 charges
//   BM_ChargesAfterOtherWrite        2.9 ms  rows kept: the card drawn again
//   BM_ChargesFromKeptOccurrences    1.1 ms  the month's charges alone
//   BM_ChargesPieceDrawnOnly         2.9 ms  the card drawn, nothing changed
//   BM_PanelAfterWrite              28.6 ms  (20.6 ms of CPU) four pieces
// The panel misses the frame: a renamed commitment works the month's
// occurrences out afresh (about 5 ms over 500 commitments, a sixth of them
// daily), every piece given new figures is built again, and the four cards
// are drawn at once at 1176 x 560.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/charges_piece.h"
#include "app/overview/overview_piece.h"
#include "app/overview/panel_grid_layout.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

constexpr int kCommitments = 500;
// 5,000 transactions a month: twelve tenths of the shape over two years.
constexpr int kScaleTenths = 12;
constexpr int kYears = 2;

struct Loaded {
  Loaded() : ledger(bench::buildLedger(kScaleTenths, kYears)) {
    bench::addCommitmentLoad(*ledger, kCommitments);
    store.reset(bench::openedStore(*ledger));
    pieces = {PanelPiece(PanelLayout::fixedID(1), PanelPieceKind::charges, 1, 2),
              PanelPiece(PanelLayout::fixedID(2), PanelPieceKind::accounts, 1, 1),
              PanelPiece(PanelLayout::fixedID(3), PanelPieceKind::leftThisMonth, 2, 1),
              PanelPiece(PanelLayout::fixedID(4), PanelPieceKind::untilPayday, 1, 1)};
    figures = bench::settled(store->panelFigures(pieces));
  }

  std::unique_ptr<bench::Ledger> ledger;
  std::unique_ptr<CofferStore> store;
  std::vector<PanelPiece> pieces;
  OverviewPanelFigures figures;
};

Loaded& loaded() { return bench::screenFixture<Loaded>(); }

// The app model's commitments with the first one renamed, as a reload after
// a write to it gives them.
std::vector<ScheduledTransaction> written(const std::vector<ScheduledTransaction>& schedules,
                                          int round) {
  std::vector<ScheduledTransaction> changed = schedules;
  changed.front().name = "Commitment written " + std::to_string(round);
  return changed;
}

void BM_ChargesAfterCommitmentWrite(benchmark::State& state) {
  Loaded& model = loaded();
  CofferStore& store = *model.store;
  const std::vector<ScheduledTransaction> stored = store.schedules();
  Navigator navigator;
  ChargesPiece piece(store, navigator);
  piece.resize(272, 560);
  piece.show();
  QCoreApplication::processEvents();
  int round = 0;
  for (auto _ : state) {
    store.commitmentsArea().setSchedules(written(stored, ++round));
    store.sessionArea().advanceRevision();
    QCoreApplication::processEvents();
    piece.repaint();
  }
  store.commitmentsArea().setSchedules(stored);
  state.counters["commitments"] = static_cast<double>(stored.size());
  state.counters["charges"] = static_cast<double>(piece.allCharges().size());
}
BENCHMARK(BM_ChargesAfterCommitmentWrite)->Unit(benchmark::kMillisecond);

void BM_ChargesAfterOtherWrite(benchmark::State& state) {
  Loaded& model = loaded();
  CofferStore& store = *model.store;
  Navigator navigator;
  ChargesPiece piece(store, navigator);
  piece.resize(272, 560);
  piece.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    store.sessionArea().advanceRevision();
    QCoreApplication::processEvents();
    piece.repaint();
  }
  state.counters["charges"] = static_cast<double>(piece.allCharges().size());
}
BENCHMARK(BM_ChargesAfterOtherWrite)->Unit(benchmark::kMillisecond);

// Where the time of a write elsewhere goes: the month's charges from the
// kept occurrences, and the card drawn without any change.
void BM_ChargesFromKeptOccurrences(benchmark::State& state) {
  CofferStore& store = *loaded().store;
  (void)ChargesPiece::charges(store);
  for (auto _ : state) benchmark::DoNotOptimize(ChargesPiece::charges(store).size());
}
BENCHMARK(BM_ChargesFromKeptOccurrences)->Unit(benchmark::kMillisecond);

void BM_ChargesPieceDrawnOnly(benchmark::State& state) {
  CofferStore& store = *loaded().store;
  Navigator navigator;
  ChargesPiece piece(store, navigator);
  piece.resize(272, 560);
  piece.show();
  QCoreApplication::processEvents();
  for (auto _ : state) piece.repaint();
}
BENCHMARK(BM_ChargesPieceDrawnOnly)->Unit(benchmark::kMillisecond);

void BM_PanelAfterWrite(benchmark::State& state) {
  Loaded& model = loaded();
  CofferStore& store = *model.store;
  const std::vector<ScheduledTransaction> stored = store.schedules();
  Navigator navigator;
  QWidget panel;
  auto* grid = new PanelGridLayout(16, 272, &panel);
  std::vector<OverviewPiece*> routed;
  for (const PanelPiece& piece : model.pieces) {
    routed.push_back(new OverviewPiece(piece, store, navigator, model.figures));
    grid->addPiece(routed.back(), {static_cast<int>(piece.columns), static_cast<int>(piece.rows)});
  }
  panel.resize(1176, 560);
  panel.show();
  QCoreApplication::processEvents();
  // Two loads' figures in turn: the write moved this month's spending.
  OverviewPanelFigures other = model.figures;
  if (other.details) other.details->flow.expense.minorUnits += 1'000;
  if (other.details) other.details->untilPayday.days += 1;
  int round = 0;
  for (auto _ : state) {
    ++round;
    store.commitmentsArea().setSchedules(written(stored, round));
    store.sessionArea().advanceRevision();
    for (OverviewPiece* piece : routed) piece->setFigures(round % 2 ? other : model.figures);
    QCoreApplication::processEvents();
    panel.repaint();
  }
  store.commitmentsArea().setSchedules(stored);
  state.counters["balances"] = static_cast<double>(store.balances().size());
}
BENCHMARK(BM_PanelAfterWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
