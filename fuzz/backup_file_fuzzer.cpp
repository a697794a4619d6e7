// Feeds arbitrary database images to the check and the restore of a backup
// file the user picks: plain files mostly, as an encrypted one adds only the
// page cipher, which has its own fuzzer (the seeds hold one sealed under the
// device key and one under another key).
//
// Whatever the input: no crash, the check and the restore agree, nothing
// appears but the live file and the names a restore gives beside it, a
// restored ledger opens as one of this build, and a refused one leaves no
// live file behind.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "db/access/app_database.h"
#include "db/files/database_restorer.h"
#include "db/files/migrated_schemas_internal.h"
#include "db/keys/database_key.h"
#include "fuzz/cheap_keys.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace fs = std::filesystem;

using coffer::fuzzing::check;
using coffer::fuzzing::workFolder;

const coffer::DatabaseKey& deviceKey() {
  static const coffer::DatabaseKey key = [] {
    std::vector<std::uint8_t> bytes(32);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 5 + 2);
    return coffer::DatabaseKey::fromBytes(bytes);
  }();
  return key;
}

}  // namespace

// Each input writes new files keyed with the device key, whose text is
// stretched like a passphrase over each file's own salt, has its schema
// compared with what the migrations make, and is restored into a new ledger
// they make: none of that is what is fuzzed here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  coffer::fuzzing::stretchKeysCheaply();
  coffer::detail::rememberMigratedSchemas(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path backup = workFolder() / "backup.sqlite";
  const fs::path live = workFolder() / "live.sqlite";
  for (const auto& entry : fs::directory_iterator(workFolder())) fs::remove_all(entry.path());
  {
    std::ofstream out(backup, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  std::optional<coffer::DatabaseRestorer::Summary> inspected;
  try {
    inspected = coffer::DatabaseRestorer::inspect(backup.string(), deviceKey());
  } catch (const coffer::DatabaseRestorer::Failure&) {
  }
  // Only what passed the check is worth restoring; the restore checks again.
  if (inspected) {
    try {
      const auto restored = coffer::DatabaseRestorer::restore(backup.string(), live.string(),
                                                              deviceKey(), std::nullopt);
      check(restored.accounts == inspected->accounts);
      // What went live opens under the device key as a ledger of this build.
      coffer::AppDatabase database = coffer::AppDatabase::open(live.string(), deviceKey());
      (void)database;
    } catch (const std::exception&) {
      // A refused or unconvertible file leaves the live ledger as it was:
      // none.
      check(!fs::exists(live));
    }
  }

  for (const auto& entry : fs::directory_iterator(workFolder())) {
    const std::string name = entry.path().filename().string();
    check(name.starts_with("backup.sqlite") || name.starts_with("live.sqlite"));
  }
  return 0;
}
