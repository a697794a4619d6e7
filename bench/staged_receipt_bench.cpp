// A long staged receipt: one paper of 8 pages of 200 recognised lines each
// (every line with its quad, confidence, three words and one alternative
// reading, some texts with "/"), written as the stored recognised text when
// the paper becomes a receipt; and the 200 staged lines of such a paper
// regrouped after an edit. Plain values, no ledger.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/receipts/staged_receipt.h"

namespace {

using namespace coffer;

constexpr int kPages = 8;
constexpr int kLinesPerPage = 200;

std::vector<RecognizedTextLine> recognizedPage(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::int64_t> confidence(400, 1000);
  std::vector<RecognizedTextLine> lines;
  lines.reserve(kLinesPerPage);
  for (int i = 0; i < kLinesPerPage; ++i) {
    const std::int64_t top = 5 * i;
    const std::string name = "ARTICULO " + std::to_string(i) + (i % 4 == 0 ? " 1/2 KG" : "");
    const std::string price = std::to_string(1 + i % 30) + "," + std::to_string(10 + i % 90);
    std::vector<RecognizedWord> words = {{"ARTICULO", {60, top, 120, 4}},
                                         {std::to_string(i), {190, top, 30, 4}},
                                         {price, {830, top, 70, 4}}};
    const TextQuad quad{{60, top}, {900, top + 1}, {900, top + 5}, {60, top + 4}};
    lines.push_back(RecognizedTextLine::withQuad(name + "  " + price, quad, confidence(random),
                                                 std::move(words), {name + " " + price}));
  }
  return lines;
}

StagedPaper longPaper() {
  StagedPaper paper;
  paper.id = Uuid::random();
  paper.printedMerchant = "SUPERMERCADO DEL MARKT";
  paper.statedTotal = Money(123456, CurrencyCode::eur());
  for (int page = 0; page < kPages; ++page)
    paper.recognizedPages.push_back(recognizedPage(static_cast<std::uint64_t>(page) + 1));
  return paper;
}

void BM_RecognizedPagesJSON(benchmark::State& state) {
  const StagedPaper paper = longPaper();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto text = ReceiptRecognition::encodePages(paper.recognizedPages);
    bytes = text ? text->size() : 0;
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_RecognizedPagesJSON)->Unit(benchmark::kMillisecond);

void BM_PaperReceipt(benchmark::State& state) {
  const StagedPaper paper = longPaper();
  const Uuid transactionID = Uuid::random();
  for (auto _ : state) benchmark::DoNotOptimize(paper.receipt(transactionID));
}
BENCHMARK(BM_PaperReceipt)->Unit(benchmark::kMillisecond);

// 200 staged lines, a third of them rows of an article charged before.
void BM_RegroupedLines(benchmark::State& state) {
  std::vector<StagedReceiptLine> lines;
  for (int i = 0; i < kLinesPerPage; ++i) {
    const int article = i % 3 == 2 ? i - 2 : i;
    StagedReceiptLine line;
    line.parts.push_back({Uuid::random(), "Artículo " + std::to_string(article), 1000, std::nullopt,
                          Money(100 + article, CurrencyCode::eur()), std::nullopt});
    lines.push_back(std::move(line));
  }
  for (auto _ : state) benchmark::DoNotOptimize(StagedReceiptLine::regrouped(lines));
}
BENCHMARK(BM_RegroupedLines)->Unit(benchmark::kMicrosecond);

}  // namespace
