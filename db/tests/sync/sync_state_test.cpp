// The sync store's key-value state and the transfer state of attachment
// files, on a real encrypted ledger.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/sync/sql_sync_store.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sync_state_test {
namespace {

using File = SqlSyncStore::FileToSend;

// Copies the characters without a terminating zero, so the text can be compared with stored values
// directly.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A transaction that attachments hang on.
class SyncStateTest : public ::testing::Test {
 protected:
  // The store is built on the database of the test space, so space has to stay declared before
  // store. The account and category are seeded before the transaction that names them, and its ID
  // is kept as text for attach to bind.
  SyncStateTest() : store(space.database) {
    space.write([&](Connection& db) {
      const Account account = testing::makeAccount("Cash");
      const Category category = testing::makeCategory("Food");
      testing::seedAccount(db, account);
      testing::seedCategory(db, category);
      const auto transaction =
          testing::makeCategorised(account.id, category.id, -500, CalendarDate{2024, 3, 1});
      testing::seedTransaction(db, transaction);
      transactionID = transaction.id.uuidString();
    });
  }

  // Attachment `n` is named "A<n>" with file "f<n>.jpg", made at second n.
  void attach(int n) {
    // Both stamps come from n, so a higher number means a newer attachment whatever the order of
    // the inserts.
    space.write([&](Connection& db) {
      db.prepare(
            "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
            "updatedAt) VALUES (?, ?, ?, 'receipt', ?, ?)")
          .bindAll("A" + std::to_string(n), transactionID, "f" + std::to_string(n) + ".jpg",
                   stamp(n), stamp(n))
          .run();
    });
  }
  void detach(const std::string& id) {
    // Removes the attachment row directly and tells the store nothing, so any transfer state it
    // holds for the file is left for fileWork to sort out.
    space.write([&](Connection& db) {
      db.prepare("DELETE FROM transactionAttachment WHERE id = ?").bind(1, id).run();
    });
  }
  static std::string stamp(int second) {
    // Seconds past 59 carry into the minutes: 5 gives 10:10:05 and 75 gives 10:11:15. The padding
    // keeps text order equal to time order. The form holds up to second 2999, where the minute
    // reaches 59.
    return "2024-03-01 10:" + std::to_string(10 + second / 60) + ":" +
           (second % 60 < 10 ? "0" : "") + std::to_string(second % 60) + ".000";
  }
  static std::vector<std::string> ids(const std::vector<File>& files) {
    std::vector<std::string> out;
    for (const auto& file : files) out.push_back(file.id);
    return out;
  }

  testing::TestSpace space;
  SqlSyncStore store;
  std::string transactionID;
};

TEST_F(SyncStateTest, StateValuesReadBackAndOverwrite) {
  // A key never set reads as no value, unlike the key "empty" below, which reads back as a value
  // of no bytes.
  EXPECT_EQ(store.stateValue("fields.tag.T1"), std::nullopt);
  store.setState(bytes("one"), "fields.tag.T1");
  // The stamp is set back by hand so that the check at the end can tell that overwriting renews
  // updatedAt as well as the value.
  space.write([](Connection& db) { db.exec("UPDATE syncState SET updatedAt = '2000-01-01'"); });
  store.setState(bytes("two"), "fields.tag.T1");
  store.setState({}, "empty");
  EXPECT_EQ(store.stateValue("fields.tag.T1"), bytes("two"));
  EXPECT_EQ(store.stateValue("empty"), std::vector<std::uint8_t>{});
  EXPECT_EQ(space.count("SELECT count(*) FROM syncState WHERE key = 'fields.tag.T1' AND "
                        "updatedAt > '2000-01-01'"),
            1);
}

TEST_F(SyncStateTest, FilesAreSentOldestFirstTwentyAtATime) {
  // Attached newest first, so insertion order cannot pass for age. Sorting by id would fail too:
  // as text A10 comes before A2, and the twentieth would be A4 instead of A20.
  for (int n = 25; n >= 1; --n) attach(n);
  const auto first = store.fileWork();
  ASSERT_EQ(first.toSend.size(), 20u);
  EXPECT_EQ(first.toSend.front(), (File{"A1", "f1.jpg"}));
  EXPECT_EQ(first.toSend.back().id, "A20");
  // Asking again without marking would offer the same files; marking these 20 as held lets the
  // remaining five through.
  for (const auto& file : first.toSend) store.markFileHeld(file.id);
  EXPECT_EQ(ids(store.fileWork().toSend),
            (std::vector<std::string>{"A21", "A22", "A23", "A24", "A25"}));
  EXPECT_EQ(store.heldFiles().size(), 20u);
  EXPECT_EQ(store.heldFiles().front().id, "A1");
}

// A file that is not on disk must not hold the window shut: once marked
// missing, the next files are offered, and it comes back a day later.
TEST_F(SyncStateTest, MissingFilesLeaveTheWindowUntilTheirRetryTime) {
  for (int n = 1; n <= 21; ++n) attach(n);
  // The 20 oldest would fill the whole window, leaving no place for A21 unless they step aside.
  for (int n = 1; n <= 20; ++n) store.markFileMissing("A" + std::to_string(n));
  auto work = store.fileWork();
  EXPECT_EQ(ids(work.toSend), std::vector<std::string>{"A21"});
  EXPECT_TRUE(work.toDelete.empty());
  EXPECT_TRUE(store.heldFiles().empty());

  space.write([](Connection& db) {
    // Ageing the state entry stands in for waiting out the retry time. A3 then returns to its
    // place by age, ahead of A21, while the other 19 stay out.
    db.exec("UPDATE syncState SET updatedAt = '2000-01-01 00:00:00.000' WHERE key = 'file.A3'");
  });
  EXPECT_EQ(ids(store.fileWork().toSend), (std::vector<std::string>{"A3", "A21"}));
  // A missing file whose attachment goes was never in the cloud.
  detach("A5");
  EXPECT_TRUE(store.fileWork().toDelete.empty());
}

TEST_F(SyncStateTest, HeldFilesOfDeletedAttachmentsAreListedUntilForgotten) {
  attach(1);
  attach(2);
  store.markFileHeld("A1");
  store.markFileHeld("A2");
  detach("A2");
  // A2 is held but has no attachment row any more, so its id is listed for deletion. A1 is held
  // and still attached, so it needs no work at all.
  EXPECT_EQ(store.fileWork(), (SqlSyncStore::FileWork{{}, {"A2"}}));
  // Until this call the deletion would be listed again each time, so it belongs after the file has
  // been removed.
  store.forgetFile("A2");
  EXPECT_EQ(store.fileWork(), SqlSyncStore::FileWork{});
  EXPECT_EQ(store.heldFiles(), std::vector<File>{(File{"A1", "f1.jpg"})});
}

TEST_F(SyncStateTest, DownloadsWaitForTheirAttachmentThenBecomeHeld) {
  attach(1);
  store.noteFetchedFile("A1", "f1.jpg");  // the row is there: held at once
  store.noteFetchedFile("A7", "f7.jpg");
  store.noteFetchedFile("A9", "f9.jpg");  // never arrives
  EXPECT_EQ(store.waitingFileNames(), (std::set<std::string>{"f7.jpg", "f9.jpg"}));
  // A waiting file has no attachment row either, but unlike a held one it is not listed for
  // deletion, since its row may still come.
  EXPECT_EQ(store.fileWork(), SqlSyncStore::FileWork{});
  // The name is looked up among the attachments, so the one noted with the download does not count
  // yet.
  EXPECT_EQ(store.attachmentFileName("A7"), std::nullopt);

  attach(7);
  EXPECT_EQ(store.attachmentFileName("A7"), "f7.jpg");
  // The row arrived by a plain insert, with no second call to noteFetchedFile. The file must not
  // be offered for sending, as it came from the other side.
  EXPECT_EQ(store.fileWork(), SqlSyncStore::FileWork{});
  EXPECT_EQ(store.waitingFileNames(), std::set<std::string>{"f9.jpg"});
  // Both are held now, in order of age, while A9 goes on waiting without affecting them.
  EXPECT_EQ(ids(store.heldFiles()), (std::vector<std::string>{"A1", "A7"}));
}

}  // namespace
}  // namespace sync_state_test
}  // namespace coffer
