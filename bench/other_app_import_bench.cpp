// Importing another app's export of 100,000 rows into the busiest account of
// the generated ledger (bench/ledger_fixture.h; run with
// COFFER_BENCH_LEDGER_SCALE=2 so that "Main checking" holds about 50,000
// transactions), with duplicates skipped, and taking the import back.
//
// The export is made outside the timing from the account's own movements:
// its first half repeats held movements (each one a duplicate that uses up a
// fingerprint), its second half is new spending over 200 payees and 40
// categories. Each round reads the CSV text, runs the importer (ledger load,
// held fingerprints, planning, the one write) and undoes the import.
// Counters: read_s, plan_s (planning alone, on the same held fingerprints),
// heldRead_s (reading the account's movements for the fingerprints),
// run_s (the whole importer), undo_s, baseMB (resident memory before the
// round: the generated ledger and its page cache), peakMB (peak resident
// memory of the round, baseMB included), held (fingerprints held).
//
// Measured (Release, scale 2, shared machine, load average 13 on 8 cores),
// 50,366 fingerprints held, 50,000 rows duplicates and 50,000 written:
//   read_s 0.16   plan_s 1.5   heldRead_s 1.5   run_s 39   undo_s 23
//   baseMB 477    peakMB 670
// The run misses its target (< 10 s): about 36 s of it is the repository's
// one write of 50,000 transactions (see app_import_bench.cpp for where that
// time goes); reading, holding and planning take about 3 s. The round adds
// about 190 MB to the resident ledger (< 500 MB); the process as a whole,
// with the generated ledger's page cache, peaks at 670 MB.
// With the repository's write and undo widening the writer's cache for their
// length (see app_import_bench.cpp), same machine, RelWithDebInfo build,
// load average 15 to 25 on 8 cores, one round each:
//   before: run_s 37.7   undo_s 29.1   CPU 57.2 s   peakMB 658
//   after:  run_s 31.5   undo_s 16.7   CPU 49.9 s   peakMB 658
// Still far above < 10 s here; the write itself is the rest. The wider cache
// reuses memory the fixture's generation freed, so the peak stays where it was.
//
// The process that generated the ledger holds about 590 MB before the round,
// so its peak says little about the import's own. The round is therefore
// also run in a fresh process of this program over the ledger's file
// (own_* counters: own_baseMB is that process with the file open and the
// export read, own_peakMB its peak through the import, own_cpu_s the CPU of
// the import and its undo).
// With the repository's multi-row inserts (see app_import_bench.cpp) and the
// importer no longer holding a second copy of the export and of the plan's
// lists during the write, Release, load average 9 to 10 on 15 cores:
//   before: run_s 19.8   undo_s 12.0   CPU 31.8 s   baseMB 593   peakMB 696
//   after:  run_s 17.6 to 18.1   undo_s 11.3 to 11.6   CPU 29.9 to 30.0 s
//           baseMB 593   peakMB 709
//           own_run_s 16.1 to 18.5   own_undo_s 10.5 to 11.1
//           own_cpu_s 25.9 to 27.5   own_baseMB 24   own_peakMB 671 to 672
// Both targets missed (< 10 s, < 500 MB). In the fresh process the import
// stands at about 80 MB after reading the export, 255 MB after reading the
// held account's 50,000 transactions, peaks at 450 MB while planning, and
// reaches 670 MB before the commit: the write's widened page cache adds about
// 420 MB. Capping that cache at 256 MB gave a 680 MB peak and a slower run
// (20.2 s), so the cap stays. The write of 50,000 transactions into the
// 440 MB file is about 15 s of the run.
// Where the fresh process's memory goes (Release, load average 8 on 15
// cores; own_run_s 18.2 to 18.9, own_undo_s 11.1 to 11.6, own_peakMB 684
// over own_baseMB 24): 80 MB with the export read, 249 MB once the held
// transactions are read, a 443 MB high mark while planning, 257 MB resident
// when the write starts. At the end of the write, before its commit, 680 MB
// are resident, 461 MB of them SQLite's: the writer's cache 318 MB,
// statements 7 MB. SQLite's high mark in the write is about 565 MB; the
// 100 MB between is transient, most likely the statement journals, which
// hold in memory (temp_store = MEMORY) a copy of each page a multi-row
// insert changes. The bulk cache capped at 256 MB gave a 633 MB peak and a
// 19.9 s run; at 128 MB, 540 MB and 28.4 s (those two ran side by side).
// Under 500 MB needs fewer pages dirtied a transaction (fewer indexes keyed
// by random ids), not a smaller cache.
// With the three kept-totals trigger sets on main: own_run_s 25.1,
// own_undo_s 17.1, own_peakMB 799. The repository's write now sets the kept
// totals' insert triggers aside for large batches and leaves the copy of a
// large log to the pool's checkpoint thread (see app_import_bench.cpp), and
// its batches hold 1,024 rows instead of 2,048 (each batch's savepoint keeps
// a copy of every page the batch changes). Release, one round each, one
// after the other, load average 9 to 12 on 15 cores:
//   main:                 own_run_s 25.1  own_undo_s 17.1  own_peakMB 799
//   2,048 rows a batch:   own_run_s 20.4  own_undo_s 13.5  own_peakMB 790
//   1,024 rows a batch:   own_run_s 20.1  own_undo_s 15.1  own_peakMB 720
//   512 rows a batch:     own_run_s 20.2  own_undo_s 13.5  own_peakMB 690
// (512 rows cost the 50,000-transaction write about 0.7 s more in two pairs
// of runs.) Both targets still missed (< 10 s, < 500 MB): about 13 s of the
// run is the write of 50,000 transactions; the rest of the peak is the
// writer's widened cache and what the importer holds while it writes.
// In the fresh process the export and its rows held by the caller take
// 80 MB; reading the held transactions left 134 MB in the reader's page
// cache, pages the write's commit makes useless; and the write dirties
// about 104,000 pages (406 MB) of the 748 MB file, all held in the writer's
// cache until the commit. The write now has the reader used last give its
// cache back first (the writer's cache reuses that memory), goes without a
// savepoint a batch (a failing batch has the whole write redone the careful
// way) and inserts 256 transactions or 512 entries a statement (each
// statement holds a copy of every page it changes until it ends). Release,
// scale 2, one import each in a fresh process over the same copy of the
// ledger, old and new binaries back to back, load average 12 on 15 cores:
//   before: own_run_s 22.5 / 23.5  own_cpu_s 37.0 / 36.7  own_peakMB 756 / 755
//   after:  own_run_s 24.2 / 21.3  own_cpu_s 37.9 / 35.9  own_peakMB 558 / 558
// Both targets still missed (< 10 s, < 500 MB). The dirty pages alone are
// 406 MB: capping the writer's cache makes it spill and read back pages of
// the indexes keyed by random ids (256 MB: peak 563 MB, run 23 s; 160 MB:
// 473 MB, 35 s, against 16 s uncapped at that load). Under 500 MB needs a
// write that dirties fewer pages.
// The repository's large batches now also set the search rows', documents'
// and (while sync records nothing) sync's insert triggers aside, and then go
// row by row by single-row statements, which keep no statement journal (see
// app_import_bench.cpp). Release, scale 2, main's binary and this one back
// to back, two pairs, load average 9 to 10 on 15 cores:
//   before: own_run_s 22.2 / 20.0  own_cpu_s 32.9 / 32.7  own_peakMB 559 / 559
//   after:  own_run_s 14.8 / 15.1  own_cpu_s 26.5 / 27.5  own_peakMB 556 / 557
// Both targets still missed (< 10 s, < 500 MB): the peak is the writer's
// dirty pages, and the write is still most of the run.
// The importer now takes the export and the planner moves each row into
// its parsed row, so no copy of the rows is made and none is held while the
// write runs; this fresh process drops the export's text once read. The
// held fingerprints come from SqlTransactionRepository::accountMovements:
// the listed ids and dates and the account's side entries, each from an
// index that holds them, instead of 50,000 whole transactions. Release,
// scale 2, fresh process, main's binary and this one back to back, load
// average 7 to 11 on 15 cores (stages timed by a timer not kept):
//   held read   main 1.6 to 1.9 s (RSS 251 MB after it)  now 0.32 to 0.39 s (112 MB)
//   planning    main 0.57 to 0.95 s (high mark 444 MB)   now 0.36 to 0.61 s (171 MB)
//   RSS when the write starts: main 258 MB, now 81 MB
//   own_peakMB  main 558.3 / 558.8 / 558.6             now 496.0 / 496.9 / 496.4
//   own_run_s   main 24.0 / 18.2 / 18.3                now 15.9 / 17.0 / 14.7
//   own_cpu_s   main 36.7 / 30.7 / 29.9                now 27.9 / 29.5 / 25.4
// The write of 50,000 transactions is 15 to 19 s of the run at this load,
// and its own pages (about 410 MB) most of the peak: the run still misses
// < 10 s, and the peak is under 500 MB by a few MB only.
// The repository's write now works the kept totals out from the rows it
// holds, adds the sums of many transactions once over the batches, looks
// the stored ids up once in key order and writes a batch's entries in
// their transactions' order (see app_import_bench.cpp). Release, main's
// binary and this one back to back, two pairs, load average 3 to 5:
//   own_run_s   main 12.7 / 15.0   now 11.1 / 11.2
//   own_cpu_s   main 24.4 / 26.9   now 21.9 / 22.1
//   own_peakMB  main 426.1 / 426.4   now 437.2 / 438.5
// The run still misses < 10 s; about 11 MB more at the peak (the pending
// sums and the order lists), still under 500 MB.
// The planner now hands out the new transactions' and entries' ids
// ascending in the order the write takes them (each still a fresh random
// one): the indexes keyed by those ids take their new keys in order instead
// of at random. It also draws ids a batch at a time and keys the held
// fingerprints by currency and units. Release, fresh process over one copy
// of the ledger, main's binary and this one alternating, three pairs, load
// average 13 to 14 on 15 cores (cpu is the run and the undo):
//   own_run_s   main 18.4 / 22.3 / 21.6   now 16.0 / 16.9 / 16.7
//   own_cpu_s   main 32.7 / 37.3 / 34.2   now 27.6 / 28.7 / 26.2
//   own_peakMB  main 438.3 / 438.1 / 438.9   now 433.8 / 434.0 / 435.5
// Before the write (timed apart, same load): reading the export 0.25 to
// 0.45 s -> 0.15 to 0.2 s, the held read about 0.2 s -> 0.11 to 0.17 s,
// planning 0.6 to 0.8 s -> 0.27 to 0.31 s. The write is the rest of the run.
// Records with time-ordered ids; a large undo now deletes its rows with the
// foreign keys off where nothing refers to them (see app_import_bench.cpp).
// Release, scale 2, main's binary and this one back to back, load average
// 5.7 to 7.9:
//   main:   own_run_s 6.46   own_undo_s 5.51   own_cpu_s 16.3   own_peakMB 519.1
//   branch: own_run_s 6.26   own_undo_s 5.23   own_cpu_s 15.9   own_peakMB 518.9
// The run meets < 10 s; the peak is above 500 MB on main already.
// The process's cache of decrypted pages (32 MB, db/cipher) came after
// those figures and stayed full through the write, copies of pages the
// writer's widened cache holds anyway: own_peakMB 489 MB before it, 518 to
// 522 MB since, on this machine (the figures above are from another). The
// writer's widened cache now has that cache drop its pages and keep none
// for the length of the write. Release, fresh process over one copy of the
// ledger, main's binary and this one alternating, three pairs, load
// average 4 to 7 on 15 cores:
//   own_run_s   main 6.60 / 6.68 / 6.47   now 6.36 / 6.44 / 6.19
//   own_undo_s  main 5.93 / 5.82 / 5.67   now 5.54 / 5.74 / 5.53
//   own_cpu_s   main 16.7 / 17.0 / 16.3   now 15.8 / 16.0 / 15.6
//   own_peakMB  main 518.9 / 518.6 / 518.7   now 486.4 / 486.2 / 486.1
// The rest of the peak is the writer's widened cache: about 110 MB are
// resident when the write starts, and its pages take it to the peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/app_export_fixture.h"
#include "bench/ledger_fixture.h"
#include "core/search/transaction_filter.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/otherapps/app_importer.h"

namespace {

using namespace coffer;
using bench::importOptions;
using bench::sharedLedger;

constexpr int kRows = 100000;

double secondsSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

double statusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  return 0;
}

void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What one import in a process of its own measured.
struct OwnProcessRound {
  double run = 0, undo = 0, cpu = 0, baseMB = 0, peakMB = 0;
  std::int64_t movements = 0, duplicates = 0;
};

// The import in a fresh process over the ledger's file, so its peak memory
// is the import's own and not the generated ledger's: argv is the ledger's
// file, the export's file, the main account, the income and the spending
// category. Prints the figures on one line.
int runImportProcess(char** argv) {
  const AppDatabase database = AppDatabase::open(argv[0], bench::ledgerKey());
  std::string text = [&] {
    std::ifstream file(argv[1]);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return std::move(buffer).str();
  }();
  const AppImportOptions options = importOptions(*Uuid::parse(argv[2]), CurrencyCode::eur(),
                                                 *Uuid::parse(argv[3]), *Uuid::parse(argv[4]));

  resetPeakMemory();
  OwnProcessRound round;
  round.baseMB = statusMegabytes("VmRSS");
  const double cpuBefore = cpuSeconds();
  auto started = std::chrono::steady_clock::now();
  // As the import screen would: the text goes once read, and the export
  // goes to the importer.
  AppExport exported = AppExportReader::read(text);
  std::string().swap(text);
  const auto outcome = AppImporter::run(std::move(exported), options, database);
  round.run = secondsSince(started);
  round.peakMB = statusMegabytes("VmHWM");
  started = std::chrono::steady_clock::now();
  if (outcome.importID) SqlAppImportRepository(database).undo(*outcome.importID);
  round.undo = secondsSince(started);
  round.cpu = cpuSeconds() - cpuBefore;
  std::printf("%f %f %f %f %f %lld %lld\n", round.run, round.undo, round.cpu, round.baseMB,
              round.peakMB, static_cast<long long>(outcome.movements),
              static_cast<long long>(outcome.duplicates));
  return 0;
}

// Runs this program as runImportProcess over the shared ledger, which is
// left with nothing pending in its log first.
OwnProcessRound importInOwnProcess(const bench::Ledger& ledger, const std::string& text) {
  ledger.db().writer().barrierWrite(
      [](Connection& db) { db.queryText("PRAGMA wal_checkpoint(TRUNCATE)"); });
  const std::string exportPath = ledger.folder.file("export.csv");
  std::ofstream(exportPath) << text;
  auto quoted = [](const std::string& t) { return "'" + t + "'"; };
  const std::string command =
      quoted(std::filesystem::read_symlink("/proc/self/exe").string()) + " --import-process " +
      quoted(ledger.path()) + " " + quoted(exportPath) + " " + ledger.accounts[0].id.uuidString() +
      " " + ledger.categories[0].id.uuidString() + " " + ledger.categories[1].id.uuidString();
  OwnProcessRound round;
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return round;
  long long movements = 0, duplicates = 0;
  if (std::fscanf(child, "%lf %lf %lf %lf %lf %lld %lld", &round.run, &round.undo, &round.cpu,
                  &round.baseMB, &round.peakMB, &movements, &duplicates) != 7)
    round = {};
  round.movements = movements;
  round.duplicates = duplicates;
  pclose(child);
  return round;
}

void BM_OtherAppImport(benchmark::State& state) {
  auto& ledger = sharedLedger();
  const Account& main = ledger.accounts[0];
  ledger.db().writer().write([](Connection& db) {
    const std::int64_t bytes = db.queryInt64("PRAGMA page_count").value_or(0) *
                               db.queryInt64("PRAGMA page_size").value_or(0);
    db.exec("PRAGMA cache_size = -" + std::to_string(AppDatabase::pageCacheKiB(bytes)));
  });
  TransactionFilter filter;
  filter.accountIDs = {main.id};
  const auto held = ImportFingerprint::fingerprints(
      SqlTransactionRepository(ledger.db()).filteredTransactions(filter), main.id);
  const std::string text = bench::exportText(held, ledger, kRows);

  const AppImportOptions options =
      importOptions(main.id, main.currency, ledger.categories[0].id, ledger.categories[1].id);

  double read = 0, plan = 0, heldRead = 0, run = 0, undo = 0, peak = 0, base = 0;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    resetPeakMemory();
    base = std::max(base, statusMegabytes("VmRSS"));
    auto started = std::chrono::steady_clock::now();
    const auto exported = AppExportReader::read(text);
    read += secondsSince(started);

    started = std::chrono::steady_clock::now();
    const auto planned = AppImportPlanner::plan(exported, AppImporter::loadLedger(ledger.db()),
                                                options, {{main.id, held}});
    plan += secondsSince(started);

    started = std::chrono::steady_clock::now();
    SqlTransactionRepository(ledger.db()).accountMovements({main.id});
    heldRead += secondsSince(started);

    started = std::chrono::steady_clock::now();
    const auto outcome =
        AppImporter::run(exported.source, exported.rows, exported.skipped, options, ledger.db());
    run += secondsSince(started);
    peak = std::max(peak, statusMegabytes("VmHWM"));

    started = std::chrono::steady_clock::now();
    if (outcome.importID) SqlAppImportRepository(ledger.db()).undo(*outcome.importID);
    undo += secondsSince(started);
    ++rounds;
    if (outcome.movements + outcome.duplicates != kRows ||
        planned.transactions.size() != static_cast<std::size_t>(outcome.movements))
      state.SkipWithError("rows went missing");
  }
  state.counters["read_s"] = read / static_cast<double>(rounds);
  state.counters["plan_s"] = plan / static_cast<double>(rounds);
  state.counters["heldRead_s"] = heldRead / static_cast<double>(rounds);
  state.counters["run_s"] = run / static_cast<double>(rounds);
  state.counters["undo_s"] = undo / static_cast<double>(rounds);
  state.counters["peakMB"] = peak;
  state.counters["baseMB"] = base;
  state.counters["held"] = static_cast<double>(held.size());

  const OwnProcessRound own = importInOwnProcess(ledger, text);
  if (own.movements + own.duplicates != kRows) state.SkipWithError("the own process missed rows");
  state.counters["own_run_s"] = own.run;
  state.counters["own_undo_s"] = own.undo;
  state.counters["own_cpu_s"] = own.cpu;
  state.counters["own_baseMB"] = own.baseMB;
  state.counters["own_peakMB"] = own.peakMB;
}
BENCHMARK(BM_OtherAppImport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::strcmp(argv[1], "--import-process") == 0) return runImportProcess(argv + 2);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
