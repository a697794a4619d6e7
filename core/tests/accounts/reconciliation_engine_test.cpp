/*
 * Checks the arithmetic of matching an account to a statement. Ticks on movements become signed
 * changes, balance adds these to a starting amount, difference subtracts the result from a target,
 * and adjustment builds the transaction that closes what remains. The engine is called through
 * static functions that hand back values, so no state passes from one test to the next. Mixed
 * currencies and results beyond 64 bits must fail with MoneyError.
 */
#include "core/accounts/reconciliation_engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/support/checked_int.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace reconciliation_engine_test {
namespace {

using testing::thrownFailure;

const Uuid kAccount = *Uuid::parse("10000000-0000-4000-8000-000000000001");
const Uuid kCategory = *Uuid::parse("20000000-0000-4000-8000-000000000001");

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// Ticks refer to movements by transactionID, and the ID is random, so a test has to keep the
// returned movement to be able to tick it.
ReconcilableMovement movement(TransactionStatus status, std::int64_t minor) {
  return {Uuid::random(), status, eur(minor)};
}

TEST(ReconciliationEngineTest, TicksChangeOnlyPendingTickedAndClearedUnticked) {
  auto pendingTicked = movement(TransactionStatus::pending, -5000);
  auto clearedUnticked = movement(TransactionStatus::cleared, 2000);
  auto clearedTicked = movement(TransactionStatus::cleared, -3000);
  auto reconciledUnticked = movement(TransactionStatus::reconciled, -500);
  auto reconciledTicked = movement(TransactionStatus::reconciled, -700);
  auto pendingUnticked = movement(TransactionStatus::pending, 900);
  std::vector<ReconcilableMovement> all = {pendingTicked,      clearedUnticked,  clearedTicked,
                                           reconciledUnticked, reconciledTicked, pendingUnticked};
  // reconciledTicked is in the set and must still yield nothing, because a reconciled movement is
  // settled whatever its tick says.
  std::unordered_set<Uuid> ticked = {pendingTicked.transactionID, clearedTicked.transactionID,
                                     reconciledTicked.transactionID};

  auto changes = ReconciliationEngine::clearedChanges(all, ticked);
  // Ticking a pending movement adds its amount, and unticking a cleared one takes its amount back
  // out: -5000 stays -5000, 2000 becomes -2000, in the order of the input. The balance is then
  // 100000 - 5000 - 2000 = 93000.
  EXPECT_EQ(changes, (std::vector<Money>{eur(-5000), eur(-2000)}));
  EXPECT_EQ(ReconciliationEngine::balance(eur(100000), changes), eur(93000));
  EXPECT_EQ(ReconciliationEngine::balance(eur(100000), {}), eur(100000));
  // Ticked IDs with no movement behind them are ignored.
  EXPECT_TRUE(ReconciliationEngine::clearedChanges({}, ticked).empty());
}

TEST(ReconciliationEngineTest, DifferenceAndItsErrors) {
  EXPECT_EQ(ReconciliationEngine::difference(eur(93000), eur(93000)), eur(0));
  // First argument minus second: 94234 - 93000 = 1234. Swapping them would flip the sign, and with
  // it the direction of an adjustment.
  EXPECT_EQ(ReconciliationEngine::difference(eur(94234), eur(93000)), eur(1234));

  Money usd(100, CurrencyCode::usd());
  // The mismatch names the left amount's currency first. For balance, the left side is the
  // starting balance and the right side the change.
  EXPECT_EQ(thrownFailure<MoneyError>([&] { ReconciliationEngine::difference(usd, eur(100)); }),
            MoneyError(MoneyError::CurrencyMismatch{CurrencyCode::usd(), CurrencyCode::eur()}));
  EXPECT_EQ(thrownFailure<MoneyError>([&] { ReconciliationEngine::balance(eur(1), {usd}); }),
            MoneyError(MoneyError::CurrencyMismatch{CurrencyCode::eur(), CurrencyCode::usd()}));
}

TEST(ReconciliationEngineTest, Int64LimitsFailInsteadOfWrapping) {
  // The test for a value comes first, so a call that throws nothing counts as a failed check and
  // the empty optional is not read.
  auto isOutOfBounds = [](const std::optional<MoneyError>& e) {
    return e && std::holds_alternative<MoneyError::AmountOutOfBounds>(e->errorCase());
  };
  EXPECT_TRUE(isOutOfBounds(
      thrownFailure<MoneyError>([] { ReconciliationEngine::difference(eur(kInt64Min), eur(1)); })));
  EXPECT_TRUE(isOutOfBounds(
      thrownFailure<MoneyError>([] { ReconciliationEngine::balance(eur(kInt64Max), {eur(1)}); })));
  // Nothing is added here. Unticking negates the amount, and the lowest 64-bit value, -2^63, has
  // no positive counterpart because the range ends at 2^63 - 1.
  EXPECT_TRUE(isOutOfBounds(thrownFailure<MoneyError>([] {
    ReconciliationEngine::clearedChanges({movement(TransactionStatus::cleared, kInt64Min)}, {});
  })));
  // The adjustment needs the same negation for its category entry, so it meets the same limit.
  EXPECT_TRUE(isOutOfBounds(thrownFailure<MoneyError>([] {
    ReconciliationEngine::adjustment(kAccount, kCategory, eur(kInt64Min), {2025, 3, 31}, "m");
  })));
}

TEST(ReconciliationEngineTest, AdjustmentClosesTheDifference) {
  CalendarDate date{2025, 3, 31};
  // A zero difference needs no transaction. The result is then empty, so callers have to test it
  // before use.
  EXPECT_FALSE(ReconciliationEngine::adjustment(kAccount, kCategory, eur(0), date, "m"));

  struct Case {
    std::int64_t amount, accountSide, categorySide;
  };
  // The account's entry takes the amount as given and the category's entry its opposite, so 1234
  // and -1234 sum to zero. The second case shows that a negative amount only swaps the signs.
  for (auto c : {Case{1234, 1234, -1234}, Case{-1234, -1234, 1234}}) {
    auto t = ReconciliationEngine::adjustment(kAccount, kCategory, eur(c.amount), date,
                                              "Reconciliation adjustment");
    // ASSERT, because the lines below dereference t. The check on the number of entries guards the
    // indexing in the same way.
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isValid());
    // Being reconciled from the start, the adjustment is left alone by the ticks of a later
    // clearedChanges call.
    EXPECT_EQ(t->status, TransactionStatus::reconciled);
    EXPECT_EQ(t->date, date);
    EXPECT_EQ(t->memo, "Reconciliation adjustment");
    EXPECT_FALSE(t->payeeID || t->refundsTransactionID || t->invoiceDate || t->vatRate);
    ASSERT_EQ(t->entries.size(), 2u);
    EXPECT_EQ(t->entries[0].accountID, kAccount);
    EXPECT_FALSE(t->entries[0].categoryID);
    EXPECT_EQ(t->entries[0].amount, eur(c.accountSide));
    // The category's entry names the account as well. What tells the two entries apart is
    // categoryID, which is set only on the second.
    EXPECT_EQ(t->entries[1].accountID, kAccount);
    EXPECT_EQ(t->entries[1].categoryID, kCategory);
    EXPECT_EQ(t->entries[1].amount, eur(c.categorySide));
  }
  auto a = ReconciliationEngine::adjustment(kAccount, kCategory, eur(1), date, "m");
  auto b = ReconciliationEngine::adjustment(kAccount, kCategory, eur(1), date, "m");
  // Equal input still gives a new ID each time, so two calls make two separate transactions and
  // not one repeated.
  EXPECT_NE(a->id, b->id);
}

}  // namespace
}  // namespace reconciliation_engine_test
}  // namespace coffer
