// The ledger change observer on the ten-year ledger (bench/ledger_fixture.h)
// in an encrypted file:
//
// - BM_CommitToSignal: one single-row commit on the writer, timed from the
//   end of the write's body to the moment a consumer thread blocked on the
//   stream wakes with its signal, so it holds the COMMIT itself;
//   BM_CommitAlone times the same write to its return with nobody observing,
//   which is the commit's own share.
// - BM_ReloadStorm: a consumer thread that takes every pending signal at
//   once and then reloads (the account list's balances, about the weight of
//   the app's reload), against 1,000 single-row commits (arg 1) or one
//   1,000-row commit (arg 0). Counters: signals and reloads per storm.
//
// Measured (Release, 8 cores shared with other builds, load average ~8):
//   BM_CommitToSignal      3.60 ms   (the commit's fsync included)
//   BM_CommitAlone         3.43 ms   so the hand-over itself is ~0.17 ms
//   BM_ReloadStorm/1       4.3 s     1,000 signals, 25 reloads
//   BM_ReloadStorm/0       122 ms    1 signal, 1 reload
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <semaphore>
#include <string>
#include <thread>

#include "bench/ledger_fixture.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_ledger_observer.h"

namespace {

using namespace coffer;
using bench::sharedLedger;
using Clock = std::chrono::steady_clock;

constexpr const char* kTouchCategory =
    "UPDATE category SET sortOrder = sortOrder + 1 WHERE id = (SELECT MIN(id) FROM category)";

void BM_CommitToSignal(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlLedgerObserver observer(ledger.db());
  LedgerChangeStream stream = observer.changes();
  std::atomic<Clock::rep> wokeAt{0};
  std::binary_semaphore woken(0);
  std::thread consumer([&] {
    while (stream.next()) {
      wokeAt = Clock::now().time_since_epoch().count();
      woken.release();
    }
  });
  for (auto _ : state) {
    Clock::time_point bodyDone;
    ledger.db().writer().write([&](Connection& db) {
      db.exec(kTouchCategory);
      bodyDone = Clock::now();
    });
    woken.acquire();
    Clock::time_point woke{Clock::duration(wokeAt.load())};
    state.SetIterationTime(std::chrono::duration<double>(woke - bodyDone).count());
  }
  stream.cancel();
  consumer.join();
}
BENCHMARK(BM_CommitToSignal)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CommitAlone(benchmark::State& state) {
  auto& ledger = sharedLedger();
  for (auto _ : state) {
    Clock::time_point bodyDone;
    ledger.db().writer().write([&](Connection& db) {
      db.exec(kTouchCategory);
      bodyDone = Clock::now();
    });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - bodyDone).count());
  }
}
BENCHMARK(BM_CommitAlone)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReloadStorm(benchmark::State& state) {
  const bool singleRowCommits = state.range(0) == 1;
  constexpr int kRows = 1000;
  auto& ledger = sharedLedger();
  SqlAccountRepository accounts(ledger.db());
  SqlLedgerObserver observer(ledger.db());
  std::int64_t signals = 0, reloads = 0, storms = 0;
  for (auto _ : state) {
    LedgerChangeStream stream = observer.changes();
    std::atomic<std::int64_t> taken{0};
    std::int64_t reloaded = 0;
    std::thread consumer([&] {
      while (std::size_t burst = stream.nextBurst()) {
        taken += static_cast<std::int64_t>(burst);
        benchmark::DoNotOptimize(accounts.balances(false).size());
        ++reloaded;
      }
    });
    const std::int64_t expected = singleRowCommits ? kRows : 1;
    auto insert = [](Connection& db, int i) {
      db.prepare("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES (?, ?, 't', 't')")
          .bindAll("storm-" + std::to_string(i), "Storm " + std::to_string(i))
          .run();
    };
    if (singleRowCommits) {
      for (int i = 0; i < kRows; ++i)
        ledger.db().writer().write([&](Connection& db) { insert(db, i); });
    } else {
      ledger.db().writer().write([&](Connection& db) {
        for (int i = 0; i < kRows; ++i) insert(db, i);
      });
    }
    while (taken < expected) std::this_thread::yield();
    stream.cancel();
    consumer.join();
    signals += taken;
    reloads += reloaded;
    ++storms;
    state.PauseTiming();
    ledger.db().writer().write(
        [](Connection& db) { db.exec("DELETE FROM payee WHERE id LIKE 'storm-%'"); });
    state.ResumeTiming();
  }
  state.counters["signals"] = static_cast<double>(signals) / static_cast<double>(storms);
  state.counters["reloads"] = static_cast<double>(reloads) / static_cast<double>(storms);
}
BENCHMARK(BM_ReloadStorm)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
