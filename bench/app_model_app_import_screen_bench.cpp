// The import from another app through its screen, on the generated
// ten-year ledger (bench/ledger_fixture.h): the 100,000-row export of
// "Main checking" (half of it repeats held movements) and the plan of 40
// categories over the 120 months as the second file
// (bench/app_export_fixture.h), each chosen as the chooser hands it over;
// then "Import" and the outcome's "Undo this import" confirmed. Counters,
// one round, each from the press until the screen shows the answer:
// read_s (the export read and surveyed, its accounts laid out), extra_s
// (the plan read and listed), import_s (the import with the plan, its
// outcome laid out), undo_s (the undo, the form back at choosing a file).
//
// Measured (a debug-flagged library, shared machine at load average 13 on
// 15 cores, one round): 74,834 rows written
//   read_s 0.34   extra_s 0.02   import_s 6.1   undo_s 6.4
// The screen adds nothing measurable over the app model's own figures
// (app_model_app_import_bench.cpp): reading and surveying are well under a
// second, and the rest is the repository's one write of 74,834
// transactions and the undo's removal of them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/app_import_model.h"
#include "app/importexport/app_import_sections.h"
#include "app/importexport/app_import_view.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/model/coffer_store.h"
#include "bench/app_export_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "core/search/transaction_filter.h"
#include "db/repositories/sql_transaction_repository.h"

namespace {

using namespace coffer;

constexpr int kExportRows = 100000;

template <class Done>
double secondsUntil(Done done) {
  const auto started = std::chrono::steady_clock::now();
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  QCoreApplication::processEvents();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_AppImportScreenWithPlanAndUndo(benchmark::State& state) {
  bench::screenApplication();
  auto& ledger = bench::sharedLedger();
  const Account& main = ledger.accounts[0];
  TransactionFilter filter;
  filter.accountIDs = {main.id};
  const auto held = ImportFingerprint::fingerprints(
      SqlTransactionRepository(ledger.db()).filteredTransactions(filter), main.id);
  const std::filesystem::path exportFile = ledger.folder.file("screen-export.csv");
  const std::filesystem::path planFile = ledger.folder.file("screen-plan.csv");
  std::ofstream(exportFile) << bench::exportText(held, ledger, kExportRows);
  std::ofstream(planFile) << bench::planText(ledger);

  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                    nullptr);
  store.setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true,
                                      std::filesystem::path(ledger.folder.file("Attachments"))));
  secondsUntil([future = store.reload()] { return future.isFinished(); });

  double read = 0, extra = 0, import = 0, undo = 0;
  std::int64_t movements = 0;
  for (auto _ : state) {
    AppImportView view(store);
    view.resize(520, 600);
    view.show();
    AppImportModel& model = view.model();
    secondsUntil([&] { return !view.undo().isLoading(); });

    model.readExport(exportFile);
    read += secondsUntil([&] { return !model.isWorking(); });
    model.readExtra(planFile);
    extra += secondsUntil([&] { return !model.isWorking(); });
    if (!model.survey() || model.extras().size() != 1) {
      state.SkipWithError("a file did not read");
      break;
    }
    view.importButton()->click();
    import += secondsUntil([&] { return !model.isWorking();
  });
  if (!model.outcome() || view.result() == nullptr) {
    state.SkipWithError("the import failed");
    break;
  }
  movements = model.outcome()->movements;
  view.result()->undoButton()->click();
  view.result()->confirmation()->deleteButton()->click();
  undo += secondsUntil([&] { return !model.outcome(); });
}
state.counters["read_s"] = read;
state.counters["extra_s"] = extra;
state.counters["import_s"] = import;
state.counters["undo_s"] = undo;
state.counters["movements"] = static_cast<double>(movements);
}  // namespace
BENCHMARK(BM_AppImportScreenWithPlanAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
