// Writes the generated ledger (bench/ledger_fixture.h, at the scale
// COFFER_BENCH_LEDGER_SCALE gives) as the current space of the user's data
// folder, its key in the desktop keyring, so that the program itself can be
// started on it (bench/program_list_open runs it under scripts/with-keyring).
//   ledger_home [KEPT]   KEPT: a copy of the built file; copied from when it
//                        is there, written after a build when it is not
// Prints the ledger file written and its count of transactions. Refuses a
// data folder that already holds a ledger.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>

#include "app/model/app_environment.h"
#include "bench/ledger_fixture.h"
#include "db/keys/database_key_store.h"
#include "platform/libsecret_store.h"
#include "platform/user_folders.h"
#include "services/spaces/space_book.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace coffer;
  if (argc > 2) {
    std::fputs("usage: ledger_home [KEPT]\n", stderr);
    return 2;
  }
  try {
    const auto dataHome = user_folders::dataHome();
    if (!dataHome) {
      std::fputs("ledger_home: no data folder\n", stderr);
      return 1;
    }
    const fs::path folder = *dataHome / SpaceBook::kAppFolderName;
    const fs::path target = folder / AppEnvironment::kLedgerName;
    if (fs::exists(target)) {
      std::fprintf(stderr, "ledger_home: %s is there already\n", target.c_str());
      return 1;
    }
    fs::create_directories(folder);
    const std::optional<fs::path> kept =
        argc == 2 ? std::optional(fs::path(argv[1])) : std::nullopt;
    if (kept && fs::exists(*kept)) {
      fs::copy_file(*kept, target);
    } else {
      auto ledger = bench::buildLedger(bench::ledgerScaleTenths());
      const fs::path built = ledger->path();
      // Closing checkpoints the journal into the file.
      ledger->database.reset();
      fs::copy_file(built, target);
      if (kept) fs::copy_file(built, *kept);
    }
    LibsecretStore secrets;
    DatabaseKeyStore::loadOrCreate(secrets, DatabaseKey::Location::standard(),
                                   [](std::span<std::uint8_t> bytes) {
                                     const DatabaseKey key = bench::ledgerKey();
                                     std::copy(key.bytes.begin(), key.bytes.end(), bytes.begin());
                                     return 0;
                                   });
    const bench::LedgerShape shape;
    std::printf("%s %d\n", target.c_str(), shape.transactions * bench::ledgerScaleTenths() / 10);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ledger_home: %s\n", error.what());
    return 1;
  }
}
