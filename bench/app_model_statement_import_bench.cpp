// The statement import sheet's model (StatementImportModel) bringing a CSV
// statement into the ten-year ledger of 100,000 transactions
// (bench/ledger_fixture.h) as a user does: the file chosen and read, the
// first account's movements read, the plan, a tick, the category and the
// import press, whose write runs while the model follows its progress.
// Each case runs in a child process (bench/child_measure.h) with an
// application object, a store and a model of its own over the ledger's
// file, loaded as the program has it before the sheet opens, and reports
// its wall time and peak resident memory (atFork_MiB is what the child
// started with). Counters: preview_s (chosen to plan shown),
// commit_s (press to written), progress (the counts of written rows the
// model showed on the way, how many differed). The rows are 20,000 and
// 200,000 card payments and transfers at 1,200 shops, dated day first over
// two years.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <fstream>
#include <set>
#include <string>

#include "app/importexport/statement_import_model.h"
#include "app/model/coffer_store.h"
#include "bench/child_measure.h"
#include "bench/ledger_fixture.h"
#include "bench/statement_csv_fixture.h"
#include "core/dates/clock.h"
#include "db/repositories/sql_statement_import_repository.h"

namespace {

using namespace coffer;
using bench::measureInChild;

struct Steps {
  double preview = 0;
  double commit = 0;
  std::size_t progress = 0;
};

void BM_AppModelCSVImport(benchmark::State& state) {
  bench::Ledger& ledger = bench::closedLedger();
  const Uuid category = ledger.categories[1].id;
  const int rows = static_cast<int>(state.range(0));
  const std::string file = ledger.folder.file("statement.csv");
  std::ofstream(file, std::ios::binary) << bench::statementCsvText(rows);
  // The child's steps come back through a file beside the ledger.
  const std::string stepsFile = ledger.folder.file("steps");
  std::int64_t imported = 0;
  Steps steps;
  for (auto _ : state) {
    bench::ChildMeasure measured;
    try {
      measured = measureInChild(
          [&] { return AppDatabase::open(ledger.path(), bench::ledgerKey()); },
          [&](AppDatabase& db) {
            int argc = 1;
            char name[] = "app_model_statement_import_bench";
            char* argv[] = {name, nullptr};
            QCoreApplication application(argc, argv);
            CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 6, 1}), std::nullopt,
                              nullptr);
            store.setEnvironment(AppEnvironment(db, CurrencyCode::eur(), true, std::nullopt));
            // The model loaded as the program has it before the sheet opens.
            QFuture<void> loaded = store.reload();
            while (!loaded.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            StatementImportModel model(store);
            using Clock = std::chrono::steady_clock;
            const auto seconds = [](Clock::duration d) {
              return std::chrono::duration<double>(d).count();
            };
            const auto began = Clock::now();
            model.readFile(file);
            while (model.isReading() || model.isPlanning() || !model.plan())
              QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            Steps taken;
            taken.preview = seconds(Clock::now() - began);
            model.toggle(0);
            model.chooseCategory(category);
            for (const StatementImportModel::Doubt& doubt : model.doubts())
              model.answerDoubt(doubt.choice, false);
            bool done = false;
            QObject::connect(&model, &StatementImportModel::committed, [&] { done = true; });
            std::set<std::int64_t> seen;
            QObject::connect(&model, &StatementImportModel::changed,
                             [&] { seen.insert(model.committedCount()); });
            const auto pressed = Clock::now();
            if (!model.press()) throw std::runtime_error("the import was refused");
            while (model.isCommitting()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!done) throw std::runtime_error("the import was not written");
            taken.commit = seconds(Clock::now() - pressed);
            taken.progress = seen.size();
            store.pool().waitForDone();
            std::ofstream(stepsFile)
                << taken.preview << " " << taken.commit << " " << taken.progress;
          });
    } catch (const std::exception& failure) {
      state.SkipWithError(failure.what());
      return;
    }
    std::ifstream(stepsFile) >> steps.preview >> steps.commit >> steps.progress;
    state.SetIterationTime(measured.seconds);
    state.counters["peak_MiB"] = static_cast<double>(measured.peakResident) / 1024;
    state.counters["atFork_MiB"] = static_cast<double>(measured.startResident) / 1024;
    {
      SqlStatementImportRepository imports(AppDatabase::open(ledger.path(), bench::ledgerKey()));
      if (const std::optional<StatementImport> last = imports.latestImport())
        imported = imports.undoImport(last->id);
    }
  }
  state.counters["preview_s"] = steps.preview;
  state.counters["commit_s"] = steps.commit;
  state.counters["progress"] = static_cast<double>(steps.progress);
  state.counters["imported"] = static_cast<double>(imported);
}
BENCHMARK(BM_AppModelCSVImport)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

}  // namespace
