// Answers that cannot be read and log numbers that cannot be written: record
// and file reads answered short for a pass, and the log's folder refusing
// writes for several passes. Every device, and one joining afresh, ends with
// the same records, says so only once it has them, and no newer record on
// the server is replaced by an older copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sync/cloud_sync_report.h"
#include "app/tests/support/fault_proxy.h"
#include "app/tests/support/sync_fault_fixture.h"
#include "app/tests/support/sync_fault_ledgers.h"
#include "core/ledger/ledger_space.h"
#include "platform/tests/test_http.h"
#include "platform/webdav_backend.h"

namespace sync_read_faults_test {
namespace {

using namespace coffer;
using namespace coffer::testing::sync_faults;
using coffer::testing::DavServer;
using coffer::testing::DavServerKind;
using coffer::testing::Fault;
using coffer::testing::FaultKind;
using coffer::testing::ProxiedRequest;
using coffer::testing::SyncDevice;

std::string renameTag(int n, const std::string& name, int at) {
  return "UPDATE tag SET name = '" + name + "', updatedAt = '" + stamp(at) + "' WHERE id = '" +
         uuid(n) + "'";
}

// The proxy's rule that answers every read of a record or file with `kind`.
coffer::testing::FaultProxy::Rule recordReads(FaultKind kind) {
  return [kind](const ProxiedRequest& request) -> std::optional<Fault> {
    if (request.method != "GET" || request.target.find("/records/") == std::string::npos)
      return std::nullopt;
    return Fault{kind, true};
  };
}

bool says(const SyncDevice& device, const CloudSyncReport& report) {
  return !device.reports.empty() && device.reports.back() == report;
}

// One pass of the other device reads every record and file answered short
// (a whole-looking body cut in half, a 206, a body shorter than its
// length): it says how many changes it could not read, never up to date;
// its own older copy of a record changed meanwhile does not replace the
// newer one on the server; within three clean passes it has everything.
TEST_F(SyncFaultsTest, RecordsAnsweredShortForAPassArriveLaterAndReplaceNothing) {
  const FaultKind kinds[] = {FaultKind::shortBody, FaultKind::partial, FaultKind::truncated};
  // Damage is judged as the program does: after a minute.
  damageTime.reset();
  for (const FaultKind kind : kinds) {
    SCOPED_TRACE(coffer::testing::faultKindName(kind));
    build();
    sealFiles();
    a->exec(insertTag(1, "groceries"));
    startBoth();
    ASSERT_EQ(b->tagNames(), std::vector<std::string>{"groceries"});
    a->exec(renameTag(1, "food", 20));
    a->exec(insertTag(2, "rent"));
    addAttachment(*a.device, 3);
    pass(a);
    ASSERT_TRUE(upToDate(a)) << standing();
    // The other device's own change to the record, older than the first's.
    b->exec(renameTag(1, "shopping", 10));
    proxy->setRule(recordReads(kind));
    pass(b);
    ASSERT_GT(proxy->counts().of(kind), 0u);
    EXPECT_FALSE(upToDate(b)) << standing();
    // Its own save found the server's copy unreadable and waits: the pass
    // failed, or it names what it could not read.
    ASSERT_FALSE(b->reports.empty());
    if (const auto* unread = b->reports.back().get<CloudSyncReport::Unread>())
      EXPECT_GE(unread->count, 3);
    else
      EXPECT_TRUE(b->reports.back().get<CloudSyncReport::Failed>()) << standing();
    proxy->setRule(nullptr);
    for (int clean = 0; clean < 3 && !upToDate(b); ++clean) pass(b);
    EXPECT_TRUE(upToDate(b)) << standing();
    EXPECT_EQ(b->tagNames(), (std::vector<std::string>{"food", "rent"}));
    EXPECT_EQ(attachmentFiles(*b.device), attachmentFiles(*a.device))
        << fileDifference(attachmentFiles(*a.device), attachmentFiles(*b.device));
    addNewcomer();
    ASSERT_GT(settle(), 0) << standing();
    for (Node* node : nodes()) {
      EXPECT_EQ(node->device->tagNames(), (std::vector<std::string>{"food", "rent"}));
      EXPECT_EQ(attachmentFiles(*node->device), attachmentFiles(*a.device));
    }
  }
}

// The report of not-read changes outlives a restart: the device asks for
// them again from its saved state and has them, though its token had passed
// them.
TEST_F(SyncFaultsTest, ChangesNotReadAreAskedForAgainAfterARestart) {
  damageTime.reset();
  build();
  startBoth();
  a->exec(insertTag(1, "groceries"));
  pass(a);
  proxy->setRule(recordReads(FaultKind::shortBody));
  pass(b);
  ASSERT_TRUE(says(*b.device, CloudSyncReport::Unread{1})) << standing();
  proxy->setRule(nullptr);
  b->restart(backendFor(b), b->savedState());
  b.started = false;
  pass(b);
  EXPECT_EQ(b->tagNames(), std::vector<std::string>{"groceries"});
  EXPECT_TRUE(upToDate(b)) << standing();
}

// An automatic pass, as a deletion starts, against a server that stalls:
// it says it is syncing while it waits, then that the server failed, never
// up to date on the way.
TEST_F(SyncFaultsTest, AnAutomaticPassAgainstAStalledServerSaysItIsSyncing) {
  a.device = std::make_unique<SyncDevice>(executor, backendFor(a), true);
  a->exec(insertTag(1, "groceries"));
  pass(a);
  executor.advance(std::chrono::seconds(5));
  ASSERT_TRUE(upToDate(a)) << standing();
  proxy->setRule([](const ProxiedRequest&) -> std::optional<Fault> {
    return Fault{FaultKind::stall, false};
  });
  const std::size_t before = a->reports.size();
  a->exec("DELETE FROM tag WHERE id = '" + uuid(1) + "'");
  a->sync->queueOutbox(LedgerSpace::defaultID());
  executor.advance(std::chrono::seconds(5));
  ASSERT_GT(a->reports.size(), before + 1);
  EXPECT_EQ(a->reports[before], CloudSyncReport(CloudSyncReport::Syncing{}));
  for (std::size_t i = before; i < a->reports.size(); ++i)
    EXPECT_FALSE(a->reports[i].get<CloudSyncReport::UpToDate>()) << i;
  EXPECT_EQ(a->reports.back(),
            CloudSyncReport(CloudSyncReport::Failed{CloudSyncReport::Reason::serverFailed}));
  proxy->setRule(nullptr);
  executor.advance(std::chrono::seconds(60));
  EXPECT_TRUE(upToDate(a)) << standing();
  EXPECT_FALSE(std::filesystem::exists(recordFile("tag." + uuid(1))));
}

// The log's folder refusing writes for N passes of one device (N from 1 to
// 20), with edits and Sync now between on both: every claim it tried is
// left taken and unwritten. On Apache through the folder made read-only,
// whose claims no one sees and which run out; on both servers through the
// proxy, the server taking each claim and its answer lost, which leaves an
// empty file. Both devices and one joining afresh end with every record,
// and a device says it is up to date only while it lacks none another has
// logged.
TEST_F(SyncFaultsTest, ALogRefusingWritesForManyPassesLosesNothingOnEitherServer) {
  struct Case {
    DavServerKind server;
    bool readOnlyFolder;
  };
  const Case cases[] = {{DavServerKind::apache, true},
                        {DavServerKind::apache, false},
                        {DavServerKind::lighttpd, false}};
  claimTime = std::chrono::seconds(2);
  // A device that says it is up to date holds every tag the log names.
  const auto expectHonest = [&](Node& node) {
    if (!upToDate(node)) return;
    WebDavBackend reader(std::make_shared<coffer::testing::TestHttp>(), server->address(),
                         coffer::testing::testSyncKey());
    std::optional<std::string> token;
    for (int page = 0; page < 100; ++page) {
      const ZoneChanges changes =
          reader.fetchZoneChanges(LedgerSpace::defaultID().uuidString(), token);
      for (const auto& record : changes.modified) {
        if (record.recordType != "tag") continue;
        const std::string id = record.id.recordName.substr(4);
        EXPECT_EQ(node->count("SELECT count(*) FROM tag WHERE id = '" + id + "'"), 1)
            << "up to date without " << record.id.recordName;
      }
      if (!changes.moreComing) break;
      token = changes.token;
    }
  };
  for (const Case& c : cases) {
    if (!DavServer::available(c.server)) continue;
    for (const int failedPasses : {1, 9, 20}) {
      SCOPED_TRACE(std::string(coffer::testing::davServerName(c.server)) +
                   (c.readOnlyFolder ? ", read-only folder, " : ", claims answered 500, ") +
                   std::to_string(failedPasses) + " passes");
      serverKind = c.server;
      build();
      startBoth();
      const auto log = zoneFolder() / "log";
      using std::filesystem::perms;
      if (c.readOnlyFolder) {
        std::filesystem::permissions(log, perms::owner_write | perms::group_write,
                                     std::filesystem::perm_options::remove);
      } else {
        proxy->setRule([](const ProxiedRequest& request) -> std::optional<Fault> {
          if (request.target.find("/log/") == std::string::npos) return std::nullopt;
          if (request.method == "LOCK") return Fault{FaultKind::status500, true};
          if (request.method == "PUT") return Fault{FaultKind::status500, false};
          return std::nullopt;
        });
      }
      int n = 0;
      std::vector<std::string> names;
      for (int i = 0; i < failedPasses; ++i) {
        ++n;
        names.push_back("tag " + std::to_string(100 + n));
        a->exec(insertTag(n, names.back()));
        pass(a);
        EXPECT_FALSE(upToDate(a)) << "pass " << i << "\n" << standing();
        if (i % 4 == 0) {
          ++n;
          names.push_back("tag " + std::to_string(100 + n));
          b->exec(insertTag(n, names.back()));
          pass(b);
          expectHonest(b);
        }
      }
      if (c.readOnlyFolder)
        std::filesystem::permissions(log, perms::owner_write, std::filesystem::perm_options::add);
      proxy->setRule(nullptr);
      ++n;
      names.push_back("tag " + std::to_string(100 + n));
      a->exec(insertTag(n, names.back()));
      std::sort(names.begin(), names.end());
      addNewcomer();
      // Claims out of sight run out within claimTime: passes go on until
      // every device is quiet twice in a row, within a bound.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
      int calm = 0;
      while (calm < 2 && std::chrono::steady_clock::now() < deadline) {
        executor.advance(std::chrono::hours(25));
        bool all = true;
        for (Node* node : nodes()) {
          pass(*node);
          expectHonest(*node);
          all = quiet(*node) && all;
        }
        calm = all ? calm + 1 : 0;
      }
      ASSERT_EQ(calm, 2) << standing();
      for (Node* node : nodes()) EXPECT_EQ(node->device->tagNames(), names);
    }
  }
}

}  // namespace
}  // namespace sync_read_faults_test
