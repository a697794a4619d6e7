// What the server holds going wrong: a failed request or a kill around an
// attachment file's upload, an account deleted while the other device uses
// it, the zone emptied while the devices were closed, a record file cut to
// nothing, a full server, and faults in a pass that sends a deletion. The
// devices end alike and lose nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sync/cloud_sync_report.h"
#include "app/tests/support/fault_proxy.h"
#include "app/tests/support/sync_fault_fixture.h"
#include "app/tests/support/sync_fault_ledgers.h"
#include "app/tests/support/sync_fault_rounds.h"
#include "platform/http_client.h"
#include "platform/sync_server.h"
#include "platform/tests/test_http.h"

namespace sync_server_damage_test {
namespace {

using namespace coffer;
using namespace coffer::testing::sync_faults;
using coffer::testing::Fault;
using coffer::testing::FaultKind;
using coffer::testing::ProxiedRequest;
using coffer::testing::SyncDevice;

// The proxy's rule that answers the first `method` to a target holding
// `piece` with `fault`, and leaves every other request alone.
coffer::testing::FaultProxy::Rule onceOn(std::string method, std::string piece, Fault fault) {
  return [method = std::move(method), piece = std::move(piece), fault,
          done = false](const ProxiedRequest& request) mutable -> std::optional<Fault> {
    if (done || request.method != method || request.target.find(piece) == std::string::npos)
      return std::nullopt;
    done = true;
    return fault;
  };
}

// One failed request around an attachment file's upload, or a kill there:
// the file still reaches the other device and a new one. A file whose
// answer was lost is sealed anew when sent again, so the server's copy
// differs from it; that copy counts as sent only once a log entry names it.
TEST_F(SyncFaultsTest, AFailedRequestAroundAnAttachmentFilesUploadLosesNoFile) {
  struct Case {
    const char* what;
    const char* method;  // of the request that fails, after the file's PUT
    Fault fault;
    bool kill = false;
  };
  const Case cases[] = {
      {"read-back answered 500", "GET", {FaultKind::status500, false}},
      {"read-back answered 507", "GET", {FaultKind::status507, false}},
      {"read-back cut short", "GET", {FaultKind::truncated, true}},
      {"read-back stalled", "GET", {FaultKind::stall, false}},
      {"upload stored, its answer cut short", "PUT", {FaultKind::truncated, true}},
      {"killed at the read-back", "GET", {}, true},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!std::exchange(first, false)) build();
    sealFiles();
    startBoth();
    addAttachment(*a.device, 1);
    const auto isFile = [](const std::string& target) {
      return target.find("/records/attachmentFile.") != std::string::npos;
    };
    if (c.kill) {
      a.killWhen = [isFile, put = false](const HttpRequest& request) mutable {
        const bool after = put && request.method == "GET" && isFile(request.address);
        put = put || (request.method == "PUT" && isFile(request.address));
        return after;
      };
    } else {
      proxy->setRule([c, isFile, done = false,
                      put = false](const ProxiedRequest& request) mutable -> std::optional<Fault> {
        if (done || !isFile(request.target)) return std::nullopt;
        const bool isPut = request.method == "PUT";
        if (isPut && std::string_view(c.method) != "PUT") {
          put = true;
          return std::nullopt;
        }
        if (request.method != c.method || (!isPut && !put)) return std::nullopt;
        done = true;
        return c.fault;
      });
    }
    pass(a);
    if (c.kill)
      EXPECT_EQ(a.kills, 1);
    else
      EXPECT_EQ(proxy->counts().totalFaults(), 1u);
    addNewcomer();
    ASSERT_GT(settle(), 0) << standing();
    EXPECT_EQ(attachmentFiles(*a.device).size(), 1u);
    for (Node* node : {&b, newcomer.get()})
      EXPECT_EQ(attachmentFiles(*node->device), attachmentFiles(*a.device))
          << fileDifference(attachmentFiles(*a.device), attachmentFiles(*node->device));
  }
}

// One device deletes an account while the other adds a transaction to it:
// the account cannot go where the transaction names it, so it stays, and
// both end with the account and the transaction, whichever syncs first.
TEST_F(SyncFaultsTest, AnAccountDeletedWhileTheOtherDeviceUsesItStaysOnBoth) {
  for (const bool deleterFirst : {true, false}) {
    SCOPED_TRACE(deleterFirst ? "the deletion sent first" : "the transaction sent first");
    if (!deleterFirst) build();
    Rounds rounds(*this, 7);
    rounds.addAccounts(*a.device);
    startBoth();
    Rounds::remove(*a.device, "account", uuid(2));
    rounds.addTransaction(*b.device);
    if (deleterFirst) {
      pass(a);
      pass(b);
    } else {
      pass(b);
      pass(a);
    }
    ASSERT_GT(settle(), 0) << standing();
    const LedgerRows rowsA = ledgerRows(*a.device), rowsB = ledgerRows(*b.device);
    EXPECT_EQ(rowsA, rowsB) << difference(rowsA, rowsB);
    EXPECT_EQ(a->count("SELECT count(*) FROM account WHERE id = '" + uuid(2) + "'"), 1);
    EXPECT_EQ(a->count("SELECT count(*) FROM ledgerTransaction"), 1);
    for (Node* node : {&a, &b}) EXPECT_EQ(auditFailure(*node->device), "");
  }
}

// The zone's records and log removed on the server, its description kept,
// while both devices were closed: they find the zone emptied, fill it again
// with what they hold and read it from its start, and a new device gets
// everything.
TEST_F(SyncFaultsTest, AnEmptiedServerIsFilledAgainFromTheDevices) {
  for (const bool foldersToo : {false, true}) {
    SCOPED_TRACE(foldersToo ? "the folders removed" : "the folders emptied");
    if (foldersToo) build();
    sealFiles();
    a->exec(insertTag(1, "groceries"));
    addAttachment(*a.device, 1);
    b->exec(insertTag(2, "rent"));
    startBoth();
    ASSERT_EQ(b->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
    for (const char* folder : {"records", "log"}) {
      if (foldersToo)
        std::filesystem::remove_all(zoneFolder() / folder);
      else
        emptyServerFolder(zoneFolder() / folder);
    }
    for (Node* node : {&a, &b}) {
      node->device->restart(backendFor(*node), node->device->savedState());
      node->started = false;
    }
    a->exec(insertTag(3, "travel"));
    b->exec(insertTag(4, "books"));
    addNewcomer();
    ASSERT_GT(settle(), 0) << standing();
    const std::vector<std::string> all{"books", "groceries", "rent", "travel"};
    for (Node* node : nodes()) {
      EXPECT_EQ(node->device->tagNames(), all);
      EXPECT_EQ(attachmentFiles(*node->device), attachmentFiles(*a.device));
    }
    EXPECT_EQ(attachmentFiles(*a.device).size(), 1u);
  }
}

// A record file cut to nothing on the server: a device that holds the row
// sends it again, and a new device gets every record.
TEST_F(SyncFaultsTest, ADamagedRecordIsSentAgainByADeviceThatHoldsIt) {
  for (int n = 1; n <= 7; ++n) a->exec(insertTag(n, "tag " + std::to_string(n)));
  startBoth();
  const auto damaged = recordFile("tag." + uuid(4));
  ASSERT_TRUE(std::filesystem::exists(damaged));
  std::filesystem::resize_file(damaged, 0);
  addNewcomer();
  ASSERT_GT(settle(), 0) << standing();
  EXPECT_EQ(newcomer->device->tagNames().size(), 7u);
  EXPECT_EQ(newcomer->device->tagNames(), a->tagNames());
  EXPECT_GT(std::filesystem::file_size(damaged), 0u);
}

// A full server refuses an upload: the pass ends failed for lack of space,
// never up to date, and once there is room again Sync now sends everything.
TEST_F(SyncFaultsTest, AFullServerIsReportedAsFullNotUpToDate) {
  struct Case {
    const char* what;
    const char* method;
    const char* targetPiece;
  };
  const Case cases[] = {
      {"a record's upload answered 507", "PUT", "/records/tag."},
      {"a log entry's claim answered 507", "LOCK", "/log/"},
      {"a file's upload answered 507", "PUT", "/records/attachmentFile."},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!std::exchange(first, false)) build();
    sealFiles();
    startBoth();
    a->exec(insertTag(1, "groceries"));
    addAttachment(*a.device, 1);
    proxy->setRule(onceOn(c.method, c.targetPiece, {FaultKind::status507, false}));
    pass(a);
    EXPECT_EQ(proxy->counts().of(FaultKind::status507), 1u);
    ASSERT_FALSE(a->reports.empty());
    EXPECT_EQ(a->reports.back(),
              CloudSyncReport(CloudSyncReport::Failed{CloudSyncReport::Reason::storageFull}));
    // Sync now, once there is room, sends it before its wait is over.
    proxy->setRule(nullptr);
    pass(a);
    EXPECT_TRUE(upToDate(a)) << standing();
    ASSERT_GT(settle(), 0) << standing();
    EXPECT_EQ(b->tagNames(), std::vector<std::string>{"groceries"});
    EXPECT_EQ(attachmentFiles(*b.device), attachmentFiles(*a.device));
  }
}

// A server reached that answers with an error, breaks its answer off or
// stalls is said to have failed, not to be out of reach; the next pass
// sends what waited.
TEST_F(SyncFaultsTest, AServerThatFailsIsToldApartFromALostConnection) {
  struct Case {
    const char* what;
    const char* method;
    const char* targetPiece;
    Fault fault;
  };
  const Case cases[] = {
      {"a record's upload answered 500", "PUT", "/records/tag.", {FaultKind::status500, false}},
      {"a record's upload stalled", "PUT", "/records/tag.", {FaultKind::stall, false}},
      {"a record's upload stored, its answer cut short",
       "PUT",
       "/records/tag.",
       {FaultKind::truncated, true}},
      {"the log's claim answered 500", "LOCK", "/log/", {FaultKind::status500, false}},
      {"the log's claim reset", "LOCK", "/log/", {FaultKind::reset, false}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!std::exchange(first, false)) build();
    startBoth();
    a->exec(insertTag(1, "groceries"));
    proxy->setRule(onceOn(c.method, c.targetPiece, c.fault));
    pass(a);
    EXPECT_EQ(proxy->counts().totalFaults(), 1u);
    ASSERT_FALSE(a->reports.empty());
    EXPECT_EQ(a->reports.back(),
              CloudSyncReport(CloudSyncReport::Failed{CloudSyncReport::Reason::serverFailed}));
    proxy->setRule(nullptr);
    pass(a);
    EXPECT_TRUE(upToDate(a)) << standing();
    ASSERT_GT(settle(), 0) << standing();
    EXPECT_EQ(b->tagNames(), std::vector<std::string>{"groceries"});
  }
}

// In a pass that sends a deletion, a server that fails, is full or stalls
// on any request of the pass is told as in any other pass, never as out of
// reach, and the deletion still reaches the other device. The record was
// last written by the other device, so the deleting one lists the log
// before it claims its entry.
TEST_F(SyncFaultsTest, FaultsInAPassThatSendsADeletionAreToldAsInAnyOther) {
  using Reason = CloudSyncReport::Reason;
  struct Case {
    const char* method;  // the first request of this method in the pass fails
    FaultKind fault;
    // None: the pass does without the request and ends up to date.
    std::optional<Reason> reason;
  };
  std::vector<Case> cases;
  for (const char* method : {"DELETE", "PROPFIND", "LOCK", "PUT"}) {
    cases.push_back({method, FaultKind::status500, Reason::serverFailed});
    cases.push_back({method, FaultKind::status507, Reason::storageFull});
    cases.push_back({method, FaultKind::stall, Reason::serverFailed});
  }
  cases.push_back({"GET", FaultKind::status500, Reason::serverFailed});
  // A lock left behind runs out by itself.
  cases.push_back({"UNLOCK", FaultKind::status500, std::nullopt});
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + faultKindName(c.fault));
    if (!std::exchange(first, false)) build();
    startBoth();
    b->exec(insertTag(1, "groceries"));
    ASSERT_GT(settle(), 0) << standing();
    ASSERT_EQ(a->tagNames(), std::vector<std::string>{"groceries"});
    a->exec("DELETE FROM tag WHERE id = '" + uuid(1) + "'");
    proxy->setRule(onceOn(c.method, "", {c.fault, false}));
    pass(a);
    EXPECT_EQ(proxy->counts().totalFaults(), 1u);
    ASSERT_FALSE(a->reports.empty());
    if (c.reason)
      EXPECT_EQ(a->reports.back(), CloudSyncReport(CloudSyncReport::Failed{*c.reason}));
    else
      EXPECT_TRUE(upToDate(a)) << standing();
    ASSERT_GT(settle(), 0) << standing();
    EXPECT_EQ(b->tagNames(), std::vector<std::string>{});
  }
}

// With automatic sync, a deletion a full server refused is sent again by
// itself once the retry wait is over.
TEST_F(SyncFaultsTest, ADeletionAFullServerRefusedGoesByItselfOnceThereIsRoom) {
  a.device = std::make_unique<SyncDevice>(executor, backendFor(a), true);
  pass(a);
  b->exec(insertTag(1, "groceries"));
  pass(b);
  executor.advance(std::chrono::seconds(1));
  ASSERT_EQ(a->tagNames(), std::vector<std::string>{"groceries"});
  ASSERT_TRUE(std::filesystem::exists(recordFile("tag." + uuid(1))));
  proxy->setRule(onceOn("LOCK", "/log/", {FaultKind::status507, false}));
  a->exec("DELETE FROM tag WHERE id = '" + uuid(1) + "'");
  a->sync->queueOutbox(LedgerSpace::defaultID());
  executor.advance(std::chrono::seconds(5));
  EXPECT_EQ(proxy->counts().of(FaultKind::status507), 1u);
  EXPECT_EQ(a->reports.back(),
            CloudSyncReport(CloudSyncReport::Failed{CloudSyncReport::Reason::storageFull}));
  executor.advance(std::chrono::seconds(30));
  EXPECT_FALSE(std::filesystem::exists(recordFile("tag." + uuid(1))));
  EXPECT_TRUE(upToDate(a)) << standing();
  EXPECT_EQ(outbox(a), 0);
}

// A server that keeps conditional writes but gives no entity tags is
// refused for that, not for ignoring them.
TEST_F(SyncFaultsTest, TheCheckTellsAServerWithoutEntityTagsFromOneThatIgnoresConditions) {
  proxy->setRule([](const ProxiedRequest& request) -> std::optional<Fault> {
    if (request.method != "GET" && request.method != "PUT") return std::nullopt;
    return Fault{FaultKind::noTag, true};
  });
  coffer::testing::TestHttp http;
  try {
    SyncServer::check(http, {proxy->address(), std::nullopt});
    ADD_FAILURE() << "the check passed";
  } catch (const SyncServerError& error) {
    EXPECT_TRUE(error.is<SyncServerError::NoEntityTags>()) << error.what();
  }
  EXPECT_GT(proxy->counts().of(FaultKind::noTag), 0u);
  proxy->setRule(nullptr);
  EXPECT_NO_THROW(SyncServer::check(http, {proxy->address(), std::nullopt}));
}

// With automatic sync, a record a full server refused goes by itself at the
// end of its wait once there is room, and the status leaves "full"; Sync now
// sends every record still held back at once.
TEST_F(SyncFaultsTest, AFullServerIsTriedAgainAtTheEndOfTheWaitAndBySyncNow) {
  a.device = std::make_unique<SyncDevice>(executor, backendFor(a), true);
  pass(a);
  executor.advance(std::chrono::seconds(1));
  ASSERT_TRUE(upToDate(a)) << standing();
  auto full = std::make_shared<std::atomic<bool>>(true);
  proxy->setRule([full](const ProxiedRequest& request) -> std::optional<Fault> {
    if (!*full || request.method != "PUT" ||
        request.target.find("/records/tag.") == std::string::npos)
      return std::nullopt;
    return Fault{FaultKind::status507, false};
  });
  const auto saveLocally = [&](int n) {
    a->exec(insertTag(n, "tag " + std::to_string(n)));
    a->sync->queueOutbox(LedgerSpace::defaultID());
  };
  const CloudSyncReport isFull(CloudSyncReport::Failed{CloudSyncReport::Reason::storageFull});
  using std::chrono::seconds;

  saveLocally(1);
  executor.advance(seconds(5));
  ASSERT_EQ(a->sync->heldBackCount(), 1u);
  EXPECT_EQ(a->reports.back(), isFull);
  *full = false;
  executor.advance(seconds(50));
  EXPECT_FALSE(std::filesystem::exists(recordFile("tag." + uuid(1)))) << "before its wait";
  executor.advance(seconds(20));
  EXPECT_TRUE(std::filesystem::exists(recordFile("tag." + uuid(1))));
  EXPECT_EQ(a->sync->heldBackCount(), 0u);
  EXPECT_EQ(outbox(a), 0);
  EXPECT_TRUE(upToDate(a)) << standing();

  *full = true;
  saveLocally(2);
  saveLocally(3);
  executor.advance(seconds(5));
  ASSERT_EQ(a->sync->heldBackCount(), 2u);
  EXPECT_EQ(a->reports.back(), isFull);
  *full = false;
  a->sync->syncNow();
  for (int n : {2, 3}) EXPECT_TRUE(std::filesystem::exists(recordFile("tag." + uuid(n)))) << n;
  EXPECT_EQ(a->sync->heldBackCount(), 0u);
  EXPECT_EQ(outbox(a), 0);
  EXPECT_TRUE(upToDate(a)) << standing();
}

}  // namespace
}  // namespace sync_server_damage_test
