/*
 * Tests the store's schedules, its imports and the ledger snapshot, each against an open database
 * and mostly also against a store without one. A schedule is saved, its next occurrence is
 * recorded as a transaction, and it is deleted again; an import is committed, offered for undoing
 * and undone. Refused writes must leave no rows and set writeFailure(), while calls on a closed
 * store just answer with false or nullopt. The last test runs a writer thread beside repeated
 * snapshots to show that each one reflects a single committed state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_schedules_imports_test {
namespace {

using testing::LogRecorder;
using testing::waitFor;

class Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, rent);
    });
  }
  // The template is dated at the start of the schedule and nothing has been posted yet, so the
  // first recorded occurrence falls on `start`.
  ScheduledTransaction monthly(CalendarDate start, bool paused = false) {
    return {.id = Uuid::random(),
            .name = "Rent",
            .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
            .startDate = start,
            .template_ = testing::makeCategorised(account.id, rent.id, -50000, start),
            .autoPost = false,
            .postedCount = 0,
            .isPaused = paused,
            .remindDaysBefore = std::nullopt};
  }
  std::int64_t count(const std::string& sql) { return s.space.count(sql); }

  testing::StoreSpace s;
  // A short name for the store inside `s`. It binds to a member of `s` and so has to be declared
  // after it.
  CofferStore& store = s.store;
  Account account = testing::makeAccount("Everyday");
  Category rent = testing::makeCategory("Rent");
};

TEST_F(Operations, CommitmentsAreSavedRecordedAndDeleted) {
  auto schedule = monthly({2026, 3, 1});
  EXPECT_TRUE(waitFor(store.commitments().saveSchedule(schedule)));
  // Recording does two things that must agree: it adds the transaction of 1 March and raises
  // postedCount from 0 to 1.
  waitFor(store.commitments().recordNextOccurrence(schedule));
  EXPECT_EQ(count("SELECT postedCount FROM scheduledTransaction"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction WHERE date = '2026-03-01'"), 1);

  // A paused one records nothing, whether a ledger is open or not.
  waitFor(store.commitments().recordNextOccurrence(monthly({2026, 3, 1}, true)));
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  waitFor(closed.commitments().recordNextOccurrence(monthly({2026, 3, 1}, true)));
  EXPECT_FALSE(waitFor(closed.commitments().saveSchedule(schedule)));
  // Still the one transaction from the first recording, so neither paused schedule added any.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction"), 1);

  waitFor(store.commitments().deleteSchedule(schedule.id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM scheduledTransaction"), 0);
  EXPECT_FALSE(store.writeFailure());

  // A template the ledger refuses is reported and not stored.
  auto unbalanced = monthly({2026, 4, 1});
  // With one of its entries removed, the template no longer balances.
  unbalanced.template_.entries.pop_back();
  LogRecorder log;
  EXPECT_FALSE(waitFor(store.commitments().saveSchedule(unbalanced)));
  EXPECT_EQ(log.messages("writes"), std::vector<std::string>{"write failed: LedgerError"});
  EXPECT_TRUE(store.writeFailure());
  EXPECT_EQ(count("SELECT COUNT(*) FROM scheduledTransaction"), 0);
}

TEST_F(Operations, AnImportIsOfferedUntilUndoneAndAnEmptyOneNever) {
  // Committing nothing succeeds but leaves no import behind, so there is nothing to undo.
  EXPECT_TRUE(waitFor(store.imports().commitImport({}, {}, account.id)));
  EXPECT_EQ(waitFor(store.imports().lastImport()), std::nullopt);

  const auto first = testing::makeCategorised(account.id, rent.id, -1200, {2026, 3, 2});
  const auto second = testing::makeCategorised(account.id, rent.id, -800, {2026, 3, 3});
  // The tag names are given per transaction id. The blank one beside "Home" must not make the
  // commit fail.
  EXPECT_TRUE(waitFor(
      store.imports().commitImport({first, second}, {{first.id, {"Home", " "}}}, account.id)));
  EXPECT_EQ(count("SELECT COUNT(*) FROM tag WHERE name = 'Home'"), 1);
  const auto offered = waitFor(store.imports().lastImport());
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->accountID, account.id);
  EXPECT_EQ(offered->movementCount, 2);

  // Undoing answers with the number of movements it took back, here both.
  EXPECT_EQ(waitFor(store.imports().undoImport(offered->id)), std::optional<std::int64_t>(2));
  EXPECT_EQ(waitFor(store.imports().lastImport()), std::nullopt);
  EXPECT_FALSE(store.writeFailure());

  // Undoing it again is refused with its sentence.
  EXPECT_EQ(waitFor(store.imports().undoImport(offered->id)), std::nullopt);
  EXPECT_EQ(store.writeFailure(), std::optional<std::string>("That import was undone already."));

  // A transaction the ledger refuses stores nothing of the import.
  auto broken = testing::makeCategorised(account.id, rent.id, -500, {2026, 3, 4});
  broken.entries.pop_back();
  // The first transaction is valid and comes before the broken one, so the test would notice an
  // import that was stored halfway.
  EXPECT_FALSE(waitFor(store.imports().commitImport({first, broken}, {}, account.id)));
  // Counts only rows whose deletedAt is null: zero covers the two undone movements as well as the
  // refused import.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL"), 0);
}

TEST_F(Operations, WithoutALedgerNothingIsReadOrWritten) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // The same empty import returns true on an open ledger; here it is false because there is
  // nowhere to store it.
  EXPECT_FALSE(waitFor(closed.imports().commitImport({}, {}, account.id)));
  EXPECT_EQ(waitFor(closed.imports().lastImport()), std::nullopt);
  EXPECT_EQ(waitFor(closed.imports().undoImport(Uuid::random())), std::nullopt);
  EXPECT_EQ(waitFor(closed.ledgerSnapshot(true)), std::nullopt);
  // Having no ledger isn't treated as a failed write, so no sentence is left for the user.
  EXPECT_FALSE(closed.writeFailure());
}

TEST_F(Operations, TheSnapshotTakesArchivedRecordsAndItsReceiptItemsOnlyWhenAsked) {
  Account archived = testing::makeAccount("Old card");
  // Archived accounts are part of the snapshot: with the fixture's account this makes the two
  // expected below.
  archived.isArchived = true;
  const auto t = testing::makeCategorised(account.id, rent.id, -900, {2026, 3, 5});
  s.space.write([&](Connection& db) {
    testing::seedAccount(db, archived);
    testing::seedTransaction(db, t);
    testing::seedProduct(db, Uuid::random(), "Milk");
    testing::seedReceiptLine(
        db, t.id, rent.id, testing::SeedLine{.text = "MILK", .quantityMilli = 1000, .total = 900});
  });
  // Taken before the snapshot, as a lower bound for its exportedAt.
  const Timestamp before = timestampNow();
  const auto plain = waitFor(store.ledgerSnapshot(false));
  ASSERT_TRUE(plain);
  EXPECT_GE(plain->exportedAt, before);
  EXPECT_EQ(plain->accounts.size(), 2u);
  EXPECT_EQ(plain->transactions, std::vector<LedgerTransaction>{t});
  // Receipt lines and products exist in the database but were not asked for, so both lists stay
  // empty and the call still succeeds.
  EXPECT_TRUE(plain->receiptLines.empty());
  EXPECT_TRUE(plain->products.empty());

  const auto full = waitFor(store.ledgerSnapshot(true));
  ASSERT_TRUE(full);
  ASSERT_EQ(full->receiptLines.size(), 1u);
  EXPECT_EQ(full->receiptLines.front().rawText, "MILK");
  EXPECT_EQ(full->products.size(), 1u);
}

// Each write adds a transaction and a tag together: a snapshot made of
// several reads sees the tag of a transaction it read no transaction of.
TEST_F(Operations, TheSnapshotIsOneCommittedState) {
  // These 400 transactions have no tags, which gives the fixed offset between the two counts
  // compared below.
  s.space.write([&](Connection& db) {
    for (int i = 0; i < 400; ++i) {
      testing::seedTransaction(db, testing::makeCategorised(account.id, rent.id, -1, {2026, 1, 1}));
    }
  });
  // Set by the test thread while the writer thread reads it, hence atomic.
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      // Transaction and tag go in through one write call, so a committed state never holds one
      // without the other.
      s.space.database.writer().write([&](Connection& db) {
        testing::seedTransaction(db,
                                 testing::makeCategorised(account.id, rent.id, -1, {2026, 2, 1}));
        db.prepare(
              "INSERT INTO tag (id, name, colorIndex, createdAt, updatedAt) VALUES (?, ?, 0, "
              "'2026-01-01 00:00:00.000', '2026-01-01 00:00:00.000')")
            .bindAll(Uuid::random().uuidString(), "tag " + std::to_string(i))
            .run();
      });
    }
  });
  int mismatches = 0;
  for (int round = 0; round < 30; ++round) {
    const auto snapshot = waitFor(store.ledgerSnapshot(true));
    ASSERT_TRUE(snapshot);
    // After five writes a consistent snapshot has 405 transactions and 5 tags. If a sixth write
    // landed between two separate reads, it could have 405 and 6, which is counted as a mismatch.
    if (snapshot->transactions.size() != 400 + snapshot->tags.size()) ++mismatches;
  }
  // The writer loops until this is set, so join() would never return if it came first.
  stop = true;
  writer.join();
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace coffer_store_schedules_imports_test
}  // namespace coffer
