// The assistant's fact loaders over receipts, prices and money in and out,
// on the ten-year ledger grown by 2,000 products and 200,000 receipt lines
// (bench/receipt_ledger.h), in EUR. The receipt lines sit on the ledger's
// first 50,000 category entries, so they fall in its first years; "Year"
// questions ask about 2016, "AllTime" ones about everything.
//
// Measured (Release, 8 cores shared with other builds at load average 21
// to 22, one run each, so figures are rough and likely inflated):
//   BM_PriceFacts (all time)            2.3 ms
//   BM_QuantityFacts  2016 / all time   159 ms / 1.24 s
//   BM_ProductChangesFacts  2016 / all  477 ms / 2.85 s
//   BM_BasketFacts  2016 / all time     17 ms / 20 ms
//   BM_ReceiptsFacts  2016 / all time   390 ms / 2.09 s
//   BM_LedgerFacts                      943 ms
//   BM_FlowFacts  2016 / all time       809 ms / 1.34 s
// The reads alone (BM_Read*, same conditions, one cold run each) take
// about what the loaders take: the quantities read 1.2 to 1.6 s against the
// loader's 0.7 to 1.2 s over all time; the product observations 3.4 s
// against 2.8 to 4.1 s; the unlinked product lines (read whole, with the
// other lines of their transactions) 0.54 s and the ledger counts 0.8 to
// 1.5 s cold; the month flows of 12 months 0.9 s against a period summary
// of 67 ms, so the monthly breakdown is most of BM_FlowFacts. Receipts
// facts are two grouped counts of the movements and the adjustment read.
//
// After the lighter reads (product spans, universe counts, an unordered
// quantities read, a count of unlinked lines, the first movement date and
// short month flows by date), CPU time of one run each, RelWithDebInfo at
// load average 23 to 25, so rough:
//   BM_QuantityFacts  2016 / all time       331 ms / 592 ms
//   BM_ProductChangesFacts  2016 / all      179 ms / 440 ms
//   BM_ReceiptsFacts  2016 / all time       175 ms / 381 ms
//   BM_LedgerFacts                          240 ms
//   BM_FlowFacts  2016 / all time           119 ms / 1.04 s
//   BM_ReadProductSpans 647 ms (observations 3.4 s), BM_ReadMovementCount
//   629 ms, BM_ReadUnlinkedLineCount 65 ms (whole lines 0.6 s),
//   BM_ReadMonthFlows 274 ms, BM_ReadLedgerCounts 780 ms.
// Flow facts over all time are the period summary over ten years, which
// reads every categorised entry through the transaction index.
//
// With long period summaries and the plain movement count read as the live
// transactions beside their entries in id order (Release, load average
// about 16, median of three, CPU): BM_FlowFacts all time 857 -> 284 ms,
// BM_ReadMovementCount 294 -> 171 ms, BM_ReceiptsFacts all time
// 541 -> 303 ms. With the plain line reads too (the line table read once,
// each line's day found by its row) and the receipts' two counts in one
// pass, at load average 7 to 8: all time / 2016, CPU
//   BM_QuantityFacts        290 / 187 ms (all time 516 before)
//   BM_ProductChangesFacts  368 / 211 ms (all time 564 before)
//   BM_ReceiptsFacts        402 / 207 ms (all time 541 before)
//   BM_FlowFacts            259 / 142 ms (all time 857 before)
//   BM_LedgerFacts          189 ms
// Any read of every transaction and entry costs about 150 ms here (two
// covering-index passes, each page decrypted once); the line reads add a
// pass over the line table.
//
// With each line's day found by its transaction id among the live
// transactions read once in id order (in place of the line index walked
// beside them), lines grouped by product number, the period summary and
// movement counts keyed by numbers, the plain adjustments read from the
// line table, and a long period's summary and its month flows in one walk:
// Release, CPU, all time, median over 5 to 7 processes (each a median of
// three) at load average 2.5 to 11, before -> after. One process's figures
// differ from the next one's by up to a quarter on the shared machine, so
// these are rough:
//   BM_QuantityFacts        298 -> 238 ms (after: 213 to 267)
//   BM_ProductChangesFacts  298 -> 309 ms (after: 252 to 343; no change shown)
//   BM_ReceiptsFacts        328 -> 307 ms (after: 240 to 357)
//   BM_FlowFacts            260 -> 206 ms (after: 177 to 219)
//   BM_LedgerFacts          186 -> 171 ms (after: 154 to 191)
// The reads alone, in one process: the live transactions' days by id
// 22 ms against 75 ms for the line index walked beside them; the walk of
// every categorised entry beside the live transactions about 95 ms (63 ms
// of it the engine stepping the two indexes); the line table's product
// lines about 80 to 107 ms, most of it the engine copying each row's texts.
//
// With a long period's summary and its months read from the kept category
// sums (budgetCategoryTotal) instead of every entry, and the adjustment
// lines read through an index of their own: Release, CPU, all time, median
// of three, old and new heads run back to back twice at load average 6 to
// 10:
//   BM_FlowFacts            223 / 214 -> 78 / 81 ms (pages 9,400 -> 1,900)
//   BM_ReceiptsFacts        342 / 322 -> 300 / 310 ms (pages 25,900 -> 14,700)
//   BM_QuantityFacts        239 / 271 -> 244 / 262 ms (not worked on)
//   BM_ProductChangesFacts  305 / 318 -> 309 / 316 ms (not worked on)
//   BM_LedgerFacts          183 / 182 -> 183 / 192 ms (not worked on)
// Warm runs read no page twice: each loader touches at most 26,000 pages,
// within the reader's 128 MB cache. What is left: a plain scan of the line
// table's product lines takes about 120 ms, the live transactions' days
// 30 ms; the receipts' movement counts walk every categorised entry beside
// the live transactions and the line index (about 200 ms).
//
// With the all-time quantities and product spans read from the kept groups
// of product lines (productLineTotal, a row per product, currency and
// measured unit) instead of the line table and the live transactions'
// days: Release, CPU, median of three, old and new heads back to back at
// load average 9 while tests ran beside them:
//   BM_QuantityFacts        all time 251 -> 6 ms; 2016 151 / 157 ms
//   BM_ProductChangesFacts  all time 238 -> 13 ms; 2016 179 / 158 ms
//   BM_ReceiptsFacts        all time 274 / 258 ms (not worked on)
//   BM_LedgerFacts          156 / 143 ms (not worked on)
// Questions over a period still read the lines. The receipts' movement
// counts are unchanged (BM_ReceiptsFacts about 300 ms).
// Then the count of product lines without a product read from the kept
// counts of those lines (one a currency) instead of every line beside the
// live transactions; main's binary and the new one back to back, Release,
// wall, load about 10, one run each, so rough:
//   BM_ReadUnlinkedLineCount  60.7 -> 0.011 ms
//   BM_LedgerFacts            1413 (CPU 624, one iteration) -> 134 ms
//   BM_QuantityFacts          all time 275 -> 7.5 ms
//   BM_ProductChangesFacts    all time 375 -> 12.9 ms
// With the movement counts read from the kept movements (payeeMovement) in
// day order, and the transactions with lines found in one read of the line
// index, in place of the walk of every categorised entry beside the live
// transactions and the line index: Release, CPU, median of three, old and
// new binaries run back to back twice at load average 12 to 14, so rough:
//   BM_ReceiptsFacts  all time  288 / 381 -> 158 / 218 ms
//   BM_ReceiptsFacts  2016      180 / 259 -> 146 / 115 ms
//   BM_ReadMovementCount        167 / 141 ->  83 /  84 ms
// The other loaders read nothing changed; their figures spread as widely
// from one run to the next. What the receipts spend now: the kept
// movements 33 to 45 ms, the line index's transaction ids 20 to 25 ms, the
// two counts converted about 20 ms, the adjustments 60 to 90 ms (24 to
// 40 ms of it the live transactions' days).
//
// With the uncategorised transactions kept by triggers
// (uncategorizedTransaction) and counted in place of each live
// transaction's entries looked up, the adjustment lines read beside their
// transactions' days through the lines' own index (BM_ReadAdjustments) in
// place of every live transaction's day, one load of the rates for both
// movement counts, and the set of transactions with lines reading a text
// only when hashes agree: Release, CPU, median of three, old and new
// binaries run back to back three times at load average 8 to 10, so rough:
//   BM_LedgerFacts              174 / 188 / 151 ->  88 /  77 /  89 ms
//   BM_ReadLedgerCounts         108 / 116 / 102 ->  10 /   7 / 8.4 ms
//   BM_ReadAdjustments all time  68 /  64       ->  25 /  49 ms
//   BM_ReceiptsFacts  all time  229 / 224 / 144 -> 233 / 187 / 207 ms
// The receipts' figures spread more from one run to the next than they
// moved. What the ledger facts spend now is mostly the count of unlinked
// product lines (about 60 ms); the receipts spend it on the kept movements
// read (about a fifth), the line index's transaction ids (a tenth), the
// counts gathered and converted, then the adjustments.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/receipt_ledger.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_product_linking.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/basket_facts.h"
#include "services/assistant/flow_facts.h"
#include "services/assistant/ledger_facts.h"
#include "services/assistant/price_facts.h"
#include "services/assistant/product_changes_facts.h"
#include "services/assistant/quantity_facts.h"
#include "services/assistant/receipts_facts.h"

namespace {

using namespace coffer;

constexpr bool kYear = false;
constexpr bool kAllTime = true;

AssistantPlan plan(bool allTime, StatisticsUniverse universe = StatisticsUniverse::lines) {
  TransactionFilter filter;
  if (!allTime) filter = TransactionFilter::fromThrough({2016, 1, 1}, {2016, 12, 31});
  return AssistantPlan{.query = GroupedQuery{universe,
                                             filter,
                                             GroupDimension::none,
                                             GroupStatistic::total,
                                             CurrencyCode::eur(),
                                             {2024, 12, 31}},
                       .top = 10};
}

// The identifiers of the first rows of a question over the ledger.
std::vector<Uuid> ids(const char* sql) {
  return bench::receiptLedger().db().writer().read([&](Connection& db) {
    std::vector<Uuid> found;
    Statement rows = db.prepare(sql);
    while (rows.step()) found.push_back(*Uuid::parse(rows.text(0)));
    return found;
  });
}

// The product with the most lines, and the two payees with the most lines.
const Uuid& busiestProduct() {
  static const Uuid product =
      ids("SELECT productId FROM receiptLineItem WHERE productId IS NOT NULL "
          "GROUP BY productId ORDER BY COUNT(*) DESC, productId LIMIT 1")[0];
  return product;
}
const std::vector<Uuid>& busiestShops() {
  static const std::vector<Uuid> shops = ids(
      "SELECT t.payeeId FROM receiptLineItem l JOIN ledgerTransaction t ON t.id = l.transactionId "
      "WHERE t.payeeId IS NOT NULL GROUP BY t.payeeId ORDER BY COUNT(*) DESC, t.payeeId LIMIT 2");
  return shops;
}

template <class Load>
void run(benchmark::State& state, Load load) {
  const AssistantAnswerer answerer(bench::receiptLedger().db());
  for (auto _ : state) {
    AssistantAnswer answer = load(answerer);
    benchmark::DoNotOptimize(&answer);
  }
}

void BM_PriceFacts(benchmark::State& state) {
  const Uuid product = busiestProduct();
  run(state,
      [&](const AssistantAnswerer& a) { return priceFacts(a, plan(kAllTime), product, {}); });
}
void BM_QuantityFacts(benchmark::State& state, bool allTime) {
  run(state, [&](const AssistantAnswerer& a) { return quantityFacts(a, plan(allTime), true); });
}
void BM_ProductChangesFacts(benchmark::State& state, bool allTime) {
  run(state,
      [&](const AssistantAnswerer& a) { return productChangesFacts(a, plan(allTime), true); });
}
void BM_BasketFacts(benchmark::State& state, bool allTime) {
  const std::vector<Uuid> shops = busiestShops();
  run(state, [&](const AssistantAnswerer& a) {
    return basketFacts(a, plan(allTime), shops[0], shops[1]);
  });
}
void BM_ReceiptsFacts(benchmark::State& state, bool allTime) {
  run(state, [&](const AssistantAnswerer& a) {
    return receiptsFacts(a, plan(allTime, StatisticsUniverse::movements));
  });
}
void BM_LedgerFacts(benchmark::State& state) {
  run(state, [&](const AssistantAnswerer& a) {
    return ledgerFacts(a, plan(kAllTime, StatisticsUniverse::movements), CurrencyCode("USD"));
  });
}
void BM_FlowFacts(benchmark::State& state, bool allTime) {
  std::vector<YearMonth> months;
  for (int m = 1; m <= 12; ++m) months.push_back(YearMonth{2016, m});
  run(state, [&](const AssistantAnswerer& a) {
    return flowFacts(a, plan(allTime, StatisticsUniverse::movements), months);
  });
}

// The reads alone, to show where the loaders' time goes.
void BM_ReadQuantities(benchmark::State& state) {
  SqlAssistantQueries queries(bench::receiptLedger().db());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        queries.quantities({}, {2024, 12, 31}, CurrencyCode::eur()).value.data());
  }
}
void BM_ReadProductObservations(benchmark::State& state) {
  SqlGroupingRepository grouping(bench::receiptLedger().db());
  GroupedQuery query = plan(kAllTime).query;
  query.dimension = GroupDimension::product;
  query.statistic = GroupStatistic::median;
  for (auto _ : state) benchmark::DoNotOptimize(grouping.observations(query).value.data());
}
void BM_ReadUnlinkedLines(benchmark::State& state) {
  SqlProductLinking linking(bench::receiptLedger().db());
  for (auto _ : state) benchmark::DoNotOptimize(linking.unlinkedProductLines().data());
}
void BM_ReadProductSpans(benchmark::State& state) {
  SqlGroupingRepository grouping(bench::receiptLedger().db());
  GroupedQuery query = plan(kAllTime).query;
  query.dimension = GroupDimension::product;
  query.statistic = GroupStatistic::median;
  for (auto _ : state) benchmark::DoNotOptimize(grouping.observationSpans(query).value.data());
}
void BM_ReadMovementCount(benchmark::State& state) {
  SqlGroupingRepository grouping(bench::receiptLedger().db());
  const GroupedQuery query = plan(kAllTime, StatisticsUniverse::movements).query;
  for (auto _ : state) benchmark::DoNotOptimize(grouping.count(query));
}
void BM_ReadAdjustments(benchmark::State& state, bool allTime) {
  SqlAssistantQueries queries(bench::receiptLedger().db());
  const GroupedQuery query = plan(allTime, StatisticsUniverse::movements).query;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        queries.adjustments(query.filter, query.today, query.currency).value.data());
  }
}
void BM_ReadUnlinkedLineCount(benchmark::State& state) {
  SqlProductLinking linking(bench::receiptLedger().db());
  for (auto _ : state) benchmark::DoNotOptimize(linking.unlinkedProductLineCount());
}
void BM_ReadLedgerCounts(benchmark::State& state) {
  SqlAssistantQueries queries(bench::receiptLedger().db());
  for (auto _ : state) benchmark::DoNotOptimize(queries.ledgerCounts().movements);
}
void BM_ReadPeriodSummary(benchmark::State& state) {
  SqlReportRepository reports(bench::receiptLedger().db());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        reports.periodSummary({2016, 1, 1}, {2016, 12, 31}, CurrencyCode::eur()).value.days);
  }
}
void BM_ReadMonthFlows(benchmark::State& state) {
  SqlReportRepository reports(bench::receiptLedger().db());
  std::vector<YearMonth> months;
  for (int m = 1; m <= 12; ++m) months.push_back(YearMonth{2016, m});
  for (auto _ : state) {
    benchmark::DoNotOptimize(reports.monthFlows(months, CurrencyCode::eur()).value.data());
  }
}

BENCHMARK(BM_ReadQuantities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProductObservations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProductSpans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMovementCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUnlinkedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUnlinkedLineCount)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAdjustments, Year, kYear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAdjustments, AllTime, kAllTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLedgerCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPeriodSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMonthFlows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceFacts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuantityFacts, AllTime, kAllTime)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuantityFacts, Year, kYear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProductChangesFacts, Year, kYear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProductChangesFacts, AllTime, kAllTime)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BasketFacts, Year, kYear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BasketFacts, AllTime, kAllTime)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceiptsFacts, Year, kYear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceiptsFacts, AllTime, kAllTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerFacts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlowFacts, Year, kYear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlowFacts, AllTime, kAllTime)->Unit(benchmark::kMillisecond);

}  // namespace
