/*
 * Exercises AttachmentStore on a real temporary folder: recognising file types, naming, storing,
 * restoring, reading, deleting and sweeping. Data is accepted by its size and first bytes, and
 * lands under a name that the store generates or, for a restore, one that it checks. Later calls
 * find the file through the name in a TransactionAttachment, so that name is checked again on each
 * use. The sweep tests add AttachmentHolds, through which files in use are kept from a sweep that
 * is under way.
 */
#include "services/receipts/attachment_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace attachment_store_test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string jpegStart = "\xFF\xD8\xFF"s;
const std::string pngStart = "\x89PNG\r\n\x1A\n"s;

// Builds the start of an ISO media file: a four-byte box length, "ftyp", then the brand. The s
// suffix is needed because a plain literal would end at its first zero byte.
std::string heic(std::string_view brand) { return "\0\0\0\x18"s + "ftyp" + std::string(brand); }

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened reads as
// empty.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the file can be read straight away.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the action and returns the details of the expected AttachmentError case, so that callers
// can check its fields. No error, or another case, records a failure and returns an empty Case,
// which must therefore be default constructible. Exceptions of other types pass through and fail
// the test.
template <typename Case>
Case caseOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const AttachmentError& error) {
    if (const auto* found = error.get<Case>()) return *found;
    ADD_FAILURE() << "another attachment error: " << error.what();
    return {};
  }
  ADD_FAILURE() << "nothing thrown";
  return {};
}

// Gives each test its own temporary folder. Neither the attachment folder nor its parent exists at
// first, so tests can check when the store creates them. The members depend on one another in the
// order declared.
class AttachmentStoreTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  fs::path folder = fs::path(temp.file("space")) / "Attachments";
  AttachmentStore store{folder};

  // Lists hidden names too, which is how leftover temporary files show up. Sorted because
  // directory_iterator promises no order; it throws if the folder does not exist.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(AttachmentFileType, ReadFromTheFirstBytesOnly) {
  // Near misses surround each signature: one byte too few, a leading space, the wrong case, an
  // unknown brand, a brand of three letters and one that is not text. The literal with the odd
  // brand is split after \x18 because the f of ftyp would otherwise be read as another hex digit.
  const struct {
    std::string bytes;
    std::optional<AttachmentFileType> type;
  } cases[] = {
      {jpegStart, AttachmentFileType::jpeg},
      {"\xFF\xD8"s, std::nullopt},
      {pngStart, AttachmentFileType::png},
      {pngStart.substr(0, 7), std::nullopt},
      {"%PDF-1.7", AttachmentFileType::pdf},
      {" %PDF-1.7", std::nullopt},
      {"%pdf", std::nullopt},
      {heic("heic"), AttachmentFileType::heic},
      {heic("mif1"), AttachmentFileType::heic},
      {heic("msf1"), AttachmentFileType::heic},
      {heic("avif"), std::nullopt},
      {heic("hei"), std::nullopt},
      {"\0\0\0\x18"
       "ftyp\xFF\xFE\xFD\xFC"s,
       std::nullopt},
      {"GIF89a\x01\x00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AttachmentStore::fileType(c.bytes), c.type) << c.bytes;
}

TEST(AttachmentFileName, GeneratedNamesOnly) {
  // The form is strict: lowercase hex, dashes in their places, one known lowercase extension and
  // nothing before or after. The name with the misplaced dash has the right length, so a check of
  // length and characters alone would let it through.
  const struct {
    std::string name;
    bool generated;
  } cases[] = {
      {"0f8fad5b-d9cb-469f-a165-70867728950e.jpg", true},
      {"0f8fad5b-d9cb-469f-a165-70867728950e.heic", true},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E.jpg", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950e.JPG", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950e.gif", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950e.", false},
      {"0f8fad5bd-9cb-469f-a165-70867728950e.pdf", false},
      {".0f8fad5b-d9cb-469f-a165-70867728950e.pdf", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950e.pdf.tmp", false},
      {"notes.pdf", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AttachmentStore::isGeneratedFileName(c.name), c.generated) << c.name;
  const Uuid id = Uuid::random();
  // Ties the check to the generator: if one changes its form without the other, a sweep would no
  // longer recognise the store's own files.
  EXPECT_TRUE(AttachmentStore::isGeneratedFileName(
      TransactionAttachment::newFileName(id, AttachmentFileType::png)));
}

TEST_F(AttachmentStoreTest, StoresUpToTheLimitUnderAFreshName) {
  std::string bytes = jpegStart;
  // Exactly the limit, which is still accepted. Only the first bytes have to look like a JPEG.
  bytes.resize(AttachmentStore::maximumBytes, 'x');
  const Uuid transaction = Uuid::random();
  const TransactionAttachment stored = store.store(bytes, transaction, AttachmentKind::document);

  EXPECT_EQ(stored.transactionID, transaction);
  EXPECT_EQ(stored.kind, AttachmentKind::document);
  EXPECT_FALSE(stored.document);
  EXPECT_TRUE(AttachmentStore::isGeneratedFileName(stored.fileName)) << stored.fileName;
  EXPECT_TRUE(stored.fileName.ends_with(".jpg"));
  // The first 36 characters of the name are a UUID of its own, so the file name does not give away
  // the attachment's id.
  EXPECT_NE(Uuid::parse(stored.fileName.substr(0, 36)), stored.id);
  EXPECT_EQ(store.data(stored), bytes);
  EXPECT_TRUE(store.fileExists(stored));
  // The temporary file is gone and the file is the owner's alone.
  EXPECT_EQ(entries(), std::vector<std::string>{stored.fileName});
  // The mask leaves out special bits such as set-user-ID and compares just the read, write and
  // execute bits.
  EXPECT_EQ(fs::status(folder / stored.fileName).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // Same transaction, yet a new name and a new id, so one transaction can have several files.
  const TransactionAttachment other = store.store(pngStart, transaction, AttachmentKind::receipt);
  EXPECT_NE(other.fileName, stored.fileName);
  EXPECT_NE(other.id, stored.id);
}

TEST_F(AttachmentStoreTest, RefusesTooLargeAndUnknownDataWithoutWriting) {
  std::string bytes = jpegStart;
  // One byte above the limit, which is 12 x 1024 x 1024 = 12,582,912.
  bytes.resize(AttachmentStore::maximumBytes + 1, 'x');
  const auto tooLarge = caseOf<AttachmentError::TooLarge>(
      [&] { store.store(bytes, Uuid::random(), AttachmentKind::receipt); });
  EXPECT_EQ(tooLarge.bytes, 12'582'913);
  EXPECT_EQ(tooLarge.limit, 12'582'912);
  caseOf<AttachmentError::UnsupportedFileType>(
      [&] { store.store("GIF89a", Uuid::random(), AttachmentKind::receipt); });
  caseOf<AttachmentError::TooLarge>([&] { store.restore(bytes, "a.jpg"); });
  // Size and type are checked before the folder is created, so refused data leaves no trace on
  // disk.
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(AttachmentStoreTest, RestoresUnderTheReceivedNameWhenItFitsTheData) {
  store.restore(jpegStart + "one", "0f8fad5b-d9cb-469f-a165-70867728950e.jpg");
  // Restoring the same name again replaces the content and does not fail, so a restore can be
  // repeated.
  store.restore(jpegStart + "two", "0f8fad5b-d9cb-469f-a165-70867728950e.jpg");
  // restore takes just bytes and a name. The attachment is put together by hand with random ids,
  // which shows that reading goes by the file name.
  const TransactionAttachment restored{Uuid::random(), Uuid::random(),
                                       "0f8fad5b-d9cb-469f-a165-70867728950e.jpg",
                                       AttachmentKind::receipt, std::nullopt};
  EXPECT_EQ(store.data(restored), jpegStart + "two");

  // The extension must be the lowercase one for the type found in the data. PNG data named jpg, a
  // capital JPG, a name without a dot and an empty name all fail as an unsupported type, not as an
  // invalid name.
  caseOf<AttachmentError::UnsupportedFileType>([&] { store.restore(pngStart, "x.jpg"); });
  caseOf<AttachmentError::UnsupportedFileType>([&] { store.restore(jpegStart, "x.JPG"); });
  caseOf<AttachmentError::UnsupportedFileType>([&] { store.restore("%PDF", "xpdf"); });
  caseOf<AttachmentError::UnsupportedFileType>([&] { store.restore("%PDF", ""); });
  // These names have the right extension, so it is the name itself that is refused: path
  // separators, parent steps, absolute paths and a leading dot. The error hands the name back
  // unchanged.
  for (const std::string name : {"../other.jpg", "a/b.jpg", ".x.jpg", "/etc/x.jpg"}) {
    EXPECT_EQ(
        caseOf<AttachmentError::InvalidFileName>([&] { store.restore(jpegStart, name); }).name,
        name);
  }
  // None of the refused restores left a file or a temporary behind.
  EXPECT_EQ(entries(), std::vector<std::string>{restored.fileName});
  EXPECT_FALSE(fs::exists(temp.file("space/other.jpg")));
}

TEST_F(AttachmentStoreTest, NamesNeverLeadOutOfTheFolder) {
  // The extension plays no part here, and a backslash is refused as well as a slash. fileURL and
  // deleteFile throw, while fileExists answers false so that it can be asked about any record.
  for (const std::string name : {"../other.jpg", "..", "sub/../../x.pdf", "a\\..\\b.jpg"}) {
    const TransactionAttachment attachment{Uuid::random(), Uuid::random(), name,
                                           AttachmentKind::receipt, std::nullopt};
    EXPECT_EQ(caseOf<AttachmentError::InvalidFileName>([&] { store.fileURL(attachment); }).name,
              name);
    EXPECT_FALSE(store.fileExists(attachment));
    caseOf<AttachmentError::InvalidFileName>([&] { store.deleteFile(attachment); });
  }
  const TransactionAttachment plain{Uuid::random(), Uuid::random(), "scan_1.pdf",
                                    AttachmentKind::receipt, std::nullopt};
  // A plain name is enough to get a path. It need not be of the generated form, and the file need
  // not exist.
  EXPECT_EQ(store.fileURL(plain), folder / "scan_1.pdf");
}

TEST_F(AttachmentStoreTest, MissingFileIsReportedReadOnlyAndNotFollowedThroughLinks) {
  const TransactionAttachment stored =
      store.store("%PDF-1.4", Uuid::random(), AttachmentKind::document);
  store.deleteFile(stored);
  // The error carries the attachment's id, so the caller can tell which record has lost its file.
  EXPECT_EQ(caseOf<AttachmentError::FileMissing>([&] { store.data(stored); }).id, stored.id);
  EXPECT_FALSE(store.fileExists(stored));
  // Deleting what is already gone counts as done, so a deletion can be repeated.
  EXPECT_NO_THROW(store.deleteFile(stored));

  // A link planted under the attachment's name is not read through.
  writeFile(temp.file("secret.pdf"), "%PDF private");
  fs::create_symlink(temp.file("secret.pdf"), folder / stored.fileName);
  // Not reported as FileMissing: something does exist under the name, but opening it is refused.
  // fileExists still answers false.
  EXPECT_THROW(store.data(stored), fs::filesystem_error);
  EXPECT_FALSE(store.fileExists(stored));
  // Deleting under the link's name must leave the link's target and its content alone.
  store.deleteFile(stored);
  EXPECT_EQ(readFile(temp.file("secret.pdf")), "%PDF private");
}

TEST_F(AttachmentStoreTest, FailedWriteIsThrownAndGivesNoAttachment) {
  fs::create_directories(folder.parent_path());
  // A regular file takes the place of the folder, so the store cannot create its directory. The
  // parent has to exist first for this write to succeed.
  writeFile(folder, "not a folder");
  EXPECT_THROW(store.store(jpegStart, Uuid::random(), AttachmentKind::receipt),
               fs::filesystem_error);
  EXPECT_EQ(readFile(folder), "not a folder");
}

TEST_F(AttachmentStoreTest, SweepRemovesOnlyUnusedGeneratedFiles) {
  // The folder does not exist yet, which counts as nothing to remove and not as an error.
  EXPECT_EQ(store.sweep({}), 0);

  const TransactionAttachment kept =
      store.store(jpegStart, Uuid::random(), AttachmentKind::receipt);
  const TransactionAttachment dropped =
      store.store(pngStart, Uuid::random(), AttachmentKind::receipt);
  // The argument lists the names still in use, so with both listed nothing is removed.
  EXPECT_EQ(store.sweep({kept.fileName, dropped.fileName}), 0);

  // Entries the store did not make, or not as files: a temporary being
  // written, a name of another form, a folder and a link.
  writeFile(folder / ".incoming-0f8fad5b", "partial");
  writeFile(folder / "notes.txt", "mine");
  writeFile(folder / "0F8FAD5B-D9CB-469F-A165-70867728950E.jpg", jpegStart);
  // The names of this folder and of the link below do have the generated form, so they are spared
  // for not being regular files and not because of their names.
  fs::create_directory(folder / "0f8fad5b-d9cb-469f-a165-70867728950e.pdf");
  writeFile(temp.file("outside.png"), pngStart);
  fs::create_symlink(temp.file("outside.png"), folder / "1f8fad5b-d9cb-469f-a165-70867728950e.png");

  // Only the dropped PNG is both of the generated form and unlisted, so the count is 1.
  EXPECT_EQ(store.sweep({kept.fileName}), 1);
  EXPECT_FALSE(store.fileExists(dropped));
  EXPECT_TRUE(store.fileExists(kept));
  std::vector<std::string> left = {".incoming-0f8fad5b",
                                   "0F8FAD5B-D9CB-469F-A165-70867728950E.jpg",
                                   "0f8fad5b-d9cb-469f-a165-70867728950e.pdf",
                                   "1f8fad5b-d9cb-469f-a165-70867728950e.png",
                                   kept.fileName,
                                   "notes.txt"};
  // The kept file has a random name, so its place in the list is not known beforehand.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(entries(), left);
  EXPECT_EQ(readFile(temp.file("outside.png")), pngStart);
}

// A file held, or held and let go since the sweep began, is spared and
// counted as spared; a sweep begun once nothing holds it removes it.
TEST_F(AttachmentStoreTest, ASweepSparesTheFilesHeldSinceItBegan) {
  // last_write_time uses this clock, so the cut-off must come from it too and not from
  // system_clock.
  const auto clock = fs::file_time_type::clock::now;
  std::vector<TransactionAttachment> files;
  for (int n = 0; n < 3; ++n) {
    files.push_back(store.store(jpegStart, Uuid::random(), AttachmentKind::receipt));
    // Dated back an hour, well past the one-minute cut-off used below, so that age spares none of
    // the files and only the holds decide.
    fs::last_write_time(folder / files.back().fileName, clock() - std::chrono::hours(1));
  }
  // These refer to elements of the vector, so nothing may be added to it from here on.
  const TransactionAttachment& held = files[0];
  const TransactionAttachment& heldAWhile = files[1];
  const TransactionAttachment& loose = files[2];
  AttachmentHolds holds;
  {
    // This hold is taken before the sweep begins and lasts beyond it. The brief one below is taken
    // and released after the sweep has begun but before files are removed, and must still count.
    const AttachmentHolds::Hold holding(holds, held.fileName);
    AttachmentHolds::Sweep sweep(holds);
    { const AttachmentHolds::Hold brief(holds, heldAWhile.fileName); }
    // Starts at a value no count can have, so a sweep that did not fill it in would be noticed.
    std::int64_t spared = -1;
    // No name is listed as in use, yet only the loose file goes: one removed and two spared.
    EXPECT_EQ(store.sweep({}, clock() - std::chrono::minutes(1), &spared, &sweep), 1);
    EXPECT_EQ(spared, 2);
    EXPECT_TRUE(store.fileExists(held));
    EXPECT_TRUE(store.fileExists(heldAWhile));
    EXPECT_FALSE(store.fileExists(loose));
  }
  // The block has ended both the hold and the first sweep, so this one starts with nothing held
  // and removes the remaining two. The spared count is optional and may be null.
  AttachmentHolds::Sweep later(holds);
  EXPECT_EQ(store.sweep({}, clock() - std::chrono::minutes(1), nullptr, &later), 2);
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace attachment_store_test
}  // namespace coffer
