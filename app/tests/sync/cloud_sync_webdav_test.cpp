// Two devices kept in step through a WebDAV server on loopback: Apache httpd
// with mod_dav, and lighttpd with mod_webdav.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/sync/cloud_sync.h"
#include "app/tests/support/sync_devices.h"
#include "core/support/base64.h"
#include "platform/aes_gcm_box.h"
#include "platform/tests/dav_server.h"
#include "platform/tests/test_http.h"
#include "platform/webdav_backend.h"
#include "services/spaces/space_book.h"

namespace cloud_sync_webdav_test {
namespace {

using namespace coffer;
using coffer::testing::DavServer;
using coffer::testing::DavServerKind;
using coffer::testing::ManualExecutor;
using coffer::testing::SyncDevice;

using WatchedHttp = coffer::testing::TestHttp;

// All tags get the same January stamps, so the February and March updates in the tests count as
// later edits. The name is pasted in unescaped and must hold no single quote.
std::string insertTag(int n, const std::string& name) {
  char id[40];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return std::string("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('") + id + "', '" +
         name + "', '2024-01-01 10:00:00.000', '2024-01-01 10:00:00.000')";
}

// Each test runs once for every server kind. The devices need the server's address, so they are
// made in SetUp once the server object exists, and each has its own HTTP client so that one
// device's requests can be counted or intercepted apart from the other's.
class CloudSyncWebDavTest : public ::testing::TestWithParam<DavServerKind> {
 protected:
  void SetUp() override {
    // A skip returns from SetUp here and GoogleTest then leaves out the test body, so the null
    // server and devices are never used.
    if (!DavServer::available(GetParam())) GTEST_SKIP() << "the WebDAV server is not installed";
    server = std::make_unique<DavServer>(GetParam());
    a = std::make_unique<SyncDevice>(executor, backend(httpA));
    b = std::make_unique<SyncDevice>(executor, backend(httpB));
  }
  std::shared_ptr<WebDavBackend> backend(const std::shared_ptr<WatchedHttp>& http) {
    return std::make_shared<WebDavBackend>(http, server->address(), coffer::testing::testSyncKey());
  }
  static bool upToDate(const SyncDevice& device) {
    return !device.reports.empty() && device.reports.back().get<CloudSyncReport::UpToDate>();
  }
  // Edits made with plain SQL reach the engine through queueOutbox, so it has to come before
  // syncNow.
  void pass(SyncDevice& device) {
    device.sync->queueOutbox(LedgerSpace::defaultID());
    device.sync->syncNow();
  }

  // Members are destroyed from the last to the first, so the devices go before the clients, the
  // server and the executor they work with.
  ManualExecutor executor;
  std::unique_ptr<DavServer> server;
  std::shared_ptr<WatchedHttp> httpA = std::make_shared<WatchedHttp>();
  std::shared_ptr<WatchedHttp> httpB = std::make_shared<WatchedHttp>();
  std::unique_ptr<SyncDevice> a, b;
};

TEST_P(CloudSyncWebDavTest, FirstUploadEditsOnBothSidesAndADeletion) {
  a->exec(insertTag(1, "groceries"));
  a->exec(insertTag(2, "rent"));
  a->start();
  ASSERT_TRUE(upToDate(*a));
  b->start();
  ASSERT_TRUE(upToDate(*b));
  EXPECT_EQ(b->tagNames(), (std::vector<std::string>{"groceries", "rent"}));

  a->exec(
      "UPDATE tag SET name = 'food', updatedAt = '2024-02-01 10:00:00.000' WHERE name = "
      "'groceries'");
  b->exec(
      "UPDATE tag SET name = 'housing', updatedAt = '2024-02-01 10:00:00.000' WHERE name = "
      "'rent'");
  b->exec(insertTag(3, "travel"));
  // a sends "food"; b fetches it and sends "housing" and "travel"; a needs the second pass to
  // fetch those.
  pass(*a);
  pass(*b);
  pass(*a);
  EXPECT_EQ(a->tagNames(), (std::vector<std::string>{"food", "housing", "travel"}));
  EXPECT_EQ(b->tagNames(), a->tagNames());

  // a deletes a tag that b made, so a deletion has to work for a record that came from the other
  // device.
  a->exec("DELETE FROM tag WHERE name = 'travel'");
  pass(*a);
  pass(*b);
  EXPECT_EQ(b->tagNames(), (std::vector<std::string>{"food", "housing"}));
  EXPECT_TRUE(upToDate(*a));
  EXPECT_TRUE(upToDate(*b));
}

// b edits a tag from a copy that a has changed since: its save carries a
// stale entity tag, the server answers 412, and the later edit wins on both.
TEST_P(CloudSyncWebDavTest, AStaleEntityTagIsAnswered412AndTheConflictSettles) {
  a->exec(insertTag(1, "first"));
  a->start();
  b->start();
  a->exec("UPDATE tag SET name = 'by a', updatedAt = '2024-03-01 10:00:00.000'");
  b->exec("UPDATE tag SET name = 'by b', updatedAt = '2024-03-02 10:00:00.000'");
  pass(*a);
  pass(*b);
  // Counted on b's client alone, so the refused save is known to be b's. Without this check the
  // test could pass although no conflict ever took place.
  EXPECT_GE(httpB->count("PUT", 412), 1);
  // b's newer edit goes out again in this pass, now against the server's current copy; a then
  // fetches it.
  pass(*b);
  pass(*a);
  EXPECT_EQ(a->tagNames(), std::vector<std::string>{"by b"});
  EXPECT_EQ(b->tagNames(), std::vector<std::string>{"by b"});
  EXPECT_EQ(b->count("SELECT count(*) FROM syncOutbox"), 0);
}

TEST_P(CloudSyncWebDavTest, AnAttachmentFileArrives) {
  {
    // The block closes the stream, so the file is complete on disk before the first pass reads it.
    std::ofstream out(a->files.folder() / "scan.pdf", std::ios::binary);
    out << "%PDF-1.4 pretend";
  }
  a->exec(
      "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES "
      "('00000000-0000-4000-8000-000000000500', '2024-01-02', 'cleared', '2024-01-02 "
      "10:00:00.000', '2024-01-02 10:00:00.000')");
  a->exec(
      "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
      "updatedAt) VALUES ('00000000-0000-4000-8000-000000000501', "
      "'00000000-0000-4000-8000-000000000500', 'scan.pdf', 'document', '2024-01-02 "
      "10:00:00.000', '2024-01-02 10:00:00.000')");
  a->start();
  ASSERT_TRUE(upToDate(*a));
  b->start();
  std::ifstream in(b->files.folder() / "scan.pdf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "%PDF-1.4 pretend");
}

// The server stops after the fourth record of the first batch: that pass
// fails as offline, nothing is lost, and once the server is back the rest
// goes out and reaches the other device.
TEST_P(CloudSyncWebDavTest, AServerThatGoesAwayMidBatchAndComesBack) {
  for (int n = 1; n <= 12; ++n) a->exec(insertTag(n, "tag " + std::to_string(n)));
  int puts = 0;
  httpA->beforeSend = [&](const HttpRequest& request) -> std::optional<HttpResponse> {
    // The counter stands last in the condition, so it moves just for PUTs to a record's address;
    // other requests do not bring the stop nearer. The server goes down when the count reaches 4,
    // with most of the 12 tags still to send.
    if (request.method == "PUT" && request.address.find("/records/") != std::string::npos &&
        ++puts == 4)
      server->stop();
    // An empty result supplies no answer in the server's place, so the request meets the real
    // server, or its absence.
    return std::nullopt;
  };
  a->start();
  ASSERT_FALSE(a->reports.empty());
  EXPECT_EQ(a->reports.back(),
            CloudSyncReport(CloudSyncReport::Failed{CloudSyncReport::Reason::offline}));
  EXPECT_GT(a->count("SELECT count(*) FROM syncOutbox"), 0);
  // The hook holds references to this test's locals, so it is taken off before the client is used
  // for the passes that recover.
  httpA->beforeSend = nullptr;
  server->start();
  a->sync->syncNow();
  a->sync->syncNow();
  EXPECT_TRUE(upToDate(*a));
  EXPECT_EQ(a->count("SELECT count(*) FROM syncOutbox"), 0);
  b->start();
  // All 12 tags on a fresh device show that the records sent before the stop survived it and that
  // the rest followed.
  EXPECT_EQ(b->tagNames().size(), 12u);
}

// An attachment file crosses the server sealed twice: the box under its own
// key, and that key only as an encrypted value sealed under the sync key,
// so the server's copy opens for no one without the sync key.
TEST_P(CloudSyncWebDavTest, AnAttachmentFilesKeyReachesTheServerSealedUnderTheSyncKey) {
  // Both devices switch to sealed files before they start, so the first upload and the first fetch
  // already use them.
  a->useSealedFiles();
  b->useSealedFiles();
  const std::string content = "\xFF\xD8\xFF picture of a receipt, nothing else";
  // The files are looked for in the default space's folder under the device's data home, not in
  // the folder the earlier attachment test uses.
  const auto folderOf = [](SyncDevice& device) {
    return SpaceBook::spaceFolder(device.home.path(), LedgerSpace::defaultID()) / "Attachments";
  };
  // An ofstream creates no folders, so without this the receipt would silently not be written.
  std::filesystem::create_directories(folderOf(*a));
  std::ofstream(folderOf(*a) / "receipt.jpg", std::ios::binary) << content;
  const std::string tx = "00000000-0000-4000-8000-000000000500";
  const std::string id = "00000000-0000-4000-8000-000000000501";
  a->exec("INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES ('" + tx +
          "', '2024-01-02', 'cleared', '2024-01-02 10:00:00.000', '2024-01-02 10:00:00.000')");
  a->exec(
      "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
      "updatedAt) VALUES ('" +
      id + "', '" + tx +
      "', 'receipt.jpg', 'receipt', '2024-01-02 10:00:00.000', '2024-01-02 10:00:00.000')");
  a->start();
  ASSERT_TRUE(upToDate(*a));
  // Sent: the staged box is gone.
  EXPECT_TRUE(std::filesystem::is_empty(a->sealed->uploadsFolder()));
  b->start();
  std::ifstream in(folderOf(*b) / "receipt.jpg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);

  std::optional<std::string> stored;
  // Finds the stored record by its file name, whatever folders the server keeps it in. The match
  // is case-sensitive, so the record of the transactionAttachment row is not taken for it.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(server->files()))
    if (entry.path().filename().string().find("attachmentFile") != std::string::npos) {
      std::ifstream file(entry.path(), std::ios::binary);
      stored = std::string(std::istreambuf_iterator<char>(file), {});
    }
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->find("picture of a receipt"), std::string::npos);
  EXPECT_EQ(stored->find("receipt.jpg"), std::string::npos);
  const CloudRecordID recordID{LedgerSpace::defaultID().uuidString(), "attachmentFile." + id};
  // testSyncKey(8) gives a different key. Decoding with it must throw, not return a record with
  // unreadable values.
  EXPECT_THROW(CloudRecordCodec::decode(*stored, recordID, *coffer::testing::testSyncKey(8)),
               CloudRecordCodec::Failure);
  const CloudRecord record =
      CloudRecordCodec::decode(*stored, recordID, *coffer::testing::testSyncKey());
  const auto& key = std::get<std::vector<std::uint8_t>>(record.encryptedValues.at("key"));
  // 32 bytes is the key length of AES-256. The length also matters for the searches below: an
  // empty key would be found at position 0 of any text.
  ASSERT_EQ(key.size(), 32u);
  // The key in the clear, raw or as Base64, appears nowhere in the stored form.
  EXPECT_EQ(stored->find(std::string(key.begin(), key.end())), std::string::npos);
  // Bytes kept in a text format are commonly written as Base64, so a search for the raw key alone
  // could miss it.
  EXPECT_EQ(stored->find(base64::encode(key)), std::string::npos);
  // Opens the box with the key taken from the record, together with the record's name. Getting the
  // picture back shows that the key checked above is the one that really seals the file.
  const auto opened = aes_gcm::open(key, record.assets.at("file"), recordID.recordName);
  ASSERT_TRUE(opened);
  EXPECT_EQ(std::string(opened->begin(), opened->end()), content);
}

INSTANTIATE_TEST_SUITE_P(Servers, CloudSyncWebDavTest,
                         ::testing::Values(DavServerKind::apache, DavServerKind::lighttpd),
                         [](const auto& info) {
                           // The server's name becomes the end of the test's name, so it must be
                           // unique and made of characters GoogleTest accepts there: letters,
                           // digits and underscores.
                           return coffer::testing::davServerName(info.param);
                         });

}  // namespace
}  // namespace cloud_sync_webdav_test
