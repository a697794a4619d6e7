// A CSV statement brought into the ten-year ledger of 100,000 transactions
// (bench/ledger_fixture.h) the way the import sheet does it: the file read
// from disk and decoded, its kind and first mapping decided, the account's
// movements read for the duplicates, the plan, and the commit of every
// ticked row in one write. Each case runs in a child process
// (bench/child_measure.h), which reports its wall time and its peak resident
// memory; atFork_MiB is what the child started with, inherited from this
// process; read_s, fingerprints_s, plan_s and commit_s are the steps of the
// last round. The rows are 20,000 and 200,000 card payments and transfers
// at 1,200 shops, dated day first over two years.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "bench/child_measure.h"
#include "bench/ledger_fixture.h"
#include "bench/statement_csv_fixture.h"
#include "core/search/transaction_filter.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/importexport/import_source.h"
#include "services/importexport/statement_commit.h"
#include "services/importexport/statement_text.h"
#include "services/receipts/picked_file.h"

namespace {

using namespace coffer;
using bench::measureInChild;

const CalendarDate kToday{2026, 6, 1};

void BM_CSVImport(benchmark::State& state) {
  bench::Ledger& ledger = bench::closedLedger();
  const Account account = ledger.accounts.front();
  const Uuid category = ledger.categories[1].id;
  const int rows = static_cast<int>(state.range(0));
  const std::string file = ledger.folder.file("statement.csv");
  std::ofstream(file, std::ios::binary) << bench::statementCsvText(rows);
  // The child's steps come back through a file beside the ledger.
  const std::string stepsFile = ledger.folder.file("steps");
  double steps[4] = {};
  std::int64_t imported = 0;
  for (auto _ : state) {
    bench::ChildMeasure measured;
    try {
      measured = measureInChild(
          [&] { return AppDatabase::open(ledger.path(), bench::ledgerKey()); },
          [&](AppDatabase& db) {
            using Clock = std::chrono::steady_clock;
            const auto seconds = [](Clock::duration d) {
              return std::chrono::duration<double>(d).count();
            };
            const auto began = Clock::now();
            const ImportSource source = ImportSource::read(
                statementtext::decoded(PickedFile::read(file, 64 * 1024 * 1024)), kToday);
            const auto read = Clock::now();
            TransactionFilter filter;
            filter.dates = DateWindow::allTime();
            filter.accountIDs = {account.id};
            const std::vector<ImportFingerprint> existing = ImportFingerprint::fingerprints(
                SqlTransactionRepository(db).filteredTransactions(filter), account.id);
            const auto fingerprinted = Clock::now();
            const ImportPlan plan = source.plan(account.id, account.currency, existing, kToday);
            const auto planned = Clock::now();
            const StatementCommit::Result result =
                StatementCommit::commit(plan.candidates, account.id, db, {}, {},
                                        [&](const ImportCandidate&) { return category; });
            if (result.imported == 0) throw std::runtime_error("nothing imported");
            std::ofstream(stepsFile)
                << seconds(read - began) << " " << seconds(fingerprinted - read) << " "
                << seconds(planned - fingerprinted) << " " << seconds(Clock::now() - planned);
          });
    } catch (const std::exception& failure) {
      state.SkipWithError(failure.what());
      return;
    }
    std::ifstream(stepsFile) >> steps[0] >> steps[1] >> steps[2] >> steps[3];
    state.SetIterationTime(measured.seconds);
    state.counters["peak_MiB"] = static_cast<double>(measured.peakResident) / 1024;
    state.counters["atFork_MiB"] = static_cast<double>(measured.startResident) / 1024;
    // The child's import is taken back here, outside the timing.
    {
      SqlStatementImportRepository imports(AppDatabase::open(ledger.path(), bench::ledgerKey()));
      if (const std::optional<StatementImport> last = imports.latestImport())
        imported = imports.undoImport(last->id);
    }
  }
  state.counters["read_s"] = steps[0];
  state.counters["fingerprints_s"] = steps[1];
  state.counters["plan_s"] = steps[2];
  state.counters["commit_s"] = steps[3];
  state.counters["imported"] = static_cast<double>(imported);
}
BENCHMARK(BM_CSVImport)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

}  // namespace
