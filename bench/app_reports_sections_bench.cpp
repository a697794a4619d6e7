// The report sections: the money-flow diagram laid out and painted with
// eight nodes a side (the most the reports give) at the comfortable
// density's 260 points.
//
// Targets: a frame of the diagram's draw-in (laid out and painted) well
// under 16 ms.
//
// Measured (Release -O1, offscreen, shared machine; medians of 3):
//   BM_SankeyLayout            3.6 us   15 nodes laid out
//   BM_SankeyPaint             4.1 ms   one reveal frame painted, 900 × 260
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "app/reports/sankey_chart.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

SankeyFlow eightASide() {
  std::vector<CategorySpend> income;
  std::vector<CategorySpend> spending;
  for (int i = 0; i < 9; ++i) {
    income.push_back({Uuid::random(), "Income " + std::to_string(i), i,
                      Money(100'000 + i * 7'000, CurrencyCode::eur())});
    spending.push_back({Uuid::random(), "Spending " + std::to_string(i), i,
                        Money(90'000 + i * 11'000, CurrencyCode::eur())});
  }
  return *SankeyFlow::make(income, spending, CurrencyCode::eur());
}

void BM_SankeyLayout(benchmark::State& state) {
  const SankeyFlow flow = eightASide();
  for (auto _ : state) {
    SankeyLayout layout = SankeyLayout::of(flow, QSizeF(900, 260));
    benchmark::DoNotOptimize(layout);
  }
  state.counters["nodes"] = static_cast<double>(flow.sources.size() + flow.destinations.size());
}
BENCHMARK(BM_SankeyLayout)->Unit(benchmark::kMicrosecond);

void BM_SankeyPaint(benchmark::State& state) {
  SankeyChart chart(eightASide(), sankeyPaletteColor);
  chart.resize(900, 260);
  QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
  double draw = 0;
  for (auto _ : state) {
    draw = draw >= 1 ? 0.05 : draw + 0.05;
    chart.setDraw(draw);
    image.fill(Qt::transparent);
    chart.render(&image);
  }
}
BENCHMARK(BM_SankeyPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
