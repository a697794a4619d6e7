// The account repository's reads on a ten-year ledger (bench/ledger_fixture.h:
// 100,000 transactions, 300,000 entries, 25 accounts of which 5 are in
// foreign currencies, daily rates for those) in an encrypted file that ran
// every migration. Measured: the balances of the account list, the
// budgetable balance in EUR, the budgetable total converted into EUR, and,
// to tell its costs apart, its conversion step alone and the rate load alone.
//
// COFFER_BENCH_LEDGER_SCALE=3 runs them on 300,000 transactions.
//
// Measured (Release, 8 shared cores, load average 12 to 15; the least CPU
// time of five repetitions; each figure repeats the read, so the
// connection's page cache is warm after the first call), at 100,000 /
// 300,000 transactions:
//   BM_Balances                    14 ms /  70 ms
//   BM_BudgetableBalanceInBase    5.5 ms
//   BM_ConvertedBudgetableBalance  32 ms /  89 ms
//   BM_ConvertBudgetableStep       25 ms
//   BM_LoadRollup                 5.9 ms
// Balances sum each account's account side from one covering partial index
// and take back the few transactions in the trash or not cleared. The
// converted total sums only the budgetable accounts of the base (a sixth of
// its time); about half of it is looking up the day of each of the 16,600
// foreign movements' transactions (one index seek each, in the transaction
// index's order), and a fifth reading the 18,265 rates of the ten years.
// Days stored in the usual form are grouped as numbers, not as texts.
// The foreign movements now come from the day sums the triggers keep per
// account (accountDayTotal), with no look-up of their transactions.
// The balances' corrections (trash, not cleared) come from the sums kept per
// account (accountStatusTotal): BM_Balances 0.29 / 8.3 / 23.7 ms before, 0.09 /
// 0.10 / 0.10 ms after, at 10,000 / 100,000 / 300,000 (load 15 to 30).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/ledger_fixture.h"
#include "core/accounts/account_type.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "db/figures/currency_rollup.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_account_type_repository_internal.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

const CalendarDate kAsOf{2024, 12, 31};

void BM_Balances(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlAccountRepository repository(ledger.db());
  std::size_t listed = 0;
  for (auto _ : state) {
    auto balances = repository.balances(false);
    listed = balances.size();
    benchmark::DoNotOptimize(balances.data());
  }
  // Two of the 25 accounts are archived.
  if (listed != ledger.accounts.size() - 2) state.SkipWithError("unexpected number of balances");
}
BENCHMARK(BM_Balances)->Unit(benchmark::kMillisecond);

void BM_BudgetableBalanceInBase(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlAccountRepository repository(ledger.db());
  for (auto _ : state) {
    Money total = repository.budgetableBalance(ledger.base);
    benchmark::DoNotOptimize(total.minorUnits);
  }
}
BENCHMARK(BM_BudgetableBalanceInBase)->Unit(benchmark::kMillisecond);

void BM_ConvertedBudgetableBalance(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlAccountRepository repository(ledger.db());
  ConvertedTotal total{Money(0, ledger.base), {}};
  for (auto _ : state) {
    total = repository.convertedBudgetableBalance(ledger.base, kAsOf);
    benchmark::DoNotOptimize(total.total.minorUnits);
  }
  if (!total.unconvertible.empty()) state.SkipWithError("a foreign currency found no rate");
}
BENCHMARK(BM_ConvertedBudgetableBalance)->Unit(benchmark::kMillisecond);

// The conversion step alone (rates, opening balances, day movements), given
// the budgetable balances.
void BM_ConvertBudgetableStep(benchmark::State& state) {
  auto& ledger = sharedLedger();
  const auto& base = ledger.base;
  std::vector<AccountBalance> budgetable;
  std::vector<Account> foreign;
  ledger.db().writer().read([&](Connection& db) {
    const AccountTypeCatalog catalog = detail::accountTypeCatalog(db);
    for (auto& balance : detail::accountBalances(db, false)) {
      if (!balance.account.type.isBudgetable(catalog)) continue;
      if (balance.account.currency != base) foreign.push_back(balance.account);
      budgetable.push_back(balance);
    }
  });
  for (auto _ : state) {
    auto total = ledger.db().writer().read([&](Connection& db) {
      return *detail::convertBudgetable(db, base, budgetable, kAsOf, foreign);
    });
    benchmark::DoNotOptimize(total.total.minorUnits);
  }
  if (foreign.size() != ledger.foreign.size()) state.SkipWithError("unexpected foreign accounts");
}
BENCHMARK(BM_ConvertBudgetableStep)->Unit(benchmark::kMillisecond);

// Loading the base currency's rates (18,265 daily rows) alone.
void BM_LoadRollup(benchmark::State& state) {
  auto& ledger = sharedLedger();
  for (auto _ : state) {
    auto rollup = ledger.db().writer().read(
        [&](Connection& db) { return CurrencyRollup::load(db, ledger.base); });
    benchmark::DoNotOptimize(rollup.rates().byCurrency().size());
  }
}
BENCHMARK(BM_LoadRollup)->Unit(benchmark::kMillisecond);

}  // namespace
