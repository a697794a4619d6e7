// Proposals of long receipts: one page of 300 recognised lines (a shop
// header, a date, 100 articles with prices in a column, quantity details, a
// subtotal, a service charge and the total), and a receipt of three such
// pages proposed page by page and combined. Plain values, no ledger.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/receipts/receipt_scanner.h"

namespace {

using namespace coffer;

std::string cents(std::int64_t minor) {
  std::string decimals = std::to_string(minor % 100);
  if (decimals.size() < 2) decimals.insert(0, "0");
  return std::to_string(minor / 100) + "," + decimals;
}

// 300 lines of one page; `seed` varies the prices between pages.
std::vector<RecognizedTextLine> page(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::int64_t> price(49, 2999);
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 10;
  const auto text = [&](std::string line, std::int64_t left = 60, std::int64_t width = 300) {
    lines.push_back(RecognizedTextLine::withBox(std::move(line), {left, top, width, 2}));
  };
  const auto priced = [&](std::string name, std::int64_t amount) {
    text(std::move(name));
    lines.push_back(RecognizedTextLine::withBox(cents(amount) + " A", {830, top, 70, 2}, 990));
    top += 3;
  };
  text("SUPERMERCADO DEL MARKT", 250, 500);
  top += 3;
  text("C/ MAYOR 12, 28013 MADRID");
  top += 3;
  text("FECHA 12.03.2024 18:45");
  top += 3;
  std::int64_t sum = 0;
  int articles = 0;
  while (lines.size() < 292) {
    const std::int64_t amount = price(random);
    sum += amount;
    priced("ARTICULO " + std::to_string(++articles), amount);
    if (articles % 3 == 0 && lines.size() < 292) {
      text("2 X " + cents(amount / 2), 80, 160);
      top += 3;
    }
  }
  priced("SUBTOTAL", sum);
  const std::int64_t service = sum / 10;
  priced("SERVICIO 10%", service);
  priced("TOTAL", sum + service);
  text("GRACIAS POR SU VISITA", 250, 500);
  return lines;
}

void BM_ProposeA300LinePage(benchmark::State& state) {
  const std::vector<RecognizedTextLine> lines = page(2025);
  for (auto _ : state)
    benchmark::DoNotOptimize(ReceiptScanner::propose(lines, CurrencyCode::eur()));
  const ReceiptProposal proposal = ReceiptScanner::propose(lines, CurrencyCode::eur());
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["items"] = static_cast<double>(proposal.lines.size());
}
BENCHMARK(BM_ProposeA300LinePage)->Unit(benchmark::kMillisecond);

void BM_ProposeAndCombineThreePages(benchmark::State& state) {
  const std::vector<std::vector<RecognizedTextLine>> pages = {page(1), page(2), page(3)};
  for (auto _ : state) {
    std::vector<ReceiptProposal> proposals;
    for (const auto& lines : pages)
      proposals.push_back(ReceiptScanner::propose(lines, CurrencyCode::eur()));
    benchmark::DoNotOptimize(ReceiptScanner::combine(proposals));
  }
}
BENCHMARK(BM_ProposeAndCombineThreePages)->Unit(benchmark::kMillisecond);

}  // namespace
