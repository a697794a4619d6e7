// Saving a transaction through the app model on the generated ten-year
// ledger (bench/ledger_fixture.h): the save of one receipt with 40 lines and
// 5 new products; the same save with the reload its commit causes; and the
// reloads that 100 single commits in a burst cause, against one commit of
// 100 transactions.
//
// Measured (Release, shared machine at load average 15 to 20; rough),
// 100,000 transactions:
//   BM_SaveReceiptTransaction          19.7 ms   (40 lines, 5 new products)
//   BM_SaveWithItsReload              1,364 ms   (target 50 ms: missed; the
//                                                 reload is all of it, its
//                                                 reference data ~800 ms in
//                                                 the most-used categories)
//   BM_CommitBurstReloads  100 single commits   1 reload (target: at most 2)
//                          one commit of 100    1 reload
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

QCoreApplication& saveApplication() {
  static int argc = 1;
  static char name[] = "app_model_save_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

template <class T>
T awaitResult(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

std::unique_ptr<CofferStore> saveStoreOver(const AppDatabase& database) {
  saveApplication();
  auto store = std::make_unique<CofferStore>(
      std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr);
  store->setEnvironment(AppEnvironment(database, CurrencyCode::eur(), true, std::nullopt));
  return store;
}

// An expense of 40 lines in one category, 5 of them naming new products.
struct ReceiptSave {
  LedgerTransaction transaction;
  std::vector<ReceiptLineItem> lines;
  std::vector<Product> products;
};

ReceiptSave receiptSave(const bench::Ledger& ledger, int serial) {
  const Account& account = ledger.accounts.front();
  const Category& category = ledger.categories.at(1);
  ReceiptSave save;
  save.transaction.id = Uuid::random();
  save.transaction.date = {2024, 12, 1 + serial % 28};
  const std::int64_t total = 40 * 125;
  save.transaction.entries = {
      {Uuid::random(), account.id, std::nullopt, Money(-total, CurrencyCode::eur())},
      {Uuid::random(), account.id, category.id, Money(total, CurrencyCode::eur())}};
  for (int i = 0; i < 40; ++i) {
    std::optional<Uuid> product;
    if (i < 5) {
      save.products.push_back(
          {Uuid::random(), "Product " + std::to_string(serial) + "-" + std::to_string(i)});
      product = save.products.back().id;
    }
    save.lines.push_back({.id = Uuid::random(),
                          .transactionID = save.transaction.id,
                          .receiptID = std::nullopt,
                          .productID = product,
                          .categoryID = category.id,
                          .rawText = "LINE " + std::to_string(i),
                          .quantityMilli = 1000,
                          .quantityUnit = std::nullopt,
                          .unitPrice = std::nullopt,
                          .lineTotal = Money(125, CurrencyCode::eur())});
  }
  return save;
}

void BM_SaveReceiptTransaction(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  bench::useProgramPageCache(ledger);
  auto store = saveStoreOver(ledger.db());
  const Payee shop{Uuid::random(), "Bench shop", std::nullopt};
  store->environment()->payees->save(shop);
  // Product names are unique: the count goes on across the runs the
  // library makes of this function.
  static int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ReceiptSave save = receiptSave(ledger, serial++);
    state.ResumeTiming();
    if (!awaitResult(
            store->saveTransaction(save.transaction, save.lines, save.products, {}, {}, shop.id))) {
      std::string reason = store->writeFailure().value_or("save failed");
      try {
        store->environment()->transactions->save(save.transaction, save.lines);
      } catch (const std::exception& e) {
        reason += std::string(" (") + e.what() + ")";
      }
      state.SkipWithError(reason.c_str());
      break;
    }
  }
}
BENCHMARK(BM_SaveReceiptTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save and the reload its commit starts, until the revision moves.
void BM_SaveWithItsReload(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  bench::useProgramPageCache(ledger);
  auto store = saveStoreOver(ledger.db());
  store->startObserving(*store->environment());
  static int serial = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    ReceiptSave save = receiptSave(ledger, serial++);
    const std::int64_t before = store->revision();
    state.ResumeTiming();
    awaitResult(
        store->saveTransaction(save.transaction, save.lines, save.products, {}, {}, std::nullopt));
    while (store->revision() == before) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
  }
  store->stopObserving();
}
BENCHMARK(BM_SaveWithItsReload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 0: 100 single commits in a burst; 1: one commit of 100. The
// counter "reloads" is how many reloads followed.
void BM_CommitBurstReloads(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  bench::useProgramPageCache(ledger);
  auto store = saveStoreOver(ledger.db());
  store->startObserving(*store->environment());
  const auto& env = *store->environment();
  std::int64_t reloads = 0;
  static int serial = 5000;
  for (auto _ : state) {
    std::vector<LedgerTransaction> batch;
    for (int i = 0; i < 100; ++i) batch.push_back(receiptSave(ledger, serial++).transaction);
    const std::int64_t before = store->revision();
    if (state.range(0) == 0) {
      for (const auto& t : batch) env.transactions->save(t);
    } else {
      env.transactions->saveAll(batch);
    }
    // Until the reloads are over: the revision has moved and stays.
    auto quietSince = std::chrono::steady_clock::now();
    std::int64_t seen = before;
    while (seen == before ||
           std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(300)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      if (store->revision() != seen) {
        seen = store->revision();
        quietSince = std::chrono::steady_clock::now();
      }
    }
    reloads += seen - before;
  }
  state.counters["reloads"] =
      benchmark::Counter(static_cast<double>(reloads), benchmark::Counter::kAvgIterations);
  store->stopObserving();
}
BENCHMARK(BM_CommitBurstReloads)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
