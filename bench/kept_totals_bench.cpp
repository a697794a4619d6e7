// The kept tables on the ten-year ledger (bench/ledger_fixture.h: 100,000
// transactions, 300,000 entries) in an encrypted file that ran every
// migration: what a full check and a rebuild of every kept table cost
// (db/kept/kept_totals.h), and reads the kept sums serve with them trusted
// (/1) and with the reads sent to the entries (/0), by a doubt row or an
// odd count written before the read and taken out after.
//
// COFFER_BENCH_LEDGER_SCALE=3 runs them on 300,000 transactions.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <string>

#include "bench/ledger_fixture.h"
#include "core/dates/calendar_date.h"
#include "db/figures/sql_report_repository.h"
#include "db/kept/kept_totals.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_budget_repository.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

void BM_CheckKeptTotals(benchmark::State& state) {
  auto& ledger = sharedLedger();
  for (auto _ : state) {
    const std::optional<KeptTotalsDifference> difference =
        ledger.db().writer().write([](Connection& db) { return checkKeptTotals(db); });
    if (difference) state.SkipWithError(describe(*difference).c_str());
  }
}
BENCHMARK(BM_CheckKeptTotals)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RebuildKeptTotals(benchmark::State& state) {
  auto& ledger = sharedLedger();
  for (auto _ : state) ledger.db().writer().write([](Connection& db) { rebuildKeptTotals(db); });
}
BENCHMARK(BM_RebuildKeptTotals)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each table alone, in the order of keptTables().
void BM_RebuildKeptTable(benchmark::State& state) {
  auto& ledger = sharedLedger();
  const std::string_view table = keptTables()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(table));
  for (auto _ : state)
    ledger.db().writer().write([&](Connection& db) { rebuildKeptTable(db, table); });
}
BENCHMARK(BM_RebuildKeptTable)
    ->DenseRange(0, static_cast<int>(keptTables().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Runs `read` with the kept table trusted (range 1) or its reads sent to
// the entries by `doubt`, taken back by `trust` after.
template <class Read>
void keptOrEntries(benchmark::State& state, const char* doubt, const char* trust, Read read) {
  auto& ledger = sharedLedger();
  const bool kept = state.range(0) == 1;
  if (!kept) ledger.db().writer().write([&](Connection& db) { db.exec(doubt); });
  for (auto _ : state) read(ledger);
  if (!kept) ledger.db().writer().write([&](Connection& db) { db.exec(trust); });
}

void BM_BalancesKept(benchmark::State& state) {
  keptOrEntries(state, "UPDATE accountSideTotal SET odd = odd + 1",
                "UPDATE accountSideTotal SET odd = odd - 1", [](bench::Ledger& ledger) {
                  auto balances = SqlAccountRepository(ledger.db()).balances(false);
                  benchmark::DoNotOptimize(balances.data());
                });
}
BENCHMARK(BM_BalancesKept)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ConvertedBudgetableKept(benchmark::State& state) {
  keptOrEntries(state, "INSERT INTO accountDayTotal VALUES (1, '', '', '', 0, 0, 1)",
                "DELETE FROM accountDayTotal WHERE kind = 1 AND accountId = ''",
                [](bench::Ledger& ledger) {
                  auto total = SqlAccountRepository(ledger.db())
                                   .convertedBudgetableBalance(ledger.base, {2024, 12, 31});
                  benchmark::DoNotOptimize(total.total.minorUnits);
                });
}
BENCHMARK(BM_ConvertedBudgetableKept)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

constexpr const char* kCategoryDoubt =
    "INSERT INTO budgetCategoryTotal VALUES (2, '', '', '', 0, 0, 1)";
constexpr const char* kCategoryTrust =
    "DELETE FROM budgetCategoryTotal WHERE kind = 2 AND categoryId = ''";

void BM_BudgetActivityKept(benchmark::State& state) {
  keptOrEntries(state, kCategoryDoubt, kCategoryTrust, [](bench::Ledger& ledger) {
    auto activity = SqlBudgetRepository(ledger.db()).activity({2024, 6}, ledger.base);
    benchmark::DoNotOptimize(activity.byCategory.size());
  });
}
BENCHMARK(BM_BudgetActivityKept)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SpendingAllTimeKept(benchmark::State& state) {
  keptOrEntries(state, kCategoryDoubt, kCategoryTrust, [](bench::Ledger& ledger) {
    auto outcome = SqlReportRepository(ledger.db())
                       .spendingByCategory(ledger.firstDay, ledger.lastDay, ledger.base);
    benchmark::DoNotOptimize(outcome.value.data());
  });
}
BENCHMARK(BM_SpendingAllTimeKept)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
