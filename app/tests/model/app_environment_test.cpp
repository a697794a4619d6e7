/*
 * Runs the environment's whole life against real files and a test keyring: creating a ledger,
 * converting a plain one, the example, backups, erasing and clearing temporary files. Each fixture
 * test builds its places in SetUp, and the calls under test find folders, key and notification
 * hook through them. The checks look at the disk and the keyring afterwards, not only at the
 * returned environment.
 */
#include "app/model/app_environment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/tests/support/store_fixture.h"
#include "app/tests/support/test_places.h"
#include "db/access/connection.h"
#include "db/keys/bank_panel_keychain.h"
#include "db/keys/database_key_store.h"
#include "db/repositories/sql_account_repository.h"
#include "db/tests/support/foreign_sql_support.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/libsecret_store.h"
#include "platform/tests/private_keyring.h"
#include "services/spaces/space_book.h"

namespace coffer {
namespace app_environment_test {
namespace {

namespace fs = std::filesystem;
using testing::LogRecorder;
using testing::TempFolder;

// Replaces whatever the file held with one byte. The parent folder must exist, and a failed write
// is not reported, so a test has to create its folders first.
void touch(const fs::path& path) { std::ofstream(path) << "x"; }

// A data folder of its own, the test keyring, and a private temporary folder.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checked before anything else, since opening a ledger stores its key through secrets.
    ASSERT_TRUE(testing::privateKeyringRunning());
    places = testing::testPlaces(fs::path(data.file("data")), secrets,
                                 fs::path(temporary.file("tallyfern")));
    // Counts the calls, so a test can tell that erasing also cleared the notifications.
    places.removeAllPendingNotifications = [this] { ++notificationsRemoved; };
  }
  // The key lives in the keyring, outside the test's folders, so it has to be removed separately.
  void TearDown() override { testing::removeTestKey(places); }

  fs::path appFolder() const { return places.dataHome / SpaceBook::kAppFolderName; }

  TempFolder data;
  TempFolder temporary;
  // places is built from secrets, so secrets is declared first and is destroyed after it.
  LibsecretStore secrets;
  AppPlaces places;
  int notificationsRemoved = 0;
};

TEST_F(EnvironmentTest, LiveMakesTheSpaceFolderAndAnEmptyEncryptedLedgerInEuros) {
  AppEnvironment environment = AppEnvironment::live(places);
  EXPECT_TRUE(environment.isOnDisk);
  EXPECT_EQ(environment.baseCurrency, CurrencyCode::eur());
  EXPECT_EQ(environment.converter.base(), CurrencyCode::eur());
  EXPECT_TRUE(fs::is_regular_file(appFolder() / "coffer.sqlite"));
  EXPECT_TRUE(environment.accounts->accounts(true).empty());
  ASSERT_TRUE(environment.receipts);
  EXPECT_EQ(environment.receipts->folder(), appFolder() / "Attachments");
  // The ledger can be opened again only with its key, so the key must have been stored by now.
  EXPECT_TRUE(DatabaseKeyStore::load(secrets, places.keyLocation));
}

TEST_F(EnvironmentTest, APlainLedgerIsConvertedOnceAndKeepsItsBaseCurrency) {
  fs::create_directories(appFolder());
  const std::string path = (appFolder() / "coffer.sqlite").string();
  {
    // Opened through plain SQLite without a key, so the file is unencrypted. The braces end this
    // connection before live() opens the same path.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, testing::kReadWriteCreate, "unix"), SQLITE_OK);
    Connection db(raw);
    AppDatabase::migrator().apply(db, 30);
    // NOK differs from the euro that a new ledger gets, so a setting lost in the conversion would
    // show.
    db.exec(
        "INSERT INTO ledgerSetting(key, value, createdAt, updatedAt) VALUES ('baseCurrency', "
        "'NOK', '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000')");
  }
  LogRecorder log;
  // The first call converts, the second must find the ledger already encrypted. That is why the
  // log below holds the message once and not twice.
  EXPECT_EQ(AppEnvironment::live(places).baseCurrency, CurrencyCode("NOK"));
  EXPECT_EQ(AppEnvironment::live(places).baseCurrency, CurrencyCode("NOK"));
  EXPECT_EQ(log.messages("bootstrap"),
            std::vector<std::string>{"converted an existing database to encrypted storage"});
}

TEST_F(EnvironmentTest, TheExampleCannotBeBackedUpAndItsCopyHasNoAttachments) {
  const AppEnvironment example = AppEnvironment::example(places, false, {2026, 9, 1});
  EXPECT_FALSE(example.isOnDisk);
  EXPECT_FALSE(example.accounts->accounts(true).empty());
  ASSERT_TRUE(example.receipts);
  EXPECT_EQ(example.receipts->folder().parent_path(), *places.temporaryFolder);
  // Caught by hand rather than with EXPECT_THROW, because the kind of failure is checked as well.
  try {
    (void)example.takeBackup(places, 3, timestampNow());
    ADD_FAILURE() << "backed up the example";
  } catch (const BackupRotation::Failure& failure) {
    EXPECT_TRUE(failure.is<BackupRotationFailureCases::CouldNotWrite>());
  }
  const auto copy = example.writePortableCopy(data.file("copy.tallyfern"), "plum-orbit-nine-sails",
                                              timestampNow());
  // The example has a receipts folder, yet the copy counts no photographs.
  EXPECT_EQ(copy.photographs, 0);
  EXPECT_EQ(copy.platform, std::optional<std::string>("Linux"));
  EXPECT_FALSE(fs::exists(appFolder() / "Backups"));
}

// Whatever today is, both examples end on it: their latest transactions
// are of this week and none lies after today.
TEST(ExampleLedgers, BothRunUpToTodayAndNoFurther) {
  // One day is the last of a year, the other lies early in a month, so dates tied to a month's end
  // or start would miss one of them.
  for (const CalendarDate today : {CalendarDate{2026, 12, 31}, CalendarDate{2027, 2, 10}}) {
    for (const bool spanish : {false, true}) {
      SCOPED_TRACE(today.isoString() + (spanish ? " Spanish" : " English"));
      const AppDatabase database = AppDatabase::inMemory();
      AppEnvironment::seedExample(database, spanish, CurrencyCode::eur(), today);
      // An empty ledger gives an empty text here, which then fails the lower bound instead of
      // passing unnoticed.
      const std::string last = database.writer().read([](Connection& db) {
        return db.queryText("SELECT MAX(date) FROM ledgerTransaction").value_or("");
      });
      // ISO dates sort as text in date order. For 2027-02-10 the latest transaction must lie
      // between 2027-02-03 and 2027-02-10.
      EXPECT_LE(last, today.isoString());
      EXPECT_GE(last, today.addingDays(-7).isoString());
    }
  }
}

TEST_F(EnvironmentTest, ABackupNeedsAStoredKey) {
  const AppEnvironment live = AppEnvironment::live(places);
  // This backup succeeds, so the missing key is the only thing that can make the next one throw.
  // The environment stays open meanwhile.
  EXPECT_TRUE(fs::exists(live.takeBackup(places, 3, timestampNow()).path));
  DatabaseKeyStore::remove(secrets, places.keyLocation);
  EXPECT_THROW((void)live.takeBackup(places, 3, timestampNow()), BackupRotation::Failure);
}

TEST_F(EnvironmentTest, ErasingRemovesEverySpaceAndWhatLiesBesideItAndCanRunAgain) {
  (void)AppEnvironment::live(places);
  const Uuid second = Uuid::random();
  const Uuid third = Uuid::random();
  (void)AppEnvironment::openSpaceDatabase(places, second);
  (void)AppEnvironment::openSpaceDatabase(places, third);
  // The book lists the default space and the two opened above, so erasing has three ledgers to
  // deal with and not just the current one.
  SpaceBook::write(places.dataHome,
                   SpaceList({LedgerSpace{LedgerSpace::defaultID(), "Home"},
                              LedgerSpace{second, "Work"}, LedgerSpace{third, "Club"}},
                             second));
  fs::create_directories(appFolder() / "Attachments");
  touch(appFolder() / "Attachments" / "a.jpg");
  // Leftovers beside the ledger and its attachments. Their names only begin like the real ones, so
  // erasing by exact name would leave them behind.
  touch(appFolder() / "coffer.sqlite.replaced-1");
  touch(appFolder() / "Attachments.replaced-2");
  touch(*places.temporaryFolder / "Tallyfern-2026-03-01.tallyfern");
  // Saved so that the check for an empty keychain below has something to prove.
  BankPanelKeychain::save(secrets, {"someone@example.org", "token"});

  AppEnvironment::eraseEverything(places);
  for (const char* gone : {"coffer.sqlite", "coffer.sqlite.replaced-1", "Attachments",
                           "Attachments.replaced-2", "Spaces", "spaces.json"}) {
    EXPECT_FALSE(fs::exists(appFolder() / gone)) << gone;
  }
  EXPECT_FALSE(fs::exists(*places.temporaryFolder / "Tallyfern-2026-03-01.tallyfern"));
  EXPECT_FALSE(DatabaseKeyStore::load(secrets, places.keyLocation));
  EXPECT_FALSE(BankPanelKeychain::load(secrets));
  EXPECT_EQ(notificationsRemoved, 1);

  // With everything already gone a second run still has to finish quietly, and it clears the
  // notifications once more, hence 2.
  EXPECT_NO_THROW(AppEnvironment::eraseEverything(places));
  EXPECT_EQ(notificationsRemoved, 2);
}

TEST_F(EnvironmentTest, StaleTemporaryFilesAreOnlyPortableCopiesInThePrivateFolder) {
  const fs::path folder = *places.temporaryFolder;
  touch(folder / "copy.tallyfern");
  touch(folder / "incoming-1.tallyfern.partial");
  // A name that merely begins with "tallyfern" is not enough; this file must stay.
  touch(folder / "tallyfern-notes.txt");
  fs::create_directories(data.file("elsewhere"));
  touch(fs::path(data.file("elsewhere")) / "victim.tallyfern");
  // The link lies in the private folder, its target outside it. The link has to go and the target
  // has to stay.
  fs::create_symlink(fs::path(data.file("elsewhere")) / "victim.tallyfern",
                     folder / "link.tallyfern");

  AppEnvironment::removeStaleTemporaryFiles(places);
  EXPECT_FALSE(fs::exists(folder / "copy.tallyfern"));
  EXPECT_FALSE(fs::exists(folder / "incoming-1.tallyfern.partial"));
  EXPECT_TRUE(fs::exists(folder / "tallyfern-notes.txt"));
  // is_symlink looks at the link itself. exists would follow it and report on the target, which is
  // still there.
  EXPECT_FALSE(fs::is_symlink(folder / "link.tallyfern"));
  EXPECT_TRUE(fs::exists(fs::path(data.file("elsewhere")) / "victim.tallyfern"));
}

TEST_F(EnvironmentTest, NoAttachmentFolderWhenTheSpaceFolderCannotBeHad) {
  // Must come before anything creates dataHome, as opening a folder for writing fails silently in
  // touch.
  touch(places.dataHome);  // a file where the data folder should be
  // The same obstacle is answered in two ways: no folder here, an exception from live().
  EXPECT_FALSE(AppEnvironment::attachmentsFolder(places));
  EXPECT_THROW((void)AppEnvironment::live(places), std::exception);
}

}  // namespace
}  // namespace app_environment_test
}  // namespace coffer
