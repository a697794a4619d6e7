// The overview grid's layout pass with the most pieces a panel holds (12,
// mixed 1 × 1, 2 × 1, 1 × 2 and 2 × 2): the packing alone, the measure
// (height for width) and a placing of the twelve cards, at a 4-column and a
// 2-column width. The grid keeps nothing between passes, so each is the
// full work of one frame's layout.
//
// Target: a layout pass under 16 ms.
//
// Measured (Release, shared machine; medians of 3):
//                         1000 pt     500 pt
//   BM_Pack               1.5 us      1.4 us
//   BM_LayoutPass          20 us       22 us    (measure and place, 12 cards)
#include <benchmark/benchmark.h>

#include <QLabel>
#include <QWidget>
#include <vector>

#include "app/overview/panel_grid_layout.h"
#include "app/overview/piece_card.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

const std::vector<PanelSize>& twelveSizes() {
  static const std::vector<PanelSize> sizes = {{2, 1}, {1, 1}, {1, 2}, {2, 2}, {1, 1}, {1, 1},
                                               {1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 1}, {2, 1}};
  return sizes;
}

void BM_Pack(benchmark::State& state) {
  const double width = static_cast<double>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(PanelGridLayout::pack(twelveSizes(), width));
  }
}
BENCHMARK(BM_Pack)->ArgName("width")->Arg(1000)->Arg(500)->Unit(benchmark::kMicrosecond);

// Twelve titled cards on the grid, measured and placed once per iteration.
void BM_LayoutPass(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  QWidget panel;
  auto* grid = new PanelGridLayout(16, 272, &panel);
  for (const PanelSize& size : twelveSizes()) {
    auto* card =
        new PieceCard({.title = QStringLiteral("Piece"), .link = "Overview", .open = [] {}});
    card->setBody(new QLabel(QStringLiteral("content")));
    grid->addPiece(card, size);
  }
  bool flip = false;
  for (auto _ : state) {
    // A width that changes each time, so no child keeps its geometry.
    const int at = width + (flip ? 1 : 0);
    flip = !flip;
    const int height = grid->heightForWidth(at);
    grid->setGeometry(QRect(0, 0, at, height));
    benchmark::DoNotOptimize(height);
  }
}
BENCHMARK(BM_LayoutPass)->ArgName("width")->Arg(1000)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
