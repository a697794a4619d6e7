// The sync store on the generated ten-year ledger (bench/ledger_fixture.h),
// in an encrypted file that ran every migration: turning sync on with every
// row queued (about 100,000 transactions and the rows of the other record
// types, one outbox row each, in one write), reading the 500 oldest outbox
// rows as the engine does, and the file work asked for after each commit
// beside 150,000 noted record fields (bench/sync_ledger.h).
//
// Measured (Release, 15 cores shared with other builds at a load of about
// 14, so rough; wall time, then CPU time):
//   BM_EnableSeedOutbox   481 ms  (444 ms; one outbox row per synced main
//                                  row)
//   BM_PendingChanges     14 ms   (a top-500 sort of the whole outbox: there
//                                  is no index on changedAt)
//   BM_FileWork           3.1 ms  (2.9 ms; the "fields." rows stay outside
//                                  the key ranges it reads)
#include <benchmark/benchmark.h>

#include "bench/ledger_fixture.h"
#include "bench/sync_ledger.h"
#include "db/sync/sql_sync_store.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

void BM_EnableSeedOutbox(benchmark::State& state) {
  SqlSyncStore store(sharedLedger().db());
  for (auto _ : state) {
    store.enable(true);
    state.PauseTiming();
    store.turnOff();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EnableSeedOutbox)->Unit(benchmark::kMillisecond);

void BM_PendingChanges(benchmark::State& state) {
  SqlSyncStore store(sharedLedger().db());
  store.enable(true);
  for (auto _ : state) benchmark::DoNotOptimize(store.pendingChanges(500));
  store.turnOff();
}
BENCHMARK(BM_PendingChanges)->Unit(benchmark::kMillisecond);

// The engine asks for the file work after each commit: here with 150,000
// noted "fields." entries beside the file states (bench/sync_ledger.h).
// The first call also promotes nothing: no waiting file has its attachment.
void BM_FileWork(benchmark::State& state) {
  const auto& ledger = bench::syncLedger();
  bench::writeSyncState(ledger);
  SqlSyncStore store(ledger.db());
  SqlSyncStore::FileWork work;
  for (auto _ : state) benchmark::DoNotOptimize(work = store.fileWork());
  state.counters["toSend"] = static_cast<double>(work.toSend.size());
  state.counters["toDelete"] = static_cast<double>(work.toDelete.size());
}
BENCHMARK(BM_FileWork)->Unit(benchmark::kMillisecond);

}  // namespace
