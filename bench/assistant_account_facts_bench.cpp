// The assistant's balance, subscription and commitment answers on the
// ten-year ledger: balances over 60 accounts (bench/assistant_facts_ledger.h),
// and the 730-day detection of recurring payments over the ledger grown to
// 30 outflows a day with 200 regular payees (bench/alert_ledger.h).
//
// Measured (Release, 8 shared cores, load average about 21; one run, rough):
//   BM_BalancesFacts/0        77 ms  (58 unarchived accounts listed)
//   BM_BalancesFacts/1       558 ms  (+ one balance read per account on the
//                                     day, and the net worth of a month)
//   BM_SubscriptionsFacts    363 ms  (200 rows; the 730-day outflow read)
//   BM_CommitmentsFacts      554 ms  (200 items; the same read, then the rest)
//
// Since the balances on the day come from one read for every account, a late
// net worth month is summed from the later side of the ledger, and each
// answer converts from one loaded rate table (RelWithDebInfo, CPU time, load
// average 8 to 25; rough): BM_BalancesFacts/0 76 -> 25 ms, /1 443 -> 102 ms
// (the rest: the net worth month's whole-account sums and the day's later
// transactions, one table seek each for its state), BM_CommitmentsFacts
// 290 -> 213 ms (nearly all of it the 730-day outflow read).
//
// The rest of the family (Release, CPU time, load average 10 to 15; rough):
// BM_BudgetFacts 581 ms and BM_AlertsFacts 1.1 s (both the budget engine's
// month, ten years of carry-over; the alerts also the outflow read),
// BM_SearchFacts 1.6 ms (a payee's name) and 1.4 ms (a hostile text),
// BM_WhenFacts 6.6 ms (last) and 6.4 ms (first), BM_UsualFacts about 150 ms
// (the outflow read).
//
// BM_SearchFacts, load average about 7: 1.25 -> 0.69 ms (a payee's name)
// and 1.00 -> 0.64 ms (a hostile text) with the count through the indexes
// and the payees' names from the catalogue; 0.32 ms with the catalogue kept
// (payee_kept).
//
// With the budget month's history read in one pass (Release, CPU time, load
// average 10 to 13; median of 3, rough): BM_BudgetFacts 903 -> 256 ms,
// BM_AlertsFacts 1,426 -> 487 ms.
//
// With the outflows with a payee kept by day by the schema's triggers
// (Release, CPU time, load average 6 to 12; median of 3, rough):
// BM_SubscriptionsFacts 156 -> 30 ms, BM_CommitmentsFacts 166 -> 30 ms,
// BM_UsualFacts 157 -> 27 ms, BM_AlertsFacts 443 -> 321 ms.
//
// With the budget month's foreign accounts read from kept day sums and its
// rates loaded once (Release, CPU time, load average 9 to 12; median of 3,
// the old and new builds back to back, rough): BM_BudgetFacts 107 -> 74 ms,
// BM_AlertsFacts 160 -> 118 ms (of which the category states about 70 ms
// and the alert loader's outflow read most of the rest).
//
// With the transactions' covering index forced only on a filter with no
// clause but its dates (a payee's movements are found by the payee index
// again), and the dated balances and a month's net worth read from the
// account-side day sums the schema's triggers keep (Release, CPU time, load
// average 1 to 5; medians of 3, the old and new builds back to back, two
// rounds, rough): BM_WhenFacts/0 162 / 165 -> 10.9 / 11.7 ms, /1 122 / 161
// -> 10.2 / 9.2 ms, BM_BalancesFacts/1 117 / 100 -> 49.9 / 46.4 ms. What is
// left of the dated answer is SQLite stepping the day sums of every account
// twice (once for the balances on the day, once for the net worth),
// about a row per account and day with a movement.
//
// With the alerts taking the budget's envelopes without its budgetable
// total, looking for repeated charges only in payees with two equal charges
// close together near the window, judging only payees charged in the window,
// grouping the outflows once and decoding them from their stored bytes
// (Release, CPU time, the old and new builds run side by side, load average
// 8 to 9; medians of 5, rough): BM_AlertsFacts 122 / 119 -> 78 / 92 ms, the
// other answers unchanged. What is left is the budget month's ten years of
// kept category sums and their conversion (about 60 %) and the 730-day
// outflow read (about 27 %, a third of it SQLite stepping).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/alert_ledger.h"
#include "bench/assistant_facts_ledger.h"
#include "core/assistant/assistant_plan.h"
#include "core/assistant/balance_facts.h"
#include "core/assistant/commitment_facts.h"
#include "services/assistant/alerts_facts.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/balances_facts.h"
#include "services/assistant/budget_facts.h"
#include "services/assistant/commitments_facts.h"
#include "services/assistant/search_facts.h"
#include "services/assistant/subscriptions_facts.h"
#include "services/assistant/usual_facts.h"
#include "services/assistant/when_facts.h"
#include "services/reports/grouped_statistics.h"
#include "services/search/search_catalogue_cache.h"

namespace {

using namespace coffer;

AssistantPlan planOn(const bench::Ledger& ledger) {
  return AssistantPlan{.query = GroupedQuery{.currency = ledger.base, .today = ledger.lastDay},
                       .top = 10};
}

void BM_BalancesFacts(benchmark::State& state) {
  auto& ledger = bench::assistantFactsLedger();
  const AssistantAnswerer answerer(ledger.db());
  const AssistantPlan plan = planOn(ledger);
  const bool dated = state.range(0) != 0;
  const std::optional<CalendarDate> on =
      dated ? std::optional(ledger.lastDay.addingDays(-365)) : std::nullopt;
  const std::optional<YearMonth> since =
      dated ? std::optional(ledger.lastMonth.addingMonths(-12)) : std::nullopt;
  std::size_t accounts = 0;
  for (auto _ : state) {
    const AssistantAnswer answer = balancesFacts(answerer, plan, {}, on, since);
    accounts = (*answer.facts.get<AssistantBalances>()).accounts.size();
    benchmark::DoNotOptimize(accounts);
  }
  state.counters["accounts"] = static_cast<double>(accounts);
}
// 0: now; 1: also on a day a year back and against the net worth of a year back.
BENCHMARK(BM_BalancesFacts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SubscriptionsFacts(benchmark::State& state) {
  auto& ledger = bench::alertLedger();
  const AssistantAnswerer answerer(ledger.db());
  const AssistantPlan plan = planOn(ledger);
  std::size_t rows = 0;
  for (auto _ : state) {
    const AssistantAnswer answer =
        subscriptionsFacts(answerer, plan, AssistantSubscriptionsKind::list, {});
    rows = (*answer.facts.get<AssistantSubscriptions>()).rows.size() +
           static_cast<std::size_t>(answer.hiddenRows);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SubscriptionsFacts)->Unit(benchmark::kMillisecond);

void BM_CommitmentsFacts(benchmark::State& state) {
  auto& ledger = bench::alertLedger();
  const AssistantAnswerer answerer(ledger.db());
  const AssistantPlan plan = planOn(ledger);
  std::size_t items = 0;
  for (auto _ : state) {
    const AssistantAnswer answer = commitmentsFacts(
        answerer, plan, AssistantCommitmentsKind::upcoming, ledger.lastDay.addingDays(30), {});
    items = (*answer.facts.get<AssistantCommitments>()).items.size() +
            static_cast<std::size_t>(answer.hiddenRows);
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_CommitmentsFacts)->Unit(benchmark::kMillisecond);

// The other answers of the same family, on the same grown ledger: a month
// of the budget, a search by a payee's name and by a hostile text, the last
// and the first charge of a regular payee, the alerts, and whether an amount
// is usual for that payee.
Uuid regularPayee(const bench::Ledger& ledger) {
  return ledger.db().writer().read([](Connection& db) {
    Statement row = db.prepare("SELECT id FROM payee WHERE name = 'Regular payee 7'");
    if (!row.step()) throw std::logic_error("the grown ledger has no regular payee 7");
    return *Uuid::parse(row.textView(0));
  });
}

void BM_BudgetFacts(benchmark::State& state) {
  auto& ledger = bench::alertLedger();
  const AssistantAnswerer answerer(ledger.db());
  const AssistantPlan plan = planOn(ledger);
  for (auto _ : state) benchmark::DoNotOptimize(budgetFacts(answerer, plan, ledger.lastMonth, {}));
}
BENCHMARK(BM_BudgetFacts)->Unit(benchmark::kMillisecond);

// `kept`: the search catalogue kept between questions, as the program keeps
// it; else read for each question.
void BM_SearchFacts(benchmark::State& state, const char* text, bool kept) {
  auto& ledger = bench::alertLedger();
  const AssistantAnswerer answerer(
      ledger.db(), GroupedStatistics(ledger.db()),
      kept ? std::make_shared<SearchCatalogueCache>(ledger.db()) : nullptr);
  const AssistantPlan plan = planOn(ledger);
  for (auto _ : state) benchmark::DoNotOptimize(searchFacts(answerer, plan, text));
}
BENCHMARK_CAPTURE(BM_SearchFacts, payee, "Regular payee 7", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFacts, payee_kept, "Regular payee 7", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFacts, hostile, "busca \"a* OR b* NEAR(x y)*", false)
    ->Unit(benchmark::kMillisecond);

void BM_WhenFacts(benchmark::State& state) {
  auto& ledger = bench::alertLedger();
  const AssistantAnswerer answerer(ledger.db());
  AssistantPlan plan = planOn(ledger);
  plan.query.filter.payeeIDs = {regularPayee(ledger)};
  const bool first = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(whenFacts(answerer, plan, first));
}
// 0: the last time; 1: the first time.
BENCHMARK(BM_WhenFacts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AlertsFacts(benchmark::State& state) {
  auto& ledger = bench::alertLedger();
  const AssistantAnswerer answerer(ledger.db());
  const AssistantPlan plan = planOn(ledger);
  for (auto _ : state) benchmark::DoNotOptimize(alertsFacts(answerer, plan, std::nullopt, {}));
}
BENCHMARK(BM_AlertsFacts)->Unit(benchmark::kMillisecond);

void BM_UsualFacts(benchmark::State& state) {
  auto& ledger = bench::alertLedger();
  const AssistantAnswerer answerer(ledger.db());
  const AssistantPlan plan = planOn(ledger);
  const Uuid payee = regularPayee(ledger);
  for (auto _ : state)
    benchmark::DoNotOptimize(usualFacts(answerer, plan, payee, Money(2500, ledger.base)));
}
BENCHMARK(BM_UsualFacts)->Unit(benchmark::kMillisecond);

}  // namespace
