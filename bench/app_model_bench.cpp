// The app model on the generated ten-year ledger (bench/ledger_fixture.h):
// a full reload of its state (reference data, accounts and balances, rows,
// alerts) on a warm connection and on a freshly opened one, the start of a
// session (open with its migrations checked, the purge of abandoned
// deletions, the attachment sweep and the reload; the key is a raw key, so
// no key derivation is in it), the attachment sweep over 10,000 files and
// the interface texts read from several threads.
//
// Measured (Release, shared machine at load average 12 to 15; medians of 3,
// rough), 100,000 transactions:
//   BM_FullReloadWarm                  1,010 ms   (target 100 ms: missed)
//   BM_ReloadParts  reference data       836 ms   (the most-used categories:
//                                                  ~800 ms grouping every
//                                                  categorised entry)
//                   accounts and balances 36 ms
//                   rows                  14 ms   (161 ms before the row
//                                                  labels shared their formats)
//                   alerts                73 ms
//   BM_FullReloadCold                  1,928 ms   (a fresh connection's cache)
//   BM_SessionStart                    2,081 ms   (target 300 ms: missed)
//   BM_SweepTenThousandFiles              26 ms
//   BM_LocalizedInAppLanguage  1 thread   24 us a text; 4 threads 9.4 us
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/private_folder.h"
#include "core/dates/clock.h"
#include "core/support/interface_texts.h"
#include "services/receipts/attachment_store.h"

namespace {

using namespace coffer;

// The event loop the store's continuations run on.
QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "app_model_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

template <class T>
void await(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

std::unique_ptr<CofferStore> storeOver(const AppDatabase& database,
                                       const std::filesystem::path& attachments) {
  application();
  auto store = std::make_unique<CofferStore>(
      std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr);
  store->setEnvironment(AppEnvironment(database, CurrencyCode::eur(), true, attachments));
  return store;
}

void BM_FullReloadWarm(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  bench::useProgramPageCache(ledger);
  auto store = storeOver(ledger.db(), ledger.folder.file("Attachments"));
  await(store->reloadLoadedState());
  for (auto _ : state) await(store->reloadLoadedState());
  state.counters["rows"] = static_cast<double>(store->allRows().size());
  state.counters["categories"] = static_cast<double>(store->categories().size());
}
BENCHMARK(BM_FullReloadWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

// One loader of the reload at a time: 0 reference data, 1 accounts and
// balances, 2 rows, 3 alerts, 4 the most used categories.
void BM_ReloadParts(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  bench::useProgramPageCache(ledger);
  auto store = storeOver(ledger.db(), ledger.folder.file("Attachments"));
  const AppEnvironment environment = *store->environment();
  await(store->reloadLoadedState());
  const auto part = state.range(0);
  for (auto _ : state) {
    if (part == 0) await(store->loadReferenceData(environment));
    if (part == 1) await(store->loadAccounts(environment));
    if (part == 2) await(store->loadRows(environment));
    if (part == 3) await(store->loadAlerts(environment));
    if (part == 4) await(store->loadMostUsedCategories(environment));
  }
}
BENCHMARK(BM_ReloadParts)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reads of the reference data and the most used categories, one at a
// time, in call order.
void BM_ReferenceReads(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  bench::useProgramPageCache(ledger);
  AppEnvironment env(ledger.db(), CurrencyCode::eur(), true, std::nullopt);
  const auto call = state.range(0);
  for (auto _ : state) {
    switch (call) {
      case 0:
        benchmark::DoNotOptimize(env.categories->categories(true));
        break;
      case 1:
        benchmark::DoNotOptimize(env.payees->payees());
        break;
      case 2:
        benchmark::DoNotOptimize(env.payees->aliases());
        break;
      case 3:
        benchmark::DoNotOptimize(env.suggestions->declinedSuggestions());
        break;
      case 4:
        benchmark::DoNotOptimize(env.tags->tags());
        break;
      case 5:
        benchmark::DoNotOptimize(env.rules->rules());
        break;
      case 6:
        benchmark::DoNotOptimize(env.schedules->schedules());
        break;
      case 7:
        benchmark::DoNotOptimize(env.fx->allRates());
        break;
      case 8:
        benchmark::DoNotOptimize(env.categoryTargets->allTargets());
        break;
      case 9:
        benchmark::DoNotOptimize(env.usage.frequentCategories(std::nullopt, 500));
        break;
      case 10:
        benchmark::DoNotOptimize(env.accountTypes->types(false));
        break;
      case 11:
        benchmark::DoNotOptimize(env.accountTypes->catalog());
        break;
      case 12:
        benchmark::DoNotOptimize(env.currencies->customCurrencies());
        break;
      default:
        break;
    }
  }
}
BENCHMARK(BM_ReferenceReads)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

void BM_FullReloadCold(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  for (auto _ : state) {
    state.PauseTiming();
    auto database = AppDatabase::open(ledger.path(), bench::ledgerKey());
    auto store = storeOver(database, ledger.folder.file("Attachments"));
    state.ResumeTiming();
    await(store->reloadLoadedState());
  }
}
BENCHMARK(BM_FullReloadCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SessionStart(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  for (auto _ : state) {
    auto database = AppDatabase::open(ledger.path(), bench::ledgerKey());
    auto store = storeOver(database, ledger.folder.file("Attachments"));
    store->environment()->transactions->finishAbandonedDeletions(timestampNow() -
                                                                 std::chrono::seconds(60));
    await(store->sweepAttachmentFiles());
    await(store->reloadLoadedState());
  }
}
BENCHMARK(BM_SessionStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 generated names, each named by a row: the sweep lists them all and
// removes none.
void BM_SweepTenThousandFiles(benchmark::State& state) {
  bench::PrivateFolder folder;
  const std::filesystem::path attachments = folder.file("Attachments");
  std::filesystem::create_directories(attachments);
  std::set<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    std::string name = Uuid::random().uuidString();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    name += ".jpg";
    std::ofstream(attachments / name) << "x";
    names.insert(name);
  }
  const AttachmentStore store(attachments);
  const auto sparedFrom = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10);
  for (auto _ : state) benchmark::DoNotOptimize(store.sweep(names, sparedFrom));
}
BENCHMARK(BM_SweepTenThousandFiles)->Unit(benchmark::kMillisecond);

void BM_LocalizedInAppLanguage(benchmark::State& state) {
  publishLanguage(AppLanguage::spanish);
  const icu::Locale base("en_US");
  for (auto _ : state) {
    benchmark::DoNotOptimize(localizedInAppLanguage(
        "{count,number,integer} of its transactions are reconciled. Undo that reconciliation "
        "first.",
        {{"count", std::int64_t{3}}}, base));
  }
}
BENCHMARK(BM_LocalizedInAppLanguage)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
