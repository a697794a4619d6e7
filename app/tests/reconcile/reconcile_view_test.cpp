/*
 * Drives the reconcile sheet as a user would, over the fixture's seeded ledger, and then reads the
 * database to see what was stored. A test presents the sheet in a host, waits for its rows to
 * load, types a statement balance and ticks rows, and the sheet derives the balance, the
 * difference and any problem from those. Finishing either names a problem, asks for confirmation
 * or writes through the store's pool, so results are awaited and not read at once. Most figures
 * start from the main account's cleared balance of 150.00, which is 100.00 cleared plus 50.00
 * already reconciled.
 */
#include "app/reconcile/reconcile_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QListView>
#include <QPointer>
#include <QTest>

#include "app/categories/category_menu.h"
#include "app/help/how_it_works_button.h"
#include "app/kit/amount_text.h"
#include "app/kit/date_field.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/transaction_row.h"
#include "app/kit/transaction_row_model.h"
#include "app/reconcile/reconciliation_history.h"
#include "app/shell/hosted_views.h"
#include "app/shell/sheet_views.h"
#include "app/tests/reconcile/reconcile_test_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/recording_feedback_sink.h"

namespace coffer::reconcile_view_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

class ReconcileViewTest : public testing::ReconcileScreenTest {
 protected:
  // Returns as soon as the sheet is on screen, possibly before its rows have arrived. Tests that
  // tick rows go through presentLoaded. Each call points host at the newest sheet, so closed()
  // speaks of that one.
  ReconcileView* present(const Account& on) {
    auto* sheet = new ReconcileView(s.store, on, &feedback);
    host = new kit::SheetHost(sheet, &window);
    host->sheetChrome();
    host->present();
    return sheet;
  }
  ReconcileView* presentLoaded(const Account& on) {
    ReconcileView* sheet = present(on);
    EXPECT_TRUE(spinUntil([&] { return sheet->hasLoaded(); }));
    return sheet;
  }
  // A finished sheet may be hidden or already destroyed by the time this looks, and either counts
  // as closed. The QPointer turns null on destruction, which makes the check possible without
  // touching a deleted host.
  bool closed() {
    return spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }
  int successes() const {
    int played = 0;
    for (const auto& one : feedback.played)
      played += one == kit::platformFeedback(kit::FeedbackKind::success) ? 1 : 0;
    return played;
  }

  // The sheet is given this object's address, so it has to outlive any use the sheet makes of it.
  // The fixture's TearDown rejects open hosts before the members are destroyed.
  testing_support::RecordingFeedbackSink feedback;
  QPointer<kit::SheetHost> host;
};

TEST_F(ReconcileViewTest, LoadsTheAccountsPendingAndClearedRowsWithTheClearedTicked) {
  // The pool is held before the sheet is presented, so the load cannot complete until the hold is
  // reset. Without it the checks of the loading state would race with the arriving rows.
  std::unique_ptr<testing::PoolHold> hold = std::make_unique<testing::PoolHold>(s.store.pool());
  ReconcileView* sheet = present(account);
  // Attached while the model is still empty, so that it also watches the rows being inserted. In
  // Fatal mode a broken model rule ends the run at once.
  QAbstractItemModelTester tester(sheet->rows(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Loading: an empty list, and no empty state yet.
  EXPECT_FALSE(sheet->hasLoaded());
  EXPECT_EQ(sheet->rows()->rowCount(), 0);
  EXPECT_FALSE(sheet->emptyState()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Reconcile Everyday"));
  EXPECT_EQ(sheet->statementDate(), s.store.today());
  hold.reset();
  ASSERT_TRUE(spinUntil([&] { return sheet->hasLoaded(); }));

  // Newest first; the reconciled and the other account's rows are not listed.
  ASSERT_EQ(sheet->pending().size(), 2U);
  // The pending row is dated 5 March and the cleared one 1 March, which puts pending at index 0.
  // Later tests rely on these positions when they click or select a row.
  EXPECT_EQ(sheet->pending()[0].id, pending.id);
  EXPECT_EQ(sheet->pending()[1].id, cleared.id);
  EXPECT_EQ(sheet->ticked(), std::unordered_set<Uuid>{cleared.id});
  EXPECT_TRUE(sheet->list()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->emptyState()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->rows()->index(1).data(kit::TransactionRowRole::selection), QVariant(true));
  EXPECT_EQ(sheet->rows()->index(0).data(kit::TransactionRowRole::selection), QVariant(false));

  // As ticked the balance is the account's cleared balance; no statement yet.
  EXPECT_EQ(sheet->balanceAsTicked(), eur(15000));
  EXPECT_TRUE(sheet->asTickedFigure()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->asTickedFigure()->money(), eur(15000));
  // With no statement typed there is nothing to subtract from, so the difference is absent and
  // shown as a dash, not as zero, which would look balanced.
  EXPECT_EQ(sheet->difference(), std::nullopt);
  EXPECT_TRUE(sheet->differenceDash()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->differenceDash()->text(), QStringLiteral("\u2014"));
  EXPECT_FALSE(sheet->adjustmentBlock()->isVisibleTo(sheet));
  // Finish stays enabled although the statement is blank: pressing it is how the user learns what
  // is missing.
  EXPECT_TRUE(sheet->finishButton()->isEnabled());
  EXPECT_EQ(sheet->helpButton()->topicID(), "reconcile");
}

TEST_F(ReconcileViewTest, TickingMovesTheBalanceAndTheDifferenceByTheRowsMovement) {
  ReconcileView* sheet = presentLoaded(account);
  sheet->statementField()->setText(QStringLiteral("137.50"));
  // 137.50 on the statement less 150.00 as ticked is -12.50. The caption further down gives the
  // amount without its sign.
  EXPECT_EQ(sheet->difference(), eur(-1250));
  EXPECT_TRUE(sheet->differenceFigure()->isProblem());
  EXPECT_TRUE(sheet->adjustmentBlock()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->adjustmentCaption()->text(),
            QStringLiteral("Finishing adds one transaction of €12.50 in that category, so the "
                           "account matches your statement."));

  // A click on the pending row ticks it: its −12.50 counts, and it balances.
  const QRect first = sheet->list()->visualRect(sheet->rows()->index(0));
  // visualRect is in viewport coordinates, so the click has to be sent to the viewport and not to
  // the list itself.
  QTest::mouseClick(sheet->list()->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_TRUE(sheet->ticked().contains(pending.id));
  EXPECT_EQ(sheet->balanceAsTicked(), eur(13750));
  EXPECT_TRUE(sheet->isBalanced());
  EXPECT_TRUE(sheet->balancedMark()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->differenceFigure()->isProblem());
  EXPECT_FALSE(sheet->adjustmentBlock()->isVisibleTo(sheet));
  EXPECT_EQ(successes(), 1);

  // Space on the current row unticks the cleared one: its +100.00 goes.
  sheet->list()->setFocus();
  sheet->list()->setCurrentIndex(sheet->rows()->index(1));
  QTest::keyClick(sheet->list(), Qt::Key_Space);
  EXPECT_FALSE(sheet->ticked().contains(cleared.id));
  // 137.50 less the cleared row's 100.00 leaves 37.50. The rest is the reconciled 50.00, which is
  // not listed and cannot be unticked, and the ticked -12.50.
  EXPECT_EQ(sheet->balanceAsTicked(), eur(3750));
  EXPECT_FALSE(sheet->balancedMark()->isVisibleTo(sheet));
  // Ticking the row again returns to 137.50 and plays the success feedback a second time.
  sheet->toggle(cleared.id);
  // Balanced again: played once more, never on leaving.
  EXPECT_EQ(successes(), 2);

  // While amounts are hidden the caption's amount is masked.
  sheet->toggle(pending.id);
  kit::setHidesAmounts(sheet, true);
  kit::refreshAmountFigures(sheet);
  EXPECT_FALSE(sheet->adjustmentCaption()->text().contains(QStringLiteral("12.50")));
  EXPECT_TRUE(sheet->adjustmentCaption()->text().contains(QStringLiteral("••")));
}

TEST_F(ReconcileViewTest, FinishNamesTheFirstProblemAndCountsEachPress) {
  ReconcileView* sheet = presentLoaded(account);
  sheet->statementField()->setText(QStringLiteral("   "));
  waitFor(sheet->finish());
  ASSERT_TRUE(sheet->missing().has_value());
  EXPECT_EQ(sheet->missing()->field, ReconcileField::statement);
  EXPECT_EQ(sheet->missing()->message, "Type the balance the statement shows.");
  EXPECT_EQ(sheet->missing()->press, 1);
  EXPECT_TRUE(sheet->statementNote()->isVisibleTo(sheet));
  EXPECT_TRUE(spinUntil([&] { return sheet->statementField()->hasFocus(); }));
  sheet->statementField()->setText(QStringLiteral("abc"));
  waitFor(sheet->finish());
  EXPECT_EQ(sheet->missing()->message, "Check the amount: use digits and one decimal separator.");
  EXPECT_EQ(sheet->missing()->press, 2);

  // 120.00 can be read, so the statement no longer stands in the way. The difference of -30.00 has
  // no category, which moves the next problem to the adjustment field, while the press count runs
  // on to 3 across both fields.
  sheet->statementField()->setText(QStringLiteral("120"));
  EXPECT_FALSE(sheet->statementNote()->isVisibleTo(sheet));
  sheet->categoryMenu()->setFocus();
  waitFor(sheet->finish());
  EXPECT_EQ(sheet->missing()->field, ReconcileField::adjustment);
  EXPECT_EQ(sheet->missing()->press, 3);
  EXPECT_TRUE(sheet->adjustmentNote()->isVisibleTo(sheet));
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation"), 0);
  EXPECT_TRUE(host->isVisible());
}

TEST_F(ReconcileViewTest, ADifferenceWithACategoryStoresAReconciledAdjustmentInOneWrite) {
  ReconcileView* sheet = presentLoaded(account);
  sheet->setStatementDate({2026, 3, 10});
  sheet->statementField()->setText(QStringLiteral("137,50"));
  EXPECT_EQ(sheet->categoryMenu()->labelText(), QStringLiteral("No adjustment"));
  // The pending row stays unticked, so the difference is 137.50 - 150.00 = -12.50 and the chosen
  // category is what lets the sheet finish.
  sheet->chooseAdjustmentCategory(groceries.id);
  EXPECT_EQ(sheet->categoryMenu()->labelText(), QStringLiteral("Groceries"));
  EXPECT_FALSE(sheet->validationProblem().has_value());
  waitFor(sheet->finish());
  ASSERT_TRUE(closed());

  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation WHERE statementDate = '2026-03-10'"), 1);
  EXPECT_EQ(status(cleared), toText(TransactionStatus::reconciled));
  // Only ticked rows are locked by finishing; the unticked pending row keeps its status.
  EXPECT_EQ(status(pending), toText(TransactionStatus::pending));
  // An expense of 12.50 in the category, on the statement date, already locked.
  const std::string adjustment = s.space.text("SELECT adjustmentId FROM reconciliation");
  ASSERT_FALSE(adjustment.empty());
  const std::string where = " WHERE id = '" + adjustment + "'";
  EXPECT_EQ(s.space.text("SELECT memo FROM ledgerTransaction" + where),
            "Reconciliation adjustment");
  EXPECT_EQ(s.space.text("SELECT date FROM ledgerTransaction" + where), "2026-03-10");
  EXPECT_EQ(s.space.text("SELECT status FROM ledgerTransaction" + where),
            toText(TransactionStatus::reconciled));
  // count() returns the integer the query selects, here a signed amount and not a number of rows.
  // The entry without a category is the account's side at -1250, and the category's side below
  // carries +1250, so the two cancel out.
  EXPECT_EQ(count("SELECT amountMinor FROM entry WHERE transactionId = '" + adjustment +
                  "' AND categoryId IS NULL"),
            -1250);
  EXPECT_EQ(count("SELECT amountMinor FROM entry WHERE transactionId = '" + adjustment +
                  "' AND categoryId = '" + groceries.id.uuidString() + "'"),
            1250);
}

TEST_F(ReconcileViewTest, ABalancedStatementRecordsNoAdjustmentEvenWithACategoryChosen) {
  ReconcileView* sheet = presentLoaded(account);
  sheet->statementField()->setText(QStringLiteral("100"));
  sheet->chooseAdjustmentCategory(groceries.id);
  sheet->toggle(pending.id);
  sheet->toggle(cleared.id);
  sheet->toggle(cleared.id);
  // The category was chosen while the sheet still showed a difference. With both rows ticked the
  // balance is 150.00 - 12.50 = 137.50, so this statement leaves nothing to adjust and the choice
  // is ignored.
  sheet->statementField()->setText(QStringLiteral("137.50"));
  ASSERT_TRUE(sheet->isBalanced());
  waitFor(sheet->finish());
  ASSERT_TRUE(closed());
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation WHERE adjustmentId IS NULL"), 1);
  // Still the four seeded transactions, so no adjustment was added.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction"), 4);
  EXPECT_EQ(status(pending), toText(TransactionStatus::reconciled));
  EXPECT_EQ(status(cleared), toText(TransactionStatus::reconciled));
}

TEST_F(ReconcileViewTest, NoAdjustmentChosenFinishesAfterAConfirmation) {
  ReconcileView* sheet = presentLoaded(account);
  sheet->statementField()->setText(QStringLiteral("140"));
  // Choosing no category is an answer in itself: it sets declinesAdjustment, and that clears the
  // problem although 140.00 - 150.00 leaves -10.00. A choice never made leaves the problem
  // standing, as the test of the presses shows.
  sheet->chooseAdjustmentCategory(std::nullopt);
  EXPECT_TRUE(sheet->declinesAdjustment());
  EXPECT_FALSE(sheet->validationProblem().has_value());

  // Cancelled: nothing written, the sheet stays.
  waitFor(sheet->finish());
  // finish() completes once the question is up and does not wait for the answer. The write follows
  // from the confirming button, so tests wait for the sheet to close and not for this future.
  ASSERT_NE(sheet->confirmation(), nullptr);
  EXPECT_EQ(sheet->confirmation()->title(), QStringLiteral("Finish without an adjustment?"));
  sheet->confirmation()->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return sheet->confirmation() == nullptr; }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation"), 0);

  waitFor(sheet->finish());
  ASSERT_NE(sheet->confirmation(), nullptr);
  sheet->confirmation()->deleteButton()->click();
  ASSERT_TRUE(closed());
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation WHERE adjustmentId IS NULL"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction"), 4);
}

TEST_F(ReconcileViewTest, AnAccountWithNothingToTickShowsTheEmptyStateAndStillReconciles) {
  // The savings account's one pending row, ticked and reconciled at −7.00.
  ReconcileView* sheet = presentLoaded(savings);
  ASSERT_EQ(sheet->pending().size(), 1U);
  sheet->toggle(elsewhere.id);
  sheet->statementField()->setText(QStringLiteral("-7"));
  ASSERT_TRUE(sheet->isBalanced());
  // Read before finishing, so that a reload that lands quickly is still seen as newer. Read
  // afterwards, it could already be the new revision and settled() would wait in vain.
  const std::int64_t before = s.store.revision();
  waitFor(sheet->finish());
  ASSERT_TRUE(closed());
  // Opened again once the app model has read the write back.
  ASSERT_TRUE(settled(before));

  ReconcileView* again = presentLoaded(savings);
  EXPECT_TRUE(again->emptyState()->isVisibleTo(again));
  EXPECT_FALSE(again->list()->isVisibleTo(again));
  EXPECT_EQ(again->emptyState()->titleLabel()->text(), QStringLiteral("Nothing left to reconcile"));
  // The row reconciled above still counts towards the cleared balance, now -7.00, so the same
  // statement balances with nothing ticked.
  again->statementField()->setText(QStringLiteral("-7"));
  waitFor(again->finish());
  ASSERT_TRUE(closed());
  const std::string ofSavings = "r.accountId = '" + savings.id.uuidString() + "'";
  // Two reconciliations but one item: the second is stored without any transactions.
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation r WHERE " + ofSavings), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliationItem i JOIN reconciliation r ON "
                  "r.id = i.reconciliationId WHERE " +
                  ofSavings),
            1);
}

TEST_F(ReconcileViewTest, WithoutADifferenceToWorkOutFinishSaysSoAndWritesNothing) {
  // An account the app model holds no balance for.
  const Account unknown = testing::makeAccount("Unknown");
  ReconcileView* sheet = presentLoaded(unknown);
  sheet->statementField()->setText(QStringLiteral("10"));
  EXPECT_EQ(sheet->balanceAsTicked(), std::nullopt);
  EXPECT_TRUE(sheet->asTickedDash()->isVisibleTo(sheet));
  waitFor(sheet->finish());
  ASSERT_TRUE(sheet->missing().has_value());
  // The text "10" reads well, yet the missing balance is reported on the statement field, since no
  // adjustment could be offered without a difference.
  EXPECT_EQ(sheet->missing()->field, ReconcileField::statement);
  EXPECT_TRUE(sheet->statementNote()->isVisibleTo(sheet));
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation"), 0);
  EXPECT_TRUE(host->isVisible());
}

TEST_F(ReconcileViewTest, AFailedWriteIsReportedAndTheSheetStaysWithItsState) {
  ReconcileView* sheet = presentLoaded(account);
  sheet->statementField()->setText(QStringLiteral("130"));
  // A category the ledger does not hold: the adjustment is refused.
  sheet->chooseAdjustmentCategory(Uuid::random());
  waitFor(sheet->finish());
  EXPECT_TRUE(spinUntil([&] { return s.store.writeFailure().has_value(); }));
  EXPECT_FALSE(sheet->isSaving());
  EXPECT_TRUE(sheet->finishButton()->isEnabled());
  EXPECT_TRUE(host->isVisible());
  EXPECT_EQ(sheet->statementField()->text(), QStringLiteral("130"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation"), 0);
  // The cleared row was ticked and would have been locked. Its unchanged status shows that the
  // refused adjustment took the rest of the write with it.
  EXPECT_EQ(status(cleared), toText(TransactionStatus::cleared));
}

TEST_F(ReconcileViewTest, FinishIsOffWhileSavingAndWritesOnce) {
  ReconcileView* sheet = presentLoaded(account);
  // 150.00 matches the balance as loaded, so finishing needs neither a category nor a confirmation
  // and goes straight to the write.
  sheet->statementField()->setText(QStringLiteral("150"));
  auto hold = std::make_unique<testing::PoolHold>(s.store.pool());
  QFuture<void> first = sheet->finish();
  EXPECT_TRUE(sheet->isSaving());
  EXPECT_FALSE(sheet->finishButton()->isEnabled());
  sheet->finishButton()->click();
  // This call returns while the pool is still held, so it did not queue a second write behind the
  // first. The hold has to be released before waiting for the first, which cannot complete until
  // then.
  waitFor(sheet->finish());
  hold.reset();
  waitFor(first);
  ASSERT_TRUE(closed());
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation"), 1);
}

TEST_F(ReconcileViewTest, ACommitElsewhereReadsTheListAgainKeepingTheTicks) {
  ReconcileView* sheet = presentLoaded(account);
  sheet->toggle(cleared.id);  // unticked by the user
  const LedgerTransaction arrived = testing::makeCategorised(
      account.id, groceries.id, 2000, {2026, 3, 12}, "EUR", TransactionStatus::cleared);
  const std::int64_t before = s.store.revision();
  s.space.write([&](Connection& db) { testing::seedTransaction(db, arrived); });
  ASSERT_TRUE(settled(before));
  // The store's reload and the sheet's own reading of the list are separate steps, so a settled
  // store does not yet mean that the new row is listed.
  ASSERT_TRUE(spinUntil([&] { return sheet->pending().size() == 3; }));
  // The cleared row stays unticked as the user left it, while the new cleared row arrives ticked.
  EXPECT_EQ(sheet->ticked(), std::unordered_set<Uuid>{arrived.id});
  // The cleared balance grew by 20.00 and the ticks follow: no spurious
  // difference from the new row.
  EXPECT_EQ(sheet->balanceAsTicked(), eur(15000 + 2000 - 10000));
}

TEST_F(ReconcileViewTest, TheNavigatorsReconcilingAccountShowsTheSheet) {
  Navigator navigator;
  SheetViews views;
  addHostedViews(views);
  ASSERT_TRUE(views.has(SheetKind::reconcile));
  HostedSheet hosted{.kind = SheetKind::reconcile,
                     .item = account,
                     .objects = WindowObjects{.store = &s.store, .navigator = &navigator}};
  // The built widget has no parent here, so the unique_ptr owns it, and view below only borrows
  // it.
  std::unique_ptr<QWidget> built(views.build(hosted));
  auto* view = qobject_cast<ReconcileView*>(built.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->account().id, account.id);
}

}  // namespace
}  // namespace coffer::reconcile_view_test
