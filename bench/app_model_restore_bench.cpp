// Restoring a portable copy of 14 transactions through the app model, the
// whole road "Open" and "Replace my data" wait for in the restore sheet: a
// live space in a data folder of its own (its key in a memory key store),
// bootstrapped as the program does, and a copy of it made with the app
// model's export.
//
//   inspect  CofferStore::inspectPortableCopy: the file staged, then
//            PortableBackup::inspect of the staged copy
//   restore  CofferStore::restorePortableCopy of a staged copy: the key,
//            the ledger closed, the copy checked, re-keyed, unpacked,
//            rebuilt and swapped in, the space reopened and reloaded
//
// A copy this small costs almost nothing to read: the time is the stretching
// of its passphrase and of the device key (256,000 rounds each, some 130 ms
// here), once per opening that does not share a stretched key.
//
// Measured (gcc -O1, shared machine, 3 runs each):
//                                  inspect   restore
//   every opening stretches anew    156 ms   1,607 ms   (11 stretchings)
//   one stretching per file while   189 ms     880 ms   (3: the copy, the
//   a restore runs                                       re-keyed file, the
//                                                        ledger written again)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/private_folder.h"
#include "core/dates/clock.h"
#include "platform/memory_secret_store.h"

namespace {

namespace fs = std::filesystem;
using namespace coffer;

constexpr const char* kPassphrase = "plover-quartz-8315";

QCoreApplication& restoreApplication() {
  static int argc = 1;
  static char name[] = "app_model_restore_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// A bootstrapped live space of 14 transactions and a copy of it.
struct RestoreRoad {
  RestoreRoad() {
    restoreApplication();
    places.dataHome = folder.file("data");
    places.secrets = &secrets;
    places.temporaryFolder = folder.file("tallyfern");
    fs::create_directories(*places.temporaryFolder);
    store = std::make_unique<CofferStore>(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}),
                                          std::nullopt, nullptr);
    store->setPlaces(places);
    bench::settled(store->bootstrap());
    if (!store->environment()) throw std::runtime_error("no ledger");
    const AppEnvironment& environment = *store->environment();
    const CurrencyCode eur = CurrencyCode::eur();
    const Account account{.id = Uuid::random(),
                          .name = "Everyday",
                          .type = AccountType::checking,
                          .currency = eur,
                          .openingBalance = Money(100000, eur),
                          .openingDate = {2026, 1, 1}};
    environment.accounts->save(account);
    Category food;
    food.id = Uuid::random();
    food.name = "Food";
    environment.categories->save(food);
    for (int i = 0; i < 14; ++i) {
      const std::int64_t minor = 1000 + 137 * i;
      LedgerTransaction t;
      t.id = Uuid::random();
      t.date = CalendarDate{2026, 2, 1}.addingDays(i);
      t.entries = {Entry{Uuid::random(), account.id, std::nullopt, Money(-minor, eur)},
                   Entry{Uuid::random(), account.id, food.id, Money(minor, eur)}};
      environment.transactions->save(t);
    }
    bench::settled(store->reload());
    const std::optional<fs::path> made = bench::settled(store->exportPortableCopy(kPassphrase));
    if (!made) throw std::runtime_error("no copy");
    copy = folder.file("copy.tallyfern");
    fs::copy_file(*made, copy);
  }

  CofferStore::StagedCopy staged() {
    std::optional<CofferStore::StagedCopy> opened =
        bench::settled(store->inspectPortableCopy(copy, kPassphrase));
    if (!opened) throw std::runtime_error(store->writeFailure().value_or("not staged"));
    return *opened;
  }

  bench::PrivateFolder folder;
  MemorySecretStore secrets;
  AppPlaces places;
  std::unique_ptr<CofferStore> store;
  fs::path copy;
};

RestoreRoad& road() {
  static RestoreRoad made;
  return made;
}

double secondsSince(std::chrono::steady_clock::time_point began) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

void BM_InspectThroughTheAppModel(benchmark::State& state) {
  RestoreRoad& r = road();
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    const CofferStore::StagedCopy opened = r.staged();
    state.SetIterationTime(secondsSince(began));
    fs::remove(opened.path);
  }
}
BENCHMARK(BM_InspectThroughTheAppModel)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_RestoreThroughTheAppModel(benchmark::State& state) {
  RestoreRoad& r = road();
  for (auto _ : state) {
    const CofferStore::StagedCopy opened = r.staged();
    const auto began = std::chrono::steady_clock::now();
    if (!bench::settled(r.store->restorePortableCopy(opened.path, kPassphrase)))
      state.SkipWithError("not restored");
    state.SetIterationTime(secondsSince(began));
  }
}
BENCHMARK(BM_RestoreThroughTheAppModel)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
