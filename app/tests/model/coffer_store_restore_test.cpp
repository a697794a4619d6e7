/*
 * Tests restoring a backup over the ledger a running store has open. The fixture makes a backup
 * and then changes both the ledger and the attachments, so each test can tell old content from
 * new. A restore closes the open ledger, sets it aside, puts the backup in its place and reloads
 * the store, which raises its generation by one. The tests follow that path, the refusals before
 * and after the ledger is closed, and what becomes of the files set aside.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/tests/support/live_space_fixture.h"
#include "db/files/backup_rotation.h"

namespace coffer {
namespace coffer_store_restore_test {
namespace {

namespace fs = std::filesystem;
using testing::LogRecorder;
using testing::waitFor;

// A bootstrapped live space holding one transaction and one attachment
// file, and a rolling backup of it.
class RestoreBackup : public testing::LiveStoreTest {
 protected:
  // Leaves two states to tell apart: the backup has one transaction and kept.jpg, while the live
  // space has two transactions and only later.jpg.
  void SetUp() override {
    // A fatal assertion in a called function ends that function alone, so the wrapper is needed to
    // stop here as well when the base setup fails.
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    seedLedger();
    kept = addTransaction(-100);
    writeFile(attachments() / "kept.jpg", "kept");
    backup = environment().takeBackup(places, 5, timestampNow()).path;
    // What came after the backup.
    addTransaction(-200);
    writeFile(attachments() / "later.jpg", "later");
    // Gone from the live folder, so finding it there later proves that it came out of the backup.
    fs::remove(attachments() / "kept.jpg");
    // The store picks up rows by observing the ledger. Waiting for both keeps a late refresh from
    // being taken for an effect of the restore.
    ASSERT_TRUE(testing::spinUntil([&] { return store->allRows().size() == 2; }));
  }

  fs::path backupsFolder() const { return appFolder() / AppEnvironment::kBackupsName; }

  LedgerTransaction kept;
  std::string backup;
};

TEST_F(RestoreBackup, ARollingBackupBringsBackItsLedgerAndAttachmentsAndTheStoreReloads) {
  // A copy that still refers to the ledger open now, which lets the test look at that ledger after
  // the store has moved on to another.
  const AppDatabase before = environment().database;
  const std::int64_t generation = store->generation();
  // Parent-folder and current-folder steps still name the backups folder.
  const std::string roundabout =
      (backupsFolder() / ".." / AppEnvironment::kBackupsName / "." / fs::path(backup).filename())
          .string();
  LogRecorder log;
  const auto summary = waitFor(store->restoreBackup(roundabout));
  ASSERT_TRUE(summary) << store->writeFailure().value_or("");
  EXPECT_EQ(summary->accounts, 1);
  EXPECT_EQ(summary->transactions, 1);
  ASSERT_TRUE(summary->displacedPath);
  EXPECT_TRUE(fs::exists(*summary->displacedPath));
  ASSERT_TRUE(summary->displacedFilesPath);
  // The live attachments are moved aside and not deleted, so a file added after the backup can
  // still be found.
  EXPECT_TRUE(fs::exists(fs::path(*summary->displacedFilesPath) / "later.jpg"));

  EXPECT_EQ(store->generation(), generation + 1);
  // The ledger replaced was closed before it was.
  EXPECT_TRUE(before.writer().isClosed());
  EXPECT_NE(environment().database.writerHandle(), before.writerHandle());
  EXPECT_TRUE(store->isObserving());
  EXPECT_FALSE(store->isRestoring());
  EXPECT_FALSE(store->writeFailure());
  EXPECT_TRUE(log.messages("writes").empty());
  ASSERT_EQ(store->allRows().size(), 1u);
  EXPECT_EQ(store->allRows().front().id, kept.id);
  EXPECT_TRUE(fs::exists(attachments() / "kept.jpg"));
  EXPECT_FALSE(fs::exists(attachments() / "later.jpg"));
  // The restored ledger is the one observed.
  addTransaction(-300);
  // One row restored and one just added. The count can reach two only if the store observes the
  // new file.
  EXPECT_TRUE(testing::spinUntil([&] { return store->allRows().size() == 2; }));
}

// The file name is unchanged, but outside the backups folder no attachments are looked for. The
// live folder is then left as it was: later.jpg stays, kept.jpg does not return and nothing is set
// aside.
TEST_F(RestoreBackup, ABackupCopiedElsewhereRestoresTheLedgerOnly) {
  const fs::path elsewhere = fs::path(data.file("elsewhere")) / fs::path(backup).filename();
  fs::create_directories(elsewhere.parent_path());
  fs::copy_file(backup, elsewhere);
  const auto summary = waitFor(store->restoreBackup(elsewhere.string()));
  ASSERT_TRUE(summary) << store->writeFailure().value_or("");
  EXPECT_FALSE(summary->displacedFilesPath);
  EXPECT_EQ(liveTransactions(), 1);
  EXPECT_TRUE(fs::exists(attachments() / "later.jpg"));
  EXPECT_FALSE(fs::exists(attachments() / "kept.jpg"));
}

// The test creates none of these files, so the answer has to come from the path alone. A ".sqlite"
// ending is replaced by ".receipts", while another ending is kept and added to. A path through
// "sub/.." counts as directly in the backups folder, one in "sub" does not.
TEST_F(RestoreBackup, TheAttachmentsOfABackupAreItsReceiptsFolderInTheBackupsFolderOnly) {
  const fs::path in = backupsFolder();
  const struct {
    fs::path chosen;
    std::optional<fs::path> sidecar;
  } cases[] = {
      {in / "coffer-20260301-101010.sqlite", in / "coffer-20260301-101010.receipts"},
      {in / "ledger-copy.db", in / "ledger-copy.db.receipts"},
      {in / "sub" / ".." / "coffer-1.sqlite", in / "coffer-1.receipts"},
      {in / "sub" / "coffer-1.sqlite", std::nullopt},
      {appFolder() / "coffer-1.sqlite", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.string());
    const auto found = store->restoreAttachments(c.chosen.string());
    ASSERT_EQ(found.has_value(), c.sidecar.has_value());
    if (!found) continue;
    EXPECT_EQ(found->sidecar, *c.sidecar);
    EXPECT_EQ(found->live, attachments());
  }
}

// Each completed restore keeps the live file it set aside and removes the
// copies earlier restores set aside (with their logs), and nothing else
// that only looks like one. A refused restore removes nothing.
TEST_F(RestoreBackup, OnlyTheLatestSetAsideLedgerIsKept) {
  const fs::path live = appFolder() / AppEnvironment::kLedgerName;
  const std::string name = AppEnvironment::kLedgerName;
  // Names that count as earlier copies: a number after ".replaced-", perhaps a second number, and
  // perhaps the ending of a SQLite side file.
  const fs::path earlier[] = {
      appFolder() / (name + ".replaced-100"),
      appFolder() / (name + ".replaced-100-wal"),
      appFolder() / (name + ".replaced-100-journal"),
      appFolder() / (name + ".replaced-100-2-shm"),
  };
  // Each misses the pattern in one way: no number, a word in its place, a foreign ending, a third
  // number, another ledger's name, or "incoming" for "replaced".
  const fs::path unrelated[] = {
      appFolder() / (name + ".replaced-"),         appFolder() / (name + ".replaced-notes"),
      appFolder() / (name + ".replaced-100.txt"),  appFolder() / (name + ".replaced-100-2-3"),
      appFolder() / ("other.sqlite.replaced-100"), appFolder() / (name + ".incoming-100"),
  };
  for (const fs::path& path : earlier) writeFile(path, "earlier");
  for (const fs::path& path : unrelated) writeFile(path, "unrelated");
  // The folder and the link have names that do fit the pattern, so they show that the kind of
  // entry counts as well as its name.
  const fs::path folder = appFolder() / (name + ".replaced-200");
  fs::create_directories(folder);
  const fs::path link = appFolder() / (name + ".replaced-300");
  fs::create_symlink(live, link);

  const auto first = waitFor(store->restoreBackup(backup));
  ASSERT_TRUE(first && first->displacedPath) << store->writeFailure().value_or("");
  EXPECT_EQ(fs::path(*first->displacedPath).parent_path(), appFolder());
  for (const fs::path& path : earlier) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(*first->displacedPath));

  // The same backup serves twice, so a restore must leave it and its attachments where they are.
  const auto second = waitFor(store->restoreBackup(backup));
  ASSERT_TRUE(second && second->displacedPath) << store->writeFailure().value_or("");
  EXPECT_FALSE(fs::exists(*first->displacedPath));
  EXPECT_TRUE(fs::exists(*second->displacedPath));
  EXPECT_EQ(liveTransactions(), 1);

  // The refusal must come without any removal, or a failed attempt would cost the user the one
  // copy still held.
  EXPECT_FALSE(waitFor(store->restoreBackup(data.file("missing.sqlite"))));
  EXPECT_TRUE(fs::exists(*second->displacedPath));
  for (const fs::path& path : unrelated) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::is_directory(folder));
  // Asks about the link itself; fs::exists would follow it to the live ledger and say nothing
  // about the link.
  EXPECT_TRUE(fs::is_symlink(link));
  // The attachments folders set aside are not the ledger's copies.
  ASSERT_TRUE(first->displacedFilesPath && second->displacedFilesPath);
  EXPECT_TRUE(fs::exists(*first->displacedFilesPath));
  EXPECT_TRUE(fs::exists(*second->displacedFilesPath));
}

// These files are refused when they are checked, after the open ledger was closed. The store
// therefore has to open the same ledger again, and each cause has its own sentence for the user.
TEST_F(RestoreBackup, RefusedFilesAreToldWithoutALogLineAndTheOpenLedgerStays) {
  // A plain database of another program.
  const std::string foreign = data.file("foreign.sqlite");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  // A ledger of another computer, under its own key.
  const std::string otherDevice = data.file("other-device.sqlite");
  {
    // A ledger of the right kind under a key other than this space's. The returned database is a
    // temporary, destroyed at the end of the statement, before the restore opens the file.
    std::vector<std::uint8_t> bytes(32, 0x5a);
    (void)AppDatabase::open(otherDevice, DatabaseKey::fromBytes(bytes));
  }
  const struct {
    std::string path;
    std::string sentence;
  } cases[] = {
      {foreign, "That file is not a Tallyfern backup."},
      {otherDevice,
       "This backup came from another device and cannot be opened here. Backups only open on "
       "the device that made them."},
      {data.file("missing.sqlite"), "This backup could not be opened. Choose another file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Read anew for each case, since each refusal raises it by one.
    const std::int64_t generation = store->generation();
    LogRecorder log;
    EXPECT_FALSE(waitFor(store->restoreBackup(c.path)));
    EXPECT_EQ(store->writeFailure(), c.sentence);
    EXPECT_TRUE(log.messages("writes").empty());
    // Rebuilt once over the same file.
    EXPECT_EQ(store->generation(), generation + 1);
    EXPECT_TRUE(store->isObserving());
    EXPECT_EQ(liveTransactions(), 2);
    EXPECT_FALSE(store->isRestoring());
  }
}

// With sync on, the refusal comes before the ledger is closed. The handle is therefore the same
// and the generation still 0, unlike a refusal at the check, which reopens the ledger and counts
// one.
TEST_F(RestoreBackup, RefusalsBeforeTheCheckTouchNothing) {
  const auto handle = environment().database.writerHandle();
  defaults.setFlag("iCloudSync", true);
  // Refused before the file is looked at, even a missing one.
  EXPECT_FALSE(waitFor(store->restoreBackup(data.file("missing.sqlite"))));
  // The sentence about sync and not the one about a file that cannot be opened, which shows which
  // test comes first.
  EXPECT_EQ(store->writeFailure(),
            "Turn off sync in Settings before restoring a copy. When you turn it on again, you "
            "choose whose data stays.");
  EXPECT_EQ(environment().database.writerHandle(), handle);
  EXPECT_TRUE(store->isObserving());
  EXPECT_EQ(store->generation(), 0);
}

TEST_F(RestoreBackup, ASecondRestoreWhileOneRunsIsRefused) {
  QFuture<std::optional<DatabaseRestorer::Summary>> first = store->restoreBackup(backup);
  // Already true when the call returns, before its future is awaited. That is what turns away the
  // calls below.
  EXPECT_TRUE(store->isRestoring());
  EXPECT_FALSE(waitFor(store->restoreBackup(backup)));
  EXPECT_EQ(store->writeFailure(), "A restore is already under way. Wait for it to finish.");
  EXPECT_FALSE(waitFor(store->restorePortableCopy(
      *places.temporaryFolder / ("incoming-" + Uuid::random().uuidString() + ".tallyfern"),
      "correct horse battery")));
  // Nor is a copy made of the ledger being closed.
  EXPECT_FALSE(waitFor(store->exportPortableCopy("correct horse battery")));
  // The refused calls left their sentence here. Clearing it lets the later check speak for the
  // first restore alone.
  store->writesArea().setWriteFailure(std::nullopt);
  ASSERT_TRUE(waitFor(first));
  EXPECT_FALSE(store->writeFailure());
  // One restore completed, so the refused calls did not rebuild the store.
  EXPECT_EQ(store->generation(), 1);
  EXPECT_EQ(liveTransactions(), 1);
}

TEST_F(RestoreBackup, WorkStillHoldingTheOldLedgerFailsInsteadOfReadingTheReplacedFile) {
  // The copied environment keeps the old database object alive past the restore, as work begun
  // earlier would.
  const AppEnvironment holder = environment();
  const auto summary = waitFor(store->restoreBackup(backup));
  ASSERT_TRUE(summary) << store->writeFailure().value_or("");
  try {
    (void)holder.database.writer().read([](Connection& db) { return db.queryInt64("SELECT 1"); });
    ADD_FAILURE() << "read the closed ledger";
  } catch (const CofferDBError& error) {
    // A clear error is wanted here: the ledger's path now holds another file, and a read that went
    // through could mix the two.
    EXPECT_TRUE(error.is<CofferDBErrorCases::Closed>());
  }
  EXPECT_EQ(liveTransactions(), 1);
}

// A deletion that can still be undone is waiting for its expiry. It has to be made final while its
// ledger is open, because afterwards the offer would point at a ledger no longer in use.
TEST_F(RestoreBackup, ThePendingDeletionIsFinishedBeforeTheLedgerCloses) {
  const auto doomed = addTransaction(-400);
  const auto trashed = environment().transactions->trashTransaction(doomed.id);
  store->offerUndo(UndoOffer::Deleted{trashed});
  ASSERT_TRUE(store->hasUndoExpiry());
  const auto summary = waitFor(store->restoreBackup(backup));
  ASSERT_TRUE(summary) << store->writeFailure().value_or("");
  EXPECT_FALSE(store->undoOffer());
  EXPECT_FALSE(store->hasUndoExpiry());
  // The deletion is final in the ledger that was set aside.
  ASSERT_TRUE(summary->displacedPath);
  const auto key = DatabaseKeyStore::load(secrets, places.keyLocation);
  ASSERT_TRUE(key);
  // The ledger set aside stays encrypted under this space's key, so it opens with the key from the
  // key store.
  const AppDatabase aside = AppDatabase::open(*summary->displacedPath, *key);
  EXPECT_EQ(aside.writer().read([&](Connection& db) {
    // The query has no condition on a deleted state, so a row merely marked as deleted would still
    // be counted. Zero means that the row is gone.
    return db.queryInt64("SELECT COUNT(*) FROM ledgerTransaction WHERE id = '" +
                         doomed.id.uuidString() + "'");
  }),
            0);
}

// Separate from RestoreBackup because the flag for the example must be set before bootstrap, which
// that fixture already runs in its SetUp.
class RestoreOverTheExample : public testing::LiveStoreTest {};

TEST_F(RestoreOverTheExample, TheExampleHasNothingToRestore) {
  defaults.setFlag("exampleLedger", true);
  waitFor(store->bootstrap());
  ASSERT_TRUE(store->isShowingExample());
  const auto handle = environment().database.writerHandle();
  EXPECT_FALSE(waitFor(store->restoreBackup(data.file("any.sqlite"))));
  EXPECT_EQ(store->writeFailure(), "This is a temporary session, so there is nothing to restore.");
  // The same handle shows that the example ledger was not closed and opened again on the way to
  // the refusal.
  EXPECT_EQ(environment().database.writerHandle(), handle);
  EXPECT_TRUE(store->isShowingExample());
}

}  // namespace
}  // namespace coffer_store_restore_test
}  // namespace coffer
