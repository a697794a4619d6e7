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
// The loaders add little to their reads: quantities are the one
// quantities read over every product line, product changes the grouped
// observations of every line, receipts two grouped counts of the movements
// and the adjustment read, the ledger facts the unlinked product lines
// (read whole, with their transactions' other lines) and the counts, and
// cash flow the report repository's period summary and month flows.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/receipt_ledger.h"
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
