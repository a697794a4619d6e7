// Saving one transaction on the ten-year ledger of 100,000 transactions
// (bench/ledger_fixture.h, sharedLedger()), in an encrypted file that ran
// every migration: an edit of a stored transaction (a new memo, so the
// full-text row changes too) and the store of a new one. Each save is one
// write; the counters give the median and the 99th percentile of the
// single saves in milliseconds.
//
// Argument 0 keeps the writer's page cache as the fixture leaves it (2 MB),
// argument 1 gives it the size the program gives it for this file.
//
// Measured (Release, 8 cores shared with other builds, load average 10 to
// 15, so wall figures are rough and CPU the steadier guide; ranges over
// runs), before and after an edit writes only what changed:
//   BM_SaveEdited/0  CPU 1.6 to 2.2 ms  ->  0.72 to 0.92 ms
//                    p50 2.0 ms at load 10  ->  1.5 ms at load 10
//   BM_SaveEdited/1  CPU 1.3 to 1.7 ms  ->  0.59 to 0.76 ms, p50 1.0 ms at load 10
//   BM_SaveNew       CPU 1.4 to 2.2 ms either way (unchanged), p50 1.7 to
//                    1.9 ms at load 10
// A save's time is the pages it dirties: each is encrypted and
// authenticated into the log (about 25 us a page with its write), then the
// log is synced once. An edit used to rewrite every column of the row and
// delete and insert its entries, dirtying about 35 pages through the
// row's and the entries' indexes; it now dirties about 8 (the row, the
// full-text rows when the memo changes, the entries' rows). A new
// transaction with two entries dirties about 37: 11 for the row and its
// indexes, 6 for its full-text and search-key rows, 19 for the entries and
// their nine indexes; the category-side index by transaction is one of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/save_bench.h"
#include "db/repositories/sql_transaction_repository.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

constexpr CalendarDate kToday{2024, 12, 31};

template <class Save>
void timeSaves(benchmark::State& state, Save&& save) {
  std::vector<double> milliseconds;
  std::size_t round = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    save(round++);
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    milliseconds.push_back(took.count());
  }
  bench::reportPercentiles(state, milliseconds);
}

// Stored transactions spread over the ten years, edited in turn.
void BM_SaveEdited(benchmark::State& state) {
  auto& ledger = sharedLedger();
  bench::useWriterCache(ledger.db(), state.range(0));
  SqlTransactionRepository repository(ledger.db());
  std::vector<LedgerTransaction> stored =
      repository.filteredTransactionsAsOf(TransactionFilter{}, kToday);
  std::vector<LedgerTransaction> picked;
  // A reconciled transaction's memo is locked.
  for (std::size_t i = 0; i < stored.size(); i += 97)
    if (stored[i].status != TransactionStatus::reconciled) picked.push_back(stored[i]);
  stored.clear();
  timeSaves(state, [&](std::size_t round) {
    LedgerTransaction t = picked[round % picked.size()];
    t.memo = "edited " + std::to_string(round);
    repository.save(t);
  });
}
BENCHMARK(BM_SaveEdited)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2000);

// New expenses on the busiest account.
void BM_SaveNew(benchmark::State& state) {
  auto& ledger = sharedLedger();
  bench::useWriterCache(ledger.db(), state.range(0));
  SqlTransactionRepository repository(ledger.db());
  const Account& account = ledger.accounts.front();
  const Category& category = ledger.categories.back();
  timeSaves(state, [&](std::size_t round) {
    const LedgerTransaction t = bench::newPurchase(account, category, round);
    repository.save(t);
  });
}
BENCHMARK(BM_SaveNew)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
