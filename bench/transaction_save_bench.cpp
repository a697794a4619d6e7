// Saving one transaction on the ten-year ledger of 100,000 transactions
// (bench/ledger_fixture.h, sharedLedger()), in an encrypted file that ran
// every migration: an edit of a stored transaction (a new memo, so the
// full-text row changes too) and the store of a new one. Each save is one
// write; the counters give the median and the 99th percentile of the
// single saves in milliseconds.
//
// Measured (Release, quiet machine, load average 1):
//   BM_SaveEdited   p50 2.7 ms   p99 33 ms
//   BM_SaveNew      p50 2.7 ms   p99 27 ms
// Both miss p50 < 2 ms and p99 < 10 ms. Every save is one committed write
// of the encrypted WAL file, synced, with the full-text and sync triggers;
// its statements are compiled anew each time, and the tail is the automatic
// checkpoint that runs inside the committing write.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/repositories/sql_transaction_repository.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

constexpr CalendarDate kToday{2024, 12, 31};

void reportPercentiles(benchmark::State& state, std::vector<double>& milliseconds) {
  if (milliseconds.empty()) return;
  std::sort(milliseconds.begin(), milliseconds.end());
  auto at = [&](double share) {
    return milliseconds[static_cast<std::size_t>(share *
                                                 static_cast<double>(milliseconds.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
}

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
  reportPercentiles(state, milliseconds);
}

// Stored transactions spread over the ten years, edited in turn.
void BM_SaveEdited(benchmark::State& state) {
  auto& ledger = sharedLedger();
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
BENCHMARK(BM_SaveEdited)->Unit(benchmark::kMillisecond)->Iterations(2000);

// New expenses on the busiest account.
void BM_SaveNew(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlTransactionRepository repository(ledger.db());
  const Account& account = ledger.accounts.front();
  const Category& category = ledger.categories.back();
  timeSaves(state, [&](std::size_t round) {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = CalendarDate{2024, 12, 1 + static_cast<int>(round % 28)};
    t.memo = "new purchase";
    t.entries = {Entry{.id = Uuid::random(),
                       .accountID = account.id,
                       .amount = Money(-1250, account.currency)},
                 Entry{.id = Uuid::random(),
                       .accountID = account.id,
                       .categoryID = category.id,
                       .amount = Money(1250, account.currency)}};
    repository.save(t);
  });
}
BENCHMARK(BM_SaveNew)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
