// Restoring a saved database file over a space's live ledger.
#include "db/files/database_restorer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/support/scope_guard.h"
#include "core/tests/support/fault_steps.h"
#include "db/access/app_database.h"
#include "db/access/database_files.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/page_codec.h"
#include "db/files/database_encryption_migrator.h"
#include "db/files/migrated_schemas_internal.h"
#include "db/files/step_hook_internal.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/foreign_sql_support.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace database_restorer_test {
namespace {

using namespace coffer::testing;
namespace fs = std::filesystem;
using Failure = DatabaseRestorer::Failure;

DatabaseKey deviceKey(std::uint8_t seed) {
  auto bytes = keyBytes(seed);
  return DatabaseKey::fromBytes(bytes);
}

// A ledger at `path` with the given accounts, `live` transactions between
// the first two and `deleted` soft-deleted ones.
void makeLedger(const std::string& path, const DatabaseKey& key,
                const std::vector<std::string>& accounts, int live = 0, int deleted = 0) {
  AppDatabase db = AppDatabase::open(path, key);
  db.writer().write([&](Connection& c) {
    std::vector<Uuid> ids;
    for (const auto& name : accounts) {
      Account account = makeAccount(name);
      seedAccount(c, account);
      ids.push_back(account.id);
    }
    for (int i = 0; i < live + deleted; ++i) {
      auto transaction = makeTransfer(ids.at(0), ids.at(1), 100 + i, CalendarDate{2024, 1, 2});
      seedTransaction(c, transaction);
      if (i >= live) {
        c.prepare("UPDATE ledgerTransaction SET deletedAt = createdAt WHERE id = ?")
            .bind(1, transaction.id.uuidString())
            .run();
      }
    }
  });
}

// Runs SQL on an encrypted ledger file.
void doctor(const std::string& path, const DatabaseKey& key, const std::string& sql) {
  CipherKey cipherKey = CipherKey::passphrase(key.hex);
  Database db = openDatabase(path, &cipherKey);
  exec(db.get(), sql);
}

// The account names in a ledger file, read with its log; empty when it does not open.
std::vector<std::string> accountNames(const std::string& path, const DatabaseKey& key) {
  CipherKey cipherKey = CipherKey::passphrase(key.hex);
  Database db = openDatabase(path, &cipherKey, SQLITE_OPEN_READWRITE);
  if (run(db.get(), "SELECT count(*) FROM sqlite_master").code != SQLITE_OK) return {};
  return rows(db.get(), "SELECT name FROM account ORDER BY name");
}

// Writes to a ledger in a child process that dies without closing, so that
// what it wrote exists only in the ledger's write-ahead log.
void writeOnlyInLog(const std::string& path, const DatabaseKey& key,
                    const std::function<void(Connection&)>& write) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CipherKey cipherKey = CipherKey::passphrase(key.hex);
    sqlite3* raw = nullptr;
    if (CipherLayer::open(path, &cipherKey, kReadWriteCreate, &raw) != SQLITE_OK) _exit(2);
    if (sqlite3_exec(raw, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr) != SQLITE_OK)
      _exit(3);
    Connection connection(raw);
    try {
      write(connection);
    } catch (...) {
      _exit(4);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_GT(fs::file_size(path + "-wal"), 0u);
}

// Adds an account that exists only in the ledger's write-ahead log.
void addAccountOnlyInLog(const std::string& path, const DatabaseKey& key, const std::string& name) {
  writeOnlyInLog(path, key, [&](Connection& db) { seedAccount(db, makeAccount(name)); });
}

std::vector<std::string> namesContaining(const fs::path& folder, const std::string& piece) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    auto name = entry.path().filename().string();
    if (name.find(piece) != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class DatabaseRestorerTest : public ::testing::Test {
 protected:
  TempFolder folder;
  DatabaseKey key = deviceKey(1);
  std::string live = folder.file("coffer.sqlite");
  std::string backup = folder.file("backup.sqlite");
  DatabaseRestorer::Clock::time_point now =
      DatabaseRestorer::Clock::time_point(std::chrono::seconds(1700000000));
};

TEST_F(DatabaseRestorerTest, RefusesWhatIsNotALedgerOfThisDevice) {
  makeLedger(folder.file("other-device.sqlite"), deviceKey(2), {"Cash"});
  writeFileBytes(folder.file("photo.jpg"), std::vector<std::uint8_t>(5000, 0xd8));
  fs::create_directory(folder.file("a-folder"));
  {
    Database plain;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(folder.file("plain.sqlite").c_str(), &raw, kReadWriteCreate, "unix");
    plain.reset(raw);
    exec(raw, "CREATE TABLE ledgerTransaction(id TEXT); CREATE TABLE migration(identifier TEXT)");
  }
  struct Case {
    std::string name;
    Failure expected;
  };
  const std::vector<Case> cases = {
      {"missing.sqlite", Failure(Failure::CouldNotReadBackup{})},
      // No key ever sealed a page of one repeated byte.
      {"photo.jpg", Failure(Failure::NotACofferDatabase{})},
      {"a-folder", Failure(Failure::WrongKey{})},
      {"other-device.sqlite", Failure(Failure::WrongKey{})},
      {"plain.sqlite", Failure(Failure::NotACofferDatabase{})},
  };
  makeLedger(live, key, {"Live"});
  const auto liveBytes = fileBytes(live);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DatabaseRestorer::restore(folder.file(c.name), live, key, std::nullopt, now);
      ADD_FAILURE() << "restored";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure, c.expected);
    }
    EXPECT_EQ(fileBytes(live), liveBytes);
    EXPECT_TRUE(namesContaining(folder.file(""), ".replaced-").empty());
    EXPECT_TRUE(namesContaining(folder.file(""), ".incoming-").empty());
  }
}

TEST_F(DatabaseRestorerTest, CountsEveryAccountAndTheTransactionsNotDeleted) {
  makeLedger(backup, key, {"Cash", "Bank", "Card"}, 4, 2);
  doctor(backup, key, "UPDATE account SET deletedAt = createdAt WHERE name = 'Card'");
  EXPECT_EQ(DatabaseRestorer::inspect(backup, key), (DatabaseRestorer::Summary{3, 4}));
}

TEST_F(DatabaseRestorerTest, SetsTheLiveFileAsideAndPutsACopyInPlace) {
  makeLedger(live, key, {"Live"});
  makeLedger(backup, key, {"Cash", "Bank"}, 1);
  const auto backupBytes = fileBytes(backup);

  auto summary = DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
  const std::string aside = live + ".replaced-1700000000";
  EXPECT_EQ(summary, (DatabaseRestorer::Summary{2, 1, aside, std::nullopt}));
  EXPECT_EQ(accountNames(aside, key), std::vector<std::string>{"Live"});
  EXPECT_EQ(fileBytes(backup), backupBytes);
  EXPECT_TRUE(namesContaining(folder.file(""), ".incoming-").empty());
  EXPECT_EQ(fs::status(live).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  {
    AppDatabase reopened = AppDatabase::open(live, key);
    auto names = reopened.writer().read(
        [](Connection& c) { return c.queryInt64("SELECT count(*) FROM account"); });
    EXPECT_EQ(names, 2);
  }

  // A second restore in the same second takes the next free name.
  summary = DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
  EXPECT_EQ(summary.displacedPath, aside + "-1");
}

TEST_F(DatabaseRestorerTest, RestoresWithoutALiveFile) {
  makeLedger(backup, key, {"Cash"});
  auto summary = DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
  EXPECT_EQ(summary, (DatabaseRestorer::Summary{1, 0, std::nullopt, std::nullopt}));
  EXPECT_EQ(accountNames(live, key), std::vector<std::string>{"Cash"});
}

TEST_F(DatabaseRestorerTest, EncryptsAPlainLedger) {
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(backup.c_str(), &raw, kReadWriteCreate, "unix"), SQLITE_OK);
    Connection plain(raw);
    AppDatabase::migrator().apply(plain);
    seedAccount(plain, makeAccount("Plain"));
  }
  ASSERT_TRUE(DatabaseEncryptionMigrator::isPlaintext(backup));
  auto summary = DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
  EXPECT_EQ(summary.accounts, 1);
  EXPECT_FALSE(DatabaseEncryptionMigrator::isPlaintext(live));
  EXPECT_EQ(accountNames(live, key), std::vector<std::string>{"Plain"});
  EXPECT_TRUE(DatabaseEncryptionMigrator::isPlaintext(backup));
}

// A candidate's schema is outside input: anything but the exact schema of a
// leading run of this build's migrations is refused, and the live ledger
// stays as it was.
TEST_F(DatabaseRestorerTest, RefusesASchemaThisBuildDoesNotMake) {
  const std::vector<std::pair<std::string, std::string>> doctored = {
      {"trigger",
       "CREATE TRIGGER sneaky AFTER INSERT ON account BEGIN DELETE FROM ledgerTransaction; END"},
      {"view", "CREATE VIEW everything AS SELECT * FROM account"},
      {"index", "CREATE INDEX account_by_name ON account(name)"},
      {"column", "ALTER TABLE account ADD COLUMN extra TEXT"},
      {"dropped index", "DROP INDEX idx_account_sort"},
      {"gap in migrations", "DELETE FROM migration WHERE identifier = 'v010_suggestions'"},
      {"unknown migration", "INSERT INTO migration VALUES ('v999_future')"},
      {"migrations claimed but not run", "DROP TABLE savedView"},
      {"migrations run but not claimed", "DELETE FROM migration WHERE identifier > 'v030'"},
      {"no migrations", "DELETE FROM migration"},
  };
  makeLedger(live, key, {"Live"});
  const auto liveBytes = fileBytes(live);
  for (const auto& [name, sql] : doctored) {
    SCOPED_TRACE(name);
    fs::remove(backup);
    makeLedger(backup, key, {"Cash"});
    doctor(backup, key, sql);
    EXPECT_THROW(
        {
          try {
            DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
          } catch (const Failure& failure) {
            EXPECT_EQ(failure, Failure(Failure::NotACofferDatabase{}));
            throw;
          }
        },
        Failure);
    EXPECT_EQ(fileBytes(live), liveBytes);
    EXPECT_TRUE(namesContaining(folder.file(""), ".incoming-").empty());
  }
}

// While what the migrations make is remembered (the fuzz targets turn that
// on), each level is still judged by its own schema, from memory the second
// time.
TEST(DatabaseRestorerSchemaTest, RememberedSchemasJudgeEachLevelByItsOwn) {
  detail::rememberMigratedSchemas(true);
  ScopeGuard forget([] { detail::rememberMigratedSchemas(false); });
  const std::size_t all = AppDatabase::migrator().migrations().size();
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::size_t level : {std::size_t{1}, std::size_t{20}, all}) {
      SCOPED_TRACE(::testing::Message() << "pass " << pass << ", level " << level);
      sqlite3* raw = nullptr;
      ASSERT_EQ(CipherLayer::openMemory(&raw), SQLITE_OK);
      Connection db(raw);
      AppDatabase::migrator().apply(db, level);
      EXPECT_TRUE(DatabaseRestorer::schemaMatches(db));
      db.exec("CREATE TRIGGER sneaky AFTER INSERT ON account BEGIN DELETE FROM entry; END");
      EXPECT_FALSE(DatabaseRestorer::schemaMatches(db));
    }
  }
}

// The same for the new ledger a restore writes the rows into: each key's
// own, the second time a copy of the first.
TEST_F(DatabaseRestorerTest, RememberedMigrationsRestoreLikeMadeOnes) {
  detail::rememberMigratedSchemas(true);
  ScopeGuard forget([] { detail::rememberMigratedSchemas(false); });
  for (const std::uint8_t seed : {std::uint8_t{1}, std::uint8_t{2}}) {
    const DatabaseKey owner = deviceKey(seed);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(::testing::Message() << "key " << int{seed} << ", pass " << pass);
      const std::string name = "Cash " + std::to_string(pass);
      fs::remove(backup);
      makeLedger(backup, owner, {name, "Bank"}, 1);
      const auto summary = DatabaseRestorer::restore(backup, live, owner, std::nullopt, now);
      EXPECT_EQ(summary.accounts, 2);
      EXPECT_EQ(summary.transactions, 1);
      EXPECT_EQ(accountNames(live, owner), (std::vector<std::string>{"Bank", name}));
      AppDatabase restored = AppDatabase::open(live, owner);
    }
  }
}

TEST_F(DatabaseRestorerTest, AcceptsALedgerOfAnEarlierBuild) {
  {
    CipherKey cipherKey = CipherKey::passphrase(key.hex);
    sqlite3* raw = nullptr;
    ASSERT_EQ(CipherLayer::open(backup, &cipherKey, kReadWriteCreate, &raw), SQLITE_OK);
    Connection older(raw);
    AppDatabase::prepareConnection(older);
    AppDatabase::migrator().apply(older, 20);
  }
  auto summary = DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
  EXPECT_EQ(summary.accounts, 0);
  AppDatabase reopened = AppDatabase::open(live, key);
  EXPECT_EQ(reopened.writer().read(
                [](Connection& c) { return c.queryInt64("SELECT count(*) FROM migration"); }),
            static_cast<std::int64_t>(AppDatabase::migrator().migrations().size()));
}

TEST_F(DatabaseRestorerTest, MovesTheLiveLogWithItsFile) {
  makeLedger(live, key, {"Live"});
  addAccountOnlyInLog(live, key, "Only in the log");
  makeLedger(backup, key, {"Cash"});

  auto summary = DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
  ASSERT_TRUE(summary.displacedPath);
  EXPECT_EQ(accountNames(*summary.displacedPath, key),
            (std::vector<std::string>{"Live", "Only in the log"}));
  EXPECT_EQ(accountNames(live, key), std::vector<std::string>{"Cash"});
}

TEST_F(DatabaseRestorerTest, FoldsInTheCandidatesOwnLog) {
  makeLedger(backup, key, {"Cash"});
  addAccountOnlyInLog(backup, key, "Bank");
  auto summary = DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
  EXPECT_EQ(summary.accounts, 2);
  EXPECT_FALSE(summary.logLeftOut);
  EXPECT_FALSE(fs::exists(live + "-wal") && fs::file_size(live + "-wal") > 0);
  EXPECT_EQ(accountNames(live, key), (std::vector<std::string>{"Bank", "Cash"}));
}

// A backup is a whole file by itself: a log beside it that is not its own
// (another ledger's, under another key or with another schema) makes no
// ledger of it, so the backup is read and restored without it, and neither
// the backup nor the log is changed.
TEST_F(DatabaseRestorerTest, AStrayLogBesideABackupIsLeftOut) {
  makeLedger(backup, key, {"Cash"});
  const std::string otherKey = folder.file("other-key.sqlite");
  makeLedger(otherKey, deviceKey(2), {"Elsewhere"});
  addAccountOnlyInLog(otherKey, deviceKey(2), "Elsewhere too");
  const std::string otherSchema = folder.file("other-schema.sqlite");
  makeLedger(otherSchema, key, {"Elsewhere"});
  writeOnlyInLog(otherSchema, key, [](Connection& db) { db.exec("CREATE TABLE notes (text)"); });
  struct Case {
    const char* what;
    std::vector<std::uint8_t> log;
  };
  const Case cases[] = {
      {"another key's log", fileBytes(otherKey + "-wal")},
      {"a log that changes the schema", fileBytes(otherSchema + "-wal")},
  };
  const auto backupBytes = fileBytes(backup);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFileBytes(backup + "-wal", c.log);
    std::error_code ignored;
    fs::remove(backup + "-shm", ignored);
    const auto inspected = DatabaseRestorer::inspect(backup, key);
    EXPECT_EQ(inspected.accounts, 1);
    EXPECT_TRUE(inspected.logLeftOut);
    const auto restored = DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
    EXPECT_EQ(restored.accounts, 1);
    EXPECT_TRUE(restored.logLeftOut);
    EXPECT_EQ(accountNames(live, key), std::vector<std::string>{"Cash"});
    EXPECT_EQ(fileBytes(backup), backupBytes);
    EXPECT_EQ(fileBytes(backup + "-wal"), c.log);
  }
}

TEST_F(DatabaseRestorerTest, ReplacesTheAttachmentsWhenTheSidecarExists) {
  makeLedger(live, key, {"Live"});
  makeLedger(backup, key, {"Cash"});
  const fs::path attachments = folder.file("Attachments");
  const fs::path sidecar = folder.file("backup.receipts");
  fs::create_directory(attachments);
  writeFileBytes((attachments / "old.jpg").string(), {1});

  auto summary = DatabaseRestorer::restore(
      backup, live, key, DatabaseRestorer::Attachments{sidecar, attachments}, now);
  EXPECT_EQ(summary.displacedFilesPath, std::nullopt);
  EXPECT_TRUE(fs::exists(attachments / "old.jpg"));

  fs::create_directory(sidecar);
  writeFileBytes((sidecar / "new.jpg").string(), {2});
  summary = DatabaseRestorer::restore(backup, live, key,
                                      DatabaseRestorer::Attachments{sidecar, attachments}, now);
  EXPECT_EQ(summary.displacedFilesPath, attachments.string() + ".replaced-1700000000");
  EXPECT_TRUE(fs::exists(attachments / "new.jpg"));
  EXPECT_FALSE(fs::exists(attachments / "old.jpg"));
  EXPECT_TRUE(fs::exists(sidecar / "new.jpg"));
}

// The process is killed at each step of a restore. Afterwards the old
// ledger, with the transactions only its log held, is whole at the live
// path or at a set-aside path, and the live path holds the old ledger, the
// new one or (between the two renames) nothing.
TEST_F(DatabaseRestorerTest, AKillAtAnyStepLosesNothing) {
  static std::string killAt;
  for (const char* stepName :
       testing::stepsToRun({"stage", "check", "convert", "rebuild", "setAside", "logsNamed",
                            "fileMoved", "place", "attachments"})) {
    SCOPED_TRACE(stepName);
    TempFolder round;
    const std::string roundLive = round.file("coffer.sqlite");
    const std::string roundBackup = round.file("backup.sqlite");
    makeLedger(roundLive, key, {"Old"});
    addAccountOnlyInLog(roundLive, key, "Old, logged");
    makeLedger(roundBackup, key, {"New"});
    const auto backupBytes = fileBytes(roundBackup);

    killAt = stepName;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      detail::setStepHook(detail::StepSite::restore, [](std::string_view step) {
        if (step == killAt) raise(SIGKILL);
      });
      try {
        DatabaseRestorer::restore(roundBackup, roundLive, key, std::nullopt, now);
      } catch (...) {
        _exit(3);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;

    const std::vector<std::string> oldNames = {"Old", "Old, logged"};
    const std::vector<std::string> newNames = {"New"};
    std::vector<std::vector<std::string>> found;
    if (fs::exists(roundLive)) {
      auto names = accountNames(roundLive, key);
      EXPECT_TRUE(names == oldNames || names == newNames) << names.size();
      found.push_back(names);
    }
    for (const auto& name : namesContaining(round.file(""), ".replaced-")) {
      if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
      found.push_back(accountNames(round.file(name), key));
    }
    EXPECT_NE(std::find(found.begin(), found.end(), oldNames), found.end());
    EXPECT_EQ(fileBytes(roundBackup), backupBytes);

    // A restore run again afterwards completes.
    auto summary = DatabaseRestorer::restore(roundBackup, roundLive, key, std::nullopt, now);
    EXPECT_EQ(accountNames(roundLive, key), newNames);
    EXPECT_EQ(summary.accounts, 1);
    // and takes away the copy the killed one staged.
    EXPECT_EQ(namesContaining(round.file(""), ".incoming-"), std::vector<std::string>{});
  }
}

// Staged copies of killed restores and imports, with their logs, converted
// copies and unpacked files, go at the next open; other names, and a name a
// running operation claims, stay.
TEST_F(DatabaseRestorerTest, TheNextOpenRemovesWhatKilledRunsStaged) {
  makeLedger(live, key, {"Live"});
  const std::string uuid = "6F1C2D3E-4A5B-4C6D-8E7F-9A0B1C2D3E4F";
  const std::string other = "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3";
  const std::vector<std::string> left = {".incoming-" + uuid, ".incoming-" + uuid + "-wal",
                                         ".incoming-" + uuid + ".encrypting",
                                         ".incoming-" + uuid + ".encrypting-journal"};
  for (const auto& name : left) writeFileBytes(live + name, {1});
  fs::create_directories(live + ".incoming-files-" + uuid + "/inner");
  const std::vector<std::string> kept = {".incoming-" + other, ".incoming-" + other + "-wal",
                                         ".incoming-notauuid", ".incoming-" + uuid + ".txt"};
  for (const auto& name : kept) writeFileBytes(live + name, {1});
  {
    const database_files::Claim running(live + ".incoming-" + other);
    AppDatabase opened = AppDatabase::open(live, key);
  }
  std::vector<std::string> expected;
  for (const auto& name : kept) expected.push_back("coffer.sqlite" + name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesContaining(folder.file(""), ".incoming-"), expected);
}

// A failure thrown at any step before the copy goes live leaves the live
// ledger and its log as they were, and nothing staged or renamed beside them.
TEST_F(DatabaseRestorerTest, AFailureBeforeTheCopyGoesLiveLeavesNothingBehind) {
  static std::string failAt;
  for (const char* stepName :
       testing::stepsToRun({"stage", "check", "convert", "setAside", "logsNamed"})) {
    SCOPED_TRACE(stepName);
    TempFolder round;
    const std::string roundLive = round.file("coffer.sqlite");
    const std::string roundBackup = round.file("backup.sqlite");
    makeLedger(roundLive, key, {"Old"});
    addAccountOnlyInLog(roundLive, key, "Old, logged");
    makeLedger(roundBackup, key, {"New"});
    const auto before = folderEntries(round.file(""));

    failAt = stepName;
    detail::ScopedStepHook hook(detail::StepSite::restore, [](std::string_view step) {
      if (step == failAt) throw std::runtime_error("stopped");
    });
    EXPECT_THROW(DatabaseRestorer::restore(roundBackup, roundLive, key, std::nullopt, now),
                 std::runtime_error);
    EXPECT_EQ(folderEntries(round.file("")), before);
    EXPECT_EQ(accountNames(roundLive, key), (std::vector<std::string>{"Old", "Old, logged"}));
  }
}

// Every page of a candidate is read before it goes live: a damaged backup is
// refused as damaged, and only a file none of whose first pages passes its
// check under the key is a wrong key.
TEST_F(DatabaseRestorerTest, RefusesADamagedBackupWithItsOwnError) {
  makeLedger(backup, key, {"Cash", "Bank"}, 3);
  doctor(backup, key, "VACUUM");  // every page in use
  const auto pristine = fileBytes(backup);
  ASSERT_GT(pristine.size(), 8 * kCipherPageSize);
  const std::size_t middle = pristine.size() / kCipherPageSize / 2 * kCipherPageSize;
  makeLedger(live, key, {"Live"});
  const auto liveBytes = fileBytes(live);

  struct Case {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    Failure expected;
  };
  const std::vector<Case> cases = {
      {"last byte missing", [](auto& bytes) { bytes.pop_back(); }, Failure(Failure::Damaged{})},
      {"last 4095 bytes missing", [](auto& bytes) { bytes.resize(bytes.size() - 4095); },
       Failure(Failure::Damaged{})},
      {"a byte of a middle page flipped", [&](auto& bytes) { bytes[middle + 1000] ^= 0x20; },
       Failure(Failure::Damaged{})},
      {"a byte of a middle page's code flipped",
       [&](auto& bytes) { bytes[middle + kCipherPageSize - 1] ^= 0x01; },
       Failure(Failure::Damaged{})},
      // The key opens the pages after it: the first one is damaged.
      {"a byte of the first page flipped", [](auto& bytes) { bytes[1000] ^= 0x20; },
       Failure(Failure::Damaged{})},
      // Without the salt no page opens: that is a wrong key as far as it can tell.
      {"a byte of the salt flipped", [](auto& bytes) { bytes[3] ^= 0x20; },
       Failure(Failure::WrongKey{})},
      // Never written under any key, as an export stopped midway leaves it.
      {"the first page zeros",
       [](auto& bytes) { std::fill_n(bytes.begin(), kCipherPageSize, std::uint8_t{0}); },
       Failure(Failure::Damaged{})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = pristine;
    c.change(bytes);
    writeFileBytes(backup, bytes);
    EXPECT_EQ(thrownFailure<Failure>([&] { DatabaseRestorer::inspect(backup, key); }), c.expected);
    EXPECT_EQ(thrownFailure<Failure>(
                  [&] { DatabaseRestorer::restore(backup, live, key, std::nullopt, now); }),
              c.expected);
    EXPECT_EQ(fileBytes(live), liveBytes);
    EXPECT_TRUE(namesContaining(folder.file(""), ".incoming-").empty());
    EXPECT_TRUE(namesContaining(folder.file(""), ".replaced-").empty());
  }
}

// What goes live is written again from the candidate's ledger rows: a kept
// total edited by hand and a broken search index configuration are never
// taken in, and the restored ledger counts and saves as a new one would.
TEST_F(DatabaseRestorerTest, KeptTablesAndTheSearchIndexAreWrittenAgainFromTheLedger) {
  makeLedger(backup, key, {"Cash", "Bank"}, 3, 1);
  doctor(backup, key,
         "UPDATE accountSideTotal SET total = total + 1000000;"
         "UPDATE transactionSearch_config SET v = 5 WHERE k = 'version'");
  EXPECT_EQ(DatabaseRestorer::restore(backup, live, key, std::nullopt, now).transactions, 3);
  AppDatabase restored = AppDatabase::open(live, key);
  const auto mismatches = [&] {
    return restored.writer().read([](Connection& c) {
      return *c.queryInt64(
          "SELECT count(*) FROM accountSideTotal AS k WHERE k.total IS NOT (SELECT "
          "sum(amountMinor) FROM entry WHERE accountId = k.accountId AND categoryId IS NULL)");
    });
  };
  EXPECT_EQ(restored.writer().read([](Connection& c) {
    return *c.queryInt64("SELECT count(*) FROM accountSideTotal");
  }),
            2);
  EXPECT_EQ(mismatches(), 0);
  restored.writer().write([](Connection& c) {
    std::vector<std::string> ids;
    Statement accounts = c.prepare("SELECT id FROM account ORDER BY name");
    while (accounts.step()) ids.push_back(accounts.text(0));
    seedTransaction(
        c, makeTransfer(*Uuid::parse(ids[0]), *Uuid::parse(ids[1]), 7, CalendarDate{2024, 2, 1}));
  });
  EXPECT_EQ(mismatches(), 0);
}

// A candidate whose ledger rows fail the ledger's own checks is refused as
// damaged, and the live ledger stays as it was.
TEST_F(DatabaseRestorerTest, RefusesALedgerThatFailsItsOwnChecks) {
  makeLedger(live, key, {"Live"});
  const auto liveBytes = fileBytes(live);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"unbalanced", "UPDATE entry SET amountMinor = amountMinor + 1 WHERE rowid = 1"},
      {"amount as text", "UPDATE entry SET amountMinor = 'ten' WHERE rowid = 1"},
      {"a date that is none", "UPDATE ledgerTransaction SET date = '2024-13-45'"},
      {"an id that is no UUID",
       "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('trip', 'Trip', "
       "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')"},
      {"a status stored as bytes", "UPDATE ledgerTransaction SET status = CAST('x' AS BLOB)"},
      {"a reference to nothing",
       "PRAGMA foreign_keys = OFF; UPDATE entry SET accountId = "
       "'00000000-0000-4000-8000-000000000001' WHERE rowid = 1"},
      {"an attachment outside its folder",
       "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
       "updatedAt) SELECT '00000000-0000-4000-8000-000000000002', id, '../x.jpg', 'receipt', "
       "createdAt, updatedAt FROM ledgerTransaction LIMIT 1"},
  };
  for (const auto& [name, sql] : cases) {
    SCOPED_TRACE(name);
    const std::string candidate = folder.file(name + ".sqlite");
    makeLedger(candidate, key, {"Cash", "Bank"}, 2);
    doctor(candidate, key, sql);
    EXPECT_EQ(thrownFailure<Failure>(
                  [&] { DatabaseRestorer::restore(candidate, live, key, std::nullopt, now); }),
              Failure(Failure::Damaged{}));
    EXPECT_EQ(fileBytes(live), liveBytes);
    EXPECT_TRUE(namesContaining(folder.file(""), ".incoming-").empty());
  }
}

// A backup extended past the pages it uses (here a sparse tail) goes live
// with its pages only: the ledger written again from its rows, whose kept
// tables the triggers fill in another order than the backup's, within a few
// pages of the backup's own.
TEST_F(DatabaseRestorerTest, OnlyThePagesTheBackupUsesAreCopied) {
  makeLedger(backup, key, {"Cash", "Bank"}, 3);
  doctor(backup, key, "VACUUM");
  const auto used = fs::file_size(backup);
  fs::resize_file(backup, used + 64 * 1024 * 1024);
  const auto summary = DatabaseRestorer::restore(backup, live, key, std::nullopt, now);
  EXPECT_EQ(summary.accounts, 2);
  constexpr std::uintmax_t kFewPages = 8 * 4096;
  EXPECT_LE(fs::file_size(live), used + kFewPages);
  EXPECT_GE(fs::file_size(live) + kFewPages, used);
  EXPECT_EQ(accountNames(live, key), (std::vector<std::string>{"Bank", "Cash"}));
}

// Inspecting a kept backup reads the transactions of its log, yet neither
// writes nor creates anything beside it.
TEST_F(DatabaseRestorerTest, InspectingChangesNothingBesideTheFile) {
  makeLedger(backup, key, {"Cash"});
  auto before = folderEntries(folder.file(""));
  EXPECT_EQ(DatabaseRestorer::inspect(backup, key), (DatabaseRestorer::Summary{1, 0}));
  EXPECT_EQ(folderEntries(folder.file("")), before);

  addAccountOnlyInLog(backup, key, "Bank");
  fs::remove(backup + "-shm");
  before = folderEntries(folder.file(""));
  const auto backupBytes = fileBytes(backup);
  const auto logBytes = fileBytes(backup + "-wal");
  EXPECT_EQ(DatabaseRestorer::inspect(backup, key), (DatabaseRestorer::Summary{2, 0}));
  EXPECT_EQ(folderEntries(folder.file("")), before);
  EXPECT_EQ(fileBytes(backup), backupBytes);
  EXPECT_EQ(fileBytes(backup + "-wal"), logBytes);
}

// A connection to an outside file refuses to reach other files or change
// the engine's settings; only the layer's own attaching gets through.
TEST_F(DatabaseRestorerTest, AnUntrustedConnectionRefusesAttachAndPragmas) {
  makeLedger(backup, key, {"Cash"});
  VictimFile victim(folder.file("victim.sqlite"));
  CipherKey cipherKey = CipherKey::passphrase(key.hex);
  Connection db = DatabaseRestorer::openUntrusted(backup, &cipherKey, false);
  const std::vector<std::string> refused = {
      "ATTACH DATABASE " + quotedLiteral(victim.path()) + " AS v", "DETACH main",
      "PRAGMA journal_mode = DELETE", "PRAGMA cache_size = 1", "PRAGMA trusted_schema = ON"};
  for (const auto& sql : refused) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(run(db.handle(), sql).code, SQLITE_AUTH);
  }
  EXPECT_EQ(rows(db.handle(), "PRAGMA quick_check"), std::vector<std::string>{"ok"});

  DatabaseRestorer::attach(db, victim.path(), "v", nullptr);
  EXPECT_EQ(rows(db.handle(), "SELECT count(*) FROM v.important"), std::vector<std::string>{"3"});
  DatabaseRestorer::detach(db, "v");
  EXPECT_TRUE(rows(db.handle(), "SELECT 1 FROM pragma_database_list WHERE name = 'v'").empty());
  EXPECT_EQ(run(db.handle(), "ATTACH DATABASE " + quotedLiteral(victim.path()) + " AS v").code,
            SQLITE_AUTH);
}

// A backup whose stored table text carries statements of its own, plain or
// encrypted, is refused for its schema before anything of it runs.
TEST_F(DatabaseRestorerTest, ACraftedBackupRunsNoSqlOfItsOwn) {
  VictimFile victim(folder.file("victim.sqlite"));
  const auto victimContent = victim.content();
  const std::string created = folder.file("created.sqlite");
  makeLedger(live, key, {"Live"});
  const auto liveBytes = fileBytes(live);
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain ? "plain" : "encrypted");
    fs::remove(backup);
    if (plain) {
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open_v2(backup.c_str(), &raw, kReadWriteCreate, "unix"), SQLITE_OK);
      Connection db(raw);
      AppDatabase::migrator().apply(db);
      db.exec(plantTableSql(victim, created));
    } else {
      makeLedger(backup, key, {"Cash"});
      doctor(backup, key, plantTableSql(victim, created));
    }
    const auto before = folderEntries(folder.file(""));
    EXPECT_EQ(thrownFailure<Failure>(
                  [&] { DatabaseRestorer::restore(backup, live, key, std::nullopt, now); }),
              Failure(Failure::NotACofferDatabase{}));
    EXPECT_EQ(victim.content(), victimContent);
    EXPECT_EQ(folderEntries(folder.file("")), before);
    EXPECT_EQ(fileBytes(live), liveBytes);
  }
}

}  // namespace
}  // namespace database_restorer_test
}  // namespace coffer
