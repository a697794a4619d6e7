/*
 * Follows an undo offer from the moment it is made to its end: by timer, by undo, by dismissal or
 * by a later save of the joined transaction. Tests first trash or merge through the repository and
 * then hand the result to offerUndo, which keeps it with an expiry. Ending a deletion purges its
 * rows for good, whereas ending a join merely withdraws the offer. The purge and restore work
 * finishes asynchronously, so tests wait on it or spin the event loop before looking at the
 * database.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/support/thread_handoff.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_undo_test {
namespace {

using testing::LogRecorder;
using testing::StoreSpace;
using testing::waitFor;

using testing::spinUntil;

// The helpers take the space as a parameter because one test works with two spaces that share the
// same account and category ids.
class UndoOffers : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    seed(s);
  }

  void seed(StoreSpace& space) {
    space.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
    });
  }

  LedgerTransaction add(StoreSpace& space, std::int64_t minor) {
    const LedgerTransaction t = testing::makeCategorised(account.id, food.id, minor, {2026, 3, 1});
    space.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }

  // Counts in the table itself, so zero proves that the row is gone and not just hidden from the
  // repository.
  std::int64_t rows(StoreSpace& space, const Uuid& id) {
    return space.space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE id = '" +
                             id.uuidString() + "'");
  }
  // Asks the repository, which no longer returns a transaction once it has been merged into
  // another.
  bool isLive(StoreSpace& space, const Uuid& id) {
    return space.environment.transactions->transaction(id).has_value();
  }

  // Keeps the order of the ids, so a test can pick out the first trashed transaction with front().
  UndoOffer::Deleted trash(StoreSpace& space, std::initializer_list<Uuid> ids) {
    UndoOffer::Deleted trashed;
    for (const auto& id : ids)
      trashed.push_back(space.environment.transactions->trashTransaction(id));
    return trashed;
  }

  StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
};

TEST_F(UndoOffers, TitlesNameTheKindAndTheCount) {
  const auto title = [](UndoOffer::Kind kind) {
    return UndoOffer{Uuid::random(), kind, {}}.title();
  };
  // One entry gives the singular title without a number, three give "3 transactions deleted". A
  // join has a single title.
  const TrashedTransaction one{Uuid::random(), "stamp"};
  EXPECT_EQ(title(UndoOffer::Deleted{one}), "Transaction deleted");
  EXPECT_EQ(title(UndoOffer::Deleted{one, one, one}), "3 transactions deleted");
  EXPECT_EQ(title(TransactionMergeUndo{}), "Transactions joined");
}

TEST_F(UndoOffers, AnUnansweredDeletionEndsOnItsTimerAndIsPurged) {
  // Lifetimes of 50 ms let the real timer run out during the test.
  s.store.setUndoLifetimes(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
  const auto t = add(s, -100);
  s.store.offerUndo(trash(s, {t.id}));
  EXPECT_TRUE(s.store.hasUndoExpiry());
  // The timer fires on the event loop, so the test has to keep that loop turning until the row
  // disappears.
  ASSERT_TRUE(spinUntil([&] { return rows(s, t.id) == 0; }));
  EXPECT_FALSE(s.store.undoOffer());
  EXPECT_FALSE(s.store.hasUndoExpiry());
}

TEST_F(UndoOffers, UndoRestoresEveryTransactionAndTheTimerDoesNothingAfter) {
  // Short enough to expire soon if undo failed to cancel it, and long enough to leave room for the
  // undo itself.
  s.store.setUndoLifetimes(std::chrono::milliseconds(100), std::chrono::milliseconds(100));
  const auto a = add(s, -100);
  const auto b = add(s, -200);
  s.store.offerUndo(trash(s, {a.id, b.id}));
  waitFor(s.store.undo());
  EXPECT_FALSE(s.store.undoOffer());
  // No timer is left to purge them, and nothing started is left on its way.
  EXPECT_FALSE(s.store.hasUndoExpiry());
  // Work on the pool has to finish first, because its results may be posted to the event loop that
  // the next line drains.
  waitForPool(s.store.pool());
  QCoreApplication::processEvents();
  EXPECT_TRUE(isLive(s, a.id));
  EXPECT_TRUE(isLive(s, b.id));
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(UndoOffers, AFailedRestoreDoesNotStopTheOthersAndIsToldOnce) {
  const auto a = add(s, -100);
  const auto b = add(s, -200);
  const auto trashed = trash(s, {a.id, b.id});
  // Purging the first transaction beforehand makes its restore fail. Being first, it also shows
  // that the loop goes on to the second.
  s.environment.transactions->purgeTrashed(trashed.front());
  s.store.offerUndo(trashed);
  // Starts recording just before the undo, so the single message counted is the one written by the
  // failed restore.
  LogRecorder log;
  waitFor(s.store.undo());
  EXPECT_TRUE(isLive(s, b.id));
  EXPECT_EQ(s.store.writeFailure(), "That transaction cannot be restored any more.");
  EXPECT_EQ(log.messages("writes").size(), 1u);
}

TEST_F(UndoOffers, DismissingPurgesAtOnceAndAJoinStays) {
  const auto t = add(s, -100);
  s.store.offerUndo(trash(s, {t.id}));
  // Dismissing does not wait for the timer: the row is gone as soon as the call completes.
  waitFor(s.store.dismissUndoOffer());
  EXPECT_EQ(rows(s, t.id), 0);
  EXPECT_FALSE(s.store.hasUndoExpiry());

  const auto a = add(s, -100);
  const auto b = add(s, -200);
  // The merge keeps a and absorbs b. Dismissing its offer accepts the join, so a stays live and b
  // does not come back.
  const auto joined = s.environment.transactions->mergeWithUndo({a.id, b.id}, std::nullopt);
  s.store.offerUndo(joined.undo);
  waitFor(s.store.dismissUndoOffer());
  EXPECT_FALSE(s.store.undoOffer());
  EXPECT_TRUE(isLive(s, a.id));
  EXPECT_FALSE(isLive(s, b.id));
}

TEST_F(UndoOffers, SavingTheJoinedTransactionWithdrawsOnlyThatJoin) {
  const auto a = add(s, -100);
  const auto b = add(s, -200);
  const auto other = add(s, -300);
  const auto joined = s.environment.transactions->mergeWithUndo({a.id, b.id}, std::nullopt);
  s.store.offerUndo(joined.undo);
  // A copy taken before the saves, to prove that saving an unrelated transaction leaves the very
  // same offer standing.
  const UndoOffer offered = *s.store.undoOffer();

  EXPECT_TRUE(waitFor(s.store.saveTransaction(other, std::nullopt, {}, {}, {}, std::nullopt)));
  EXPECT_EQ(s.store.undoOffer(), offered);
  EXPECT_TRUE(
      waitFor(s.store.saveTransaction(joined.merged, std::nullopt, {}, {}, {}, std::nullopt)));
  EXPECT_FALSE(s.store.undoOffer());
  EXPECT_FALSE(s.store.hasUndoExpiry());

  s.store.offerUndo(trash(s, {other.id}));
  const UndoOffer deletion = *s.store.undoOffer();
  // The id matches the deleted transaction, but dropping by id affects only a join, so the
  // deletion can still be undone.
  s.store.dropUndoOffer(other.id);
  EXPECT_EQ(s.store.undoOffer(), deletion);
}

TEST_F(UndoOffers, WithoutASpaceUndoAndDismissLeaveTheOffer) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // An offer can be made without a space, but there is no database to restore into or purge from,
  // so both answers leave it in place.
  closed.offerUndo(UndoOffer::Deleted{TrashedTransaction{Uuid::random(), "stamp"}});
  const UndoOffer offered = *closed.undoOffer();
  waitFor(closed.undo());
  waitFor(closed.dismissUndoOffer());
  EXPECT_EQ(closed.undoOffer(), offered);
  EXPECT_FALSE(
      waitFor(closed.saveTransaction(LedgerTransaction{}, std::nullopt, {}, {}, {}, std::nullopt)));
}

TEST_F(UndoOffers, UndoAfterASpaceSwitchRestoresInTheSpaceOfTheOffer) {
  const auto t = add(s, -100);
  s.store.offerUndo(trash(s, {t.id}));
  StoreSpace other;
  seed(other);
  // The store now points at the second space while the offer came from the first. Undo has to
  // write to the space where the rows were trashed, which isLive checks through the first
  // environment.
  s.store.setEnvironment(other.environment);
  waitFor(s.store.undo());
  EXPECT_TRUE(isLive(s, t.id));
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace coffer_store_undo_test
}  // namespace coffer
