// The WebDAV backend against Apache httpd with mod_dav on loopback.
#include "platform/webdav_backend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/tests/dav_server.h"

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
  std::shared_ptr<WebDavBackend> device() {
    HttpClientOptions options;
    options.httpsOnly = false;
    options.maxBodyBytes = CloudRecordCodec::kMaxStoredBytes;
    options.timeout = std::chrono::milliseconds(5000);
    return std::make_shared<WebDavBackend>(std::make_shared<CurlHttpClient>(options),
                                           server->address(), testKey());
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
  EXPECT_EQ(a->deleteRecords({{kZone, "tag.T2"}}).size(), 1u);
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

// A device that claimed a log number and went away holds up nobody: writers
// take the next number, and readers wait while the claim stands, then fill
// the hole and read on.
TEST_F(WebDavBackendTest, AClaimedLogNumberThatIsNeverWrittenIsPassedOver) {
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
  EXPECT_TRUE(b->fetchZoneChanges(kZone, first.token).modified.empty());

  HttpRequest unlock;
  unlock.method = "UNLOCK";
  unlock.address = entry;
  unlock.headers = {{"Lock-Token", *token}};
  ASSERT_EQ(raw.send(unlock).status, 204);
  const auto later = b->fetchZoneChanges(kZone, first.token);
  ASSERT_EQ(later.modified.size(), 1u);
  EXPECT_EQ(later.modified[0].id.recordName, "tag.T2");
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

}  // namespace
}  // namespace webdav_backend_test
