// Receipt-line word search on the ten-year ledger grown by 200,000 receipt
// lines (bench/ledger_fixture.h, receiptLedger()), texts "ITEM 0" to
// "ITEM 4999", in an encrypted file that ran every migration. One read
// counts every matching line in the full-text index and returns the newest
// 50 of them.
//
//   BM_ReceiptLineHits/0   "item": every one of the 200,000 lines matches
//   BM_ReceiptLineHits/1   "item 1": 1, 10-19, 100-199, 1000-1999 (~44,000)
//   BM_ReceiptLineHits/2   "item 4242": 40 lines
//
// Measured (RelWithDebInfo, shared machine under load; 3 repetitions, median):
//   /0   1,233 ms   (198,076 matching outside the trash)
//   /1     308 ms   (43,980)
//   /2    13.5 ms   (40)
// The time grows with the matches, about 7 µs each: both the count and the
// newest-first hits join every matching line to its line row and its
// transaction (for the trash and the date), and the hits sort all of them
// by date before the limit applies.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/receipt_ledger.h"
#include "db/figures/sql_search_queries.h"

namespace {

using namespace coffer;

const std::vector<std::vector<std::string>> kTerms = {{"item"}, {"item 1"}, {"item", "4242"}};

void BM_ReceiptLineHits(benchmark::State& state) {
  auto& ledger = bench::receiptLedger();
  SqlSearchQueries queries(ledger.db());
  const auto& terms = kTerms[static_cast<std::size_t>(state.range(0))];
  std::int64_t total = 0;
  for (auto _ : state) {
    ReceiptLineHits found =
        queries.receiptLineHits(terms, std::nullopt, CalendarDate{2025, 6, 15}, 50);
    total = found.total;
    benchmark::DoNotOptimize(found);
  }
  state.counters["matching"] = static_cast<double>(total);
}
BENCHMARK(BM_ReceiptLineHits)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
