// The sync controller over real encrypted spaces in a data folder of its
// own, the test keyring and the in-memory cloud: turning sync on from a
// clean start (and what it keeps when the cloud's data is to replace the
// open ledger's), attaching, turning off and the engine's reports.
#include "app/model/sync_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/model/coffer_store.h"
#include "app/tests/support/memory_cloud.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/sync_devices.h"
#include "app/tests/support/test_places.h"
#include "app/tests/support/waiting.h"
#include "db/keys/database_key_store.h"
#include "db/schema/sync_catalogue.h"
#include "db/sync/sql_sync_store.h"
#include "platform/libsecret_store.h"
#include "platform/tests/private_keyring.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace coffer {
namespace sync_controller_test {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::waitFor;

// This id names both the second space's folder on disk and its zone in the cloud, so the tests can
// look in either.
const Uuid kSecond = *Uuid::parse("5E4D3C2B-1A09-4F87-9E65-D4C3B2A19080");

// Pads the number to the twelve digits of a UUID's last group: 1 gives
// 00000000-0000-4000-8000-000000000001. The text is 36 characters long, which fits the buffer with
// its closing null.
std::string tagID(int n) {
  char id[40];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return id;
}

// The name is put between the quotes as it stands, so it must not contain a single quote.
std::string insertTag(int n, const std::string& name) {
  return "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('" + tagID(n) + "', '" + name +
         "', '2024-01-01 10:00:00.000', '2024-01-01 10:00:00.000')";
}

// A query without a value gives -1, which cannot be mistaken for an empty table's 0.
std::int64_t countOf(const AppDatabase& database, const std::string& sql) {
  return database.writer().read([&](Connection& db) { return db.queryInt64(sql).value_or(-1); });
}

// Two spaces, Home and Shop, share one data folder, one key and one cloud. Home is the ledger open
// in the store; Shop is reached through the space book only, which shows whether an action covers
// the spaces that are not open.
class SyncControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateKeyringRunning());
    places =
        testing::testPlaces(fs::path(data.file("data")), secrets, fs::path(data.file("runtime")));
    // The list is written to disk before the book is made over the same folder, and both databases
    // are opened while their spaces are listed.
    SpaceBook::write(places.dataHome, SpaceList({{LedgerSpace::defaultID(), std::string("Home")},
                                                 {kSecond, std::string("Shop")}},
                                                LedgerSpace::defaultID()));
    spaces = std::make_shared<SpaceBook>(places.dataHome);
    open = AppEnvironment::openSpaceDatabase(places, LedgerSpace::defaultID());
    second = AppEnvironment::openSpaceDatabase(places, kSecond);
    store.setEnvironment(AppEnvironment(*open, CurrencyCode::eur(), true,
                                        AppEnvironment::attachmentsFolder(places)));
    controller = makeController();
  }
  void TearDown() override {
    // The controller goes before the key, so it is no longer there to work on spaces whose key has
    // been removed.
    controller.reset();
    testing::removeTestKey(places);
  }

  // A second call gives a new controller over the same settings, spaces and cloud, much as after a
  // restart of the app. Tests that change the settings by hand make a new one afterwards.
  std::unique_ptr<SyncController> makeController() {
    SyncControllerSetup setup;
    setup.defaults = &defaults;
    setup.places = places;
    setup.executor = executor;
    // Each call makes a new backend, but over the one shared cloud and with the same sync key, so
    // records outlive the backend that sent them.
    setup.makeBackend = [this]() -> std::shared_ptr<CloudBackend> {
      if (!backendSetUp) return nullptr;
      return std::make_shared<testing::MemoryCloudBackend>(cloud, testing::testSyncKey());
    };
    setup.automaticallySync = false;
    return std::make_unique<SyncController>(std::move(setup));
  }
  static void exec(const AppDatabase& database, const std::string& sql) {
    database.writer().write([&](Connection& db) { db.exec(sql); });
  }
  // Runs this thread's events (the engine's reports) until `done`.
  template <class Done>
  void settleUntil(Done done) {
    // A wait that gives up fails the test without stopping it, so callers still have to check an
    // optional before they read it.
    EXPECT_TRUE(testing::spinUntil(done));
  }
  // Waits for an up-to-date report in particular: a failure report does not end the wait, which
  // then runs until spinUntil gives up.
  void settle() {
    settleUntil([this] {
      return controller->report() && controller->report()->get<CloudSyncReport::UpToDate>();
    });
  }

  // Members are built in this order and destroyed in reverse: the defaults need this folder's
  // path, and the controller, declared last, goes before the defaults it points to.
  TempFolder data;
  LibsecretStore secrets;
  AppPlaces places;
  UserDefaults defaults{fs::path(data.file("defaults.json"))};
  std::shared_ptr<ThreadExecutor> executor = std::make_shared<ThreadExecutor>();
  std::shared_ptr<testing::MemoryCloud> cloud = std::make_shared<testing::MemoryCloud>();
  bool backendSetUp = true;
  std::shared_ptr<SpaceBook> spaces;
  std::optional<AppDatabase> open;
  // Optional so that a test can let go of the database before it deletes or replaces the file.
  std::optional<AppDatabase> second;
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
  std::unique_ptr<SyncController> controller;
};

TEST_F(SyncControllerTest, StartingOverWithThisComputersDataSendsEverySpace) {
  exec(*open, insertTag(1, "home tag"));
  exec(*second, insertTag(2, "shop tag"));
  EXPECT_EQ(waitFor(controller->startOver(false, &store, spaces)),
            SyncController::StartOver::started);
  // A result of started does not wait for the upload, so the records are looked for only after the
  // engine reports it is up to date.
  settle();
  EXPECT_TRUE(controller->isOn());
  EXPECT_TRUE(controller->hasEngine());
  EXPECT_TRUE(defaults.flag("iCloudSync"));
  // Attaching later compares this text, and any other value there turns sync off.
  EXPECT_EQ(defaults.text("iCloudEnvironment"), "Production");
  EXPECT_TRUE(SqlSyncStore(*second).isEnabled());
  ASSERT_TRUE(controller->report());
  EXPECT_TRUE(controller->report()->get<CloudSyncReport::UpToDate>());
  // A record is kept in the zone named after its space, under its table and row id, here "tag."
  // followed by the id.
  EXPECT_NE(cloud->stored(LedgerSpace::defaultID().uuidString(), "tag." + tagID(1)), nullptr);
  EXPECT_NE(cloud->stored(kSecond.uuidString(), "tag." + tagID(2)), nullptr);
  // Rows the cloud has taken leave the outbox, so an empty one means nothing is left to send.
  EXPECT_EQ(countOf(*open, "SELECT count(*) FROM syncOutbox"), 0);
}

// Replacing the open ledger's data with the cloud's: refused while the
// cloud holds nothing for it; otherwise a rolling backup comes first, and
// it is offered back when the first fetch brings nothing.
TEST_F(SyncControllerTest, UsingTheCloudsDataKeepsACopyAndRefusesAnEmptyCloud) {
  exec(*open, insertTag(1, "only here"));
  EXPECT_EQ(waitFor(controller->startOver(true, &store, spaces)),
            SyncController::StartOver::cloudEmpty);
  // The refusal comes before anything is touched: sync stays off, the tag is still there and no
  // backup was made.
  EXPECT_FALSE(controller->isOn());
  EXPECT_EQ(countOf(*open, "SELECT count(*) FROM tag"), 1);
  EXPECT_TRUE(BackupRotation::backups(AppEnvironment::backupsFolder(places)).empty());

  // The zone holds a record, but none this build can apply.
  auto& zone = cloud->zones[LedgerSpace::defaultID().uuidString()];
  zone.generation = "g";
  testing::MemoryCloudBackend backend(cloud, testing::testSyncKey());
  // The record makes the cloud count as holding data, so the start is not refused, yet its kind is
  // not in the catalogue, so the fetch adds no row. That combination is what brings up the offer.
  CloudRecord odd;
  odd.id = {LedgerSpace::defaultID().uuidString(), "unknownKind.1"};
  odd.recordType = "unknownKind";
  odd.encryptedValues["payload"] = std::vector<std::uint8_t>{'{', '}'};
  // Each saved record gives back either the record or an error. Without this check a failed save
  // would show up only later, as another cloudEmpty.
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(backend.saveRecords({odd}).at(0)));

  EXPECT_EQ(waitFor(controller->startOver(true, &store, spaces)),
            SyncController::StartOver::started);
  // The offer depends on the outcome of the first fetch, so the test waits for the offer itself.
  settleUntil([&] { return controller->copyBackOffer().has_value(); });
  ASSERT_TRUE(controller->report());
  EXPECT_TRUE(controller->report()->get<CloudSyncReport::UpToDate>());
  for (const auto& type : SyncCatalogue::recordTypes())
    EXPECT_EQ(countOf(*open, "SELECT count(*) FROM \"" + type.table + "\""), 0) << type.table;
  // Names the table that held the row, so this check does not depend on what the catalogue lists.
  EXPECT_EQ(countOf(*open, "SELECT count(*) FROM tag"), 0);
  const auto backups = BackupRotation::backups(AppEnvironment::backupsFolder(places));
  // The refused attempt made no backup, so the only one is from the start that went through.
  ASSERT_EQ(backups.size(), 1u);
  ASSERT_TRUE(controller->copyBackOffer());
  EXPECT_EQ(controller->copyBackOffer()->path, backups[0].path);
  // The copy opens with the same key as the spaces and still holds the one tag, so it was taken
  // before the tables were emptied.
  const AppDatabase kept =
      AppDatabase::open(backups[0].path, *DatabaseKeyStore::load(secrets, places.keyLocation));
  EXPECT_EQ(countOf(kept, "SELECT count(*) FROM tag"), 1);
}

TEST_F(SyncControllerTest, AStartOverThatCannotResetASpaceReportsFailedWithoutAnEngine) {
  // The second space's ledger is not a database.
  const fs::path file = SpaceBook::spaceFolder(places.dataHome, kSecond) / "coffer.sqlite";
  // The handle is closed first, and SQLite's two side files go with the database, so nothing of
  // the old ledger is left beside the text file that replaces it.
  second.reset();
  fs::remove(file);
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");
  std::ofstream(file) << "not a ledger";
  EXPECT_EQ(waitFor(controller->startOver(false, &store, spaces)),
            SyncController::StartOver::resetFailed);
  EXPECT_EQ(controller->report(),
            CloudSyncReport(CloudSyncReport::Failed{CloudSyncReport::Reason::other}));
  EXPECT_FALSE(controller->hasEngine());
  EXPECT_FALSE(controller->isOn());
  // The failure is not rolled back in the stores: Home's stays on although the controller counts
  // as off.
  EXPECT_TRUE(SqlSyncStore(*open).isEnabled());
}

// Sync counts as on only when the setting, the open ledger's store and the environment text agree.
// Each part below sets these up again, because attaching rewrites them when they do not.
TEST_F(SyncControllerTest, AttachFollowsTheStoresAndTheEnvironmentSetting) {
  defaults.setFlag("iCloudSync", true);
  controller = makeController();
  // The open ledger's sync is off: sync counts as off.
  waitFor(controller->attach(&store, spaces));
  EXPECT_FALSE(controller->isOn());
  EXPECT_FALSE(defaults.flag("iCloudSync"));
  EXPECT_FALSE(controller->hasEngine());

  // On, but not the production environment: turned off everywhere.
  SqlSyncStore(*open).enable(true);
  SqlSyncStore(*second).enable(true);
  defaults.setFlag("iCloudSync", true);
  defaults.setText("iCloudEnvironment", "Development");
  controller = makeController();
  waitFor(controller->attach(&store, spaces));
  EXPECT_FALSE(controller->isOn());
  // A wrong environment reaches past the open ledger and switches off Shop's store too.
  EXPECT_FALSE(SqlSyncStore(*open).isEnabled());
  EXPECT_FALSE(SqlSyncStore(*second).isEnabled());

  // Production: the engine starts.
  SqlSyncStore(*open).enable(true);
  // The part before cleared this flag and both stores. Shop's stays off here, and the engine still
  // starts, since the open ledger's store is the one that decides.
  defaults.setFlag("iCloudSync", true);
  defaults.setText("iCloudEnvironment", "Production");
  controller = makeController();
  waitFor(controller->attach(&store, spaces));
  EXPECT_TRUE(controller->isOn());
  EXPECT_TRUE(controller->hasEngine());
  const auto engine = controller->engine();
  // Attaching again with the same store keeps the running engine instead of starting another.
  waitFor(controller->attach(&store, spaces));
  EXPECT_EQ(controller->engine(), engine);
}

TEST_F(SyncControllerTest, TurningOffSkipsASpaceThatCannotBeOpened) {
  ASSERT_EQ(waitFor(controller->startOver(false, &store, spaces)),
            SyncController::StartOver::started);
  // The handle is dropped before the folder goes, so the controller has to open Shop itself, fail,
  // and still finish with Home.
  second.reset();
  fs::remove_all(SpaceBook::spaceFolder(places.dataHome, kSecond));
  waitFor(controller->turnOff(spaces));
  EXPECT_FALSE(controller->isOn());
  EXPECT_FALSE(controller->hasEngine());
  EXPECT_FALSE(controller->report());
  EXPECT_FALSE(defaults.flag("iCloudSync"));
  EXPECT_FALSE(SqlSyncStore(*open).isEnabled());
  // Nothing was made for the space whose folder is gone.
  EXPECT_FALSE(fs::exists(SpaceBook::spaceFolder(places.dataHome, kSecond) / "coffer.sqlite"));
}

// Turning off here leaves the other spaces' stores on, so turning sync on
// again resumes them where they were.
TEST_F(SyncControllerTest, TurningOffHereLeavesTheOtherSpacesSyncOn) {
  ASSERT_EQ(waitFor(controller->startOver(false, &store, spaces)),
            SyncController::StartOver::started);
  ASSERT_TRUE(SqlSyncStore(*second).isEnabled());
  // This call takes no space book, so it reaches the open ledger's store only.
  waitFor(controller->turnOffHere());
  EXPECT_FALSE(controller->isOn());
  EXPECT_FALSE(controller->hasEngine());
  EXPECT_FALSE(controller->report());
  EXPECT_FALSE(defaults.flag("iCloudSync"));
  EXPECT_FALSE(SqlSyncStore(*open).isEnabled());
  EXPECT_TRUE(SqlSyncStore(*second).isEnabled());

  // Turning off everywhere still works with the controller already off, and it reaches the store
  // left on above.
  waitFor(controller->turnOff(spaces));
  EXPECT_FALSE(SqlSyncStore(*second).isEnabled());
}

TEST_F(SyncControllerTest, AReportThatTheDataWasRemovedTurnsSyncOffAndStays) {
  ASSERT_EQ(waitFor(controller->startOver(false, &store, spaces)),
            SyncController::StartOver::started);
  // Waiting for the engine to finish first keeps a late report of its own from replacing the one
  // passed in next.
  settle();
  controller->handleReport(CloudSyncReport::RemovedFromCloud{});
  EXPECT_FALSE(controller->isOn());
  EXPECT_FALSE(controller->hasEngine());
  EXPECT_FALSE(defaults.flag("iCloudSync"));
  // Turning off by hand clears the report; here it stays, so the reason can still be shown.
  EXPECT_EQ(controller->report(), CloudSyncReport(CloudSyncReport::RemovedFromCloud{}));
  // The open ledger's store stays on, unlike after turnOff or turnOffHere; only the setting and
  // the engine are off.
  EXPECT_TRUE(SqlSyncStore(*open).isEnabled());
}

}  // namespace
}  // namespace sync_controller_test
}  // namespace coffer
