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
// heldRead_s (reading the account's transactions for the fingerprints),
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
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "core/search/transaction_filter.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/otherapps/app_importer.h"

namespace {

using namespace coffer;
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

std::string amountText(std::int64_t minor) {
  const std::int64_t size = minor < 0 ? -minor : minor;
  std::string cents = std::to_string(size % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return (minor < 0 ? "-" : "") + std::to_string(size / 100) + "." + cents;
}

std::string exportText(const std::vector<ImportFingerprint>& held, const bench::Ledger& ledger) {
  std::string text = "Date,Account,Amount,Category,Payee,Memo\n";
  text.reserve(static_cast<std::size_t>(kRows) * 64);
  for (int i = 0; i < kRows; ++i) {
    CalendarDate date;
    std::int64_t minor = 0;
    if (i < kRows / 2 && static_cast<std::size_t>(i) < held.size()) {
      date = held[static_cast<std::size_t>(i)].date;
      minor = held[static_cast<std::size_t>(i)].amount.minorUnits;
    } else {
      date = ledger.lastDay.addingDays(-(i % 3650));
      minor = -(100 + (i * 37) % 20000);
    }
    text += date.isoString() + ",Main checking," + amountText(minor) + "," +
            ledger.categories[static_cast<std::size_t>(1 + i % 40)].name + ",Payee " +
            std::to_string(i % 200) + ",row " + std::to_string(i) + "\n";
  }
  return text;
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
  const std::string text = exportText(held, ledger);

  AppImportOptions options;
  options.dateFormat = DateFormatHint::iso;
  options.currency = main.currency;
  options.targets = {{"Main checking", main.id}};
  options.otherIncome = ledger.categories[0].id;
  options.otherSpending = ledger.categories[1].id;
  options.skipDuplicates = true;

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
    SqlTransactionRepository(ledger.db()).filteredTransactions(filter);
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
}
BENCHMARK(BM_OtherAppImport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
