// Feeds arbitrary database images to the reader, the re-keying step and the
// unpacker of portable copies. The input is the copy's content after
// decryption (a plain database file), so each run is fast; the sealed form
// adds only the page cipher, which has its own fuzzer.
//
// Whatever the input: no crash, no file appears anywhere but the re-keyed
// file and directly inside the staging folder (as a regular file with a
// safe name), and a copy that re-keys has the schema it was proved to have.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "db/access/app_database.h"
#include "db/files/database_restorer.h"
#include "db/files/migrated_schemas_internal.h"
#include "db/files/portable_backup.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace fs = std::filesystem;

using coffer::fuzzing::check;
using coffer::fuzzing::workFolder;

const coffer::CipherKey& deviceKey() {
  static const coffer::CipherKey key = [] {
    std::array<std::uint8_t, 32> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return coffer::CipherKey::raw(bytes);
  }();
  return key;
}

const std::set<std::string>& knownMigrations() {
  static const std::set<std::string> known = [] {
    std::set<std::string> names;
    for (const auto& migration : coffer::AppDatabase::migrator().migrations()) {
      names.insert(std::string(migration.identifier));
    }
    return names;
  }();
  return known;
}

}  // namespace

// Each input's schema is checked three times against the migrations' own,
// which is not what is fuzzed here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  coffer::detail::rememberMigratedSchemas(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path copy = workFolder() / "copy.sqlite";
  const fs::path live = workFolder() / "Attachments";
  const fs::path staging = workFolder() / "staging";
  const fs::path incoming = workFolder() / "incoming.sqlite";
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    ::unlink((copy.string() + suffix).c_str());
    ::unlink((incoming.string() + suffix).c_str());
  }
  {
    std::ofstream out(copy, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  try {
    coffer::Connection db = coffer::DatabaseRestorer::openUntrusted(copy.string(), nullptr, false);
    db.exec("BEGIN");
    coffer::PortableBackup::readSummary(db, knownMigrations());
  } catch (...) {
  }

  // The re-keying step of an import, as on the copy's own connection.
  bool rekeyed = false;
  try {
    int fd = ::open(incoming.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    check(fd >= 0);
    ::close(fd);
    coffer::Connection db =
        coffer::DatabaseRestorer::openUntrusted(copy.string(), nullptr, false, false);
    coffer::PortableBackup::rekey(db, incoming.string(), deviceKey());
    rekeyed = true;
  } catch (...) {
  }

  // Unpacking runs on the re-keyed file, or on the image itself when it did
  // not re-key, to reach the unpacker either way.
  try {
    coffer::Connection db = coffer::DatabaseRestorer::openUntrusted(
        rekeyed ? incoming.string() : copy.string(), rekeyed ? &deviceKey() : nullptr, true);
    db.exec("BEGIN");
    try {
      coffer::PortableBackup::unpack(db, live, staging);
    } catch (const coffer::PortableBackup::Failure& failure) {
      // What the export made is the schema it proved.
      check(!rekeyed || !failure.is<coffer::PortableBackup::Failure::NotAPortableBackup>());
    } catch (...) {
    }
    sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  } catch (...) {
  }

  for (const auto& entry : fs::directory_iterator(workFolder())) {
    const std::string name = entry.path().filename().string();
    check(name.starts_with("copy.sqlite") || name.starts_with("incoming.sqlite") ||
          name == "staging");
  }
  if (fs::exists(staging)) {
    for (const auto& entry : fs::directory_iterator(staging)) {
      check(entry.is_regular_file() && !entry.is_symlink());
      check(coffer::PortableBackup::isSafeAttachmentName(entry.path().filename().string()));
    }
    fs::remove_all(staging);
  }
  return 0;
}
