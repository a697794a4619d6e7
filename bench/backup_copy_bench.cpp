// The backup copy of the export screen: BackupRotation::copy of the open
// ledger's writer into a new file under the same key (the engine's online
// backup, then a checkpoint), and reading the copy back whole as the screen
// holds it until its save panel writes it. The ledger is the generated one
// at COFFER_BENCH_LEDGER_SCALE (100,000 transactions unless it says
// otherwise); its file size is reported.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/ledger_fixture.h"
#include "db/files/backup_rotation.h"

namespace {

namespace fs = std::filesystem;
using namespace coffer;
using namespace coffer::bench;

void BM_BackupCopy(benchmark::State& state) {
  Ledger& ledger = sharedLedger();
  const fs::path copy = ledger.folder.file("backup-copy.sqlite");
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    fs::remove(copy);
    BackupRotation::copy(ledger.db().writer(), copy, ledgerKey());
    std::ifstream in(copy, std::ios::binary);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes = held.size();
    benchmark::DoNotOptimize(held.data());
  }
  fs::remove(copy);
  state.counters["database_MiB"] = static_cast<double>(bytes) / (1024 * 1024);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_BackupCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
