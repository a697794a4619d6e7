// Rows of a long receipt page: 300 recognised lines (article names on a
// slanted photo, prices with tax classes in a column, quantity details,
// notes right of the column, loose figures) made into rows, with the
// header and subtotal queries over the rows. Plain values, no ledger.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/receipts/receipt_rows.h"

namespace {

using namespace coffer;

std::string cents(std::int64_t minor) {
  std::string decimals = std::to_string(minor % 100);
  if (decimals.size() < 2) decimals.insert(0, "0");
  return std::to_string(minor / 100) + "," + decimals;
}

// 300 lines: a shop header, an item-table header and 100 articles, each a
// name and a price; one in three has a detail line, one in five a tax note
// right of the column; a subtotal and a total close the page.
std::vector<RecognizedTextLine> page() {
  std::mt19937_64 random(2025);
  std::uniform_int_distribution<std::int64_t> price(49, 2999);
  std::uniform_int_distribution<std::int64_t> jitter(-2, 2);
  std::vector<RecognizedTextLine> lines;
  std::int64_t y = 20;
  const auto slanted = [&](std::string text, std::int64_t left, std::int64_t width) {
    // Rises 6 over 300: a slope of -20.
    const std::int64_t rise = width * 20 / 1000;
    lines.push_back(RecognizedTextLine::withQuad(
        std::move(text),
        {{left, y + rise}, {left + width, y}, {left + width, y + 7}, {left, y + 7 + rise}}));
  };
  const auto atColumn = [&](std::string text, std::int64_t top) {
    lines.push_back(RecognizedTextLine::withBox(std::move(text), {830, top, 70, 7}));
  };
  slanted("SUPERMARKT AM MARKT", 250, 500);
  y += 9;
  slanted("TOTAL DE LA COMPRA ANTERIOR 12,50", 100, 400);
  y += 9;
  slanted("QTY DESCRIPTION", 60, 300);
  y += 9;
  std::int64_t sum = 0;
  int articles = 0;
  while (lines.size() < 296) {
    const std::int64_t amount = price(random);
    sum += amount;
    ++articles;
    slanted("ARTICLE " + std::to_string(articles), 60, 300);
    // The column's price, 16 higher along the slant, with a tax class.
    atColumn(cents(amount) + (articles % 2 ? " A" : " B"), y - 16 + jitter(random));
    if (articles % 5 == 0) lines.push_back(RecognizedTextLine::withBox("*", {905, y - 14, 10, 7}));
    y += 9;
    if (articles % 3 == 0 && lines.size() < 296) {
      lines.push_back(RecognizedTextLine::withBox("2 X " + cents(amount / 2), {80, y, 160, 6}));
      if (articles % 6 == 0)
        lines.push_back(RecognizedTextLine::withBox(cents(amount / 2), {400, y, 50, 6}));
      y += 8;
    }
  }
  slanted("SUBTOTAL", 60, 200);
  atColumn(cents(sum), y - 16);
  y += 9;
  slanted("TOTAL", 60, 200);
  atColumn(cents(sum), y - 16);
  return lines;
}

void BM_RowsOf300LinePage(benchmark::State& state) {
  const std::vector<RecognizedTextLine> lines = page();
  for (auto _ : state) benchmark::DoNotOptimize(ReceiptRows::build(lines, CurrencyCode::eur()));
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["rows"] =
      static_cast<double>(ReceiptRows::build(lines, CurrencyCode::eur()).size());
}
BENCHMARK(BM_RowsOf300LinePage)->Unit(benchmark::kMillisecond);

void BM_HeaderAndSubtotalOf300LinePage(benchmark::State& state) {
  const auto rows = ReceiptRows::build(page(), CurrencyCode::eur());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReceiptRows::itemHeaderPosition(rows, CurrencyCode::eur()));
    benchmark::DoNotOptimize(ReceiptRows::subtotalPosition(rows, CurrencyCode::eur()));
  }
}
BENCHMARK(BM_HeaderAndSubtotalOf300LinePage)->Unit(benchmark::kMillisecond);

}  // namespace
