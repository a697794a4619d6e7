// Two devices, each with its own encrypted ledger, kept in step through one
// in-memory cloud.
#include "app/sync/cloud_sync.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app/tests/support/memory_cloud.h"
#include "app/tests/support/sync_devices.h"
#include "db/sync/sql_sync_store.h"
#include "services/spaces/space_book.h"

namespace cloud_sync_test {
namespace {

using namespace coffer;
using coffer::testing::ManualExecutor;
using coffer::testing::MemoryCloud;
using coffer::testing::MemoryCloudBackend;
using coffer::testing::SyncDevice;

// Lookups in the cloud go by zone name, which for a space is its id as text.
const std::string kZone = LedgerSpace::defaultID().uuidString();

// The values are pasted into the SQL unescaped, so a name must hold no single quote. The stamp
// fills createdAt and updatedAt alike; the default lies before the dates the tests' updates use,
// so those edits count as later.
std::string insertTag(const std::string& id, const std::string& name,
                      const std::string& stamp = "2024-01-01 10:00:00.000") {
  return "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('" + id + "', '" + name +
         "', '" + stamp + "', '" + stamp + "')";
}

// Pads n to the twelve digits of the id's last group: 1 gives
// 00000000-0000-4000-8000-000000000001. That is 36 characters and a terminator, which fits the 40
// bytes.
std::string tagID(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

// The devices share one cloud and one executor, but each gets a connection of its own. Members are
// built in the order declared, and a and b use the cloud and the executor in their initialisers,
// so those two must stay above them.
class CloudSyncTest : public ::testing::Test {
 protected:
  std::shared_ptr<MemoryCloud> cloud = std::make_shared<MemoryCloud>();
  ManualExecutor executor;
  std::shared_ptr<MemoryCloudBackend> connection() {
    // Both connections get the same sync key; with different keys neither device could open what
    // the other sealed.
    return std::make_shared<MemoryCloudBackend>(cloud, coffer::testing::testSyncKey());
  }
  SyncDevice a{executor, connection()};
  SyncDevice b{executor, connection()};

  // Looks at the last report alone, so a pass that was up to date and then failed does not count;
  // no reports at all gives false.
  static bool endsUpToDate(const SyncDevice& device) {
    return !device.reports.empty() && device.reports.back().get<CloudSyncReport::UpToDate>();
  }
};

TEST_F(CloudSyncTest, FirstUploadReachesTheOtherDeviceSealed) {
  a.exec(insertTag(tagID(1), "holiday"));
  a.exec(insertTag(tagID(2), "work"));
  a.start();
  ASSERT_TRUE(endsUpToDate(a));
  EXPECT_TRUE(a.reports.front().get<CloudSyncReport::Syncing>());
  EXPECT_EQ(a.count("SELECT count(*) FROM syncOutbox"), 0);

  const auto* stored = cloud->stored(kZone, "tag." + tagID(1));
  ASSERT_NE(stored, nullptr);
  // The stored form is searched as plain text: the tag's name must not show, and the part for
  // encrypted values must be there, so a record that merely left the name out would not pass.
  EXPECT_EQ(stored->stored.find("holiday"), std::string::npos);
  EXPECT_NE(stored->stored.find("\"encrypted\""), std::string::npos);

  b.start();
  EXPECT_TRUE(endsUpToDate(b));
  EXPECT_EQ(b.tagNames(), (std::vector<std::string>{"holiday", "work"}));
  // What arrived is not sent back.
  EXPECT_EQ(b.count("SELECT count(*) FROM syncOutbox"), 0);
}

TEST_F(CloudSyncTest, EditsOnBothSidesAndADeletionMeet) {
  a.exec(insertTag(tagID(1), "one"));
  a.exec(insertTag(tagID(2), "two"));
  a.start();
  b.start();
  a.exec("UPDATE tag SET name = 'one by a', updatedAt = '2024-02-01 10:00:00.000' WHERE id = '" +
         tagID(1) + "'");
  b.exec("UPDATE tag SET name = 'two by b', updatedAt = '2024-02-01 10:00:00.000' WHERE id = '" +
         tagID(2) + "'");
  b.exec(insertTag(tagID(3), "three"));
  // The edits were made with plain SQL, so the engine has to be told of them: queueOutbox offers
  // it what waits in the outbox before a pass is asked for.
  a.sync->queueOutbox(LedgerSpace::defaultID());
  b.sync->queueOutbox(LedgerSpace::defaultID());
  // The order matters: a sends its rename, b fetches that and sends its own rename and the new
  // tag, and a needs its second pass to fetch those two.
  a.sync->syncNow();
  b.sync->syncNow();
  a.sync->syncNow();
  const std::vector<std::string> both{"one by a", "three", "two by b"};
  EXPECT_EQ(a.tagNames(), both);
  EXPECT_EQ(b.tagNames(), both);

  b.exec("DELETE FROM tag WHERE id = '" + tagID(3) + "'");
  b.sync->queueOutbox(LedgerSpace::defaultID());
  b.sync->syncNow();
  // A deletion takes the record itself out of the zone; a learns of it in the pass below and drops
  // its row.
  EXPECT_EQ(cloud->stored(kZone, "tag." + tagID(3)), nullptr);
  a.sync->syncNow();
  EXPECT_EQ(a.tagNames(), (std::vector<std::string>{"one by a", "two by b"}));
}

// Both change one tag; the second save carries a stale change tag, gets the
// server's copy back, and the later change wins on both devices.
TEST_F(CloudSyncTest, AConflictEndsWithTheLaterChangeEverywhere) {
  a.exec(insertTag(tagID(1), "first"));
  a.start();
  b.start();
  // Each ledger holds one tag, so the updates need no WHERE. The dates decide the outcome: b's 2
  // March must beat a's 1 March although a's edit reaches the cloud first.
  a.exec("UPDATE tag SET name = 'early', updatedAt = '2024-03-01 10:00:00.000'");
  b.exec("UPDATE tag SET name = 'late', updatedAt = '2024-03-02 10:00:00.000'");
  a.sync->queueOutbox(LedgerSpace::defaultID());
  b.sync->queueOutbox(LedgerSpace::defaultID());
  a.sync->syncNow();
  // Read after a's save, so the growth checked below comes from the later passes, in which b's
  // edit has to be stored after its refusal.
  const auto savesBefore = cloud->recordsSaved;
  b.sync->syncNow();  // stale: answered with a's copy; b's own is newer and goes again
  b.sync->syncNow();
  a.sync->syncNow();
  EXPECT_GT(cloud->recordsSaved, savesBefore);
  EXPECT_EQ(a.tagNames(), std::vector<std::string>{"late"});
  EXPECT_EQ(b.tagNames(), std::vector<std::string>{"late"});
  EXPECT_EQ(b.count("SELECT count(*) FROM syncOutbox"), 0);
}

TEST_F(CloudSyncTest, AnAttachmentFileTravelsWithItsTransaction) {
  const std::string id = tagID(501);
  const std::string tx = tagID(500);
  {
    // The block closes the stream, so the bytes are on disk before a starts and reads them. FF D8
    // is not valid UTF-8, so handling the file as text on the way would show in the comparison at
    // the end.
    std::ofstream out(a.files.folder() / "receipt.jpg", std::ios::binary);
    out << "\xFF\xD8 picture bytes";
  }
  // The transaction goes in before the attachment, whose transactionId refers to it.
  a.exec("INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES ('" + tx +
         "', "
         "'2024-01-02', 'cleared', '2024-01-02 10:00:00.000', '2024-01-02 10:00:00.000')");
  a.exec(
      "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
      "updatedAt) VALUES ('" +
      id + "', '" + tx +
      "', 'receipt.jpg', 'receipt', '2024-01-02 10:00:00.000', '2024-01-02 "
      "10:00:00.000')");
  a.start();
  ASSERT_TRUE(endsUpToDate(a));
  // The file's bytes travel in a record of their own, named after the attachment's id.
  EXPECT_NE(cloud->stored(kZone, "attachmentFile." + id), nullptr);
  b.start();
  std::ifstream in(b.files.folder() / "receipt.jpg", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "\xFF\xD8 picture bytes");
}

// The connection drops after three records: the pass fails as offline, the
// rest waits in the outbox and goes out once the server is back.
TEST_F(CloudSyncTest, AServerThatGoesAwayMidBatchLosesNothing) {
  for (int n = 1; n <= 10; ++n) a.exec(insertTag(tagID(n), "tag " + std::to_string(n)));
  cloud->savesBeforeDrop = 3;
  a.start();
  ASSERT_FALSE(a.reports.empty());
  EXPECT_EQ(a.reports.back(),
            CloudSyncReport(CloudSyncReport::Failed{CloudSyncReport::Reason::offline}));
  // A saved record leaves the outbox and the others stay: 10 tags less the 3 saved before the drop
  // leave 7.
  EXPECT_EQ(a.count("SELECT count(*) FROM syncOutbox"), 7);
  cloud->offline = false;
  a.sync->syncNow();
  EXPECT_TRUE(endsUpToDate(a));
  EXPECT_EQ(a.count("SELECT count(*) FROM syncOutbox"), 0);
  // An empty outbox on a shows just that a believes all was sent. A fresh device that fetches ten
  // tags shows that the three from before the drop and the seven from after it are all in the
  // cloud.
  b.start();
  EXPECT_EQ(b.tagNames().size(), 10u);
}

// A record the server keeps refusing is held back and reported, and gives
// its place to the others until its wait is over or Sync now is asked.
TEST_F(CloudSyncTest, ARefusedRecordIsHeldBackNotRetriedForEver) {
  a.exec(insertTag(tagID(1), "refused"));
  a.exec(insertTag(tagID(2), "fine"));
  // Refusals are set by record name, so the second tag is saved as usual in the same pass.
  cloud->refused["tag." + tagID(1)] = CloudErrorCode::serverRejectedRequest;
  a.start();
  EXPECT_EQ(a.sync->heldBackCount(), 1u);
  bool reported = false;
  // Searches all reports, since others may come after the one about the held-back record.
  for (const auto& report : a.reports)
    reported |= report == CloudSyncReport(CloudSyncReport::RecordsHeldBack{1});
  EXPECT_TRUE(reported);
  const auto saves = cloud->saveCalls;
  // Within the wait, queueOutbox passes over the held-back record: its row is still in the outbox,
  // yet the engine has nothing pending.
  a.sync->queueOutbox(LedgerSpace::defaultID());
  EXPECT_EQ(a.sync->engine()->state().pendingRecordZoneChangeCount(), 0u);
  // Sync now offers it again at once; refused again, it waits on.
  a.sync->syncNow();
  EXPECT_GT(cloud->saveCalls, saves);
  EXPECT_EQ(a.sync->heldBackCount(), 1u);
  a.sync->queueOutbox(LedgerSpace::defaultID());
  EXPECT_EQ(a.sync->engine()->state().pendingRecordZoneChangeCount(), 0u);

  cloud->refused.clear();
  // Moves the executor's time on by hand, so the test does not really wait two minutes. With the
  // refusal lifted as well, the record goes out and the outbox empties.
  executor.advance(std::chrono::minutes(2));
  a.sync->queueOutbox(LedgerSpace::defaultID());
  a.sync->syncNow();
  EXPECT_EQ(a.sync->heldBackCount(), 0u);
  EXPECT_EQ(a.count("SELECT count(*) FROM syncOutbox"), 0);
}

// After the server's copy of a zone is reset, every row is queued again, so
// the zone is whole again: not only what waited in the outbox.
TEST_F(CloudSyncTest, AnEncryptedDataResetRefillsTheWholeZone) {
  for (int n = 1; n <= 3; ++n) a.exec(insertTag(tagID(n), "tag " + std::to_string(n)));
  a.start();
  // The first upload has emptied the outbox by now, so the tags can return to the zone only if
  // their rows are queued afresh.
  cloud->dropZone(kZone, MemoryCloud::ZoneEvent::Kind::reset);
  a.sync->syncNow();
  a.sync->syncNow();
  for (int n = 1; n <= 3; ++n) EXPECT_NE(cloud->stored(kZone, "tag." + tagID(n)), nullptr) << n;
  // A reset keeps sync running, unlike the deleted zone in the next test, which stops the engine.
  EXPECT_TRUE(a.sync->engine());
}

TEST_F(CloudSyncTest, AZoneDeletedInTheCloudStopsSync) {
  a.start();
  b.start();
  cloud->dropZone(kZone, MemoryCloud::ZoneEvent::Kind::deleted);
  b.sync->syncNow();
  EXPECT_FALSE(b.sync->engine());
  bool removed = false;
  for (const auto& report : b.reports)
    removed |= report.get<CloudSyncReport::RemovedFromCloud>() != nullptr;
  EXPECT_TRUE(removed);
  // The saved state has to go with the engine, or a later start would carry on from a zone that no
  // longer exists.
  EXPECT_FALSE(std::filesystem::exists(b.sync->stateFile()));
}

TEST_F(CloudSyncTest, AnotherAccountStopsSyncAndForgetsTheState) {
  a.start();
  EXPECT_TRUE(std::filesystem::exists(a.sync->stateFile()));
  struct stat info {};
  ASSERT_EQ(::stat(a.sync->stateFile().c_str(), &info), 0);
  // The mask keeps the nine permission bits; 0600 lets the owner read and write the file and gives
  // group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  cloud->account = "account-2";
  a.sync->syncNow();
  EXPECT_FALSE(a.sync->engine());
  EXPECT_EQ(a.reports.back(), CloudSyncReport(CloudSyncReport::AccountGone{}));
  EXPECT_FALSE(std::filesystem::exists(a.sync->stateFile()));
}

// A removed space stays removed: its zone is deleted in the cloud, this
// device takes no news of it, and its changes open no folder.
TEST_F(CloudSyncTest, ARemovedSpaceDoesNotComeBack) {
  const Uuid other = Uuid::random();
  const std::string zone = other.uuidString();
  int opened = 0;
  a.start();
  CloudSync::Setup setup;
  setup.backend = a.backend;
  setup.executor = &executor;
  setup.dataHome = a.home.path();
  setup.automaticallySync = false;
  std::vector<CloudSyncReport> reports;
  // A second CloudSync works on a's backend and data home. Its first callback finds no open ledger
  // for any space; the second, asked to open one, counts the call and throws, so any attempt to
  // make a folder for the removed space shows up in opened.
  CloudSync sync([](const Uuid&) { return std::optional<AppDatabase>(); },
                 [&](const Uuid&) -> AppDatabase {
                   ++opened;
                   throw std::runtime_error("no folder");
                 },
                 [&](const CloudSyncReport& report) { reports.push_back(report); }, setup);
  // Stops a's own engine first, so that a single engine works on this data home and its state.
  a.sync->stopEngine();
  sync.startEngine({LedgerSpace{other, "Old"}});
  SpaceList list({LedgerSpace{LedgerSpace::defaultID(), std::nullopt}, LedgerSpace{other, "Old"}},
                 LedgerSpace::defaultID());
  SpaceBook::write(a.home.path(), list);
  SpaceBook::spaceFolder(a.home.path(), other);
  SpaceBook book(a.home.path());
  // The book is changed before sync is told, so the removal is already on disk when the next pass
  // deletes the zone.
  book.remove(other, [] {});
  sync.removeSpace(other);
  sync.syncNow();
  EXPECT_EQ(cloud->zones.count(zone), 0u);
  ASSERT_TRUE(sync.engine());

  // What was reported or opened before the removal does not count, so both start again from
  // nothing.
  reports.clear();
  opened = 0;
  // Plays another device that brings the zone back: a new generation, an event that announces it
  // and a record inside. Each could tempt this device to take the space up again.
  cloud->zones[zone].generation = "again";
  cloud->zoneEvents.push_back({zone, MemoryCloud::ZoneEvent::Kind::created});
  CloudRecord record;
  record.id = {zone, "tag." + tagID(9)};
  record.recordType = "tag";
  record.encryptedValues["payload"] = std::vector<std::uint8_t>{'{', '}'};
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(a.backend->saveRecords({record}).front()));
  sync.syncNow();
  for (const auto& report : reports) EXPECT_FALSE(report.get<CloudSyncReport::SpaceArrived>());
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(sync.engine());
}

// Changes that cannot be applied start the engine over once; when they
// still fail, the saved state is dropped so the next start fetches all,
// and the failure is reported instead of the batch being lost silently.
TEST_F(CloudSyncTest, ABatchThatFailsAfterTheStartOverForcesAFullFetch) {
  a.exec(insertTag(tagID(1), "one"));
  a.start();
  CloudRecord future;
  future.id = {kZone, "futureThing.1"};
  future.recordType = "futureThing";
  const std::string payload = R"({"rows":{},"schema":99})";
  future.encryptedValues["payload"] = std::vector<std::uint8_t>(payload.begin(), payload.end());
  // Saved straight through the backend, so neither ledger has a row for it and b meets it as a
  // record of an unknown type.
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(a.backend->saveRecords({future}).front()));
  // With this table gone b cannot apply the batch, neither at first nor after starting over, which
  // leads to the forced full fetch.
  b.exec("DROP TABLE syncParked");
  b.start();
  EXPECT_TRUE(b.sync->startedOver());
  EXPECT_TRUE(b.sync->refetchNeeded());
  bool failed = false;
  for (const auto& report : b.reports)
    failed |= report == CloudSyncReport(CloudSyncReport::Failed{CloudSyncReport::Reason::other});
  EXPECT_TRUE(failed);
  EXPECT_FALSE(std::filesystem::exists(b.sync->stateFile()));
  // A further pass must not write the state file again while the batch still fails, or the next
  // start would resume past the changes that were never applied.
  b.sync->syncNow();
  EXPECT_FALSE(std::filesystem::exists(b.sync->stateFile()));
}

TEST_F(CloudSyncTest, AStateFileThatDoesNotReadStartsAFullFetch) {
  a.exec(insertTag(tagID(1), "one"));
  a.start();
  b.start();
  b.sync->stopEngine();
  // The tag has to come back from the cloud, so this delete must not go out as a deletion; sync is
  // turned off and enabled anew on the store before the next start.
  b.exec("DELETE FROM tag");
  SqlSyncStore(b.database).turnOff();
  SqlSyncStore(b.database).enable(false);
  std::filesystem::create_directories(b.sync->stateFile().parent_path());
  // The JSON lacks its closing brace and has text for a version. The unnamed stream closes at the
  // end of the statement, so the whole text is on disk when b starts.
  std::ofstream(b.sync->stateFile()) << "{\"version\": \"nonsense\"";
  b.start();
  EXPECT_EQ(b.tagNames(), std::vector<std::string>{"one"});
}

}  // namespace
}  // namespace cloud_sync_test
