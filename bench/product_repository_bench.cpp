// Product summaries on the ten-year ledger grown by 2,000 products and
// 200,000 receipt lines (bench/ledger_fixture.h, receiptLedger()), in an
// encrypted file that ran every migration: one read over every linked
// product line outside the trash (about 160,000), each product's count and
// latest line.
//
// Measured (Release, 8 cores, load average ~10; 8 repetitions):
//   BM_ProductSummaries   146 ms median (140 to 174 ms warm)
// The first read on a fresh reader connection takes about 700 ms: its page
// cache is empty and every page of the lines and the transaction index is
// decrypted once. Of a warm read, about 90 ms is the scan of the lines
// joined with their transactions and the rest decoding the rows and keeping
// each product's latest line. The same summary as a window query (COUNT(*)
// and ROW_NUMBER() over the product's lines) took 1.4 s as the planner ran
// it, through the product index with the lines read at random, and 0.6 to
// 0.8 s on a scan of the lines: the sort of every line by product, date,
// position and id, and the window steps, cost more than the whole pass.
#include <benchmark/benchmark.h>

#include "bench/ledger_fixture.h"
#include "bench/receipt_ledger.h"
#include "db/figures/sql_report_repository.h"

namespace {

using namespace coffer;

void BM_ProductSummaries(benchmark::State& state) {
  auto& ledger = bench::receiptLedger();
  SqlReportRepository reports(ledger.db());
  std::size_t products = 0;
  for (auto _ : state) {
    auto summaries = reports.productSummaries();
    products = summaries.size();
    benchmark::DoNotOptimize(summaries.data());
  }
  if (products != bench::ReceiptLineShape::products)
    state.SkipWithError("unexpected number of products");
}
BENCHMARK(BM_ProductSummaries)->Unit(benchmark::kMillisecond);

}  // namespace
