// The report sections: the money-flow diagram laid out and painted with
// eight nodes a side (the most the reports give) at the comfortable
// density's 260 points.
//
// The report's workbook for 12 months, 200 categories, 2,000 products and
// 8 payees, built from its figures and written as XLSX (the button's press,
// before the save panel opens).
//
// Targets: a frame of the diagram's draw-in (laid out and painted) well
// under 16 ms; the workbook built and written within 100 ms.
//
// Measured (Release -O1, offscreen, shared machine; medians of 3):
//   BM_SankeyLayout            3.6 us   15 nodes laid out
//   BM_SankeyPaint             3.6 ms   one reveal frame painted, 900 × 260
//   BM_ReportWorkbookBuildAndWrite  2.6 ms   six sheets, 434 kB of XLSX
//   BM_ReportWorkbookBuild     0.4 ms   the cells alone
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "app/reports/report_workbooks.h"
#include "app/reports/sankey_chart.h"
#include "bench/screen_bench_main.h"
#include "services/importexport/spreadsheet_writer.h"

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

ReportsWorkbookFigures largeFigures() {
  const auto eur = [](std::int64_t minor) { return Money(minor, CurrencyCode::eur()); };
  ReportsWorkbookFigures figures{.preset = DateRangePreset::last12Months,
                                 .range = {{2024, 1, 1}, {2024, 12, 31}}};
  figures.summary = PeriodSummary{.income = eur(4'800'000), .expense = eur(3'900'000), .days = 366};
  figures.previousSpending = eur(3'700'000);
  YearMonth month{2024, 1};
  for (int i = 0; i < 12; ++i, month = month.next()) {
    figures.flow.push_back({month, eur(400'000), eur(320'000 + i * 1'000)});
    figures.netWorth.push_back({month, eur(2'000'000 + i * 50'000), {}});
  }
  for (int i = 0; i < 200; ++i) {
    const Uuid id = Uuid::random();
    figures.spending.push_back({id, "Category " + std::to_string(i), i, eur(20'000 - i * 50)});
    figures.categoryNames.emplace(id, "Category " + std::to_string(i));
  }
  for (int i = 0; i < 8; ++i) {
    figures.merchants.push_back({Uuid::random(), "Payee " + std::to_string(i), eur(50'000), 40});
  }
  for (int i = 0; i < 2'000; ++i) {
    std::vector<Sighting> sightings;
    for (int k = 0; k < 6; ++k) {
      sightings.push_back({eur(150 + k * 10 + i % 7), CalendarDate{2024, 1 + k * 2, 1 + i % 28}});
    }
    Statistics statistics(std::span<const Sighting>(sightings), CurrencyCode::eur());
    GroupedRow row{.key = {.id = std::to_string(i), .label = "Product " + std::to_string(i)},
                   .total = statistics.total(),
                   .statistics = statistics};
    figures.products.push_back({Product{.name = "Product " + std::to_string(i)}, std::move(row)});
  }
  return figures;
}

void BM_ReportWorkbookBuildAndWrite(benchmark::State& state) {
  const ReportsWorkbookFigures figures = largeFigures();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string data = SpreadsheetWriter::data(reportsWorkbook(figures));
    bytes = data.size();
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReportWorkbookBuildAndWrite)->Unit(benchmark::kMillisecond);

void BM_ReportWorkbookBuild(benchmark::State& state) {
  const ReportsWorkbookFigures figures = largeFigures();
  for (auto _ : state) {
    Spreadsheet book = reportsWorkbook(figures);
    benchmark::DoNotOptimize(book);
  }
}
BENCHMARK(BM_ReportWorkbookBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
