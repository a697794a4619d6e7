// Saves beside a reader that never pauses, on the ten-year ledger of
// 100,000 transactions (bench/ledger_fixture.h, sharedLedger()) in an
// encrypted file: 10,000 new transactions stored one write each while a
// thread reads again as soon as its last read ends. Argument 0 reads what a
// screen of one month shows, argument 1 every transaction, as a loader does.
// Counters: the largest the log file grew to over the run (log_MiB), its
// size at the end (end_MiB), the reads done, and the median and 99th
// percentile of the single saves in milliseconds; the time is per save.
//
// Measured (Release, 15 cores shared with other builds, load average 9 to
// 18, so times are rough), before and after the write that finds the log
// past its truncating length holds new reads back while those under way end:
//   /0  log_MiB 578 -> 16.3, end_MiB 267 -> 12.2, 2.22 -> 2.78 ms a save
//       (p50 1.80 -> 1.78 ms, p99 11.3 -> 29.0 ms), reads 496 -> 652
//   /1  log_MiB 1,739 -> 36.3, end_MiB 1,739 -> 27.6, 1.99 -> 11.8 ms a save
//       (p50 1.86 -> 1.69 ms, p99 3.3 -> 503 ms), reads 14 -> 94
// A read of every transaction takes about a second here, longer than a
// write waits for it (kLogDrainWait), so most tries give up and the log
// runs on to the next; a read over a long log is slow too (14 reads before).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/save_bench.h"
#include "db/repositories/sql_transaction_repository.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

constexpr CalendarDate kToday{2024, 12, 31};

void BM_SavesBesideAReaderThatNeverPauses(benchmark::State& state) {
  auto& ledger = sharedLedger();
  bench::useWriterCache(ledger.db(), 1);
  SqlTransactionRepository repository(ledger.db());
  const Account& account = ledger.accounts.front();
  const Category& category = ledger.categories.back();
  const std::string log = ledger.db().writer().path() + "-wal";
  const auto logSize = [&] {
    std::error_code error;
    const auto size = std::filesystem::file_size(log, error);
    return error ? std::uintmax_t{0} : size;
  };

  TransactionFilter shown;
  if (state.range(0) == 0) shown.dates = DateWindow::month(ledger.lastMonth);
  std::atomic<bool> done{false};
  std::atomic<std::int64_t> reads{0};
  std::thread reader([&] {
    SqlTransactionRepository reading(ledger.db());
    while (!done) {
      benchmark::DoNotOptimize(reading.filteredTransactionsAsOf(shown, kToday));
      ++reads;
    }
  });
  while (reads == 0) std::this_thread::yield();

  std::vector<double> milliseconds;
  std::uintmax_t largest = logSize();
  std::size_t round = 0;
  for (auto _ : state) {
    const LedgerTransaction t = bench::newPurchase(account, category, round++);
    const auto started = std::chrono::steady_clock::now();
    repository.save(t);
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    milliseconds.push_back(took.count());
    largest = std::max(largest, logSize());
  }
  done = true;
  reader.join();
  constexpr double kMiB = 1024.0 * 1024.0;
  state.counters["log_MiB"] = static_cast<double>(largest) / kMiB;
  state.counters["end_MiB"] = static_cast<double>(logSize()) / kMiB;
  state.counters["reads"] = static_cast<double>(reads);
  bench::reportPercentiles(state, milliseconds);
}
BENCHMARK(BM_SavesBesideAReaderThatNeverPauses)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10000);

}  // namespace
