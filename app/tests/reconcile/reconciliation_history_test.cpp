/*
 * Exercises the list of an account's past reconciliations and the undo it offers. Reconciliations
 * are stored through the repository, the view loads them from the store, and an undo is confirmed
 * in the view and then checked in the database. A commit reaches the view in two stages, first the
 * store's reload and then the view's own refresh, so the tests wait for both. Statement date
 * decides the order of the list, while order of creation decides which row may be undone.
 */
#include "app/reconcile/reconciliation_history.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "app/kit/card.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/tests/reconcile/reconcile_test_fixture.h"
#include "app/tests/support/model_watch.h"
#include "core/accounts/reconciliation_engine.h"

namespace coffer::reconciliation_history_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

class ReconciliationHistoryTest : public testing::ReconcileScreenTest {
 protected:
  ReconciliationHistory* show() {
    auto* view = new ReconciliationHistory(s.store, account, kit::Density::comfortable, &window);
    // The watch is attached before the wait, so it follows the model through its first load.
    // Calling show() again would replace it and drop what it had seen.
    watch = std::make_unique<testing::ModelWatch>(*view->model());
    view->resize(600, 400);
    view->show();
    EXPECT_TRUE(spinUntil([&] { return view->hasLoaded(); }));
    return view;
  }
  // Reconciles through the repository, as a finished sheet does, and waits
  // for the reload the commit starts.
  Reconciliation reconcile(CalendarDate date, std::vector<Uuid> ids,
                           std::optional<std::int64_t> adjustment = std::nullopt) {
    // Stays empty when no adjustment is asked for, and the reconciliation then carries no
    // adjustment id. Otherwise both are passed on together, so the id names the transaction stored
    // with it.
    std::optional<LedgerTransaction> made;
    if (adjustment)
      made = ReconciliationEngine::adjustment(account.id, groceries.id, eur(*adjustment), date,
                                              "Reconciliation adjustment");
    Reconciliation r{.id = Uuid::random(),
                     .accountID = account.id,
                     .statementDate = date,
                     .statementBalance = eur(15000),
                     .adjustmentID = made ? std::optional<Uuid>(made->id) : std::nullopt};
    // Taken before the commit, since settled() looks for a revision above this one.
    const std::int64_t before = s.store.revision();
    s.environment.reconciliations->reconcile(r, ids, made);
    EXPECT_TRUE(settled(before));
    return r;
  }
  // Does no bounds check and returns a reference into the view's history, so tests check the size
  // first and fetch the row again after a reload.
  const ReconciliationSummary& row(ReconciliationHistory* view, int i) {
    return view->history()[static_cast<std::size_t>(i)];
  }

  // Destroyed before the fixture's window, which owns the view, so the watch does not outlive the
  // model it refers to.
  std::unique_ptr<testing::ModelWatch> watch;
};

TEST_F(ReconciliationHistoryTest, AnAccountNeverReconciledShowsNoHeadingAndNoRows) {
  ReconciliationHistory* view = show();
  EXPECT_TRUE(view->history().empty());
  EXPECT_FALSE(view->heading()->isVisibleTo(view));
  EXPECT_FALSE(view->list()->isVisibleTo(view));
  EXPECT_EQ(view->undoButton(), nullptr);
}

TEST_F(ReconciliationHistoryTest, OnlyTheLatestCreatedRecordedReconciliationOffersUndo) {
  // Made first with the later statement date, then one dated earlier and a
  // year before: the latest made is listed second.
  reconcile({2026, 3, 10}, {cleared.id});
  const Reconciliation older = reconcile({2025, 12, 31}, {pending.id}, -1250);
  ReconciliationHistory* view = show();
  ASSERT_EQ(view->history().size(), 2U);
  EXPECT_TRUE(view->heading()->isVisibleTo(view));
  EXPECT_EQ(view->heading()->text(), QStringLiteral("Past reconciliations"));
  // Dated 31 December 2025, it is listed below the one of 10 March 2026 although it was made
  // later. Undo goes with the later making, hence row 1.
  EXPECT_EQ(row(view, 1).reconciliation.id, older.id);
  EXPECT_FALSE(row(view, 0).isUndoable);
  EXPECT_TRUE(row(view, 1).isUndoable);
  ASSERT_NE(view->undoButton(), nullptr);
  EXPECT_EQ(view->list()->indexWidget(view->model()->index(1))->findChild<kit::PillButton*>(),
            view->undoButton());
  // Rows without an undo get no widget at all, not a disabled button.
  EXPECT_EQ(view->list()->indexWidget(view->model()->index(0)), nullptr);

  // The date carries the year only when it is not today's.
  const QString current = view->model()->dateText(row(view, 0));
  const QString earlier = view->model()->dateText(row(view, 1));
  // Holds as long as the store's today falls in 2026; in another year this row would show its year
  // as well.
  EXPECT_FALSE(current.contains(QStringLiteral("2026")));
  EXPECT_TRUE(earlier.contains(QStringLiteral("2025")));
  const QString line = view->model()->index(1).data(Qt::DisplayRole).toString();
  EXPECT_TRUE(line.contains(QStringLiteral("1 transaction, with an adjustment")))
      << line.toStdString();
  EXPECT_TRUE(view->model()
                  ->index(0)
                  .data(Qt::DisplayRole)
                  .toString()
                  .contains(QStringLiteral("1 transaction")));

  // Made before statuses were recorded: explained, never undone.
  const std::int64_t before = s.store.revision();
  s.space.write([&](Connection& db) {
    db.exec("UPDATE reconciliation SET recordsItems = 0 WHERE id = '" + older.id.uuidString() +
            "'");
  });
  ASSERT_TRUE(settled(before));
  ASSERT_TRUE(spinUntil([&] { return !row(view, 1).isRecorded; }));
  EXPECT_FALSE(row(view, 1).isUndoable);
  // The undo does not pass to the other row. As long as the latest reconciliation cannot be
  // undone, nothing on the account can.
  EXPECT_EQ(view->undoButton(), nullptr);
  EXPECT_TRUE(view->model()
                  ->index(1)
                  .data(Qt::DisplayRole)
                  .toString()
                  .contains(QStringLiteral("cannot be undone")));
  EXPECT_TRUE(watch->toldTruly());
}

TEST_F(ReconciliationHistoryTest, UndoAsksFirstThenRestoresTheStatusesAndDropsTheRow) {
  reconcile({2026, 3, 1}, {cleared.id});
  const Reconciliation latest = reconcile({2026, 3, 10}, {pending.id}, 700);
  ReconciliationHistory* view = show();
  ASSERT_EQ(view->history().size(), 2U);
  ASSERT_NE(view->undoButton(), nullptr);
  EXPECT_EQ(row(view, 0).reconciliation.id, latest.id);

  // Cancelled: nothing changes.
  view->undoButton()->click();
  ASSERT_NE(view->confirmation(), nullptr);
  // undoing() holds a value while the question is open and is emptied by cancelling, which is how
  // the test knows that the dialog has been dealt with.
  ASSERT_TRUE(view->undoing().has_value());
  EXPECT_EQ(view->confirmation()->title(), QStringLiteral("Undo this reconciliation?"));
  EXPECT_EQ(view->confirmation()->message(),
            QStringLiteral("Its transactions go back to the status they had, and its adjustment "
                           "is deleted."));
  view->confirmation()->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !view->undoing().has_value(); }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation"), 2);

  view->undoButton()->click();
  // Taken after the question is up and before it is confirmed, so the next newer revision comes
  // from the undo itself.
  const std::int64_t before = s.store.revision();
  view->confirmation()->deleteButton()->click();
  ASSERT_TRUE(settled(before));
  ASSERT_TRUE(spinUntil([&] { return view->history().size() == 1; }));
  EXPECT_FALSE(view->undoing().has_value());
  EXPECT_EQ(status(pending), toText(TransactionStatus::pending));
  // This transaction belongs to the earlier reconciliation, so undoing the later one leaves it
  // locked.
  EXPECT_EQ(status(cleared), toText(TransactionStatus::reconciled));
  // The id can be dereferenced because this reconciliation was made with an adjustment of 7.00.
  // Undoing deletes that transaction, whereas the user's own goes back to pending.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction WHERE id = '" +
                  latest.adjustmentID->uuidString() + "'"),
            0);
  // The one left is now the latest, and can be undone in turn.
  EXPECT_TRUE(row(view, 0).isUndoable);
  EXPECT_NE(view->undoButton(), nullptr);
  EXPECT_TRUE(watch->toldTruly());
}

}  // namespace
}  // namespace coffer::reconciliation_history_test
