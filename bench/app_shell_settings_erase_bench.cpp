// Erasing everything from the settings on the generated ten-year ledger
// (bench/ledger_fixture.h) with three spaces, each with a large attachments
// folder: the app model's erase from its start to the new, empty ledger
// opened in its place (sync off; the key is a raw key in a key store of the
// benchmark's own). Each run lays the folders out again, untimed.
//
// Measured (Release, shared machine under load; rough), 100,000 transactions,
// three spaces of 2,000 attachment files each:
//   BM_EraseThreeSpaces        408 ms (6,000 files and three space folders
//                                      removed, the key deleted and a new
//                                      encrypted ledger made and opened; no
//                                      target: a long operation, the sheet's
//                                      button is off meanwhile)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/private_folder.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "db/keys/database_key_store.h"
#include "platform/memory_secret_store.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace {

using namespace coffer;
namespace fs = std::filesystem;

constexpr int kFilesPerSpace = 2'000;
constexpr std::size_t kFileBytes = 16 * 1024;

const Uuid kShop = *Uuid::parse("5E4D3C2B-1A09-4F87-9E65-D4C3B2A19080");
const Uuid kClub = *Uuid::parse("6C0D2B9F-1A3E-4F5D-8C7B-9E8D7C6B5A40");

template <class Done>
void spin(Done done) {
  while (!done()) QApplication::processEvents(QEventLoop::AllEvents, 1);
}

void fill(const fs::path& folder) {
  fs::create_directories(folder);
  const std::string bytes(kFileBytes, 'x');
  for (int i = 0; i < kFilesPerSpace; ++i) {
    std::ofstream(folder / ("receipt-" + std::to_string(i) + ".jpg"), std::ios::binary) << bytes;
  }
}

struct EraseFolders {
  EraseFolders() {
    auto built = bench::buildLedger(bench::ledgerScaleTenths());
    ledger = data.file("ledger.sqlite");
    fs::copy_file(built->path(), ledger);
    built->database.reset();
    places.dataHome = data.file("data");
    places.secrets = &secrets;
    places.temporaryFolder = data.file("tallyfern");
  }
  // The three spaces as the app leaves them: the first with the ledger.
  void layOut() {
    const fs::path app = SpaceBook::appFolder(places.dataHome);
    fs::copy_file(ledger, app / AppEnvironment::kLedgerName, fs::copy_options::overwrite_existing);
    fs::create_directories(*places.temporaryFolder);
    SpaceBook::write(places.dataHome, SpaceList({{LedgerSpace::defaultID(), std::nullopt},
                                                 {kShop, std::string("Shop")},
                                                 {kClub, std::string("Club")}},
                                                LedgerSpace::defaultID()));
    fill(app / AppEnvironment::kAttachmentsName);
    for (const Uuid& id : {kShop, kClub}) {
      fill(SpaceBook::spaceFolder(places.dataHome, id) / AppEnvironment::kAttachmentsName);
    }
    DatabaseKeyStore::remove(secrets, places.keyLocation);
    DatabaseKeyStore::loadOrCreate(secrets, places.keyLocation, [](std::span<std::uint8_t> bytes) {
      const DatabaseKey key = bench::ledgerKey();
      std::copy(key.bytes.begin(), key.bytes.end(), bytes.begin());
      return 0;
    });
  }
  bench::PrivateFolder data;
  fs::path ledger;
  MemorySecretStore secrets;
  AppPlaces places;
};

void BM_EraseThreeSpaces(benchmark::State& state) {
  EraseFolders folders;
  const bench::PrivateFolder config;
  UserDefaults defaults(config.file("defaults.json"));
  for (auto _ : state) {
    state.PauseTiming();
    folders.layOut();
    auto store = std::make_unique<CofferStore>(
        std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, &defaults);
    store->setPlaces(folders.places);
    QFuture<void> started = store->bootstrap();
    spin([&] { return started.isFinished(); });
    if (!store->environment()) {
      state.SkipWithError("the ledger did not open");
      break;
    }
    state.ResumeTiming();
    QFuture<std::optional<std::string>> erased = store->eraseEverything();
    spin([&] { return erased.isFinished(); });
    state.PauseTiming();
    if (erased.result()) {
      state.SkipWithError(erased.result()->c_str());
      break;
    }
    store->stopObserving();
    QFuture<void> settled = store->reload();
    spin([&] { return settled.isFinished(); });
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EraseThreeSpaces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
