/*
 * Checks the conversion of a plain SQLite ledger into an encrypted file at the same path. The
 * tests build a plain ledger with raw SQLite calls, run the migration on it, and then look at the
 * outcome, the raw bytes and the files left in the folder. Work goes through side files ending in
 * `.encrypting` and `.rebuilding`, and the original stays in place until the last step. Each
 * failure or kill must therefore leave a plain file that can still be read. Faults are injected
 * through a step hook shared by the whole process, which has to be cleared after use.
 */
#include "db/files/database_encryption_migrator.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/tests/support/fault_steps.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/files/step_hook_internal.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/foreign_sql_support.h"

namespace coffer {
namespace database_encryption_migrator_test {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Outcome = DatabaseEncryptionMigrator::Outcome;

DatabaseKey key(std::uint8_t seed) {
  auto bytes = testing::keyBytes(seed);
  return DatabaseKey::fromBytes(bytes);
}

// Copies by iterator, so zero bytes inside the text are kept.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// An ordinary SQLite file made outside the encryption layer: an older
// schema of the ledger with a row, left in WAL mode.
void makePlainLedger(const std::string& path) {
  sqlite3* raw = nullptr;
  // ASSERT needs a function that returns void, and a failure leaves this helper but not the test
  // that called it. Naming `unix` picks SQLite's own file layer, whatever default the process has
  // registered.
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, testing::kReadWriteCreate, "unix"), SQLITE_OK);
  Connection db(raw);
  db.exec("PRAGMA journal_mode = WAL");
  AppDatabase::migrator().apply(db, 30);
  // The currency is read back after a conversion, and the marker text is searched for in the raw
  // bytes of the converted file.
  db.exec(
      "INSERT INTO ledgerSetting(key, value, createdAt, updatedAt)"
      " VALUES ('baseCurrency', 'NOK', '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000'),"
      " ('marker', 'plain text that must not survive', '2024-01-01 00:00:00.000',"
      " '2024-01-01 00:00:00.000')");
}

std::optional<std::string> baseCurrency(const AppDatabase& db) {
  return db.writer().read([](Connection& c) {
    return c.queryText("SELECT value FROM ledgerSetting WHERE key = 'baseCurrency'");
  });
}

// Reads the plain file without the layer, as any SQLite would.
std::optional<std::string> plainBaseCurrency(const std::string& path) {
  // No key is given, so reading a row this way shows that the file is still plain and whole.
  // EXPECT is used here because the function returns a value.
  sqlite3* raw = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, "unix"), SQLITE_OK);
  Connection db(raw);
  return db.queryText("SELECT value FROM ledgerSetting WHERE key = 'baseCurrency'");
}

TEST(DatabaseEncryptionMigrator, RecognisesOnlyThePlainHeader) {
  TempFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
    bool plain;
  };
  // The decision rests on the first 15 bytes: 14 are too few, 15 are enough, and the sixteenth may
  // be anything. Letter case counts. The explicit length of 16 keeps the zero byte, at which a
  // plain C string would end.
  const std::vector<Case> cases = {
      {"empty", "", false},
      {"short", "SQLite format ", false},
      {"fifteen", "SQLite format 3", true},
      {"sixteenth ignored", "SQLite format 3X and more", true},
      {"other case", std::string("sqlite format 3\0", 16), false},
      {"random", "\x8f\x11\x02\xfe random looking bytes", false},
  };
  for (const auto& c : cases) {
    const std::string path = folder.file(c.name);
    testing::writeFileBytes(path, bytesOf(c.bytes));
    EXPECT_EQ(DatabaseEncryptionMigrator::isPlaintext(path), c.plain) << c.name;
  }
  EXPECT_FALSE(DatabaseEncryptionMigrator::isPlaintext(folder.file("missing")));
  EXPECT_FALSE(DatabaseEncryptionMigrator::isPlaintext(folder.file("")));  // a folder
}

TEST(DatabaseEncryptionMigrator, LeavesMissingAndNonPlainFilesAlone) {
  TempFolder folder;
  const std::string missing = folder.file("none.sqlite");
  // A missing file has an outcome of its own, and neither the ledger nor a side file is created
  // for it.
  EXPECT_EQ(DatabaseEncryptionMigrator::migrateIfNeeded(missing, key(1)), Outcome::nothingToDo);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(missing + ".encrypting"));

  const std::string encrypted = folder.file("encrypted.sqlite");
  { AppDatabase::open(encrypted, key(1)); }
  // `alreadyEncrypted` is the outcome for each existing file without the plain header, even an
  // empty or a very short one. The bytes paired with `encrypted` are not used.
  for (const auto& [path, bytes] : std::vector<std::pair<std::string, std::string>>{
           {folder.file("empty"), ""}, {folder.file("short"), "SQLite form"}, {encrypted, ""}}) {
    // The real encrypted database must not be overwritten with the empty text that fills its place
    // in the list.
    if (path != encrypted) testing::writeFileBytes(path, bytesOf(bytes));
    const auto before = testing::fileBytes(path);
    EXPECT_EQ(DatabaseEncryptionMigrator::migrateIfNeeded(path, key(1)), Outcome::alreadyEncrypted);
    EXPECT_EQ(testing::fileBytes(path), before);
  }
}

TEST(DatabaseEncryptionMigrator, ConvertsAPlainLedgerInPlace) {
  TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  makePlainLedger(path);
  // A copy left by an interrupted run, with a log of its own.
  testing::writeFileBytes(path + ".encrypting", bytesOf("stale copy"));
  // The leftover log must not end up beside the new copy as if it belonged to it, so the run has
  // to clear both names.
  testing::writeFileBytes(path + ".encrypting-wal", bytesOf("stale log"));
  ASSERT_TRUE(DatabaseEncryptionMigrator::isPlaintext(path));

  EXPECT_EQ(DatabaseEncryptionMigrator::migrateIfNeeded(path, key(2)), Outcome::migrated);

  EXPECT_FALSE(DatabaseEncryptionMigrator::isPlaintext(path));
  EXPECT_FALSE(testing::contains(testing::fileBytes(path), "plain text that must not survive"));
  // The plain ledger was in WAL mode, so its own log could still hold readable rows. It has to go
  // as well as the side files.
  for (const char* gone : {".encrypting", ".encrypting-wal", ".encrypting-shm", "-wal", "-shm"}) {
    EXPECT_FALSE(fs::exists(path + gone)) << gone;
  }
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  {
    AppDatabase db = AppDatabase::open(path, key(2));
    EXPECT_EQ(baseCurrency(db), "NOK");
    // The plain file was built with `apply(db, 30)`. The count shows that by now each migration of
    // the current list is recorded.
    EXPECT_EQ(db.writer().read(
                  [](Connection& c) { return c.queryInt64("SELECT count(*) FROM migration"); }),
              static_cast<std::int64_t>(AppDatabase::migrator().migrations().size()));
  }
  EXPECT_ANY_THROW(AppDatabase::open(path, key(3)));
  // Running the migration again is harmless to the outcome: it finds no plain header and reports
  // that there is nothing left to convert.
  EXPECT_EQ(DatabaseEncryptionMigrator::migrateIfNeeded(path, key(2)), Outcome::alreadyEncrypted);
}

TEST(DatabaseEncryptionMigrator, ADamagedPlainFileFailsAndStaysAsItWas) {
  TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  std::vector<std::uint8_t> damaged = bytesOf(std::string("SQLite format 3\0", 16));
  // The 16 header bytes stay and 8176 bytes of filler follow. The file thus passes the header
  // check and fails later, when its content is exported.
  damaged.resize(8192, 0xA5);
  testing::writeFileBytes(path, damaged);
  try {
    DatabaseEncryptionMigrator::migrateIfNeeded(path, key(4));
    ADD_FAILURE() << "converted a damaged file";
  } catch (const DatabaseEncryptionMigrator::Failure& failure) {
    EXPECT_TRUE(failure.is<DatabaseEncryptionMigrator::Failure::ExportFailed>());
  }
  EXPECT_EQ(testing::fileBytes(path), damaged);
  // The failed run also removes its own unfinished copy.
  EXPECT_FALSE(fs::exists(path + ".encrypting"));
}

TEST(DatabaseEncryptionMigrator, AFailedSwapKeepsThePlainFile) {
  TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  makePlainLedger(path);
  static std::string encrypting;
  // Despite the variable's name, this is the `.rebuilding` file, the one that is swapped in for
  // the original. It is static because the hook lambda captures nothing.
  encrypting = path + ".rebuilding";
  // Something takes the copy's place just before the swap.
  detail::setStepHook(detail::StepSite::encryption, [](std::string_view step) {
    if (step == "replace") {
      fs::remove(encrypting);
      // A folder cannot be renamed over a regular file, and this one is not empty, so it cannot be
      // removed like a simple file either.
      fs::create_directories(fs::path(encrypting) / "in the way");
    }
  });
  try {
    DatabaseEncryptionMigrator::migrateIfNeeded(path, key(5));
    ADD_FAILURE() << "swapped";
  } catch (const DatabaseEncryptionMigrator::Failure& failure) {
    EXPECT_TRUE(failure.is<DatabaseEncryptionMigrator::Failure::CouldNotReplaceOriginal>());
  }
  // Cleared by hand so that later tests in this process do not run the hook.
  detail::setStepHook(detail::StepSite::encryption, nullptr);
  EXPECT_TRUE(DatabaseEncryptionMigrator::isPlaintext(path));
  EXPECT_EQ(plainBaseCurrency(path), "NOK");
}

// A start-up killed at any step leaves a plain file that the next start-up
// converts, or the converted file: the ledger is never lost.
TEST(DatabaseEncryptionMigrator, AKillAtAnyStepLosesNothing) {
  // The hook fires before the named step does its work: even a kill at `replace` finds the plain
  // file in place, as the check after the wait demands.
  for (const char* killAt :
       testing::stepsToRun({"export", "verify", "rebuild", "removeLog", "replace"})) {
    SCOPED_TRACE(killAt);
    TempFolder folder;
    const std::string path = folder.file("coffer.sqlite");
    makePlainLedger(path);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      static std::string target;
      target = killAt;
      // Set in the child after the fork, so the parent's memory is untouched and its own migration
      // further down runs without a hook.
      detail::setStepHook(detail::StepSite::encryption, [](std::string_view step) {
        if (step == target) ::kill(::getpid(), SIGKILL);
      });
      try {
        DatabaseEncryptionMigrator::migrateIfNeeded(path, key(6));
      } catch (...) {
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that ended normally never reached the step, for example because a step was renamed.
    // Without this check the round would pass without testing anything.
    ASSERT_TRUE(WIFSIGNALED(status));

    ASSERT_TRUE(DatabaseEncryptionMigrator::isPlaintext(path));
    EXPECT_EQ(plainBaseCurrency(path), "NOK");
    // This run starts with whatever side files the killed one left and must still convert the
    // ledger with the same key.
    EXPECT_EQ(DatabaseEncryptionMigrator::migrateIfNeeded(path, key(6)), Outcome::migrated);
    AppDatabase db = AppDatabase::open(path, key(6));
    EXPECT_EQ(baseCurrency(db), "NOK");
    EXPECT_FALSE(fs::exists(path + ".encrypting"));
    EXPECT_FALSE(fs::exists(path + ".rebuilding"));
  }
}

// The converted file is written again from the ledger's rows and checked
// like a restored one: a row the readers refuse keeps the plain file.
TEST(DatabaseEncryptionMigrator, ALedgerThatFailsItsChecksStaysPlain) {
  TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  makePlainLedger(path);
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, testing::kReadWriteCreate, "unix"), SQLITE_OK);
    Connection db(raw);
    // The insert uses the ledger's own table, so the schema is still a known one. The failure is
    // therefore `Damaged` and not `UnknownSchema`.
    db.exec(
        "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('trip', 'Trip', "
        "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')");
  }
  try {
    DatabaseEncryptionMigrator::migrateIfNeeded(path, key(8));
    ADD_FAILURE() << "converted";
  } catch (const DatabaseEncryptionMigrator::Failure& failure) {
    EXPECT_TRUE(failure.is<DatabaseEncryptionMigrator::Failure::Damaged>()) << failure.what();
  }
  EXPECT_TRUE(DatabaseEncryptionMigrator::isPlaintext(path));
  EXPECT_EQ(plainBaseCurrency(path), "NOK");
  // Neither side file may stay behind after a refusal, although the row is found while a copy is
  // being made.
  EXPECT_FALSE(fs::exists(path + ".encrypting"));
  EXPECT_FALSE(fs::exists(path + ".rebuilding"));
}

// The plain file is outside input: a schema this build does not make is
// refused before anything of it runs, and a table text carrying statements
// of its own reaches no other file.
TEST(DatabaseEncryptionMigrator, AForeignSchemaIsRefusedBeforeAnythingOfItRuns) {
  TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  makePlainLedger(path);
  testing::VictimFile victim(folder.file("victim.sqlite"));
  const auto victimContent = victim.content();
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, testing::kReadWriteCreate, "unix"), SQLITE_OK);
    Connection db(raw);
    db.exec(testing::plantTableSql(victim, folder.file("created.sqlite")));
  }
  // Taken after the planting connection has gone out of scope, so a difference later on comes from
  // the migration alone.
  const auto before = testing::folderEntries(folder.file(""));
  const auto plainBytes = testing::fileBytes(path);
  try {
    DatabaseEncryptionMigrator::migrateIfNeeded(path, key(7));
    ADD_FAILURE() << "converted a foreign schema";
  } catch (const DatabaseEncryptionMigrator::Failure& failure) {
    EXPECT_TRUE(failure.is<DatabaseEncryptionMigrator::Failure::UnknownSchema>()) << failure.what();
  }
  EXPECT_EQ(victim.content(), victimContent);
  // Equal listings cover two things at once: `created.sqlite` did not appear, and no side file of
  // the migration was left.
  EXPECT_EQ(testing::folderEntries(folder.file("")), before);
  EXPECT_EQ(testing::fileBytes(path), plainBytes);
}

}  // namespace
}  // namespace database_encryption_migrator_test
}  // namespace coffer
