/*
 * Covers changes made to many transactions at once: filing them under another category and marking
 * their status. The fixture seeds accounts and categories, the helpers write transactions directly
 * to the database, and the tests hand lists of ids to the store and then compare the stored
 * transactions with the ones they seeded. Both operations work through the ids in order, pass over
 * what they may not change, and stop at the first save that fails while keeping the earlier ones.
 * Database triggers provoke that failure for transactions carrying a chosen memo.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_bulk_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;

class BulkOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // The accounts and categories are fixture members, so their ids exist before this runs. They
    // go in first because the transactions written later refer to them.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedAccount(db, savings);
      testing::seedCategory(db, food);
      testing::seedCategory(db, travel);
      testing::seedCategory(db, salary);
    });
  }

  // Hands back the transaction as it was seeded, so a test can later compare its entries with what
  // is stored.
  LedgerTransaction store(LedgerTransaction t) {
    s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }
  // Takes the amount as a positive number and negates it, so expense(food, 100) lowers the account
  // by 100. A memo of "refuse" makes the transaction one that the triggers protect.
  LedgerTransaction expense(const Category& in, std::int64_t minor,
                            std::optional<std::string> memo = std::nullopt,
                            TransactionStatus status = TransactionStatus::pending) {
    LedgerTransaction t =
        testing::makeCategorised(account.id, in.id, -minor, {2026, 3, 1}, "EUR", status);
    t.memo = std::move(memo);
    return store(t);
  }
  // Food 30 and travel 20 from the account, in one transaction.
  LedgerTransaction split() {
    // The generated entries are replaced by three that still add up to zero: -50 + 30 + 20. Only
    // the last two carry a category, and having two of them is what makes this a split.
    LedgerTransaction t = testing::makeCategorised(account.id, food.id, -50, {2026, 3, 2});
    t.entries = {testing::makeEntry(account.id, -50, "EUR"),
                 testing::makeEntry(account.id, 30, "EUR", food.id),
                 testing::makeEntry(account.id, 20, "EUR", travel.id)};
    return store(t);
  }
  LedgerTransaction transfer() {
    return store(testing::makeTransfer(account.id, savings.id, 100, {2026, 3, 3}));
  }
  // The result is dereferenced without a check, so pass only transactions that have been seeded.
  LedgerTransaction stored(const LedgerTransaction& t) {
    return *s.environment.transactions->transaction(t.id);
  }
  // The account side has no category and shows up as nullopt, so a plain food expense gives the
  // set {nullopt, food}.
  std::set<std::optional<Uuid>> categoriesOf(const LedgerTransaction& t) {
    std::set<std::optional<Uuid>> found;
    for (const Entry& entry : stored(t).entries) found.insert(entry.categoryID);
    return found;
  }
  // The database refuses every change to the transactions noted "refuse".
  void refuseChangesToMarked() {
    // Call this after seeding the transactions. Two triggers are needed because status sits on the
    // transaction row and categories sit on its entries, so a change of either kind is stopped.
    s.space.write([](Connection& db) {
      db.exec(
          "CREATE TRIGGER refuseRow BEFORE UPDATE ON ledgerTransaction WHEN OLD.memo = 'refuse' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
      // An entry has no memo of its own, so the trigger finds the marked transaction through
      // transactionId.
      db.exec(
          "CREATE TRIGGER refuseEntries BEFORE UPDATE ON entry WHEN OLD.transactionId IN "
          "(SELECT id FROM ledgerTransaction WHERE memo = 'refuse') "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
  }

  StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Account savings = testing::makeAccount("Savings");
  Category food = testing::makeCategory("Food");
  Category travel = testing::makeCategory("Travel");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
};

TEST_F(BulkOperations, ACategoryGoesOnEveryCategorisedEntrySplitsAndTransfersAreCounted) {
  const auto a = expense(food, 100);
  const auto parts = split();
  const auto moved = transfer();
  const auto b = expense(food, 200);

  const auto change =
      waitFor(s.store.setCategory({a.id, parts.id, Uuid::random(), moved.id, b.id}, travel.id));
  // The missing id is passed over without being counted.
  EXPECT_EQ(change, (CofferStore::CategoryChange{2, false}));
  // The account side keeps no category.
  EXPECT_EQ(categoriesOf(a), (std::set<std::optional<Uuid>>{std::nullopt, travel.id}));
  EXPECT_EQ(categoriesOf(b), (std::set<std::optional<Uuid>>{std::nullopt, travel.id}));
  // The split keeps food 30 and travel 20 as they were: one category for the whole would lose how
  // the amount was divided.
  EXPECT_EQ(stored(parts).entries, parts.entries);
  EXPECT_EQ(stored(moved).entries, moved.entries);
  EXPECT_FALSE(s.store.writeFailure());
  // A bulk category change leaves no offer to undo it.
  EXPECT_FALSE(s.store.undoOffer());
}

TEST_F(BulkOperations, TheFirstFailedSaveStopsTheCategoryChangeAndIsReported) {
  const auto first = expense(food, 100);
  const auto parts = split();
  const auto refused = expense(food, 200, "refuse");
  const auto after = expense(food, 300);
  refuseChangesToMarked();

  // The order of the ids matters here: one that changes, one that is counted, one that fails and
  // one that must not be reached.
  const auto change =
      waitFor(s.store.setCategory({first.id, parts.id, refused.id, after.id}, travel.id));
  // The split counted before the failure is still told.
  EXPECT_EQ(change, (CofferStore::CategoryChange{1, true}));
  // SQLite reports RAISE(ABORT) as a constraint error, and the store words that as a clash.
  EXPECT_EQ(s.store.writeFailure(),
            "This clashes with what is already saved. Nothing was changed.");
  // Each transaction is saved on its own, so the first keeps its new category even though the
  // third failed. The last one still has food because the run had already stopped.
  EXPECT_TRUE(categoriesOf(first).contains(travel.id));
  EXPECT_TRUE(categoriesOf(refused).contains(food.id));
  EXPECT_TRUE(categoriesOf(after).contains(food.id));
}

// A reconciled transaction is locked: it is counted and passed over, and
// the change goes on to the others.
TEST_F(BulkOperations, ReconciledTransactionsAreCountedAndTheOthersStillChange) {
  const auto locked = expense(food, 100, std::nullopt, TransactionStatus::reconciled);
  const auto open = expense(food, 200);
  const auto lockedToo = expense(food, 300, std::nullopt, TransactionStatus::reconciled);

  const auto change = waitFor(s.store.setCategory({locked.id, open.id, lockedToo.id}, travel.id));
  // The third number counts reconciled transactions, separately from the splits and transfers in
  // the first. Two locked ones give 2, and the flag stays false because passing them over is no
  // failure.
  EXPECT_EQ(change, (CofferStore::CategoryChange{0, false, 2}));
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_TRUE(categoriesOf(open).contains(travel.id));
  EXPECT_EQ(stored(locked).entries, locked.entries);
  EXPECT_EQ(stored(lockedToo).entries, lockedToo.entries);
}

// The selection of 13 rows (9 pending expenses, 2 reconciled ones, a
// reconciled income and a pending one): the rows say what the notice needs,
// and the change of the nine tells nothing as a failure.
TEST_F(BulkOperations, ThirteenRowsTellTheirStateAndTheNineChangeWithoutAFailure) {
  std::vector<LedgerTransaction> pending;
  // Amounts run from 100 to 108, all filed under food and pending.
  for (int i = 0; i < 9; ++i) pending.push_back(expense(food, 100 + i));
  const auto lockedA = expense(food, 200, std::nullopt, TransactionStatus::reconciled);
  const auto lockedB = expense(food, 210, std::nullopt, TransactionStatus::reconciled);
  const auto lockedIncome = store(testing::makeCategorised(account.id, salary.id, 900, {2026, 3, 7},
                                                           "EUR", TransactionStatus::reconciled));
  const auto income = store(testing::makeCategorised(account.id, salary.id, 300, {2026, 3, 8}));
  const auto parts = split();
  // The transactions were seeded past the store, so its rows do not show them until it reloads.
  waitFor(s.store.reload());
  std::map<Uuid, TransactionRowItem> rows;
  for (const TransactionRowItem& row : s.store.allRows()) rows[row.id] = row;
  // Nine pending, two reconciled, two incomes and the split make 14. The count has to hold before
  // the lookups below, since indexing the map with an absent id would quietly create a blank row.
  ASSERT_EQ(rows.size(), 14u);
  for (const auto& t : {lockedA, lockedB, lockedIncome})
    EXPECT_EQ(rows[t.id].status, TransactionStatus::reconciled);
  // The row lists only real categories; the account side adds no empty one.
  EXPECT_EQ(rows[income.id].categoryIDs, std::set<Uuid>{salary.id});
  EXPECT_TRUE(rows[parts.id].isSplit);
  EXPECT_FALSE(rows[income.id].isSplit);

  std::vector<Uuid> nine;
  for (const auto& t : pending) nine.push_back(t.id);
  // A default CategoryChange means nothing skipped, nothing locked and no failure, so it is also
  // what complete success looks like.
  EXPECT_EQ(waitFor(s.store.setCategory(nine, travel.id)), CofferStore::CategoryChange{});
  for (const auto& t : pending) EXPECT_TRUE(categoriesOf(t).contains(travel.id));
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(BulkOperations, WithoutALedgerNothingIsChanged) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // Without a ledger the result is the same default value, and no failure is shown for it.
  EXPECT_EQ(waitFor(closed.setCategory({Uuid::random()}, food.id)), CofferStore::CategoryChange{});
  waitFor(closed.markStatus(TransactionStatus::cleared, {Uuid::random()}));
  EXPECT_FALSE(closed.writeFailure());
}

TEST_F(BulkOperations, MarkingSetsTheStatusInOrderAndLeavesReconciledOnesLocked) {
  const auto pending = expense(food, 100);
  const auto cleared = expense(food, 200, std::nullopt, TransactionStatus::cleared);
  const auto reconciled = expense(food, 300, std::nullopt, TransactionStatus::reconciled);

  // Besides the pending transaction the list holds an unknown id, one already cleared and one
  // reconciled. None of these three counts as a failure.
  waitFor(s.store.markStatus(TransactionStatus::cleared,
                             {pending.id, Uuid::random(), cleared.id, reconciled.id}));
  EXPECT_EQ(stored(pending).status, TransactionStatus::cleared);
  EXPECT_EQ(stored(cleared).status, TransactionStatus::cleared);
  EXPECT_EQ(stored(reconciled).status, TransactionStatus::reconciled);

  // Cleared can go back to pending, but reconciled is locked in this direction as well.
  waitFor(s.store.markStatus(TransactionStatus::pending, {cleared.id, reconciled.id}));
  EXPECT_EQ(stored(cleared).status, TransactionStatus::pending);
  EXPECT_EQ(stored(reconciled).status, TransactionStatus::reconciled);
  // Nothing is marked reconciled from here.
  waitFor(s.store.markStatus(TransactionStatus::reconciled, {pending.id}));
  // Still cleared from the first call: asking for reconciled changes nothing and reports nothing.
  EXPECT_EQ(stored(pending).status, TransactionStatus::cleared);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(BulkOperations, MarkingStopsAtTheFirstFailureAndKeepsWhatWasMarkedBefore) {
  const auto first = expense(food, 100);
  const auto second = expense(food, 200, "refuse");
  const auto third = expense(food, 300);
  refuseChangesToMarked();

  waitFor(s.store.markStatus(TransactionStatus::cleared, {first.id, second.id, third.id}));
  // As with categories, the save made before the failure stands and the third id is not tried.
  EXPECT_EQ(stored(first).status, TransactionStatus::cleared);
  EXPECT_EQ(stored(second).status, TransactionStatus::pending);
  EXPECT_EQ(stored(third).status, TransactionStatus::pending);
  EXPECT_EQ(s.store.writeFailure(),
            "This clashes with what is already saved. Nothing was changed.");
}

}  // namespace
}  // namespace coffer_store_bulk_test
}  // namespace coffer
