// The app model's payee, tag and budget writes on the generated ten-year
// ledger (bench/ledger_fixture.h, bench/tag_ledger.h), each awaited through
// its QFuture as a screen awaits it:
//
// - BM_MergeTenPayees: ten payees that together carry 20,000 transactions
//   merged into one (argument 0: the write; 1: the write and the reload
//   that follows it);
// - BM_SaveTagRewritingRules: a tag renamed back and forth, each save
//   rewriting the 500 rules that name it;
// - BM_AssignBudget: one assignment (argument 0), and the assignment with
//   the month the budget page then recomputes (1).
//
// Measured (Release -O2, shared machine at load average 16 to 20; medians
// of 3), 100,000 transactions:
//   BM_MergeTenPayees/0          1,742 ms  (about 94 % in the kept payee
//                                           tables' row triggers: 134 ms
//                                           with them set aside)
//   BM_MergeTenPayees/1          4,471 ms  (the reload that follows, 2.7 s)
//   BM_SaveTagRewritingRules        18 ms
//   BM_AssignBudget/0              0.8 ms
//   BM_AssignBudget/1               55 ms
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <string>

#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/tag_ledger.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "app_model_reference_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

template <class T>
T await(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

std::unique_ptr<CofferStore> storeOver(bench::Ledger& ledger) {
  application();
  bench::useProgramPageCache(ledger);
  auto store = std::make_unique<CofferStore>(
      std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr);
  store->setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true, std::nullopt));
  return store;
}

std::string firstText(const AppDatabase& database, const std::string& sql) {
  return database.writer().read([&](Connection& db) { return db.queryText(sql).value_or(""); });
}

constexpr int kMergedPayees = 10;
constexpr int kMergedTransactions = 20000;

void BM_MergeTenPayees(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  auto store = storeOver(ledger);
  const bool reloads = state.range(0) == 1;
  const Uuid target = *Uuid::parse(firstText(ledger.db(), "SELECT id FROM payee ORDER BY rowid"));
  const int windows =
      bench::LedgerShape::transactions * ledger.scaleTenths / 10 / kMergedTransactions;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto sources =
        bench::payeesCovering(ledger, kMergedPayees, kMergedTransactions,
                              (round % std::max(windows, 1)) * kMergedTransactions);
    state.ResumeTiming();
    await(store->mergePayees(sources, target));
    if (reloads) await(store->reloadLoadedState());
    ++round;
  }
  if (store->writeFailure()) state.SkipWithError("the merge failed");
  if (!firstText(ledger.db(), "SELECT id FROM payee WHERE name LIKE 'Covering %'").empty())
    state.SkipWithError("a merged payee is still stored");
}
BENCHMARK(BM_MergeTenPayees)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveTagRewritingRules(benchmark::State& state) {
  auto& ledger = bench::taggedLedger();
  auto store = storeOver(ledger);
  const std::string id = firstText(ledger.db(), "SELECT id FROM tag WHERE name = 'Holiday'");
  if (id.empty()) {
    state.SkipWithError("the renamed tag is missing");
    return;
  }
  Tag tag{.id = *Uuid::parse(id), .name = bench::TagShape::renamed, .colorIndex = 0};
  int round = 0;
  for (auto _ : state) {
    tag.name = round % 2 == 0 ? "Vacation" : bench::TagShape::renamed;
    if (!await(store->saveTag(tag))) state.SkipWithError("the save failed");
    ++round;
  }
  const std::string like =
      "SELECT COUNT(*) FROM rule WHERE actionJSON LIKE '%\"" + tag.name + "\"%'";
  if (firstText(ledger.db(), like) != std::to_string(bench::TagShape::taggingRules))
    state.SkipWithError("the rules were not rewritten");
  if (round % 2 == 1) await(store->saveTag({tag.id, bench::TagShape::renamed, 0}));
}
BENCHMARK(BM_SaveTagRewritingRules)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AssignBudget(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  auto store = storeOver(ledger);
  const AppEnvironment environment = *store->environment();
  const bool recomputes = state.range(0) == 1;
  const std::string month = ledger.lastMonth.isoString();
  const Uuid category = *Uuid::parse(firstText(
      ledger.db(), "SELECT categoryId FROM budgetAssignment WHERE month = '" + month + "'"));
  std::int64_t minor = 10000;
  for (auto _ : state) {
    await(store->assignBudget(Money(minor, CurrencyCode::eur()), category, ledger.lastMonth));
    if (recomputes)
      benchmark::DoNotOptimize(environment.budgetEngine.categoryStates(ledger.lastMonth));
    minor = minor == 10000 ? 20000 : 10000;
  }
  if (store->writeFailure()) state.SkipWithError("the assignment failed");
}
BENCHMARK(BM_AssignBudget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
