/*
 * Exercises the operations that replace a store's whole environment: erasing, switching the
 * example ledger, starting a ledger and changing the base currency. Tests open a ledger from a
 * temporary folder, keep a copy of its database or environment, run the operation, and then check
 * that the old writer is closed and what the new environment holds. The generation counter shows
 * how many rebuilds took place, so several tests compare it before and after. Files, the keyring
 * and the user defaults are read directly to confirm what the store reports.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "app/tests/support/store_fixture.h"
#include "app/tests/support/test_places.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/keys/database_key_store.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/libsecret_store.h"
#include "platform/tests/private_keyring.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace coffer {
namespace coffer_store_ledger_reset_test {
namespace {

namespace fs = std::filesystem;
using testing::waitFor;

// Makes the parent folders first, since opening an ofstream does not create them.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// False covers both a call that succeeds and one that fails with another database error;
// exceptions of other types pass through to the test.
bool isClosedError(const std::function<void()>& call) {
  try {
    call();
  } catch (const CofferDBError& e) {
    return e.is<CofferDBError::Closed>();
  }
  return false;
}

// A data folder of its own, the test keyring, user defaults in a file of
// their own and a store that opens the live space (or the example) from them.
class LedgerReset : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before anything that stores a key; a fatal failure in SetUp keeps the test body from
    // running.
    ASSERT_TRUE(testing::privateKeyringRunning());
    publishLanguage(AppLanguage::english);
    places =
        testing::testPlaces(fs::path(data.file("data")), secrets, fs::path(data.file("tallyfern")));
    places.removeAllPendingNotifications = [this] {
      // Counted before the throw, so a failing call is included in the number.
      ++notificationsRemoved;
      if (failNotifications) throw std::runtime_error("notifications");
    };
    store.setPlaces(places);
  }
  void TearDown() override { testing::removeTestKey(places); }

  fs::path appFolder() const { return places.dataHome / SpaceBook::kAppFolderName; }
  void open() {
    waitFor(store.bootstrap());
    ASSERT_TRUE(store.environment());
  }
  // Saves through the environment's own accounts rather than a store operation, and returns the
  // account so a test can look for its id later.
  Account addAccount(const std::string& name) {
    Account account = testing::makeAccount(name);
    store.environment()->accounts->save(account);
    return account;
  }
  std::size_t accountCount() { return store.environment()->accounts->accounts(true).size(); }

  // Declared first because defaults takes a path inside it; members are destroyed in reverse
  // order, so the folder also outlasts the store.
  testing::TempFolder data;
  LibsecretStore secrets;
  AppPlaces places;
  UserDefaults defaults{fs::path(data.file("defaults.json"))};
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                    &defaults};
  int notificationsRemoved = 0;
  bool failNotifications = false;
};

TEST_F(LedgerReset, ErasingTurnsSyncOffFirstThenLeavesANewEmptyLedgerUnderANewKey) {
  // Before bootstrap there is no environment, so the request is answered with a sentence instead
  // of being carried out.
  EXPECT_EQ(waitFor(store.eraseEverything()),
            std::optional<std::string>("Tallyfern is still starting. Try again in a moment."));

  open();
  addAccount("Everyday");
  // Read after open, which is what puts a key at this location; the dereference relies on that.
  const DatabaseKey oldKey = *DatabaseKeyStore::load(secrets, places.keyLocation);
  const Uuid second = Uuid::random();
  (void)AppEnvironment::openSpaceDatabase(places, second);
  // Together with the second database above, this gives the erase a Spaces folder and a
  // spaces.json to remove, beyond the files of the open space.
  SpaceBook::write(places.dataHome, SpaceList({LedgerSpace{LedgerSpace::defaultID(), "Home"},
                                               LedgerSpace{second, "Work"}},
                                              LedgerSpace::defaultID()));
  touch(appFolder() / "Attachments" / "a.jpg");
  touch(appFolder() / "Backups" / "coffer-20260301-101010.sqlite");
  // A copy kept by the test, so the old writer can still be asked whether it is closed once the
  // store has moved on.
  const AppDatabase old = store.environment()->database;

  int turnedOff = 0;
  bool ledgerStillThere = false;
  // The flag is computed inside the hook, because after the erase the old state can no longer be
  // seen. Had the files gone first, or the account been deleted, it would be false.
  store.setSyncTurnOff([&] {
    ++turnedOff;
    // Still open and untouched when sync goes off.
    ledgerStillThere = fs::exists(appFolder() / "coffer.sqlite") && accountCount() == 1;
    return QtFuture::makeReadyFuture();
  });
  const std::int64_t generation = store.generation();
  EXPECT_EQ(waitFor(store.eraseEverything()), std::nullopt);

  EXPECT_EQ(turnedOff, 1);
  EXPECT_TRUE(ledgerStillThere);
  EXPECT_TRUE(old.writer().isClosed());
  // coffer.sqlite is not in this list, since a new ledger has been made by the time this runs.
  for (const char* gone : {"Spaces", "spaces.json", "Attachments", "Backups"}) {
    EXPECT_FALSE(fs::exists(appFolder() / gone)) << gone;
  }
  EXPECT_EQ(notificationsRemoved, 1);
  // A new ledger in the first space's folder, under a new key, on screen.
  ASSERT_TRUE(store.environment());
  // Compares handles because the new ledger lives in the same folder as the old one, so a path
  // could not tell them apart.
  EXPECT_NE(store.environment()->database.writerHandle(), old.writerHandle());
  EXPECT_TRUE(store.environment()->isOnDisk);
  EXPECT_EQ(accountCount(), 0u);
  EXPECT_TRUE(store.isFresh());
  EXPECT_TRUE(store.isObserving());
  // Exactly one more: the erase ends in a single rebuild.
  EXPECT_EQ(store.generation(), generation + 1);
  const auto newKey = DatabaseKeyStore::load(secrets, places.keyLocation);
  ASSERT_TRUE(newKey);
  EXPECT_NE(*newKey, oldKey);
  EXPECT_FALSE(store.writeFailure());
}

TEST_F(LedgerReset, APartialEraseSaysSoAndErasingAgainFinishesIt) {
  open();
  addAccount("Everyday");
  touch(appFolder() / "Attachments" / "a.jpg");
  failNotifications = true;
  // The exception thrown by the hook does not reach the caller; it comes back as a sentence in the
  // future's result.
  const auto sentence = waitFor(store.eraseEverything());
  // The ledger's files went before the failing step: not "Nothing was changed".
  EXPECT_EQ(sentence, std::optional<std::string>(
                          "Not everything could be deleted. Try again to delete the rest."));
  EXPECT_FALSE(fs::exists(appFolder() / "Attachments"));
  // One rebuild: a ledger is open again.
  ASSERT_TRUE(store.environment());
  EXPECT_EQ(accountCount(), 0u);

  failNotifications = false;
  // The first attempt already removed a.jpg, so a new file gives the second one something to
  // delete.
  touch(appFolder() / "Attachments" / "b.jpg");
  EXPECT_EQ(waitFor(store.eraseEverything()), std::nullopt);
  // Two calls, because the one that threw was counted as well.
  EXPECT_EQ(notificationsRemoved, 2);
  EXPECT_FALSE(fs::exists(appFolder() / "Attachments"));
  EXPECT_TRUE(store.isFresh());
}

// The live ledger is created first and its environment dropped at once. Without it, the later
// checks that the database and key are gone would hold even if the erase did nothing.
TEST_F(LedgerReset, ErasingWhileTheExampleIsShownErasesTheLiveFilesAndShowsTheExampleAgain) {
  (void)AppEnvironment::live(places);
  touch(appFolder() / "Attachments" / "a.jpg");
  // Set before open, because bootstrap chooses between the live ledger and the example by this
  // flag.
  defaults.setFlag("exampleLedger", true);
  open();
  EXPECT_FALSE(store.environment()->isOnDisk);
  EXPECT_EQ(waitFor(store.eraseEverything()), std::nullopt);
  // Here the database file and the key stay gone, unlike after an erase with the live ledger open:
  // what opens again is the example, so no new live ledger is made.
  EXPECT_FALSE(fs::exists(appFolder() / "coffer.sqlite"));
  EXPECT_FALSE(fs::exists(appFolder() / "Attachments"));
  EXPECT_FALSE(DatabaseKeyStore::load(secrets, places.keyLocation));
  ASSERT_TRUE(store.environment());
  EXPECT_FALSE(store.environment()->isOnDisk);
  // The example comes with accounts, which sets it apart from a new empty ledger.
  EXPECT_GT(accountCount(), 0u);
}

TEST_F(LedgerReset, SwitchingTheExampleOnAndOffClosesAndReopensTheLiveLedgerUnchanged) {
  open();
  const Account kept = addAccount("Everyday");
  const AppDatabase live = store.environment()->database;

  defaults.setFlag("exampleLedger", true);
  // The flag is changed before this call, which reopens the ledger the flag now asks for.
  waitFor(store.reopenAfterExampleChange());
  EXPECT_TRUE(live.writer().isClosed());
  EXPECT_FALSE(store.environment()->isOnDisk);
  const AppDatabase example = store.environment()->database;

  defaults.setFlag("exampleLedger", false);
  waitFor(store.reopenAfterExampleChange());
  EXPECT_TRUE(example.writer().isClosed());
  ASSERT_TRUE(store.environment()->isOnDisk);
  const auto accounts = store.environment()->accounts->accounts(true);
  ASSERT_EQ(accounts.size(), 1u);
  // The same id shows that the earlier ledger was opened again, not replaced by a new one.
  EXPECT_EQ(accounts.front().id, kept.id);
  // One rebuild for switching on and one for switching off, counted from 0.
  EXPECT_EQ(store.generation(), 2);
  EXPECT_TRUE(store.isObserving());
  EXPECT_FALSE(store.writeFailure());
}

TEST_F(LedgerReset, StartingALedgerWritesOnceAndRebuildsOverOneHandle) {
  open();
  ASSERT_TRUE(store.isFresh());
  const AppDatabase old = store.environment()->database;
  const Account first = testing::makeAccount("Everyday", "USD");
  // The three names cover the cases: a plain one is kept, one made of whitespace yields no
  // category, and \" Pay \" is trimmed to \"Pay\".
  const std::vector<LedgerStart::Choice> choices = {{StarterCategory::groceries, "Groceries"},
                                                    {StarterCategory::health, "  \n "},
                                                    {StarterCategory::salary, " Pay "}};
  EXPECT_TRUE(waitFor(store.startLedger(CurrencyCode::usd(), choices, first)));
  EXPECT_TRUE(old.writer().isClosed());
  EXPECT_EQ(store.environment()->baseCurrency, CurrencyCode::usd());
  // Currency, categories and account arrive with one rebuild, not one for each of them.
  EXPECT_EQ(store.generation(), 1);
  EXPECT_FALSE(store.isFresh());
  std::vector<std::string> names;
  for (const auto& category : store.categories()) names.push_back(category.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Groceries", "Pay"}));
  ASSERT_EQ(store.accounts().size(), 1u);
  EXPECT_EQ(store.accounts().front().id, first.id);

  // A ledger that is not fresh is refused, reported and not rebuilt.
  testing::LogRecorder log;
  EXPECT_FALSE(waitFor(store.startLedger(CurrencyCode::eur(), choices, std::nullopt)));
  EXPECT_EQ(log.messages("writes"), std::vector<std::string>{"write failed: Failure"});
  EXPECT_TRUE(store.writeFailure());
  EXPECT_EQ(store.generation(), 1);
  // The refused start asked for euros, so dollars here show that no part of it was applied.
  EXPECT_EQ(store.environment()->baseCurrency, CurrencyCode::usd());
}

// The old handle closes only once the write under way on it has committed,
// so the new environment's first reload sees it; a late write through a copy
// of the old environment fails instead of landing where no observer hears.
TEST_F(LedgerReset, ChangingTheBaseCurrencyWaitsForWorkUnderWayAndThenClosesTheOldHandle) {
  open();
  // Copied before the change, so the test can go on using the old handle after the store has
  // replaced it.
  const AppEnvironment old = *store.environment();

  // Asking for euros rebuilds nothing here: the generation stays 0 and the handle stays open. The
  // later change to pounds is therefore the one rebuild.
  waitFor(store.setBaseCurrency(CurrencyCode::eur()));
  EXPECT_EQ(store.generation(), 0);
  EXPECT_FALSE(old.database.writer().isClosed());

  // The first promise tells the test that the write has begun; the second holds the write open
  // until the test lets it commit.
  std::promise<void> writing, mayCommit;
  const Account late = testing::makeAccount("Late");
  // The write blocks on mayCommit, so it needs its own thread while this one keeps processing
  // events.
  std::thread writer([&] {
    old.database.writer().write([&](Connection& db) {
      writing.set_value();
      mayCommit.get_future().wait();
      testing::seedAccount(db, late);
    });
  });
  // Without this wait the currency change could be asked for before the write had started, and
  // there would be no work under way to wait for.
  writing.get_future().wait();
  QFuture<void> changed = store.setBaseCurrency(CurrencyCode::gbp());
  // Gives the change 100 ms of event processing in which it could close the handle too early,
  // before the write is allowed to commit.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  mayCommit.set_value();
  waitFor(changed);
  writer.join();

  EXPECT_EQ(store.environment()->baseCurrency, CurrencyCode::gbp());
  EXPECT_EQ(store.generation(), 1);
  ASSERT_EQ(store.accounts().size(), 1u);
  // The late account is in the store's list, so the new environment was read after the commit.
  EXPECT_EQ(store.accounts().front().id, late.id);
  EXPECT_TRUE(old.database.writer().isClosed());
  EXPECT_TRUE(isClosedError([&] { old.accounts->save(testing::makeAccount("Lost")); }));
  EXPECT_FALSE(store.writeFailure());
}

// A base currency stored past the store (another device's, as sync applies
// it) opens the environment again in it, once; a change of other settings
// leaves the environment as it is.
TEST_F(LedgerReset, ABaseCurrencyStoredElsewhereOpensTheLedgerAgainInIt) {
  open();
  waitFor(store.setBaseCurrency(CurrencyCode::eur()));
  const std::int64_t before = store.generation();
  // Writing through this copy bypasses the store's own setBaseCurrency, so the store has to learn
  // of the change from the database.
  AppEnvironment elsewhere = *store.environment();

  elsewhere.settings.setBaseCurrency(CurrencyCode::usd(), timestampNow());
  // No future belongs to this change, so the test processes events until the result appears.
  ASSERT_TRUE(testing::spinUntil([&] {
    return store.environment() && store.environment()->baseCurrency == CurrencyCode::usd();
  }));
  EXPECT_EQ(store.generation(), before + 1);
  EXPECT_FALSE(store.writeFailure());

  // The reload that follows the rebuild has to end first, so that the generation noted next is a
  // settled one.
  ASSERT_TRUE(testing::spinUntil([&] { return !store.isReloading(); }));
  const std::int64_t settled = store.generation();
  AppEnvironment now = *store.environment();
  // The same currency with a new timestamp: the settings are written, but the base currency does
  // not differ.
  now.settings.setBaseCurrency(CurrencyCode::usd(), timestampNow());
  // Committed after the settings write, the account serves as a marker: once the store lists it,
  // the earlier commit has had its chance to cause a rebuild.
  const Account added = addAccount("After");
  ASSERT_TRUE(testing::spinUntil([&] {
    for (const auto& account : store.accounts())
      if (account.id == added.id) return true;
    return false;
  }));
  EXPECT_EQ(store.generation(), settled);
}

}  // namespace
}  // namespace coffer_store_ledger_reset_test
}  // namespace coffer
