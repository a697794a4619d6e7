// The assistant's answers on the ten-year ledger of bench/ledger_fixture.h
// (100,000 transactions) grown by 200,000 receipt lines
// (bench/receipt_ledger.h), in EUR.
//
// BM_ChangesAboveUsual: what stands above its usual level this month, by
// category over the movements and by product over the receipt lines: one
// grouped run for the month so far and one for each of the six usual months.
// BM_ChangesAgainstLastMonth: the same groups against the month before (two
// runs). BM_PlacesReads: the reads behind a places answer. BM_PlanToAnswer: one answer per kind of
// plan a typical question gives, repeated, with the 95th percentile of the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/receipt_ledger.h"
#include "db/figures/sql_grouping_repository.h"
#include "services/assistant/assistant_answerer.h"

namespace {

using namespace coffer;
using D = GroupDimension;

constexpr CalendarDate kToday{2024, 12, 20};

AssistantPlan planOf(AssistantRequest request, DateWindow dates, D dimension, CalendarDate today,
                     StatisticsUniverse universe = StatisticsUniverse::movements) {
  AssistantPlan plan{.request = std::move(request),
                     .query = GroupedQuery{.universe = universe,
                                           .filter = {},
                                           .dimension = dimension,
                                           .statistic = GroupStatistic::total,
                                           .currency = CurrencyCode::eur(),
                                           .today = today},
                     .top = 10};
  plan.query.filter.dates = std::move(dates);
  return plan;
}

// The last day with a receipt line: the lines sit on the ledger's first entries.
CalendarDate lastLineDay(const bench::Ledger& ledger) {
  return ledger.db().writer().read([](Connection& db) {
    Statement last = db.prepare(
        "SELECT MAX(t.date) FROM receiptLineItem l JOIN ledgerTransaction t "
        "ON t.id = l.transactionId");
    last.step();
    return *CalendarDate::fromISOString(last.text(0));
  });
}

double p95(const std::vector<double>& v) {
  std::vector<double> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  const auto at =
      static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(sorted.size()))) - 1;
  return sorted[std::min(at, sorted.size() - 1)];
}

void run(benchmark::State& state, const AssistantAnswerer& answerer, const AssistantPlan& plan) {
  std::int64_t rows = 0;
  for (auto _ : state) {
    const AssistantAnswer answer = answerer.answer(plan);
    rows = answer.hiddenRows;
    benchmark::DoNotOptimize(rows);
  }
  state.counters["hiddenRows"] = static_cast<double>(rows);
}

void BM_ChangesAboveUsual(benchmark::State& state, bool byProduct) {
  auto& ledger = bench::receiptLedger();
  const CalendarDate today = byProduct ? lastLineDay(ledger) : kToday;
  const AssistantPlan plan =
      planOf(AssistantRequest::Changes{AssistantChangesKind::aboveUsual, std::nullopt, 6},
             DateWindow::between(CalendarDate{today.year, today.month, 1}, today),
             byProduct ? D::product : D::category, today,
             byProduct ? StatisticsUniverse::lines : StatisticsUniverse::movements);
  run(state, AssistantAnswerer(ledger.db()), plan);
}
BENCHMARK_CAPTURE(BM_ChangesAboveUsual, category, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChangesAboveUsual, product, true)->Unit(benchmark::kMillisecond);

void BM_ChangesAgainstLastMonth(benchmark::State& state, bool byProduct) {
  auto& ledger = bench::receiptLedger();
  const CalendarDate today = byProduct ? lastLineDay(ledger) : kToday;
  const AssistantPlan plan =
      planOf(AssistantRequest::Changes{AssistantChangesKind::up, DateWindow::lastMonth(), 0},
             DateWindow::thisMonth(), byProduct ? D::product : D::category, today,
             byProduct ? StatisticsUniverse::lines : StatisticsUniverse::movements);
  run(state, AssistantAnswerer(ledger.db()), plan);
}
BENCHMARK_CAPTURE(BM_ChangesAgainstLastMonth, category, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChangesAgainstLastMonth, product, true)->Unit(benchmark::kMillisecond);

// Where a places answer's time goes: the grouping repository's two reads of
// the whole history (the payees' observations and the universe's).
void BM_PlacesReads(benchmark::State& state) {
  SqlGroupingRepository grouping(bench::receiptLedger().db());
  GroupedQuery query =
      planOf(AssistantRequest::Places{true}, DateWindow::allTime(), D::payee, kToday).query;
  GroupedQuery whole = query;
  whole.dimension = D::none;
  for (auto _ : state) {
    benchmark::DoNotOptimize(grouping.observations(query).value.data());
    benchmark::DoNotOptimize(grouping.observations(whole).value.data());
  }
}
BENCHMARK(BM_PlacesReads)->Unit(benchmark::kMillisecond);

// What typical questions ask: spending by category this month, what went up
// against last month, per day, a typical month, new places this month, the
// largest movements this month.
void BM_PlanToAnswer(benchmark::State& state, int kind) {
  auto& ledger = bench::receiptLedger();
  std::vector<AssistantPlan> plans = {
      planOf(AssistantRequest::Statistics{}, DateWindow::thisMonth(), D::category, kToday),
      planOf(AssistantRequest::Changes{AssistantChangesKind::up, DateWindow::lastMonth(), 0},
             DateWindow::thisMonth(), D::category, kToday),
      planOf(AssistantRequest::PerDay{}, DateWindow::thisMonth(), D::none, kToday),
      planOf(AssistantRequest::TypicalMonth{6}, DateWindow::lastMonths(7), D::none, kToday),
      planOf(AssistantRequest::Places{true}, DateWindow::thisMonth(), D::payee, kToday),
      planOf(AssistantRequest::Movements{true}, DateWindow::thisMonth(), D::none, kToday),
  };
  run(state, AssistantAnswerer(ledger.db()), plans[static_cast<std::size_t>(kind)]);
}
#define PLAN_BENCH(name, kind)                   \
  BENCHMARK_CAPTURE(BM_PlanToAnswer, name, kind) \
      ->Unit(benchmark::kMillisecond)            \
      ->Iterations(1)                            \
      ->Repetitions(20)                          \
      ->ComputeStatistics("p95", p95)            \
      ->ReportAggregatesOnly(true)
PLAN_BENCH(statisticsByCategory, 0);
PLAN_BENCH(changesAgainstLastMonth, 1);
PLAN_BENCH(perDay, 2);
PLAN_BENCH(typicalMonth, 3);
PLAN_BENCH(newPlaces, 4);
PLAN_BENCH(largestMovements, 5);

}  // namespace
