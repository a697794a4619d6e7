// Attachment files sealed for the cloud and opened from it, over real
// encrypted ledgers and the in-memory cloud: what a box is, what a box
// that was cut short, forged or moved does (nothing is written), which
// files are queued, and the fetch of held files missing on disk.
#include "app/sync/sealed_sync_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/tests/support/memory_cloud.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/sync_devices.h"
#include "db/sync/sql_sync_store.h"
#include "services/spaces/space_book.h"

namespace sealed_sync_files_test {
namespace {

using namespace coffer;
using coffer::testing::LogRecorder;
using coffer::testing::ManualExecutor;
using coffer::testing::MemoryCloud;
using coffer::testing::MemoryCloudBackend;
using coffer::testing::SyncDevice;
namespace fs = std::filesystem;

// Pads the number to twelve digits, so 2 gives 00000000-0000-4000-8000-000000000002. The same
// number names the same row on both devices, which lets a test seal on one and open on the other.
std::string idOf(int n) {
  char id[40];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return id;
}

std::string jpeg(const std::string& body) { return "\xFF\xD8\xFF" + body; }

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts the fetch of missing files' requests; the request numbered
// `failing` (from 1) fails.
class CountingBackend final : public CloudBackend {
 public:
  explicit CountingBackend(std::shared_ptr<CloudBackend> inner) : inner_(std::move(inner)) {}
  std::optional<std::string> accountID() override { return inner_->accountID(); }
  void saveZones(const std::vector<std::string>& z) override { inner_->saveZones(z); }
  void deleteZones(const std::vector<std::string>& z) override { inner_->deleteZones(z); }
  DatabaseChanges fetchDatabaseChanges(const std::optional<std::string>& t) override {
    return inner_->fetchDatabaseChanges(t);
  }
  std::vector<RecordSaveResult> saveRecords(const std::vector<CloudRecord>& r) override {
    return inner_->saveRecords(r);
  }
  RecordDeletions deleteRecords(const std::vector<CloudRecordID>& ids) override {
    return inner_->deleteRecords(ids);
  }
  ZoneChanges fetchZoneChanges(const std::string& z, const std::optional<std::string>& t) override {
    return inner_->fetchZoneChanges(z, t);
  }
  std::vector<std::optional<CloudRecord>> fetchRecords(
      const std::vector<CloudRecordID>& ids) override {
    // Noted before the failure is decided, so a request that fails is listed too, and the list's
    // length is the number of the request at hand.
    requests.push_back(ids.size());
    if (static_cast<int>(requests.size()) == failing)
      throw CloudError(CloudErrorCode::networkFailure);
    return inner_->fetchRecords(ids);
  }

  std::vector<std::size_t> requests;
  // Zero fails nothing, since the count is at least one when compared. Clearing `requests` starts
  // the numbering again.
  int failing = 0;

 private:
  std::shared_ptr<CloudBackend> inner_;
};

class SealedSyncFilesTest : public ::testing::Test {
 protected:
  // Both devices get the same transaction by hand, because the attachment rows name it as theirs
  // and nothing carries it from a to b before a test adds rows on b.
  SealedSyncFilesTest() {
    a.useSealedFiles();
    b.useSealedFiles();
    a.exec("INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES ('" +
           idOf(1) +
           "', '2024-01-02', 'cleared', '2024-01-02 10:00:00.000', '2024-01-02 10:00:00.000')");
    b.exec("INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES ('" +
           idOf(1) +
           "', '2024-01-02', 'cleared', '2024-01-02 10:00:00.000', '2024-01-02 10:00:00.000')");
  }

  static fs::path attachments(SyncDevice& device) {
    return SpaceBook::spaceFolder(device.home.path(), LedgerSpace::defaultID()) / "Attachments";
  }
  // An attachment row, made `minute` minutes into the day, and its file
  // when `content` is given.
  static void addAttachment(SyncDevice& device, int n, const std::string& fileName,
                            const std::optional<std::string>& content, int minute = 0) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2024-01-02 %02d:%02d:00.000", 10 + minute / 60,
                  minute % 60);
    device.exec(
        "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
        "updatedAt) VALUES ('" +
        idOf(n) + "', '" + idOf(1) + "', '" + fileName + "', 'receipt', '" + stamp + "', '" +
        stamp + "')");
    if (!content) return;
    fs::create_directories(attachments(device));
    std::ofstream(attachments(device) / fileName, std::ios::binary) << *content;
  }
  static CloudRecordID recordID(int n) {
    return SealedSyncFiles::fileRecordID(LedgerSpace::defaultID(), idOf(n));
  }
  // The record as it comes back from a backend: the box as bytes.
  static CloudRecord fetched(CloudRecord record) {
    return CloudRecordCodec::withAssetFilesRead(record);
  }
  std::optional<CloudRecord> seal(SyncDevice& device, int n) {
    return device.sealed->sealFile(recordID(n), idOf(n), LedgerSpace::defaultID(), device.database);
  }
  // The record's own id and the attachment id are handed over separately, which lets a test
  // present a box under an id it was not sealed for.
  void open(SyncDevice& device, const CloudRecord& record, int n) {
    device.sealed->openFile(record, idOf(n), LedgerSpace::defaultID(), device.database);
  }
  std::string fileState(SyncDevice& device, int n) {
    return device.text("SELECT CAST(value AS TEXT) FROM syncState WHERE key = 'file." + idOf(n) +
                       "'");
  }

  // Declared before the devices, whose initializers take the executor and the cloud; members are
  // built in this order. Each device has its own backend, but both backends share the one cloud.
  ManualExecutor executor;
  std::shared_ptr<MemoryCloud> cloud = std::make_shared<MemoryCloud>();
  SyncDevice a{executor,
               std::make_shared<MemoryCloudBackend>(cloud, coffer::testing::testSyncKey())};
  SyncDevice b{executor,
               std::make_shared<MemoryCloudBackend>(cloud, coffer::testing::testSyncKey())};
};

TEST_F(SealedSyncFilesTest, AFileSealsIntoABoxThatOpensOnlyWithItsOwnKey) {
  const std::string content = jpeg(std::string(5000, 'p'));
  addAttachment(a, 2, "receipt.jpg", content);
  // Two seals of one unchanged file: key and box must both differ below, so neither may be reused
  // or derived from the content.
  const auto first = seal(a, 2);
  const auto second = seal(a, 2);
  ASSERT_TRUE(first && second);

  const fs::path staged = first->assetFiles.at("file");
  struct stat folder {};
  ASSERT_EQ(::stat(staged.parent_path().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(staged.parent_path().filename(), "TallyfernUploads");
  // A box is a 12-byte nonce, the ciphertext at the length of the content, and a 16-byte tag: 5003
  // bytes become 5031.
  EXPECT_EQ(fs::file_size(staged), content.size() + 28);
  EXPECT_EQ(std::get<std::string>(first->encryptedValues.at("name")), "receipt.jpg");
  const auto& key = std::get<std::vector<std::uint8_t>>(first->encryptedValues.at("key"));
  EXPECT_EQ(key.size(), 32u);
  EXPECT_NE(key, std::get<std::vector<std::uint8_t>>(second->encryptedValues.at("key")));
  EXPECT_NE(readAll(staged), readAll(second->assetFiles.at("file")));
  EXPECT_EQ(readAll(staged).find("ppppppppppppppppppppppppppppppp"), std::string::npos);

  // b has no row yet: the file is written under the record's name and waits.
  open(b, fetched(*second), 2);
  EXPECT_EQ(readAll(attachments(b) / "receipt.jpg"), content);
  EXPECT_EQ(fileState(b, 2), "waiting:receipt.jpg");

  // Sent: the staged boxes go, a file elsewhere of the same record never.
  a.sealed->removeStagedFile(*first);
  EXPECT_FALSE(fs::exists(staged));
  // A copy of the second record whose file path points at the real attachment. Removal has to go
  // by where the file lies, not by the record alone, or clearing up after a send would delete the
  // user's own file.
  CloudRecord elsewhere = *second;
  elsewhere.assetFiles["file"] = attachments(a) / "receipt.jpg";
  a.sealed->removeStagedFile(elsewhere);
  EXPECT_TRUE(fs::exists(attachments(a) / "receipt.jpg"));
}

TEST_F(SealedSyncFilesTest, AFetchedFileTakesTheLocalRowsName) {
  addAttachment(a, 3, "sent-name.jpg", jpeg("x"));
  // The row on b has a different name and no file, so the test can tell which of the two names
  // wins.
  addAttachment(b, 3, "local-name.jpg", std::nullopt);
  const auto record = seal(a, 3);
  ASSERT_TRUE(record);
  open(b, fetched(*record), 3);
  EXPECT_EQ(readAll(attachments(b) / "local-name.jpg"), jpeg("x"));
  EXPECT_FALSE(fs::exists(attachments(b) / "sent-name.jpg"));
  EXPECT_EQ(fileState(b, 3), "");
}

// Every damaged, cut, forged or moved box is refused and logged, and
// nothing at all is written into the attachments folder.
TEST_F(SealedSyncFilesTest, ABoxThatDoesNotOpenWritesNothing) {
  addAttachment(a, 4, "r.jpg", jpeg(std::string(64, 'q')));
  const auto sealed = seal(a, 4);
  ASSERT_TRUE(sealed);
  const CloudRecord good = fetched(*sealed);
  // The content is 67 bytes with its three leading JPEG bytes, so the box has 95: nonce at 0 to
  // 11, ciphertext at 12 to 78, tag at 79 to 94. The cases below pick their offsets from this.
  const auto box = good.assets.at("file");
  using Change = std::function<void(CloudRecord&)>;
  // Cutting to 27 leaves one byte less than nonce and tag need, while the box without its tag
  // still has 79 and passes that minimum. Byte 20 lies in the ciphertext. The box moved to record
  // 5 is intact and has the right key, so only its tie to the record id can refuse it. 12'582'941
  // is one byte over the largest box.
  const std::vector<std::pair<const char*, Change>> cases = {
      {"empty", [](CloudRecord& r) { r.assets["file"].clear(); }},
      {"shorter than its frame", [](CloudRecord& r) { r.assets["file"].resize(27); }},
      {"no tag", [&](CloudRecord& r) { r.assets["file"].resize(box.size() - 16); }},
      {"one byte short", [&](CloudRecord& r) { r.assets["file"].pop_back(); }},
      {"one byte more", [](CloudRecord& r) { r.assets["file"].push_back(0); }},
      {"nonce changed", [](CloudRecord& r) { r.assets["file"][0] ^= 1; }},
      {"ciphertext changed", [](CloudRecord& r) { r.assets["file"][20] ^= 0x80; }},
      {"tag changed", [](CloudRecord& r) { r.assets["file"].back() ^= 1; }},
      {"another key",
       [](CloudRecord& r) {
         std::get<std::vector<std::uint8_t>>(r.encryptedValues["key"])[5] ^= 1;
       }},
      {"key cut short",
       [](CloudRecord& r) {
         std::get<std::vector<std::uint8_t>>(r.encryptedValues["key"]).pop_back();
       }},
      {"moved to another record", [](CloudRecord& r) { r.id = recordID(5); }},
      {"too long", [](CloudRecord& r) { r.assets["file"].resize(12'582'941); }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    // A fresh recorder for each case, so the single line expected below belongs to this case.
    LogRecorder log;
    CloudRecord record = good;
    change(record);
    open(b, record, 4);
    // The folder may be absent or empty. The cases share it, so a file written by one would fail
    // the later ones as well.
    EXPECT_FALSE(fs::exists(attachments(b)) && !fs::is_empty(attachments(b)));
    const auto lines = log.messages("sync");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("file not opened: " + idOf(4) + " ", 0), 0u) << lines[0];
    EXPECT_EQ(fileState(b, 4), "NULL");
  }
  LogRecorder log;
  CloudRecord incomplete = good;
  // A record without its key gets a message of its own, compared whole, apart from that of a box
  // which has a key and does not open.
  incomplete.encryptedValues.erase("key");
  open(b, incomplete, 4);
  EXPECT_EQ(log.messages("sync"), std::vector<std::string>{"file record incomplete: " + idOf(4)});
}

// The largest file the store takes makes the largest box a fetch accepts.
TEST_F(SealedSyncFilesTest, TheLargestBoxStillOpens) {
  // 12'582'912 bytes is 12 MiB, three of them the JPEG start. Nonce and tag add 28, giving the
  // 12'582'940 expected below, one less than the size refused as too long above.
  const std::string content = jpeg(std::string(12'582'912 - 3, 'z'));
  addAttachment(a, 6, "big.jpg", content);
  const auto record = seal(a, 6);
  ASSERT_TRUE(record);
  const CloudRecord box = fetched(*record);
  ASSERT_EQ(box.assets.at("file").size(), 12'582'940u);
  open(b, box, 6);
  EXPECT_EQ(fs::file_size(attachments(b) / "big.jpg"), content.size());
}

// Rows whose files are gone from disk are set aside: the file behind more
// than a window's worth of them is queued in the same pass, once.
TEST_F(SealedSyncFilesTest, MissingFilesDoNotHoldTheUploadWindow) {
  // Twenty-five rows made at minutes 10 to 34, before the file at minute 40, so a pass that takes
  // the oldest first meets the missing ones before the one that can be sent.
  for (int n = 10; n < 35; ++n)
    addAttachment(a, n, "gone-" + std::to_string(n) + ".jpg", std::nullopt, n);
  addAttachment(a, 40, "here.jpg", jpeg("h"), 40);
  a.start();
  const std::string zone = LedgerSpace::defaultID().uuidString();
  EXPECT_NE(cloud->stored(zone, "attachmentFile." + idOf(40)), nullptr);
  for (int n = 10; n < 35; ++n)
    EXPECT_EQ(cloud->stored(zone, "attachmentFile." + idOf(n)), nullptr);
  auto& state = a.sync->engine()->state();
  // Counted after the first pass; two more passes must add nothing, neither the file already sent
  // nor the rows set aside.
  const auto before = state.pendingRecordZoneChangeCount();
  a.sync->queueOutbox(LedgerSpace::defaultID());
  a.sync->queueOutbox(LedgerSpace::defaultID());
  EXPECT_EQ(state.pendingRecordZoneChangeCount(), before);
}

TEST_F(SealedSyncFilesTest, HeldFilesMissingOnDiskAreFetchedFiftyAtATime) {
  auto counting = std::make_shared<CountingBackend>(
      std::make_shared<MemoryCloudBackend>(cloud, coffer::testing::testSyncKey()));
  // The device is never started in this test, so the zone is set up by hand before records are
  // saved into it.
  cloud->zones[LedgerSpace::defaultID().uuidString()].generation = "g";
  const SqlSyncStore store(a.database);
  // Files 100 to 219, 120 in all, made a minute apart. Each is saved to the cloud, marked held and
  // then removed from disk, which is the state the fetch looks for.
  for (int n = 100; n < 220; ++n) {
    const std::string name = "f" + std::to_string(n) + ".jpg";
    addAttachment(a, n, name, jpeg(std::to_string(n)), n - 100);
    const auto record = seal(a, n);
    ASSERT_TRUE(record);
    ASSERT_TRUE(std::holds_alternative<CloudRecord>(counting->saveRecords({*record}).at(0)));
    store.markFileHeld(idOf(n));
    fs::remove(attachments(a) / name);
  }
  const SyncFiles::DatabaseOf databaseOf = [&](const Uuid&) {
    return std::optional<AppDatabase>(a.database);
  };
  const std::vector<LedgerSpace> spaces{{LedgerSpace::defaultID(), std::nullopt}};
  // The second request covers files 150 to 199. Its failure is logged once and does not keep the
  // third from going out, so 100 and 219 arrive while 150 stays missing.
  counting->failing = 2;
  {
    LogRecorder log;
    a.sealed->fetchMissingFiles(spaces, *counting, databaseOf);
    EXPECT_EQ(log.messages("sync"),
              std::vector<std::string>{"missing files not fetched: CloudError"});
  }
  EXPECT_EQ(counting->requests, (std::vector<std::size_t>{50, 50, 20}));
  EXPECT_EQ(readAll(attachments(a) / "f100.jpg"), jpeg("100"));
  EXPECT_FALSE(fs::exists(attachments(a) / "f150.jpg"));
  EXPECT_EQ(readAll(attachments(a) / "f219.jpg"), jpeg("219"));

  // The next pass asks for the 50 that failed and no others, as the 70 now on disk are no longer
  // missing; the pass after that has nothing to ask for and makes no request.
  counting->requests.clear();
  counting->failing = 0;
  a.sealed->fetchMissingFiles(spaces, *counting, databaseOf);
  EXPECT_EQ(counting->requests, std::vector<std::size_t>{50});
  counting->requests.clear();
  a.sealed->fetchMissingFiles(spaces, *counting, databaseOf);
  EXPECT_TRUE(counting->requests.empty());
}

}  // namespace
}  // namespace sealed_sync_files_test
