// Faults around the log: a failed request or a kill between a record's
// upload and its log entry, a stray or claimed log number, and record files
// on the server too big to read or put back after their deletion. Each loses
// no change and brings back no deleted row.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tests/support/fault_proxy.h"
#include "app/tests/support/sync_fault_fixture.h"
#include "app/tests/support/sync_fault_ledgers.h"
#include "core/ledger/ledger_space.h"
#include "platform/cloud_record_codec.h"
#include "platform/http_client.h"

namespace sync_log_faults_test {
namespace {

using namespace coffer;
using namespace coffer::testing::sync_faults;
using coffer::testing::Fault;
using coffer::testing::FaultKind;
using coffer::testing::ProxiedRequest;

// One failed request between a record's upload and its log entry: the
// record still reaches the other device.
TEST_F(SyncFaultsTest, OneFailedRequestAfterAnUploadLosesNothing) {
  struct Case {
    const char* what;
    const char* method;
    // The target ends so; the GET of the record just put when empty.
    const char* targetEnd;
    Fault fault;
  };
  const Case cases[] = {
      {"LOCK of the log entry answered 500", "LOCK", ".json", {FaultKind::status500, false}},
      {"LOCK of the log entry answered 507", "LOCK", ".json", {FaultKind::status507, false}},
      {"LOCK taken, its answer cut short", "LOCK", ".json", {FaultKind::truncated, true}},
      {"LOCK taken, answered 500", "LOCK", ".json", {FaultKind::status500, true}},
      {"PROPFIND of log/ answered 500", "PROPFIND", "/log/", {FaultKind::status500, false}},
      {"read-back GET answered 507", "GET", "", {FaultKind::status507, true}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!std::exchange(first, false)) build();
    startBoth();
    a->exec(insertTag(1, "groceries"));
    proxy->setRule([c, done = false, lastPut = std::string()](
                       const ProxiedRequest& request) mutable -> std::optional<Fault> {
      if (request.method == "PUT") lastPut = request.target;
      if (done || request.method != c.method) return std::nullopt;
      const std::string_view end = c.targetEnd;
      const bool match =
          end.empty() ? request.target == lastPut && lastPut.find("/records/") != std::string::npos
                      : request.target.ends_with(end);
      if (!match) return std::nullopt;
      done = true;
      return c.fault;
    });
    pass(a);
    EXPECT_EQ(proxy->counts().of(c.fault.kind), 1u);
    EXPECT_GT(settle(), 0) << standing();
    EXPECT_EQ(b->tagNames(), std::vector<std::string>{"groceries"});
  }
}

// A device killed after a record's upload, before it locked the log entry:
// started again, it still gets the record to the other device.
TEST_F(SyncFaultsTest, AKillBetweenTheUploadAndTheLockLosesNothing) {
  startBoth();
  a->exec(insertTag(1, "groceries"));
  a.killWhen = [](const HttpRequest& request) { return request.method == "LOCK"; };
  pass(a);
  ASSERT_EQ(a.kills, 1);
  EXPECT_GT(settle(), 0) << standing();
  EXPECT_EQ(b->tagNames(), std::vector<std::string>{"groceries"});
}

// A stray log file with a huge number does not make the devices write
// where no reader looks.
TEST_F(SyncFaultsTest, AStrayLogNumberDoesNotStopTheExchange) {
  startBoth();
  writeFile(zoneFolder() / "log" / "1000000000000000.json", R"({"names":[]})");
  a->exec(insertTag(1, "groceries"));
  b->exec(insertTag(2, "rent"));
  EXPECT_GT(settle(), 0) << standing();
  EXPECT_EQ(a->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
  EXPECT_EQ(b->tagNames(), a->tagNames());
}

// A log number claimed and never written does not hold back a later entry
// until the claim's lock runs out.
TEST_F(SyncFaultsTest, AClaimedButUnwrittenLogNumberDoesNotHoldBackLaterEntries) {
  startBoth();
  a->exec(insertTag(1, "groceries"));
  pass(a);
  const std::uint64_t claimed = lastLogNumber() + 1;
  HttpClientOptions options;
  options.httpsOnly = false;
  CurlHttpClient direct(options);
  HttpRequest lock;
  lock.method = "LOCK";
  lock.address = server->address() + "zones/" + LedgerSpace::defaultID().uuidString() + "/log/" +
                 logFileName(claimed);
  lock.headers = {{"If-None-Match", "*"}, {"Timeout", "Second-3600"}};
  lock.headers.emplace_back("Content-Type", "application/xml");
  lock.body = R"(<?xml version="1.0"?><D:lockinfo xmlns:D="DAV:"><D:lockscope><D:exclusive/>)"
              R"(</D:lockscope><D:locktype><D:write/></D:locktype></D:lockinfo>)";
  const HttpResponse locked = direct.send(lock);
  ASSERT_TRUE(locked.status == 200 || locked.status == 201) << locked.status;

  b->exec(insertTag(2, "rent"));
  pass(b);
  ASSERT_TRUE(upToDate(b)) << standing();
  ASSERT_GT(lastLogNumber(), claimed);
  pass(a);
  pass(a);
  EXPECT_EQ(a->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
}

// A record file too big to read, named in the log, does not keep the other
// records from arriving.
TEST_F(SyncFaultsTest, AnOversizedRecordFileDoesNotStopTheOthers) {
  startBoth();
  a->exec(insertTag(1, "groceries"));
  pass(a);
  const std::string huge = "tag." + uuid(900);
  writeFile(recordFile(huge), std::string(CloudRecordCodec::kMaxStoredBytes + 1, 'x'));
  writeLogEntry(lastLogNumber() + 1, huge);
  a->exec(insertTag(2, "rent"));
  pass(a);
  EXPECT_GT(settle(), 0) << standing();
  EXPECT_EQ(b->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
}

// An old copy of a deleted record put back on the server, with a log entry
// naming it, does not bring the record back.
TEST_F(SyncFaultsTest, AReplayedRecordFileDoesNotUndoADeletion) {
  startBoth();
  a->exec(insertTag(1, "groceries"));
  a->exec(insertTag(2, "rent"));
  ASSERT_GT(settle(), 0) << standing();
  ASSERT_EQ(b->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
  const std::string name = "tag." + uuid(1);
  const auto aside = server->files() / "kept-aside.json";
  std::filesystem::copy_file(recordFile(name), aside);

  a->exec("DELETE FROM tag WHERE id = '" + uuid(1) + "'");
  ASSERT_GT(settle(), 0) << standing();
  ASSERT_EQ(b->tagNames(), std::vector<std::string>{"rent"});
  ASSERT_FALSE(std::filesystem::exists(recordFile(name)));

  std::filesystem::copy_file(aside, recordFile(name));
  writeLogEntry(lastLogNumber() + 1, name);
  EXPECT_GT(settle(), 0) << standing();
  EXPECT_EQ(a->tagNames(), std::vector<std::string>{"rent"});
  EXPECT_EQ(b->tagNames(), std::vector<std::string>{"rent"});
}

}  // namespace
}  // namespace sync_log_faults_test
