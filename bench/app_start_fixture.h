// The generated ten-year ledger (bench/ledger_fixture.h) as the current
// space of a data folder of its own, for the benchmarks that start the
// application object over it, its key in a key store of the benchmark's own.
#pragma once

#include <algorithm>
#include <filesystem>
#include <span>

#include "app/model/app_environment.h"
#include "app/shell/coffer_app.h"
#include "bench/ledger_fixture.h"
#include "bench/private_folder.h"
#include "db/keys/database_key_store.h"
#include "platform/memory_secret_store.h"
#include "services/spaces/space_book.h"

namespace coffer::bench {

struct StartFolders {
  StartFolders() {
    namespace fs = std::filesystem;
    auto ledger = buildLedger(ledgerScaleTenths());
    const fs::path source = ledger->path();
    ledger->database.reset();
    const fs::path appFolder = fs::path(data.file("data")) / SpaceBook::kAppFolderName;
    fs::create_directories(appFolder);
    fs::copy_file(source, appFolder / AppEnvironment::kLedgerName);
    places.dataHome = data.file("data");
    places.secrets = &secrets;
    places.temporaryFolder = data.file("tallyfern");
    fs::create_directories(*places.temporaryFolder);
    DatabaseKeyStore::loadOrCreate(secrets, places.keyLocation, [](std::span<std::uint8_t> bytes) {
      const DatabaseKey key = ledgerKey();
      std::copy(key.bytes.begin(), key.bytes.end(), bytes.begin());
      return 0;
    });
  }
  PrivateFolder data;
  MemorySecretStore secrets;
  AppPlaces places;
};

// The one set of folders of the program, made on first use.
inline StartFolders& startFolders() {
  static StartFolders made;
  return made;
}

// The application object's setup over `start`, its defaults in `defaults`.
inline CofferAppSetup startSetup(const StartFolders& start, const std::filesystem::path& defaults) {
  CofferAppSetup setup;
  setup.defaultsFile = defaults;
  setup.places = start.places;
  setup.followsDesktop = false;
  return setup;
}

}  // namespace coffer::bench
