// The app model's import from another app on the generated ten-year ledger
// (bench/ledger_fixture.h): a 100,000-row export of "Main checking" (half
// of it repeats held movements, bench/app_export_fixture.h) with a second
// file, the plan of 40 categories over the 120 months, each read from its
// file as the import screen reads it; then the import and its undo.
// Counters, one round: read_s (the export's file read, decoded, parsed, the
// space's import ledger loaded and the export surveyed), extra_s (the plan's
// file read), import_s (the import with the plan), undo_s, movements and
// duplicates.
//
// Measured (Release, scale 1, shared machine at load average 14 to 21 on 15
// cores, one round): 74,834 rows written, 25,166 duplicates skipped
//   read_s 0.37   extra_s 0.005   import_s 8.4   undo_s 10.0
// Reading, decoding, surveying and the second file are under half a second;
// the import's one write of 74,834 transactions and the undo's removal of
// them are the rest (the repository's write, see other_app_import_bench.cpp).
// Again with the kept totals, search rows and sync log caught up once a
// batch and taken back at once on the undo, -O1 build of scripts/build, load
// 9 to 11, three single rounds: import_s 5.7 to 7.1, undo_s 6.4 to 7.5
// (targets < 4 s and < 2 s). Timed by step in one undo: the search rows
// 0.25 s, the kept totals taken back 1.2 s, the other kept rows and the
// sync log at once 0.9 s, the entries deleted 0.95 s, the tags and the
// transactions 0.6 s: 4.0 s of set statements over 74,834 transactions and
// their 150,000 entries (their index keys), the rest the checks before it,
// the commit and the reload after it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <variant>

#include "app/model/coffer_store.h"
#include "bench/app_export_fixture.h"
#include "bench/ledger_fixture.h"
#include "core/dates/clock.h"
#include "core/search/transaction_filter.h"
#include "db/repositories/sql_transaction_repository.h"

namespace {

using namespace coffer;

constexpr int kExportRows = 100000;

QCoreApplication& importApplication() {
  static int argc = 1;
  static char name[] = "app_model_app_import_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

template <class T>
T awaited(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return future.result();
}

double secondsSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_AppModelImportWithPlanAndUndo(benchmark::State& state) {
  importApplication();
  auto& ledger = bench::sharedLedger();
  const Account& main = ledger.accounts[0];
  TransactionFilter filter;
  filter.accountIDs = {main.id};
  const auto held = ImportFingerprint::fingerprints(
      SqlTransactionRepository(ledger.db()).filteredTransactions(filter), main.id);
  const std::filesystem::path exportFile = ledger.folder.file("export.csv");
  const std::filesystem::path planFile = ledger.folder.file("plan.csv");
  std::ofstream(exportFile) << bench::exportText(held, ledger, kExportRows);
  std::ofstream(planFile) << bench::planText(ledger);

  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                    nullptr);
  store.setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true,
                                      std::filesystem::path(ledger.folder.file("Attachments"))));
  AppImportOptions options = bench::importOptions(main.id, main.currency, ledger.categories[0].id,
                                                  ledger.categories[1].id);

  double read = 0, extra = 0, import = 0, undo = 0;
  std::int64_t movements = 0, duplicates = 0;
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    AppExportRead exported = awaited(store.imports().readAppExport(exportFile, "EUR"));
    read += secondsSince(started);
    started = std::chrono::steady_clock::now();
    AppExtraFileRead plan = awaited(store.imports().readAppExtraFile(planFile));
    extra += secondsSince(started);
    if (!std::holds_alternative<AppExportReading>(exported) ||
        !std::holds_alternative<AppExtraFile>(plan)) {
      state.SkipWithError("a file did not read");
      break;
    }
    options.extras = {std::get<AppExtraFile>(std::move(plan))};

    started = std::chrono::steady_clock::now();
    const auto outcome = awaited(store.imports().importFromApp(
        std::move(std::get<AppExportReading>(exported).exported), options));
    import += secondsSince(started);
    if (!outcome || !outcome->importID) {
      state.SkipWithError("the import failed");
      break;
    }
    movements = outcome->movements;
    duplicates = outcome->duplicates;

    started = std::chrono::steady_clock::now();
    if (!awaited(store.imports().undoAppImport(*outcome->importID)))
      state.SkipWithError("undo failed");
    undo += secondsSince(started);
  }
  state.counters["read_s"] = read;
  state.counters["extra_s"] = extra;
  state.counters["import_s"] = import;
  state.counters["undo_s"] = undo;
  state.counters["movements"] = static_cast<double>(movements);
  state.counters["duplicates"] = static_cast<double>(duplicates);
}
BENCHMARK(BM_AppModelImportWithPlanAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
