/*
 * Tests the life of a portable copy: exporting the ledger under a passphrase, inspecting a file,
 * and restoring it over the live ledger. Export writes into a folder of its own; inspection puts a
 * staged copy into the private temporary folder and returns its path with a summary; restore
 * accepts only such a staged path. The tests follow files and their permissions through these
 * steps, and use the store's generation to tell whether the ledger was closed and reopened. The
 * second fixture repeats the restore while the example ledger is shown.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "app/tests/support/live_space_fixture.h"

namespace coffer {
namespace coffer_store_portable_test {
namespace {

namespace fs = std::filesystem;
using testing::LogRecorder;
using testing::waitFor;

constexpr const char* kPassphrase = "river-otter-7241";

// Reads the entry itself and does not follow a symbolic link, so a link cannot pass for the file
// it points to. The mask drops the file type: a regular file with mode 0100600 gives 0600. A
// missing path gives 0, which equals none of the modes expected below.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

// A bootstrapped live space with one transaction and its attached photo.
class PortableCopies : public testing::LiveStoreTest {
 protected:
  void SetUp() override {
    // An ASSERT in the base class returns only from that function, so this wrapper is needed to
    // stop here as well when its setup fails.
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    seedLedger();
    kept = addTransaction(-100);
    photo = Uuid::random().uuidString();
    // The cast to unsigned char matters because std::tolower has undefined behaviour for negative
    // values, which a plain char can hold.
    for (char& c : photo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    photo += ".jpg";
    writeFile(attachments() / photo, "photo bytes");
    environment().attachments->add({Uuid::random(), kept.id, photo, AttachmentKind::receipt, {}});
    // The store's rows follow the write a little later. Waiting here lets each test start from a
    // settled store that shows exactly one row.
    ASSERT_TRUE(testing::spinUntil([&] { return store->allRows().size() == 1; }));
  }

  // Uses EXPECT because ASSERT needs a function that returns void. After a failed export the path
  // is empty, so a test that relies on the file should check for that first.
  fs::path exported() {
    const auto path = waitFor(store->exportPortableCopy(kPassphrase));
    EXPECT_TRUE(path) << store->writeFailure().value_or("");
    return path.value_or(fs::path());
  }

  LedgerTransaction kept;
  std::string photo;
};

// Follows one copy from export through inspection to restore. The live ledger is changed in
// between, so the restored state can be told from the state before.
TEST_F(PortableCopies, ACopyIsWrittenPrivatelyCheckedAndRestoredWithItsPhotos) {
  const fs::path copy = exported();
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(copy.filename(), "Tallyfern-2026-03-15.tallyfern");
  // Its own folder, made for it, in the private temporary folder.
  EXPECT_EQ(copy.parent_path().parent_path(), *places.temporaryFolder);
  EXPECT_TRUE(copy.parent_path().filename().string().starts_with("Tallyfern-export-"));
  EXPECT_EQ(modeOf(copy.parent_path()), 0700u);
  EXPECT_EQ(modeOf(copy), 0600u);
  // No unfinished file may remain beside the copy.
  EXPECT_EQ(testing::entriesNamed(copy.parent_path(), ".partial"), 0);

  // The ledger moves on after the copy.
  addTransaction(-200);
  // With the photo gone from the live folder, only the copy can bring it back, which the last
  // check of this test relies on.
  fs::remove(attachments() / photo);

  const auto staged = waitFor(store->inspectPortableCopy(copy, kPassphrase));
  ASSERT_TRUE(staged) << store->writeFailure().value_or("");
  EXPECT_EQ(staged->path.parent_path(), *places.temporaryFolder);
  EXPECT_TRUE(staged->path.filename().string().starts_with("incoming-"));
  EXPECT_EQ(modeOf(staged->path), 0600u);
  EXPECT_EQ(staged->summary.accounts, 1);
  // The summary describes the copy, not the live ledger: one transaction, although a second has
  // been added since.
  EXPECT_EQ(staged->summary.transactions, 1);
  EXPECT_EQ(staged->summary.photographs, 1);
  EXPECT_EQ(staged->summary.platform, "Linux");

  // What an earlier restore set aside goes; the ledger this one replaces stays.
  const fs::path earlier =
      appFolder() / (std::string(AppEnvironment::kLedgerName) + ".replaced-100");
  writeFile(earlier, "earlier");
  const std::int64_t generation = store->generation();
  ASSERT_TRUE(waitFor(store->restorePortableCopy(staged->path, kPassphrase)))
      << store->writeFailure().value_or("");
  EXPECT_FALSE(store->writeFailure());
  EXPECT_FALSE(fs::exists(staged->path));
  EXPECT_FALSE(fs::exists(earlier));
  // Exactly one is left: the older one was removed, and the ledger replaced just now was set
  // aside.
  EXPECT_EQ(
      testing::entriesNamed(appFolder(), std::string(AppEnvironment::kLedgerName) + ".replaced-"),
      1);
  // One restore raises the generation by one, and the store must be observing the new ledger
  // afterwards.
  EXPECT_EQ(store->generation(), generation + 1);
  EXPECT_TRUE(store->isObserving());
  EXPECT_EQ(liveTransactions(), 1);
  ASSERT_EQ(store->allRows().size(), 1u);
  EXPECT_EQ(store->allRows().front().id, kept.id);
  EXPECT_TRUE(fs::exists(attachments() / photo));
}

TEST_F(PortableCopies, EachExportReplacesTheOneBeforeAndTheNextStartRemovesTheLast) {
  const fs::path first = exported();
  const fs::path second = exported();
  ASSERT_FALSE(second.empty());
  // Both exports are made on the same day of the test's clock and share a file name, so only their
  // folders tell them apart.
  EXPECT_EQ(first.filename(), second.filename());
  EXPECT_NE(first.parent_path(), second.parent_path());
  EXPECT_FALSE(fs::exists(first.parent_path()));
  EXPECT_TRUE(fs::exists(second));

  // The store is closed first, and the cleanup then runs as it would at the next start.
  settleAndClose();
  AppEnvironment::removeStaleTemporaryFiles(places);
  EXPECT_FALSE(fs::exists(second.parent_path()));
}

// A refused passphrase must stop the export before a folder is made, and must not be logged as a
// failed write.
TEST_F(PortableCopies, AnExportThatIsRefusedLeavesNothingBehind) {
  const struct {
    std::string passphrase;
    std::optional<std::string> sentence;
  } cases[] = {
      {"abcdefgh9", "The passphrase needs at least 10 characters."},
      {"password12",
       "That passphrase is too easy to guess. Use more different characters, or take a suggested "
       "one."},
      // Ten characters as they are seen, more in bytes.
      {"ñandú-kiwi", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passphrase);
    // Clears the sentence of the previous case; the accepted one expects to find none.
    store->writesArea().setWriteFailure(std::nullopt);
    LogRecorder log;
    const auto path = waitFor(store->exportPortableCopy(c.passphrase));
    EXPECT_EQ(path.has_value(), !c.sentence);
    EXPECT_EQ(store->writeFailure(), c.sentence);
    EXPECT_TRUE(log.messages("writes").empty());
    EXPECT_EQ(testing::entriesNamed(*places.temporaryFolder, "Tallyfern-export-"),
              c.sentence ? 0 : 1);
  }
}

// Both steps need the private folder. Without it each refuses with its own sentence instead of
// using another place.
TEST_F(PortableCopies, WithoutAPrivateTemporaryFolderNothingIsWrittenOrStaged) {
  places.temporaryFolder.reset();
  store->setPlaces(places);
  EXPECT_FALSE(waitFor(store->exportPortableCopy(kPassphrase)));
  EXPECT_EQ(store->writeFailure(), "The copy could not be written. Nothing was changed.");
  EXPECT_FALSE(waitFor(store->inspectPortableCopy(data.file("any"), kPassphrase)));
  EXPECT_EQ(store->writeFailure(), "That file could not be opened. Choose another one.");
}

// Goes through the ways an inspection can fail and checks after them that no staged file remains.
// The sentence depends on what can be known: not a copy, damaged, wrong passphrase, or not
// readable at all.
TEST_F(PortableCopies, AFailedCheckRemovesTheStagedCopyAndTheFileCanBeCheckedAgain) {
  const fs::path copy = exported();
  LogRecorder log;
  // A wrong passphrase cannot be told from a file sealed otherwise: both are said.
  EXPECT_FALSE(waitFor(store->inspectPortableCopy(copy, "another-passphrase")));
  EXPECT_EQ(store->writeFailure(),
            "That passphrase does not open this file, or the file is not a Tallyfern copy.");
  EXPECT_EQ(testing::entriesNamed(*places.temporaryFolder, "incoming-"), 0);

  // 4 KB of random bytes is no copy, whatever the passphrase; a copy cut
  // short is damaged under its own.
  std::string noise(4096, '\0');
  std::uint32_t state = 7;
  for (char& byte : noise) {
    // Unsigned arithmetic wraps around at 32 bits, which is well defined, and the fixed start
    // value gives the same bytes on each run. The top eight bits of the state become the next
    // byte.
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  writeFile(data.file("noise.tallyfern"), noise);
  std::string cut;
  {
    std::ifstream in(copy, std::ios::binary);
    cut.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Only the end is missing, so the passphrase still opens the start of the file and the damage is
  // noticed further on.
  cut.resize(cut.size() - 100);
  writeFile(data.file("cut.tallyfern"), cut);
  const struct {
    const char* file;
    const char* passphrase;
    const char* sentence;
  } cases[] = {
      {"noise.tallyfern", kPassphrase, "That file is not a Tallyfern copy."},
      {"noise.tallyfern", "another-passphrase", "That file is not a Tallyfern copy."},
      {"cut.tallyfern", kPassphrase,
       "This copy is damaged, so it cannot be opened. Choose another file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_FALSE(waitFor(store->inspectPortableCopy(data.file(c.file), c.passphrase)));
    EXPECT_EQ(store->writeFailure(), c.sentence);
  }
  EXPECT_EQ(testing::entriesNamed(*places.temporaryFolder, "incoming-"), 0);

  EXPECT_FALSE(waitFor(store->inspectPortableCopy(data.file("missing.tallyfern"), kPassphrase)));
  EXPECT_EQ(store->writeFailure(), "That file could not be opened. Choose another one.");
  EXPECT_EQ(testing::entriesNamed(*places.temporaryFolder, "incoming-"), 0);

  // A statement picked by mistake is no copy, not a damaged one.
  writeFile(data.file("statement.csv"), "Date,Payee,Amount\n2026-03-01,Corner shop,-12.50\n");
  EXPECT_FALSE(waitFor(store->inspectPortableCopy(data.file("statement.csv"), kPassphrase)));
  EXPECT_EQ(store->writeFailure(), "That file is not a Tallyfern copy.");
  EXPECT_EQ(testing::entriesNamed(*places.temporaryFolder, "incoming-"), 0);

  // All these failures lie in the chosen file or passphrase, so the user is told and the log stays
  // empty.
  EXPECT_TRUE(log.messages("writes").empty());

  // The good file still opens after the failures, and inspecting it twice gives two staged files,
  // so one inspection never overwrites another.
  const auto first = waitFor(store->inspectPortableCopy(copy, kPassphrase));
  const auto second = waitFor(store->inspectPortableCopy(copy, kPassphrase));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->path, second->path);
}

// Sync is checked before anything is touched: the generation stays 0 and the staged file remains,
// so the same path works once sync is off.
TEST_F(PortableCopies, ARestoreRefusedForSyncKeepsTheStagedCopyForLater) {
  const auto staged = waitFor(store->inspectPortableCopy(exported(), kPassphrase));
  ASSERT_TRUE(staged);
  addTransaction(-200);
  defaults.setFlag("iCloudSync", true);
  EXPECT_FALSE(waitFor(store->restorePortableCopy(staged->path, kPassphrase)));
  EXPECT_EQ(store->writeFailure(),
            "Turn off sync in Settings before restoring a copy. When you turn it on again, you "
            "choose whose data stays.");
  EXPECT_TRUE(fs::exists(staged->path));
  EXPECT_EQ(store->generation(), 0);

  defaults.setFlag("iCloudSync", false);
  EXPECT_TRUE(waitFor(store->restorePortableCopy(staged->path, kPassphrase)));
  // The live ledger had two transactions and the copy one, so a count of one shows that the
  // replacement took place.
  EXPECT_EQ(liveTransactions(), 1);
}

// Restoring removes the file it is given, so a path from elsewhere must be refused before that can
// happen.
TEST_F(PortableCopies, OnlyACopyTheStoreStagedIsRestoredAndRemoved) {
  const fs::path copy = exported();
  const fs::path mine = data.file("mine.tallyfern");
  fs::copy_file(copy, mine);
  // The first is a valid copy outside the temporary folder; the second has a fitting folder and
  // name, but no inspection returned it. Both are refused alike.
  for (const fs::path& path : {mine, fs::path(*places.temporaryFolder / "incoming-x.tallyfern")}) {
    SCOPED_TRACE(path.string());
    EXPECT_FALSE(waitFor(store->restorePortableCopy(path, kPassphrase)));
    EXPECT_EQ(store->writeFailure(), "That file could not be opened. Choose another one.");
  }
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_EQ(store->generation(), 0);
}

// Here the restore gets past the first checks and fails at the passphrase. By then the ledger has
// been closed, so it is opened again: the generation goes to 1, both live transactions are still
// there, and the staged copy is removed.
TEST_F(PortableCopies, AFailedReplacementIsToldAndTheLedgerReopened) {
  const auto staged = waitFor(store->inspectPortableCopy(exported(), kPassphrase));
  ASSERT_TRUE(staged);
  addTransaction(-200);
  LogRecorder log;
  EXPECT_FALSE(waitFor(store->restorePortableCopy(staged->path, "wrong-passphrase-1")));
  EXPECT_EQ(store->writeFailure(), "That passphrase does not open this copy.");
  EXPECT_TRUE(log.messages("writes").empty());
  EXPECT_FALSE(fs::exists(staged->path));
  EXPECT_EQ(store->generation(), 1);
  EXPECT_TRUE(store->isObserving());
  EXPECT_EQ(liveTransactions(), 2);
}

// Prepares a copy holding one transaction and a live ledger holding two, then starts a new store
// on the example. The counts 1 and 2 tell the tests which ledger they see.
class PortableFromTheExample : public testing::LiveStoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    // A live ledger with one transaction, copied.
    waitFor(store->bootstrap());
    seedLedger();
    addTransaction(-100);
    const auto written = waitFor(store->exportPortableCopy(kPassphrase));
    ASSERT_TRUE(written);
    // Saved where the user chose: the next start clears the temporary folder.
    copy = data.file("saved.tallyfern");
    fs::copy_file(*written, copy);
    addTransaction(-200);
    settleAndClose();
    // The flag has to be set before the new store is bootstrapped, because that is when the store
    // chooses the ledger to open.
    defaults.setFlag("exampleLedger", true);
    store = makeStore();
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->isShowingExample());
  }
  fs::path copy;
};

// The example can be exported and inspected like any ledger, but its summary counts no
// photographs.
TEST_F(PortableFromTheExample, TheExampleIsCopiedWithoutPhotos) {
  const auto written = waitFor(store->exportPortableCopy(kPassphrase));
  ASSERT_TRUE(written) << store->writeFailure().value_or("");
  const auto staged = waitFor(store->inspectPortableCopy(*written, kPassphrase));
  ASSERT_TRUE(staged);
  EXPECT_GT(staged->summary.transactions, 0);
  EXPECT_EQ(staged->summary.photographs, 0);
}

TEST_F(PortableFromTheExample, RestoringTurnsTheExampleOffAndOpensTheRestoredLedger) {
  const auto staged = waitFor(store->inspectPortableCopy(copy, kPassphrase));
  ASSERT_TRUE(staged);
  ASSERT_TRUE(waitFor(store->restorePortableCopy(staged->path, kPassphrase)))
      << store->writeFailure().value_or("");
  EXPECT_FALSE(defaults.flag("exampleLedger"));
  EXPECT_FALSE(store->isShowingExample());
  // Being on disk, with a count of one, shows that the restored ledger is open and no longer the
  // example.
  EXPECT_TRUE(environment().isOnDisk);
  EXPECT_EQ(liveTransactions(), 1);
}

// Even a failed restore leaves the example. The user then sees the live ledger with its two
// transactions, not the example and not the copy.
TEST_F(PortableFromTheExample, AfterAFailedRestoreTheExampleIsOffAndTheLiveLedgerShown) {
  const auto staged = waitFor(store->inspectPortableCopy(copy, kPassphrase));
  ASSERT_TRUE(staged);
  EXPECT_FALSE(waitFor(store->restorePortableCopy(staged->path, "wrong-passphrase-1")));
  EXPECT_FALSE(defaults.flag("exampleLedger"));
  ASSERT_TRUE(store->environment());
  EXPECT_TRUE(environment().isOnDisk);
  EXPECT_EQ(liveTransactions(), 2);
}

}  // namespace
}  // namespace coffer_store_portable_test
}  // namespace coffer
