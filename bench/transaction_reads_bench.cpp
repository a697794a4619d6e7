// Transaction reads and the recently used lists on the ten-year ledger of
// 100,000 transactions (bench/ledger_fixture.h, sharedLedger()), in an
// encrypted file that ran every migration. Measured: the filtered list of
// all time limited to 400, one account's whole history, the quick text
// search with one and with three words, the three recent lists of the
// transaction editor and the 500 most used categories.
//
// Measured (Release, shared machine under load; medians of 3 runs):
//   BM_FilteredAllTimeLimit400     7.1 ms
//   BM_FilteredOneAccount          812 ms   (25,166 transactions with entries)
//   BM_Search/OneWord              4.0 ms  ("receipt": ~9,900 memo hits, limit 100)
//   BM_Search/ThreeWords           3.9 ms  (21 payees' transactions)
//   BM_Search/RareMemo             0.8 ms
//   BM_RecentlyUsed3               143 ms   (1,243 ms while categories were
//                                   grouped from the entries)
//   BM_RecentPayees3               7.3 ms
//   BM_RecentAccounts3             108 ms
//   BM_FrequentCategories500       94 us    (767 ms grouping the entries)
// The searches walk the date index and stop at the limit when the matches
// are many (they took 35 and 16 ms looking up and sorting every match). The
// recent categories and the frequent list read the kept uses of the 60
// categories (categoryUse) in place of grouping all 300,000 entries; the
// recent payees and accounts walk the transactions by date and stop at the
// limit's day.
// Back to back on a quieter machine, before and after each connection's
// page cache went from the file's size (128 MiB here) to 2 MiB, the pages
// read again coming from the process's decoded cache (a read and a
// comparison a page instead of a hit in the connection's own cache):
//   FilteredAllTimeLimit400 1.66 -> 2.25 ms   FilteredOneAccount 198 -> 368 ms
//   Search/OneWord 2.79 -> 4.33 ms            Search/ThreeWords 2.30 -> 4.40 ms
//   RecentlyUsed3 63 -> 115 ms                RecentPayees3 4.0 -> 19.9 ms
//   RecentAccounts3 61 -> 88 ms               (RareMemo, FrequentCategories500 alike)
// These repeat one read with no write between; after a write the
// connection's cache is emptied in both.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_usage_repository.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

constexpr CalendarDate kToday{2024, 12, 31};

void BM_FilteredAllTimeLimit400(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlTransactionRepository repository(ledger.db());
  TransactionFilter filter;
  filter.limit = 400;
  std::size_t listed = 0;
  for (auto _ : state) {
    auto transactions = repository.filteredTransactionsAsOf(filter, kToday);
    listed = transactions.size();
    benchmark::DoNotOptimize(transactions.data());
  }
  if (listed != 400) state.SkipWithError("expected 400 transactions");
}
BENCHMARK(BM_FilteredAllTimeLimit400)->Unit(benchmark::kMillisecond);

// The busiest account ("Main checking"), unlimited.
void BM_FilteredOneAccount(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlTransactionRepository repository(ledger.db());
  TransactionFilter filter;
  filter.accountIDs = {ledger.accounts.front().id};
  std::size_t listed = 0;
  for (auto _ : state) {
    auto transactions = repository.filteredTransactionsAsOf(filter, kToday);
    listed = transactions.size();
    benchmark::DoNotOptimize(transactions.data());
  }
  state.counters["transactions"] = static_cast<double>(listed);
  if (listed == 0) state.SkipWithError("no transactions");
}
BENCHMARK(BM_FilteredOneAccount)->Unit(benchmark::kMillisecond);

// One word found in about 9,900 memos; three words that match memos and a
// few dozen payees ("Payee 17", "Payee 71", ...), limited to 100 as a
// search field's list would be.
void BM_Search(benchmark::State& state, const std::string& text) {
  auto& ledger = sharedLedger();
  SqlTransactionRepository repository(ledger.db());
  std::size_t listed = 0;
  for (auto _ : state) {
    auto transactions = repository.searchTransactions(text, 100);
    listed = transactions.size();
    benchmark::DoNotOptimize(transactions.data());
  }
  state.counters["transactions"] = static_cast<double>(listed);
  if (listed == 0) state.SkipWithError("nothing found");
}
BENCHMARK_CAPTURE(BM_Search, OneWord, std::string("receipt"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, ThreeWords, std::string("payee 1 7"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, RareMemo, std::string("receipt 4213"))->Unit(benchmark::kMillisecond);

void BM_RecentlyUsed3(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlUsageRepository repository(ledger.db());
  for (auto _ : state) {
    RecentlyUsed used = repository.recentlyUsed(std::nullopt, 3);
    benchmark::DoNotOptimize(used.categories.data());
    if (used.categories.size() != 3 || used.accounts.size() != 3 || used.payees.size() != 3)
      state.SkipWithError("expected three of each");
  }
}
BENCHMARK(BM_RecentlyUsed3)->Unit(benchmark::kMillisecond);

// The editor's recent payees and accounts alone: walks by date that stop
// at the third.
void BM_RecentPayees3(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlUsageRepository repository(ledger.db());
  for (auto _ : state) {
    std::vector<Uuid> ids = repository.recentPayees(3);
    benchmark::DoNotOptimize(ids.data());
    if (ids.size() != 3) state.SkipWithError("expected three payees");
  }
}
BENCHMARK(BM_RecentPayees3)->Unit(benchmark::kMillisecond);

void BM_RecentAccounts3(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlUsageRepository repository(ledger.db());
  for (auto _ : state) {
    std::vector<Uuid> ids = repository.recentAccounts(3);
    benchmark::DoNotOptimize(ids.data());
    if (ids.size() != 3) state.SkipWithError("expected three accounts");
  }
}
BENCHMARK(BM_RecentAccounts3)->Unit(benchmark::kMillisecond);

void BM_FrequentCategories500(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlUsageRepository repository(ledger.db());
  std::size_t listed = 0;
  for (auto _ : state) {
    auto ids = repository.frequentCategories(std::nullopt, 500);
    listed = ids.size();
    benchmark::DoNotOptimize(ids.data());
  }
  state.counters["categories"] = static_cast<double>(listed);
}
BENCHMARK(BM_FrequentCategories500)->Unit(benchmark::kMicrosecond);

}  // namespace
