// The overview's panel model over the ten-year ledger (bench/ledger_fixture.h)
// with a stored layout of twelve pieces: reading it for a first paint (a
// new model, from the call to the layout shown), one change shown and
// written (from the edit to the model taking in the stored write), and the
// latest-transactions frame opened with eight rows as content (built, laid
// out and drawn at its 2 × 2 size).
//
// Targets: the layout ready for the overview's first paint well under
// 100 ms; a change shown at once (the write is behind it); the frame drawn
// under 16 ms.
//
// Measured (Release -O2, offscreen, shared machine; medians of 3):
//   BM_LoadForFirstPaint       0.18 ms   one read of the stored layout
//   BM_ChangeShownAndWritten   0.64 ms   the edit shown, then its write
//   BM_FrameOpen               2.7 ms    the frame with eight rows drawn
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/panel_model.h"
#include "app/overview/piece_card.h"
#include "app/overview/recent_movements_piece.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"
#include "db/repositories/sql_ledger_settings.h"

namespace {

using namespace coffer;

using bench::settled;

PanelLayout twelvePieces() {
  std::vector<PanelPiece> pieces;
  for (std::size_t i = 2; i < 12; ++i) {
    pieces.emplace_back(PanelLayout::fixedID(static_cast<std::int64_t>(i)),
                        panelPieceKindAllCases[i], i % 2 == 0 ? 2 : 1, i % 3 == 0 ? 2 : 1);
  }
  for (std::int64_t n = 20; n < 22; ++n) {
    pieces.emplace_back(PanelLayout::fixedID(n), PanelPieceKind::indicator, 1, 1, PanelIndicator{});
  }
  return PanelLayout(std::move(pieces));
}

// The app model's pool and environment over the ledger, its layout stored.
CofferStore& ledgerStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    bench::useProgramPageCache(ledger);
    auto* made = new CofferStore(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}),
                                 std::nullopt, nullptr);
    made->setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true, std::nullopt));
    SqlLedgerSettings(ledger.db())
        .savePanelLayout(twelvePieces(), PanelPlace::overview, timestampNow());
    return made;
  }();
  return *store;
}

void BM_LoadForFirstPaint(benchmark::State& state) {
  CofferStore& store = ledgerStore();
  for (auto _ : state) {
    PanelModel model(PanelPlace::overview, PanelLayout::standard(), store, nullptr);
    settled(model.load(store.environment()));
    if (model.layout().pieces().size() != 12) state.SkipWithError("layout not read");
  }
}
BENCHMARK(BM_LoadForFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ChangeShownAndWritten(benchmark::State& state) {
  CofferStore& store = ledgerStore();
  PanelModel model(PanelPlace::overview, PanelLayout::standard(), store, nullptr);
  settled(model.load(store.environment()));
  std::int64_t to = 0;
  for (auto _ : state) {
    to = (to + 5) % 12;
    model.edit(store.environment(), [to](PanelLayout& layout) {
      layout.move(layout.pieces().front().id, to == 0 ? 11 : to);
    });
    if (!settled(model.saving())) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_ChangeShownAndWritten)->Unit(benchmark::kMillisecond);

QWidget* eightRows() {
  auto* table = new QWidget;
  table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  QVBoxLayout* rows = PieceRow::stack();
  for (int i = 0; i < 8; ++i) {
    const QString name = QStringLiteral("Payee %1").arg(i);
    rows->addWidget(new PieceRow(new QLabel(name), name, [] {}));
  }
  table->setLayout(rows);
  return table;
}

void BM_FrameOpen(benchmark::State& state) {
  CofferStore& store = ledgerStore();
  Navigator navigator;
  for (auto _ : state) {
    RecentMovementsPiece piece(store, navigator, eightRows());
    piece.resize(492, 560);
    piece.show();
    QApplication::processEvents();
    piece.repaint();
  }
}
BENCHMARK(BM_FrameOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
