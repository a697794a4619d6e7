// Two homes kept in step as the program keeps them: each its own data
// folder, live encrypted ledger and app model, and a sync controller whose
// engine talks to Apache httpd with mod_dav. A receipt's file goes with its
// transaction from both homes once sync has carried the deletion, while
// sync stays on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/model/coffer_store.h"
#include "app/model/sync_controller.h"
#include "app/sync/serial_executor.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/sync_devices.h"
#include "app/tests/support/test_places.h"
#include "app/tests/support/waiting.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/libsecret_store.h"
#include "platform/tests/dav_server.h"
#include "platform/tests/private_keyring.h"
#include "platform/tests/test_http.h"
#include "platform/user_defaults.h"
#include "platform/webdav_backend.h"
#include "services/spaces/space_book.h"

namespace coffer {
namespace synced_homes_test {
namespace {

namespace fs = std::filesystem;
using testing::spinUntil;
using testing::waitFor;

// One home: its folders, defaults, app model and sync controller.
struct Home {
  // Builds a home in the order its parts depend on: places first, then a store bootstrapped on
  // them, then a controller over the same places and defaults. The constructor waits for the
  // bootstrap, so a finished Home has been through its load.
  Home(LibsecretStore& secrets, const std::string& name, const std::string& serverAddress) {
    places = testing::testPlaces(fs::path(data.file("data")), secrets,
                                 fs::path(temporary.file("tallyfern")));
    // Both homes are given the same secrets store, so the name is added to the key's account.
    // Without the suffix, home b would read and remove the database key of home a.
    places.keyLocation.account += "." + name;
    // A key left under this account by an interrupted run would not belong to the new, empty data
    // folder, so it is removed before the bootstrap looks for one.
    DatabaseKeyStore::remove(secrets, places.keyLocation);
    store = std::make_unique<CofferStore>(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}),
                                          std::nullopt, &defaults);
    store->setPlaces(places);
    waitFor(store->bootstrap());
    // Past the grace at once, so only the names and the holds keep files.
    store->setSweepGrace(std::chrono::milliseconds(0));
    book = std::make_shared<SpaceBook>(places.dataHome);
    SyncControllerSetup setup;
    setup.defaults = &defaults;
    setup.places = places;
    setup.executor = std::make_shared<ThreadExecutor>();
    // The address is captured by value because the controller may call this maker long after the
    // constructor's reference has ended. Both homes pass the same testSyncKey(), which lets each
    // one work with the records of the other.
    setup.makeBackend = [serverAddress]() -> std::shared_ptr<CloudBackend> {
      return std::make_shared<WebDavBackend>(std::make_shared<testing::TestHttp>(), serverAddress,
                                             testing::testSyncKey());
    };
    // With automatic sync off, changes travel at the test's own syncNow calls, so the order in
    // which the homes send and fetch is fixed.
    setup.automaticallySync = false;
    sync = std::make_unique<SyncController>(std::move(setup));
  }
  // Takes the parts down in reverse. startOver gave the controller a raw pointer to the store, so
  // sync is turned off and the controller destroyed while that store is still alive.
  ~Home() {
    if (sync) waitFor(sync->turnOff(book));
    sync.reset();
    if (store) {
      store->stopObserving();
      waitFor(store->reload());
      store.reset();
    }
    // The key goes after the store has been reset, since it belongs to the ledger which that store
    // held open.
    DatabaseKeyStore::remove(*places.secrets, places.keyLocation);
  }

  // Dereferences without a check, so it may be used only once the bootstrap has opened the ledger.
  const AppEnvironment& environment() const { return *store->environment(); }
  fs::path attachments() const { return *AppEnvironment::attachmentsFolder(places); }
  // Lists what is on disk, not what the ledger names. The error code overloads keep a folder that
  // is missing or changing from throwing: the loop ends and the names read so far are returned,
  // which suits a caller that polls.
  std::set<std::string> files() const {
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(attachments(), error); !error && it != fs::directory_iterator();
         it.increment(error))
      names.insert(it->path().filename().string());
    return names;
  }
  std::int64_t count(const std::string& sql) const {
    // A query without a value gives -1, which no count(*) can return, so it cannot be taken for an
    // empty table.
    return environment().database.writer().read(
        [&](Connection& db) { return db.queryInt64(sql).value_or(-1); });
  }
  // Sends and fetches once, through the controller as "Sync now" does.
  void syncNow() {
    // Local changes go up before the fetch. The two assertions after it return from this helper
    // only, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    waitFor(sync->sendChanges());
    waitFor(sync->syncNow());
    ASSERT_TRUE(sync->report());
    ASSERT_TRUE(sync->report()->get<CloudSyncReport::UpToDate>());
  }

  // The folders and the defaults are declared before the store and the controller, so they are
  // destroyed after them. Both hold the address of the defaults.
  testing::TempFolder data;
  testing::TempFolder temporary;
  testing::TempFolder settings;
  AppPlaces places;
  UserDefaults defaults{fs::path(settings.file("defaults.json"))};
  std::unique_ptr<CofferStore> store;
  std::shared_ptr<SpaceBook> book;
  std::unique_ptr<SyncController> sync;
};

class SyncedHomesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateKeyringRunning());
    // A skip leaves the server and both homes null. TearDown still runs then, and resetting a null
    // pointer does nothing.
    if (!testing::DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is missing";
    server = std::make_unique<testing::DavServer>();
    a = std::make_unique<Home>(secrets, "a", server->address());
    b = std::make_unique<Home>(secrets, "b", server->address());
  }
  void TearDown() override {
    // The homes go while the server member is still alive, because their destructors turn sync off
    // and wait for it.
    b.reset();
    a.reset();
  }

  // A picked PDF kept with the transaction as a document; its file's name.
  std::string addDocument(const LedgerTransaction& transaction, const std::string& name) {
    const fs::path picked = fs::path(pickedFolder.file(name));
    // The name at the end gives each document different bytes. The stream is a temporary, so the
    // file is closed and written out before the store is asked to take it.
    std::ofstream(picked, std::ios::binary) << "%PDF-1.4\n" << std::string(200, 'x') << name;
    EXPECT_TRUE(waitFor(a->store->attachments().addDocument(
        picked, transaction.id, DocumentDetails{DocumentKind::invoice, {}, {}})));
    AppEnvironment environment = a->environment();
    // Reads the name the ledger gave the file. at(0) is enough because each transaction here
    // receives a single document, and it throws if none was attached.
    return environment.documents.attachments(transaction.id).at(0).fileName;
  }

  LibsecretStore secrets;
  std::unique_ptr<testing::DavServer> server;
  std::unique_ptr<Home> a;
  std::unique_ptr<Home> b;
  testing::TempFolder pickedFolder;
};

TEST_F(SyncedHomesTest, ADeletedTransactionsDocumentGoesFromBothHomesWithSyncOn) {
  const Account account = testing::makeAccount("Everyday");
  const Category home = testing::makeCategory("Home");
  const LedgerTransaction deleted =
      testing::makeCategorised(account.id, home.id, -4999, {2026, 3, 1});
  const LedgerTransaction kept = testing::makeCategorised(account.id, home.id, -1250, {2026, 3, 2});
  // Home a is filled before its sync starts and home b stays empty, so whatever b shows later has
  // come through the server. Account and category are written before the transactions that refer
  // to them.
  a->environment().database.writer().write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedCategory(db, home);
    testing::seedTransaction(db, deleted);
    testing::seedTransaction(db, kept);
  });
  ASSERT_EQ(waitFor(a->sync->startOver(false, a->store.get(), a->book)),
            SyncController::StartOver::started);
  ASSERT_EQ(waitFor(b->sync->startOver(false, b->store.get(), b->book)),
            SyncController::StartOver::started);
  const std::string goes = addDocument(deleted, "bill.pdf");
  const std::string stays = addDocument(kept, "warranty.pdf");
  // Home a goes first so that b finds the records already on the server in its single pass. The
  // other way round, b would need a second one.
  ASSERT_NO_FATAL_FAILURE(a->syncNow());
  ASSERT_NO_FATAL_FAILURE(b->syncNow());
  const std::set<std::string> both{goes, stays};
  // The names match as well as the number: a document keeps its file name when it reaches the
  // other home.
  ASSERT_EQ(a->files(), both);
  ASSERT_EQ(b->files(), both);

  // Deleting only moves the transaction to the trash while the undo offer stands, so the offer has
  // to be dismissed before there is a final deletion to send.
  waitFor(a->store->deleteTransactions({deleted.id}));
  ASSERT_TRUE(a->store->undoOffer());
  // The undo offer ends; the transaction leaves the trash with its document.
  waitFor(a->store->dismissUndoOffer());
  ASSERT_NO_FATAL_FAILURE(a->syncNow());
  ASSERT_NO_FATAL_FAILURE(b->syncNow());
  // Two transactions with one document each were seeded. After the deletion has arrived, b has one
  // row left in either table.
  EXPECT_EQ(b->count("SELECT count(*) FROM ledgerTransaction"), 1);
  EXPECT_EQ(b->count("SELECT count(*) FROM transactionAttachment"), 1);

  const std::set<std::string> left{stays};
  // Files are removed on their own time after the rows are gone, so the folders are polled. Both
  // are tested in one condition, which holds only when the two homes agree.
  EXPECT_TRUE(spinUntil([&] { return a->files() == left && b->files() == left; }))
      << "a holds " << a->files().size() << " files, b " << b->files().size();
  EXPECT_TRUE(a->sync->isOn());
  EXPECT_TRUE(b->sync->isOn());
  // The server keeps the one file still attached.
  int fileRecords = 0;
  // Adding a bool counts 1 for each matching name. Two attachment files had been sent, so a result
  // of 2 would mean that the deleted one was left on the server.
  for (const auto& entry : fs::directory_iterator(
           server->files() / "dav" / "zones" / LedgerSpace::defaultID().uuidString() / "records"))
    fileRecords += entry.path().filename().string().starts_with("attachmentFile.");
  EXPECT_EQ(fileRecords, 1);
}

}  // namespace
}  // namespace synced_homes_test
}  // namespace coffer
