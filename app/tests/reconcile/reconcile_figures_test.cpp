/*
 * Checks the arithmetic and wording behind the reconcile sheet as plain function calls, with no
 * database and no widgets. Rows and balances are built in memory, handed to ReconcileFigures, and
 * the returned figure, tick set, problem or sentence is compared with a literal. Amounts are whole
 * minor units, so 8750 stands for 87.50 euros. An absent optional means that a figure cannot be
 * worked out, which the tests keep apart from a figure of zero.
 */
#include "app/reconcile/reconcile_figures.h"

#include <gtest/gtest.h>

#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer::reconcile_figures_test {
namespace {

using ReconcileFigures::balanceAsTicked;

const CurrencyCode eur = CurrencyCode::eur();

Money euros(std::int64_t minor) { return Money(minor, eur); }

// Builds a row that moves money on one account only. The random id keeps rows apart in the tick
// sets, which hold ids and not rows. The currency can be changed so that a row need not match the
// euro balance.
TransactionRowItem row(const Uuid& account, std::int64_t movement, TransactionStatus status,
                       const char* currency = "EUR") {
  TransactionRowItem item;
  item.id = Uuid::random();
  item.status = status;
  item.accountMovement = {{account, Money(movement, CurrencyCode(currency))}};
  return item;
}

class ReconcileFiguresTest : public ::testing::Test {
 protected:
  // The expected sentences are English, so the language is fixed before each test. TearDown puts
  // the system setting back, which also covers the test that ends in Spanish.
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  std::vector<AccountBalance> balances(std::int64_t cleared) const {
    return {
        AccountBalance{.account = account, .current = euros(cleared), .cleared = euros(cleared)}};
  }

  Account account = testing::makeAccount("Everyday");
};

TEST_F(ReconcileFiguresTest, TicksMoveTheClearedBalanceByTheirMovementOnTheAccount) {
  const Uuid other = Uuid::random();
  const TransactionRowItem pending = row(account.id, -1250, TransactionStatus::pending);
  const TransactionRowItem cleared = row(account.id, 4000, TransactionStatus::cleared);
  TransactionRowItem transfer = row(account.id, -300, TransactionStatus::pending);
  // The transfer now carries two movements, -3.00 here and +3.00 on the other account. Adding up
  // both legs would give zero and leave 10000; the expected 9700 holds only if the leg on the
  // asked account alone is counted.
  transfer.accountMovement.emplace(other, euros(300));
  const TransactionRowItem elsewhere = row(other, 999, TransactionStatus::pending);
  const std::vector<TransactionRowItem> rows{pending, cleared, transfer, elsewhere};

  struct Case {
    const char* name;
    std::unordered_set<Uuid> ticked;
    std::int64_t expected;
  };
  // Each case starts from a cleared balance of 10000 that already includes the cleared row's 4000.
  // Ticking therefore matters only where it departs from the row's status: a ticked pending row
  // adds -1250 and gives 8750, an unticked cleared row takes 4000 away and gives 6000.
  const Case cases[] = {
      {"as loaded: the cleared row ticked", {cleared.id}, 10000},
      {"a pending row ticked adds its movement", {cleared.id, pending.id}, 8750},
      {"a cleared row unticked takes its movement away", {}, 6000},
      {"a transfer counts with its leg on this account", {cleared.id, transfer.id}, 9700},
      {"a row without a movement here changes nothing", {cleared.id, elsewhere.id}, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(balanceAsTicked(balances(10000), account.id, rows, c.ticked), euros(c.expected));
  }
}

TEST_F(ReconcileFiguresTest, BalanceAsTickedIsAbsentWithoutABalanceOrInAnotherCurrency) {
  const TransactionRowItem dollars = row(account.id, 500, TransactionStatus::pending, "USD");
  EXPECT_EQ(balanceAsTicked({}, account.id, {}, {}), std::nullopt);
  // Ticking the dollar row would mean adding dollars to a euro balance, so the whole figure is
  // withheld instead of leaving that row out.
  EXPECT_EQ(balanceAsTicked(balances(100), account.id, {dollars}, {dollars.id}), std::nullopt);
  // Unticked, the pending dollars change nothing and the balance stands.
  EXPECT_EQ(balanceAsTicked(balances(100), account.id, {dollars}, {}), euros(100));
  // Both sides hold 100 minor units, so comparing the bare numbers would give a false zero, which
  // reads as balanced.
  EXPECT_EQ(ReconcileFigures::difference(euros(100), Money(100, CurrencyCode("USD"))),
            std::nullopt);
  EXPECT_EQ(ReconcileFigures::difference(std::nullopt, euros(100)), std::nullopt);
  // The statement comes first and the ticked balance is subtracted from it: 87.50 - 100.00 =
  // -12.50. Swapping the arguments would flip the sign of the adjustment.
  EXPECT_EQ(ReconcileFigures::difference(euros(8750), euros(10000)), euros(-1250));
}

TEST_F(ReconcileFiguresTest, StatementReadsEitherSeparatorAndRefusesText) {
  // A single digit after the separator counts as tenths, so "1234,5" is 1234.50, or 123450 minor
  // units.
  EXPECT_EQ(ReconcileFigures::statementBalance("1234,5", eur), euros(123450));
  EXPECT_EQ(ReconcileFigures::statementBalance("-12.50", eur), euros(-1250));
  EXPECT_EQ(ReconcileFigures::statementBalance("twelve", eur), std::nullopt);
  EXPECT_EQ(ReconcileFigures::statementBalance("   ", eur), std::nullopt);
}

TEST_F(ReconcileFiguresTest, TheFirstProblemWinsInItsOrder) {
  const Uuid category = Uuid::random();
  struct Case {
    const char* name;
    std::string text;
    std::optional<Money> statement;
    std::optional<Money> difference;
    std::optional<Uuid> category;
    bool declines;
    std::optional<ReconcileField> field;
    std::string message;
  };
  // The order shows in the cases that have several things to report. The unreadable text comes
  // with a difference and a category, yet the statement is named; a readable statement without a
  // difference is also reported on the statement field. Only then does a non-zero difference ask
  // for a category, and either a category or declining the adjustment settles it.
  const Case cases[] = {
      {"blank", "  ", std::nullopt, std::nullopt, std::nullopt, false, ReconcileField::statement,
       "Type the balance the statement shows."},
      {"unreadable", "1,2,3", std::nullopt, euros(5), category, false, ReconcileField::statement,
       "Check the amount: use digits and one decimal separator."},
      {"no difference to work out", "10", euros(1000), std::nullopt, std::nullopt, false,
       ReconcileField::statement,
       "The difference cannot be worked out yet: this account's balance is not loaded, or some "
       "of its amounts are in another currency."},
      {"a difference without a category", "10", euros(1000), euros(-1250), std::nullopt, false,
       ReconcileField::adjustment,
       "The statement and the app still differ. Tick the transactions on your statement, or "
       "choose a category for the difference."},
      {"a difference with a category", "10", euros(1000), euros(-1250), category, false,
       std::nullopt, ""},
      {"a difference the user records no adjustment for", "10", euros(1000), euros(-1250),
       std::nullopt, true, std::nullopt, ""},
      {"balanced", "10", euros(1000), euros(0), std::nullopt, false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problem =
        ReconcileFigures::problem(c.text, c.statement, c.difference, c.category, c.declines);
    // This has to be an assertion, because the lines below dereference both optionals. A case with
    // no expected field is finished once the absence has been confirmed.
    ASSERT_EQ(problem.has_value(), c.field.has_value());
    if (!problem) continue;
    EXPECT_EQ(problem->field, *c.field);
    EXPECT_EQ(problem->message, c.message);
  }
}

TEST_F(ReconcileFiguresTest, AReloadKeepsTheTicksOfRowsStillListed) {
  TransactionRowItem keptTicked = row(account.id, 100, TransactionStatus::pending);
  TransactionRowItem keptUnticked = row(account.id, 200, TransactionStatus::cleared);
  const TransactionRowItem gone = row(account.id, 300, TransactionStatus::cleared);
  const TransactionRowItem newCleared = row(account.id, 400, TransactionStatus::cleared);
  const TransactionRowItem newPending = row(account.id, 500, TransactionStatus::pending);
  // The vector holds copies, so the status change below reaches only the reloaded list. That is
  // why clearedRows(before) still finds keptUnticked at the end.
  const std::vector<TransactionRowItem> before{keptTicked, keptUnticked, gone};
  // Changed elsewhere meanwhile: the user's tick still stands.
  keptUnticked.status = TransactionStatus::pending;
  const auto after = ReconcileFigures::ticksAfterReload(
      before, {keptTicked.id, gone.id}, {keptTicked, keptUnticked, newCleared, newPending});
  // A row listed before and after keeps the user's choice whatever its status is now. A ticked row
  // that has gone is dropped, and a newly listed row starts ticked only if it is cleared.
  EXPECT_EQ(after, (std::unordered_set<Uuid>{keptTicked.id, newCleared.id}));
  EXPECT_EQ(ReconcileFigures::clearedRows(before),
            (std::unordered_set<Uuid>{keptUnticked.id, gone.id}));
}

TEST_F(ReconcileFiguresTest, HistoryWordsSayWhatAReconciliationDidAndWhatUndoingDoes) {
  ReconciliationSummary summary{
      .reconciliation = {Uuid::random(), account.id, {2026, 3, 1}, euros(100), std::nullopt},
      .transactions = 3,
      .isRecorded = true};
  EXPECT_EQ(ReconcileFigures::historyCountText(summary), "3 transactions");
  EXPECT_EQ(ReconcileFigures::undoMessage(summary),
            "Its transactions go back to the status they had.");
  summary.transactions = 1;
  summary.adjustment = euros(-1250);
  EXPECT_EQ(ReconcileFigures::historyCountText(summary), "1 transaction, with an adjustment");
  // An adjustment that sums to nothing on the account is not counted, but
  // undoing still deletes it.
  summary.adjustment = euros(0);
  EXPECT_EQ(ReconcileFigures::historyCountText(summary), "1 transaction");
  EXPECT_EQ(ReconcileFigures::undoMessage(summary),
            "Its transactions go back to the status they had, and its adjustment is deleted.");
  // An unrecorded reconciliation gets the explanation in place of the count, although the summary
  // still holds one transaction.
  summary.isRecorded = false;
  EXPECT_EQ(ReconcileFigures::historyCountText(summary),
            "Made before Tallyfern recorded its transactions, so it cannot be undone.");
  publishLanguage(AppLanguage::spanish);
  summary.isRecorded = true;
  summary.transactions = 2;
  EXPECT_EQ(ReconcileFigures::historyCountText(summary), "2 movimientos");
}

}  // namespace
}  // namespace coffer::reconcile_figures_test
