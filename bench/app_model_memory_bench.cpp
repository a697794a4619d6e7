// The whole process's memory on the generated ten-year ledger
// (bench/ledger_fixture.h): a fresh process (this program started again)
// opens the ledger's file as the program does, loads the app model (its
// reload: accounts with their balances, categories, payees, alerts, the most
// used categories), then reads the ledger list's first page (as the ledger
// screen asks for it) and the overview panel's figures. Counters, in MiB: the
// process's peak and settled resident memory and its resident memory at the
// start, after the open, the reload and the list; the decrypted pages the
// process keeps (DecodedPageCache, with its hits and misses) and the engine's
// page caches of all the connections, with the engine's whole heap and the
// process's heap in use beside them; and the time from the open to the figures.
//
// Measured (Release, shared machine; 100,000 transactions, a 320 MiB file;
// the reads touch 11,200 distinct pages, 44 MiB):
//                          peak   settled  decoded  engine caches  heap
//   each connection's cache the file's size (32 to 128 MiB), the decoded
//   cache 32 MiB keeping the stored page beside the plain one:
//                          159    154-157   31.8     54-56          96-98
//   each connection's cache 2 MiB, the decoded cache a quarter of the file
//   (80 MiB) keeping the plain page, its reserve and a digest:
//                          120    119       45.2      4.2           59
//   the same, the program's allocator set-up (platform/allocator_memory.h:
//   blocks of 128 KiB and more mapped on their own, the freed pages handed
//   back after a reload), a gcc -O1 build, back to back:
//                  before  104    96       24.5      4.2           39.0
//                  after    95    90       24.5      4.2           38.7
//   The whole program on the ledger under Xvfb, its overview shown (5 runs,
//   median, /proc/<pid>/smaps_rollup): resident 138.4 -> 130.3 MiB, its
//   anonymous memory 57.3 -> 50.8 MiB, its peak 139.9 -> 131.3 MiB. The
//   threads sharing two heaps as well gave 49.1 MiB, but slowed a first sync
//   download by a quarter. A decoded cache of 16 MiB would take 8 MiB more
//   off (settled 82 MiB here) without slowing these reads, but a commit's
//   figures would take 88 ms instead of 69 (app_model_panel_figures_bench).
// The rest: 37 MiB at the start (the libraries, Qt, ICU's data), 8 MiB more
// once the file is open and migrated (the engine's schema and statements, the
// pool's threads), the app model's own state a few MiB. With the whole
// ledger listed (no limit) the process reaches 430 MiB: the rows themselves.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ledger/ledger_screen_values.h"
#include "bench/app_store_fixture.h"
#include "bench/panel_pieces.h"
#include "db/cipher/decoded_page_cache.h"
#include "platform/allocator_memory.h"

extern char** environ;

namespace {

using namespace coffer;

constexpr const char* kChildFlag = "--first-reads";

// The figures one child gives, in its order.
constexpr std::array<const char*, 16> kFigures = {"peak_MiB",
                                                  "settled_MiB",
                                                  "decoded_cache_MiB",
                                                  "engine_caches_MiB",
                                                  "engine_caches_peak_MiB",
                                                  "engine_heap_MiB",
                                                  "engine_heap_peak_MiB",
                                                  "heap_MiB",
                                                  "file_MiB",
                                                  "seconds",
                                                  "opened_MiB",
                                                  "reloaded_MiB",
                                                  "listed_MiB",
                                                  "started_MiB",
                                                  "decoded_hits",
                                                  "decoded_misses"};

double statusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::strtod(line.c_str() + length + 1, nullptr) / 1024.0;
  }
  return 0;
}

constexpr double kMiB = 1024.0 * 1024.0;

// The child: the program's first reads, then its figures on one line.
int firstReads(const char* path) {
  // As the program's main() does.
  limitRetainedMemory();
  int argc = 1;
  char name[] = "first_reads";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const double started = statusMiB("VmRSS");
  const auto began = std::chrono::steady_clock::now();
  AppDatabase database = AppDatabase::open(path, bench::ledgerKey());
  const double opened = statusMiB("VmRSS");
  auto store = std::make_unique<CofferStore>(
      std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr);
  store->setEnvironment(AppEnvironment(database, CurrencyCode::eur(), true, std::nullopt));
  bench::settled(store->reload());
  const double reloaded = statusMiB("VmRSS");
  TransactionFilter page;
  page.limit = ledger_screen::kPageLimit;
  const auto rows = bench::settled(store->filteredRows(page));
  if (!rows || rows->empty()) return 1;
  const double listed = statusMiB("VmRSS");
  std::optional<Uuid> parent, leaf;
  for (const Category& category : store->categories()) {
    if (category.parentID && category.kind == CategoryKind::expense) {
      parent = category.parentID;
      leaf = category.id;
      break;
    }
  }
  if (!parent) return 1;
  const OverviewPanelFigures figures =
      bench::settled(store->panelFigures(bench::twelvePanelPieces(*parent, *leaf)));
  if (!figures.details || !figures.monthSoFar) return 1;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  sqlite3_int64 caches = 0, cachesPeak = 0, heap = 0, heapPeak = 0;
  sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &caches, &cachesPeak, 0);
  sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &heap, &heapPeak, 0);
  const auto decoded = DecodedPageCache::shared().counts();
  const auto fileBytes = database.writer().read([](Connection& db) {
    return db.queryInt64("PRAGMA page_count").value_or(0) *
           db.queryInt64("PRAGMA page_size").value_or(0);
  });
  std::printf("%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f\n", statusMiB("VmHWM"),
              statusMiB("VmRSS"), static_cast<double>(decoded.bytes) / kMiB,
              static_cast<double>(caches) / kMiB, static_cast<double>(cachesPeak) / kMiB,
              static_cast<double>(heap) / kMiB, static_cast<double>(heapPeak) / kMiB,
              static_cast<double>(mallinfo2().uordblks) / kMiB,
              static_cast<double>(fileBytes) / kMiB, seconds, opened, reloaded, listed, started,
              static_cast<double>(decoded.hits), static_cast<double>(decoded.misses));
  std::fflush(stdout);
  // Nothing to tear down: the figures are out.
  std::_Exit(0);
}

// Runs this program again as the child on `path`; its figures.
std::optional<std::vector<double>> measureFirstReads(const std::string& path) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  std::string self = "/proc/self/exe", flag = kChildFlag, file = path;
  char* argv[] = {self.data(), flag.data(), file.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(channel[1]);
  std::string out;
  if (spawned == 0) {
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
  }
  close(channel[0]);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return std::nullopt;
  std::istringstream line(out);
  std::vector<double> figures(kFigures.size());
  for (double& figure : figures)
    if (!(line >> figure)) return std::nullopt;
  return figures;
}

void BM_FirstReadsMemory(benchmark::State& state) {
  bench::Ledger& ledger = bench::sharedLedger();
  // Folded into the file and closed, as the program finds it on start.
  ledger.database->close();
  std::vector<std::vector<double>> runs;
  for (auto _ : state) {
    auto figures = measureFirstReads(ledger.path());
    if (!figures) {
      state.SkipWithError("the child's reads failed");
      return;
    }
    runs.push_back(std::move(*figures));
  }
  // The median of each figure.
  for (std::size_t i = 0; i < kFigures.size(); ++i) {
    std::vector<double> values;
    for (const auto& run : runs) values.push_back(run[i]);
    std::sort(values.begin(), values.end());
    state.counters[kFigures[i]] = values[values.size() / 2];
  }
}
BENCHMARK(BM_FirstReadsMemory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return firstReads(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
