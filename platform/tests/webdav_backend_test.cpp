// The WebDAV backend against Apache httpd with mod_dav on loopback.
#include "platform/webdav_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "platform/tests/dav_server.h"
#include "platform/tests/test_http.h"

namespace webdav_backend_test {
namespace {

using namespace coffer;
using coffer::testing::DavServer;

const std::string kZone = "0F0E0D0C-0B0A-4908-8706-050403020100";

std::shared_ptr<const SyncKey> testKey() {
  std::vector<std::uint8_t> bytes(SyncKey::kSize, 9);
  return std::make_shared<const SyncKey>(SyncKey::fromBytes(bytes));
}

CloudRecord tagRecord(const std::string& name, const std::string& text) {
  CloudRecord record;
  record.id = {kZone, name};
  record.recordType = "tag";
  record.encryptedValues["payload"] = std::vector<std::uint8_t>(text.begin(), text.end());
  return record;
}

class WebDavBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is not installed";
    server = std::make_unique<DavServer>();
  }
  // `fault` answers the requests it names with its status, in place of the
  // server.
  std::shared_ptr<WebDavBackend> device(
      std::function<std::optional<long>(const HttpRequest&)> fault = {}) {
    auto http = std::make_shared<coffer::testing::TestHttp>();
    if (fault)
      http->beforeSend =
          [fault = std::move(fault)](const HttpRequest& request) -> std::optional<HttpResponse> {
        const auto status = fault(request);
        if (!status) return std::nullopt;
        HttpResponse answer;
        answer.status = *status;
        return answer;
      };
    return std::make_shared<WebDavBackend>(std::move(http), server->address(), testKey());
  }
  std::unique_ptr<DavServer> server;
};

TEST_F(WebDavBackendTest, SavesConditionallyAndAnswersAStaleTagWithTheServersCopy) {
  auto a = device();
  auto b = device();
  a->saveZones({kZone});
  auto first = a->saveRecords({tagRecord("tag.T1", "one")});
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(first[0]));
  const CloudRecord saved = std::get<CloudRecord>(first[0]);
  ASSERT_TRUE(saved.changeTag);

  // Sealed on the server's disk.
  std::ifstream file(server->files() / "dav/zones" / kZone / "records/tag.T1.json");
  std::stringstream onDisk;
  onDisk << file.rdbuf();
  EXPECT_NE(onDisk.str().find("\"encrypted\""), std::string::npos);
  EXPECT_EQ(onDisk.str().find("b25l"), std::string::npos);  // "one" in Base64

  // b saves on top of the tag it has; a's save with the old tag is stale.
  auto fetched = b->fetchRecords({saved.id});
  ASSERT_TRUE(fetched[0]);
  EXPECT_EQ(fetched[0]->changeTag, saved.changeTag);
  CloudRecord byB = tagRecord("tag.T1", "two");
  byB.changeTag = fetched[0]->changeTag;
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(b->saveRecords({byB})[0]));
  CloudRecord stale = tagRecord("tag.T1", "three");
  stale.changeTag = saved.changeTag;
  auto answer = a->saveRecords({stale});
  ASSERT_TRUE(std::holds_alternative<CloudError>(answer[0]));
  const auto& error = std::get<CloudError>(answer[0]);
  EXPECT_EQ(error.code(), CloudErrorCode::serverRecordChanged);
  ASSERT_TRUE(error.serverRecord());
  EXPECT_EQ(error.serverRecord()->encryptedValues.at("payload"),
            CloudFieldValue(std::vector<std::uint8_t>{'t', 'w', 'o'}));

  // A new record where one exists is stale as well; a tag for a record that
  // is gone is unknown; a zone that is not there is said so.
  EXPECT_EQ(std::get<CloudError>(a->saveRecords({tagRecord("tag.T1", "x")})[0]).code(),
            CloudErrorCode::serverRecordChanged);
  CloudRecord gone = tagRecord("tag.T9", "x");
  gone.changeTag = saved.changeTag;
  EXPECT_EQ(std::get<CloudError>(a->saveRecords({gone})[0]).code(), CloudErrorCode::unknownItem);
  CloudRecord elsewhere = tagRecord("tag.T1", "x");
  elsewhere.id.zoneName = "1F0E0D0C-0B0A-4908-8706-050403020100";
  EXPECT_EQ(std::get<CloudError>(a->saveRecords({elsewhere})[0]).code(),
            CloudErrorCode::zoneNotFound);
}

TEST_F(WebDavBackendTest, ReadsChangesFromItsTokenInPages) {
  auto a = device();
  auto b = device();
  a->saveZones({kZone});
  for (int n = 0; n < 5; ++n) a->saveRecords({tagRecord("tag.T" + std::to_string(n), "v")});
  auto changes = b->fetchZoneChanges(kZone, std::nullopt);
  EXPECT_EQ(changes.modified.size(), 5u);
  EXPECT_FALSE(changes.moreComing);
  EXPECT_EQ(a->deleteRecords({{kZone, "tag.T2"}}).deleted.size(), 1u);
  auto later = b->fetchZoneChanges(kZone, changes.token);
  EXPECT_TRUE(later.modified.empty());
  ASSERT_EQ(later.deleted.size(), 1u);
  EXPECT_EQ(later.deleted[0].recordName, "tag.T2");
  EXPECT_TRUE(b->fetchZoneChanges(kZone, later.token).deleted.empty());

  // A record damaged on the server is left out, never taken for another.
  std::ofstream(server->files() / "dav/zones" / kZone / "records/tag.T3.json") << "{\"zone\":";
  auto all = b->fetchZoneChanges(kZone, std::nullopt);
  EXPECT_EQ(all.modified.size(), 3u);
}

TEST_F(WebDavBackendTest, SeesZonesMadeDeletedAndMadeAgain) {
  auto a = device();
  auto b = device();
  EXPECT_EQ(a->accountID(), b->accountID());
  ASSERT_TRUE(a->accountID());
  const std::string other = "1F0E0D0C-0B0A-4908-8706-050403020100";
  a->saveZones({kZone, other});
  auto first = b->fetchDatabaseChanges(std::nullopt);
  EXPECT_EQ(first.modifiedZones.size(), 2u);
  EXPECT_TRUE(first.deletedZones.empty());
  a->deleteZones({other});
  a->deleteZones({kZone});
  a->saveZones({kZone});
  auto next = b->fetchDatabaseChanges(first.token);
  const std::vector<ZoneDeletion> expected{{kZone, ZoneDeletionReason::encryptedDataReset},
                                           {other, ZoneDeletionReason::deleted}};
  EXPECT_EQ(next.deletedZones, expected);
  EXPECT_EQ(next.modifiedZones, std::vector<std::string>{kZone});
}

TEST_F(WebDavBackendTest, AServerThatIsGoneIsATransientFailure) {
  auto a = device();
  a->saveZones({kZone});
  server->stop();
  auto results = a->saveRecords({tagRecord("tag.A", "1"), tagRecord("tag.B", "2")});
  for (const auto& result : results) {
    ASSERT_TRUE(std::holds_alternative<CloudError>(result));
    EXPECT_TRUE(std::get<CloudError>(result).isTransient());
  }
  try {
    a->fetchZoneChanges(kZone, std::nullopt);
    ADD_FAILURE() << "no failure";
  } catch (const CloudError& error) {
    EXPECT_TRUE(error.isTransient());
  }
  server->start();
  EXPECT_TRUE(std::holds_alternative<CloudRecord>(a->saveRecords({tagRecord("tag.A", "1")})[0]));
}

// A log number claimed and not written holds up nobody: writers take the
// next number and readers read on at once; the number is looked at again at
// every fetch, so what its writer writes there later still arrives.
TEST_F(WebDavBackendTest, AClaimedLogNumberThatIsNotWrittenIsPassedOverAndReadLater) {
  auto a = device();
  auto b = device();
  a->saveZones({kZone});
  a->saveRecords({tagRecord("tag.T1", "one")});
  const auto first = b->fetchZoneChanges(kZone, std::nullopt);
  ASSERT_EQ(first.modified.size(), 1u);

  HttpClientOptions options;
  options.httpsOnly = false;
  CurlHttpClient raw(options);
  const std::string entry = server->address() + "zones/" + kZone + "/log/000000000002.json";
  HttpRequest lock;
  lock.method = "LOCK";
  lock.address = entry;
  lock.headers = {
      {"If-None-Match", "*"}, {"Timeout", "Second-600"}, {"Content-Type", "application/xml"}};
  lock.body = R"(<?xml version="1.0"?><D:lockinfo xmlns:D="DAV:"><D:lockscope><D:exclusive/>)"
              R"(</D:lockscope><D:locktype><D:write/></D:locktype></D:lockinfo>)";
  const HttpResponse claimed = raw.send(lock);
  ASSERT_EQ(claimed.status, 200);
  const auto token = claimed.header("lock-token");
  ASSERT_TRUE(token);

  auto c = device();  // learns the log's head afresh
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(c->saveRecords({tagRecord("tag.T2", "two")})[0]));
  const auto passed = b->fetchZoneChanges(kZone, first.token);
  ASSERT_EQ(passed.modified.size(), 1u);
  EXPECT_EQ(passed.modified[0].id.recordName, "tag.T2");
  EXPECT_FALSE(passed.moreComing);

  // The claimer writes its entry after all, naming a record saved meanwhile.
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(c->saveRecords({tagRecord("tag.T3", "3")})[0]));
  HttpRequest write;
  write.method = "PUT";
  write.address = entry;
  write.headers = {{"If", "(" + *token + ")"}, {"Content-Type", "application/json"}};
  write.body = R"({"names":["tag.T1"]})";
  ASSERT_EQ(raw.send(write).status, 201);
  const auto late = b->fetchZoneChanges(kZone, passed.token);
  std::set<std::string> names;
  for (const auto& record : late.modified) names.insert(record.id.recordName);
  EXPECT_EQ(names, (std::set<std::string>{"tag.T1", "tag.T3"}));
  EXPECT_TRUE(b->fetchZoneChanges(kZone, late.token).modified.empty());
}

// A file numbered far past the log's end (a stray) is neither followed by
// readers nor numbered after by writers.
TEST_F(WebDavBackendTest, AStrayLogNumberFarAheadIsIgnored) {
  auto a = device();
  a->saveZones({kZone});
  a->saveRecords({tagRecord("tag.T1", "one")});
  const auto path = server->files() / "dav" / "zones" / kZone / "log" / "1000000000000000.json";
  { std::ofstream(path) << R"({"names":["tag.T1"]})"; }
  auto writer = device();  // lists the log afresh
  ASSERT_TRUE(
      std::holds_alternative<CloudRecord>(writer->saveRecords({tagRecord("tag.T2", "two")})[0]));
  auto reader = device();
  const auto changes = reader->fetchZoneChanges(kZone, std::nullopt);
  std::set<std::string> names;
  for (const auto& record : changes.modified) names.insert(record.id.recordName);
  EXPECT_EQ(names, (std::set<std::string>{"tag.T1", "tag.T2"}));
  EXPECT_EQ(WebDavBackend::logEnd({1, 2, 4, 1000000000000000}), 4u);
  EXPECT_EQ(WebDavBackend::logEnd({3, 1, 2}), 3u);
  EXPECT_EQ(WebDavBackend::logEnd({}), 0u);
}

// A number claimed and never written does not carry the log on to a stray
// file a little further on: writers number after the written entries, where
// readers look, not after the stray.
TEST_F(WebDavBackendTest, AClaimNeverWrittenDoesNotCarryTheLogToAStrayFile) {
  auto a = device();
  a->saveZones({kZone});
  a->saveRecords({tagRecord("tag.T1", "one")});
  const auto log = server->files() / "dav" / "zones" / kZone / "log";
  // Readers look from 2 up to 10: a stray at 12 is out of their reach,
  // but within reach of a claim at 5.
  { std::ofstream(log / "000000000012.json") << R"({"names":["tag.T1"]})"; }
  HttpClientOptions options;
  options.httpsOnly = false;
  CurlHttpClient raw(options);
  HttpRequest lock;
  lock.method = "LOCK";
  lock.address = server->address() + "zones/" + kZone + "/log/000000000005.json";
  lock.headers = {
      {"If-None-Match", "*"}, {"Timeout", "Second-600"}, {"Content-Type", "application/xml"}};
  lock.body = R"(<?xml version="1.0"?><D:lockinfo xmlns:D="DAV:"><D:lockscope><D:exclusive/>)"
              R"(</D:lockscope><D:locktype><D:write/></D:locktype></D:lockinfo>)";
  ASSERT_EQ(raw.send(lock).status, 200);
  auto writer = device();  // lists the log afresh
  ASSERT_TRUE(
      std::holds_alternative<CloudRecord>(writer->saveRecords({tagRecord("tag.T2", "two")})[0]));
  EXPECT_TRUE(std::filesystem::exists(log / "000000000002.json"));
  const auto changes = device()->fetchZoneChanges(kZone, std::nullopt);
  std::set<std::string> names;
  for (const auto& record : changes.modified) names.insert(record.id.recordName);
  EXPECT_EQ(names, (std::set<std::string>{"tag.T1", "tag.T2"}));
}

// Twelve claims on the numbers after the last entry, never written: where
// the server keeps them as empty files for good (lighttpd), which readers
// see, the entry is written past them once they outlived their claim;
// where they are gone once the claim runs out (Apache), it waits until one
// has, never written past where readers look. Either way a reader from the
// start finds it.
TEST(WebDavClaims, ClaimsNeverWrittenKeepEveryEntryWithinTheReadersReach) {
  using coffer::testing::DavServerKind;
  for (const DavServerKind kind : {DavServerKind::apache, DavServerKind::lighttpd}) {
    SCOPED_TRACE(coffer::testing::davServerName(kind));
    if (!DavServer::available(kind)) continue;
    DavServer server(kind);
    const auto device = [&] {
      return std::make_shared<WebDavBackend>(std::make_shared<coffer::testing::TestHttp>(),
                                             server.address(), testKey());
    };
    const auto log = server.files() / "dav" / "zones" / kZone / "log";
    const auto fileOf = [](std::uint64_t n) {
      char name[32];
      std::snprintf(name, sizeof name, "%012llu.json", static_cast<unsigned long long>(n));
      return std::string(name);
    };
    HttpClientOptions options;
    options.httpsOnly = false;
    CurlHttpClient raw(options);
    const auto claim = [&](std::uint64_t n) {
      HttpRequest lock;
      lock.method = "LOCK";
      lock.address = server.address() + "zones/" + kZone + "/log/" + fileOf(n);
      lock.headers = {
          {"If-None-Match", "*"}, {"Timeout", "Second-4"}, {"Content-Type", "application/xml"}};
      lock.body = R"(<?xml version="1.0"?><D:lockinfo xmlns:D="DAV:"><D:lockscope>)"
                  R"(<D:exclusive/></D:lockscope><D:locktype><D:write/></D:locktype>)"
                  R"(</D:lockinfo>)";
      return raw.send(lock).status;
    };
    const auto written = [&](std::uint64_t n) {
      std::error_code error;
      return std::filesystem::file_size(log / fileOf(n), error) > 0 && !error;
    };
    auto a = device();
    a->saveZones({kZone});
    ASSERT_TRUE(std::holds_alternative<CloudRecord>(a->saveRecords({tagRecord("tag.T1", "1")})[0]));
    for (std::uint64_t n = 2; n <= 13; ++n) {
      const long status = claim(n);
      ASSERT_TRUE(status == 200 || status == 201) << n << " " << status;
    }
    // Kept for good only where an empty file outlives its claim: until then
    // the entry waits.
    const bool shown = std::filesystem::exists(log / fileOf(2));
    auto writer = device();
    writer->setClaimTime(std::chrono::seconds(2));
    const auto first = writer->saveRecords({tagRecord("tag.T2", "2")})[0];
    ASSERT_TRUE(std::holds_alternative<CloudError>(first));
    EXPECT_TRUE(std::get<CloudError>(first).isTransient());
    for (std::uint64_t n = 2; n <= 30; ++n) EXPECT_FALSE(written(n)) << n;
    // Saved again, as later passes do, until a claim has run out or
    // outlived it; each try waits on the server's own answers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::holds_alternative<CloudRecord>(writer->saveRecords({tagRecord("tag.T2", "2")})[0]))
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    // Where claims go once run out, the first one the writer finds free
    // takes it: any number within the readers' reach, as the claims run out
    // one after another while it passes them.
    std::vector<std::uint64_t> entries;
    for (std::uint64_t n = 2; n <= 30; ++n)
      if (written(n)) entries.push_back(n);
    ASSERT_EQ(entries.size(), 1u);
    if (shown)
      EXPECT_EQ(entries[0], 14u);
    else
      EXPECT_LE(entries[0], 1 + WebDavBackend::kLogLookAhead + 1);
    std::set<std::string> names;
    for (const auto& record : device()->fetchZoneChanges(kZone, std::nullopt).modified)
      names.insert(record.id.recordName);
    EXPECT_EQ(names, (std::set<std::string>{"tag.T1", "tag.T2"}));
  }
}

// A record stored whose log entry could not be written (or whose read-back
// failed) stays to be sent; its next save finds its own copy there and
// writes the entry, so other devices get it.
TEST_F(WebDavBackendTest, ARecordStoredWithoutItsLogEntryIsLoggedByItsNextSave) {
  struct Case {
    const char* what;
    const char* method;
    const char* pathPart;
    long status;
  };
  const Case cases[] = {
      {"lock of the log number", "LOCK", "/log/", 500},
      {"lock answering storage full", "LOCK", "/log/", 507},
      {"listing of the log", "PROPFIND", "/log/", 500},
      {"read-back of the upload", "GET", "/records/", 507},
  };
  auto a = device();
  a->saveZones({kZone});
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "tag.T" + std::to_string(++n);
    bool failed = false;
    auto faulty = device([&](const HttpRequest& request) -> std::optional<long> {
      if (failed || request.method != c.method ||
          request.address.find(c.pathPart) == std::string::npos)
        return std::nullopt;
      failed = true;
      return c.status;
    });
    const auto first = faulty->saveRecords({tagRecord(name, "one")});
    ASSERT_TRUE(failed);
    ASSERT_TRUE(std::holds_alternative<CloudError>(first[0]));
    // A full server is told as such, so the record waits its turn; any
    // other failure is tried again at once.
    if (c.method == std::string_view("LOCK") && c.status == 507)
      EXPECT_EQ(std::get<CloudError>(first[0]).code(), CloudErrorCode::quotaExceeded);
    else
      EXPECT_TRUE(std::get<CloudError>(first[0]).isTransient());

    // The retry, as the engine makes it: the same record from the same tag.
    const auto saved = faulty->saveRecords({tagRecord(name, "one")});
    ASSERT_TRUE(std::holds_alternative<CloudRecord>(saved[0]));
    auto reader = device();
    std::set<std::string> names;
    for (const auto& record : reader->fetchZoneChanges(kZone, std::nullopt).modified)
      names.insert(record.id.recordName);
    EXPECT_TRUE(names.count(name));
  }
  // Another device's different copy is still a conflict.
  auto other = device();
  const auto conflict = other->saveRecords({tagRecord("tag.T1", "changed")});
  ASSERT_TRUE(std::holds_alternative<CloudError>(conflict[0]));
  EXPECT_EQ(std::get<CloudError>(conflict[0]).code(), CloudErrorCode::serverRecordChanged);
}

// A record file too large to take is refused on its own: the log goes on
// and the other records arrive.
std::vector<std::string> modifiedNames(const ZoneChanges& changes) {
  std::vector<std::string> names;
  for (const auto& record : changes.modified) names.push_back(record.id.recordName);
  std::sort(names.begin(), names.end());
  return names;
}

// A record of a page that fails to come once is asked for again, and the
// page comes whole; one that fails twice fails the page, which is read
// again from the same token.
TEST_F(WebDavBackendTest, ARecordReadThatFailsOnceIsAskedForAgain) {
  auto a = device();
  a->saveZones({kZone});
  for (int n = 0; n < 3; ++n) a->saveRecords({tagRecord("tag.T" + std::to_string(n), "v")});
  for (const int failures : {1, 2}) {
    SCOPED_TRACE(failures);
    std::atomic<int> left{failures};
    auto b = device([&](const HttpRequest& request) -> std::optional<long> {
      if (request.method != "GET" || !request.address.ends_with("/records/tag.T1.json"))
        return std::nullopt;
      if (left.fetch_sub(1) <= 0) return std::nullopt;
      return 500;
    });
    if (failures == 1) {
      EXPECT_EQ(modifiedNames(b->fetchZoneChanges(kZone, std::nullopt)),
                (std::vector<std::string>{"tag.T0", "tag.T1", "tag.T2"}));
      continue;
    }
    try {
      b->fetchZoneChanges(kZone, std::nullopt);
      ADD_FAILURE() << "a record that failed twice did not fail the page";
    } catch (const CloudError& error) {
      EXPECT_TRUE(error.isTransient());
    }
    EXPECT_EQ(b->fetchZoneChanges(kZone, std::nullopt).modified.size(), 3u);
  }
}

// A device reading on from its token passes over the entries of its own
// saves, never reading those records back, yet sees what another device
// changed after them; read from no token, everything comes.
TEST_F(WebDavBackendTest, ReadingOnPassesOverItsOwnSavesButNotLaterChanges) {
  auto http = std::make_shared<coffer::testing::TestHttp>();
  std::atomic<int> recordReads{0};
  http->beforeSend = [&](const HttpRequest& request) -> std::optional<HttpResponse> {
    if (request.method == "GET" && request.address.find("/records/") != std::string::npos)
      ++recordReads;
    return std::nullopt;
  };
  auto a = std::make_shared<WebDavBackend>(http, server->address(), testKey());
  auto b = device();
  a->saveZones({kZone});
  const std::string start = a->fetchZoneChanges(kZone, std::nullopt).token;
  a->saveRecords({tagRecord("tag.T1", "1"), tagRecord("tag.T2", "2")});
  a->saveRecords({tagRecord("tag.T3", "3")});
  CloudRecord byB = tagRecord("tag.T2", "b");
  byB.changeTag = b->fetchRecords({byB.id})[0]->changeTag;
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(b->saveRecords({byB})[0]));

  const int readsBefore = recordReads;
  const auto onward = a->fetchZoneChanges(kZone, start);
  EXPECT_EQ(modifiedNames(onward), std::vector<std::string>{"tag.T2"});
  EXPECT_EQ(onward.modified[0].encryptedValues.at("payload"),
            CloudFieldValue(std::vector<std::uint8_t>{'b'}));
  EXPECT_EQ(recordReads - readsBefore, 1);
  EXPECT_EQ(modifiedNames(a->fetchZoneChanges(kZone, std::nullopt)),
            (std::vector<std::string>{"tag.T1", "tag.T2", "tag.T3"}));
}

// A zone made again numbers its log from 1: entries another device writes
// there are never taken for this device's entries of the zone before.
TEST_F(WebDavBackendTest, ItsOwnEntriesOfAZoneBeforeItWasMadeAgainAreNotPassedOver) {
  auto a = device();
  auto b = device();
  a->saveZones({kZone});
  a->saveRecords({tagRecord("tag.T1", "1")});
  b->deleteZones({kZone});
  b->saveZones({kZone});
  const std::string start = a->fetchZoneChanges(kZone, std::nullopt).token;
  b->saveRecords({tagRecord("tag.T2", "2")});
  EXPECT_EQ(modifiedNames(a->fetchZoneChanges(kZone, start)), std::vector<std::string>{"tag.T2"});
}

// A device that numbered entries of a zone before another device made it
// again numbers on from the new zone's own log: a reader of the new zone
// gets every record, and no number is left claimed and unwritten.
TEST_F(WebDavBackendTest, AZoneMadeAgainIsLoggedOnFromItsOwnNumbers) {
  auto a = device();
  auto b = device();
  a->saveZones({kZone});
  for (int n = 0; n < 10; ++n) a->saveRecords({tagRecord("tag.Old" + std::to_string(n), "old")});
  b->deleteZones({kZone});
  b->saveZones({kZone});
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(b->saveRecords({tagRecord("tag.B", "b")})[0]));
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(a->saveRecords({tagRecord("tag.A", "a")})[0]));

  const auto read = device()->fetchZoneChanges(kZone, std::nullopt);
  EXPECT_EQ(modifiedNames(read), (std::vector<std::string>{"tag.A", "tag.B"}));
  EXPECT_EQ(read.token.find(':', read.token.find(':') + 1), std::string::npos) << read.token;
  std::set<std::string> entries;
  for (const auto& file :
       std::filesystem::directory_iterator(server->files() / "dav" / "zones" / kZone / "log"))
    if (file.path().extension() == ".json") entries.insert(file.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"000000000001.json", "000000000002.json"}));
}

// A server that answers a PUT of a record with the stored copy's tag, as
// many do (Apache does not): the tag is read there in the same request.
class TaggingHttp final : public HttpClient {
 public:
  HttpResponse get(const std::string& address) override { return inner.get(address); }
  HttpResponse send(const HttpRequest& request) override {
    const bool record = request.address.find("/records/") != std::string::npos;
    if (record && request.method == "GET") ++recordReads;
    HttpResponse response = inner.send(request);
    if (record && request.method == "PUT" && (response.status == 201 || response.status == 204)) {
      HttpRequest head;
      head.method = "HEAD";
      head.address = request.address;
      if (auto tag = inner.send(head).header("etag")) response.headers.emplace_back("etag", *tag);
    }
    return response;
  }
  std::atomic<int> recordReads{0};
  coffer::testing::TestHttp inner;
};

TEST_F(WebDavBackendTest, ATagInThePutsAnswerIsTakenWithoutReadingTheRecordBack) {
  auto http = std::make_shared<TaggingHttp>();
  auto a = std::make_shared<WebDavBackend>(http, server->address(), testKey());
  a->saveZones({kZone});
  auto first = a->saveRecords({tagRecord("tag.T1", "one")});
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(first[0]));
  const CloudRecord saved = std::get<CloudRecord>(first[0]);
  EXPECT_EQ(http->recordReads, 0);
  EXPECT_EQ(saved.changeTag, device()->fetchRecords({saved.id})[0]->changeTag);

  // The tag holds for the next conditional save; a stale one is still
  // answered with the server's copy.
  CloudRecord next = tagRecord("tag.T1", "two");
  next.changeTag = saved.changeTag;
  ASSERT_TRUE(std::holds_alternative<CloudRecord>(a->saveRecords({next})[0]));
  CloudRecord stale = tagRecord("tag.T1", "three");
  stale.changeTag = saved.changeTag;
  const auto answer = a->saveRecords({stale});
  ASSERT_TRUE(std::holds_alternative<CloudError>(answer[0]));
  const auto& error = std::get<CloudError>(answer[0]);
  EXPECT_EQ(error.code(), CloudErrorCode::serverRecordChanged);
  ASSERT_TRUE(error.serverRecord());
  EXPECT_EQ(error.serverRecord()->encryptedValues.at("payload"),
            CloudFieldValue(std::vector<std::uint8_t>{'t', 'w', 'o'}));
}

TEST_F(WebDavBackendTest, AnOversizedRecordIsRefusedAlone) {
  auto a = device();
  a->saveZones({kZone});
  a->saveRecords({tagRecord("tag.T1", "one")});
  const auto zone = server->files() / "dav" / "zones" / kZone;
  {
    std::ofstream big(zone / "records" / "tag.Big.json", std::ios::binary);
    big << std::string(CloudRecordCodec::kMaxStoredBytes + 1024, 'x');
  }
  { std::ofstream(zone / "log" / "000000000002.json") << R"({"names":["tag.Big"]})"; }
  auto writer = device();
  writer->saveRecords({tagRecord("tag.T2", "two")});
  // Not read at first, as an answer cut short on the way; damaged once it
  // stays so (here at once).
  auto reader = device();
  const auto changes = reader->fetchZoneChanges(kZone, std::nullopt);
  std::set<std::string> names;
  for (const auto& record : changes.modified) names.insert(record.id.recordName);
  EXPECT_EQ(names, (std::set<std::string>{"tag.T1", "tag.T2"}));
  EXPECT_TRUE(changes.deleted.empty());
  EXPECT_TRUE(changes.unreadable.empty());
  EXPECT_EQ(changes.unread, (std::vector<CloudRecordID>{{kZone, "tag.Big"}}));
  reader->setDamageTime(std::chrono::seconds(0));
  const auto again = reader->fetchRecordsAgain({{kZone, "tag.Big"}});
  EXPECT_TRUE(again.unread.empty());
  EXPECT_EQ(again.unreadable, (std::vector<CloudRecordID>{{kZone, "tag.Big"}}));
}

// Counts the requests under way; the first PUT waits (up to a few seconds)
// for a second request to start beside it.
class OverlapHttp final : public HttpClient {
 public:
  HttpResponse get(const std::string& address) override { return inner.get(address); }
  HttpResponse send(const HttpRequest& request) override {
    {
      std::unique_lock lock(mutex_);
      const int now = ++underWay_;
      most = std::max(most, now);
      changed_.notify_all();
      // The batch's first record is held until a second is under way (the
      // zone's own file goes before the batch, alone).
      if (request.method == "PUT" && request.address.find("/tag.T") != std::string::npos &&
          !heldOne_) {
        heldOne_ = true;
        changed_.wait_for(lock, std::chrono::seconds(60), [&] { return most >= 2; });
      }
    }
    HttpResponse response = inner.send(request);
    const std::lock_guard lock(mutex_);
    --underWay_;
    return response;
  }
  int most = 0;
  coffer::testing::TestHttp inner;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int underWay_ = 0;
  bool heldOne_ = false;
};

TEST_F(WebDavBackendTest, ABatchSendsAFewRecordsAtOnceAndReadsThemBackInLogOrder) {
  auto http = std::make_shared<OverlapHttp>();
  auto a = std::make_shared<WebDavBackend>(http, server->address(), testKey());
  a->saveZones({kZone});
  std::vector<CloudRecord> records;
  std::vector<std::string> names;
  for (int n = 0; n < 40; ++n) {
    names.push_back("tag.T" + std::to_string(n));
    records.push_back(tagRecord(names.back(), "v" + std::to_string(n)));
  }
  const auto results = a->saveRecords(records);
  for (const auto& result : results) ASSERT_TRUE(std::holds_alternative<CloudRecord>(result));
  EXPECT_GE(http->most, 2);
  EXPECT_LE(http->most, static_cast<int>(WebDavBackend::kRequestsAtOnce));

  const auto changes = device()->fetchZoneChanges(kZone, std::nullopt);
  std::vector<std::string> read;
  for (const auto& record : changes.modified) read.push_back(record.id.recordName);
  EXPECT_EQ(read, names);
  const auto fetched = device()->fetchRecords({{kZone, "tag.T7"}, {kZone, "tag.None"}});
  ASSERT_EQ(fetched.size(), 2u);
  ASSERT_TRUE(fetched[0]);
  EXPECT_EQ(fetched[0]->changeTag, std::get<CloudRecord>(results[7]).changeTag);
  EXPECT_FALSE(fetched[1]);
}

// After a transient failure only the records already under way go on; the
// rest are not sent, and what was saved is what the log names.
TEST_F(WebDavBackendTest, ATransientFailureStopsTheRestOfTheBatch) {
  auto a = device([](const HttpRequest& request) -> std::optional<long> {
    if (request.method == "PUT" && request.address.ends_with("/tag.T10.json")) return 503;
    return std::nullopt;
  });
  a->saveZones({kZone});
  std::vector<CloudRecord> records;
  for (int n = 0; n < 40; ++n) records.push_back(tagRecord("tag.T" + std::to_string(n), "v"));
  const auto results = a->saveRecords(records);
  ASSERT_TRUE(std::holds_alternative<CloudError>(results[10]));
  EXPECT_TRUE(std::get<CloudError>(results[10]).isTransient());
  std::set<std::string> saved;
  std::size_t savedAfter = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!std::holds_alternative<CloudRecord>(results[i])) continue;
    saved.insert(records[i].id.recordName);
    if (i > 10) ++savedAfter;
  }
  EXPECT_LT(savedAfter, WebDavBackend::kRequestsAtOnce);
  EXPECT_GE(saved.size(), 10u);
  std::set<std::string> logged;
  for (const auto& record : device()->fetchZoneChanges(kZone, std::nullopt).modified)
    logged.insert(record.id.recordName);
  EXPECT_EQ(logged, saved);
}

TEST(WebDavListing, TakesOnlyChildrenOfTheFolder) {
  const std::string answer =
      "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/zones/</D:href></D:response>"
      "<D:response><D:href>/dav/zones/0F0E%2D0C/</D:href></D:response>"
      "<D:response><D:href>http://h/dav/zones/B/</D:href></D:response>"
      "<D:response><D:href>/dav/zones/a/b/</D:href></D:response>"
      "<D:response><D:href>/elsewhere/C/</D:href></D:response></D:multistatus>";
  EXPECT_EQ(WebDavBackend::childNames(answer, "/dav/zones/"),
            (std::vector<std::string>{"0F0E-0C", "B"}));
}

// Written files carry a length above zero; a claimed name is listed without
// one (Apache's lock-null resources) or as empty.
TEST(WebDavListing, WrittenChildrenAreThoseWithALength) {
  const std::string answer =
      "<D:multistatus xmlns:D=\"DAV:\">"
      "<D:response><D:href>/dav/log/</D:href><D:propstat><D:prop><g0:getcontentlength/>"
      "</D:prop></D:propstat></D:response>"
      "<D:response xmlns:lp1=\"DAV:\"><D:href>/dav/log/1.json</D:href><D:propstat><D:prop>"
      "<lp1:getcontentlength>12</lp1:getcontentlength></D:prop></D:propstat></D:response>"
      "<D:response><D:href>/dav/log/2.json</D:href><D:propstat><D:prop><g0:getcontentlength/>"
      "</D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>"
      "<d:response><d:href>/dav/log/3.json</d:href><d:propstat><d:prop>"
      "<d:getcontentlength>0</d:getcontentlength></d:prop></d:propstat></d:response>"
      "<response><href>/dav/log/4.json</href><propstat><prop>"
      "<getcontentlength>7</getcontentlength></prop></propstat></response>"
      "<D:response><D:href>/dav/log/5.json</D:href><D:propstat><D:prop>"
      "<lp1:getcontentlength>x</lp1:getcontentlength></D:prop></D:propstat></D:response>"
      "</D:multistatus>";
  EXPECT_EQ(WebDavBackend::writtenChildNames(answer, "/dav/log/"),
            (std::vector<std::string>{"1.json", "4.json"}));
  EXPECT_TRUE(
      WebDavBackend::writtenChildNames("<D:response><D:href>/dav/log/1.json", "/dav/log/").empty());
}

}  // namespace
}  // namespace webdav_backend_test
