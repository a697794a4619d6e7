/*
 * Takes the delete row of the transaction editor from the press, through the confirmation, to the
 * trash and the undo offer. The section reads the editing draft to decide whether deleting is
 * allowed, asks the store to do it, and emits its deleted signal once the transaction is in the
 * trash, which is the sign to close the editor. The cases also cover what stops it: a new
 * transaction, a reconciled one, a cancelled confirmation and a store that refuses. Writes run
 * asynchronously, so the cases wait on the section's running state or the signal and not on the
 * click.
 */
#include "app/editor/delete_transaction_section.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "app/kit/amount_format.h"
#include "app/kit/destructive_confirmation.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/tests/editor/editor_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/waiting.h"
#include "core/ledger/trash.h"

namespace coffer {
namespace delete_transaction_section_test {
namespace {

using testing::waitFor;

// A saved expense loaded into an editing draft, and the section over it.
class DeleteTransactionSectionTest : public testing::EditorSectionTest {
 protected:
  void SetUp() override {
    // If the base set-up fails there is no usable store, so the rest of this set-up is skipped.
    ASSERT_NO_FATAL_FAILURE(EditorSectionTest::SetUp());
    // Long lifetimes keep an undo offer from running out while a case is still waiting or checking
    // it.
    s.store.setUndoLifetimes(std::chrono::minutes(5), std::chrono::minutes(5));
  }
  void TearDown() override {
    // The section goes first because it works on the draft and the store. Waiting for the reload
    // then lets the store finish before the base fixture is taken down.
    section.reset();
    waitFor(s.store.reload());
    EditorSectionTest::TearDown();
  }

  void open(LedgerTransaction saved) {
    // The transaction is written straight to the database, so the store has to reload before it
    // knows of it.
    s.space.database.writer().write([&](Connection& db) { testing::seedTransaction(db, saved); });
    waitFor(s.store.reload());
    editing = std::make_unique<TransactionDraft>(saved, std::nullopt, CurrencyCode::eur());
    section = std::make_unique<DeleteTransactionSection>(*editing, s.store, &window);
    // Watching starts once the section stands, so the count covers what happens from here on.
    // Cases rely on it being 0 until they act.
    spy = std::make_unique<QSignalSpy>(section.get(), &DeleteTransactionSection::deleted);
    window.show();
  }
  LedgerTransaction expense(std::int64_t minor,
                            TransactionStatus status = TransactionStatus::pending) {
    LedgerTransaction t = testing::makeCategorised(everyday.id, food.id, minor, {2026, 3, 2});
    t.status = status;
    return t;
  }
  // A transaction in the trash is not found by this lookup, so false here means deleted, whether
  // or not it can still be restored.
  bool isLive(const Uuid& id) { return s.environment.transactions->transaction(id).has_value(); }
  // Null while no confirmation is open, which is how the cases tell that a request was turned down
  // or that the alert has gone.
  kit::DestructiveConfirmation* alert() const { return section->confirmation()->alert(); }
  // Presses the row and Delete in the confirmation; waits for the outcome.
  void confirm() {
    section->deleteButton()->click();
    ASSERT_NE(alert(), nullptr);
    alert()->deleteButton()->click();
    // Waits for the write to end, not for it to succeed, so failing deletions can use this helper
    // too.
    ASSERT_TRUE(testing::spinUntil([&] { return !section->isRunning(); }));
  }

  std::unique_ptr<TransactionDraft> editing;
  std::unique_ptr<DeleteTransactionSection> section;
  std::unique_ptr<QSignalSpy> spy;
};

TEST_F(DeleteTransactionSectionTest, ANewTransactionHasNoDeleteRow) {
  DeleteTransactionSection fresh(draft, s.store, &window);
  window.show();
  EXPECT_FALSE(fresh.isVisible());
  EXPECT_FALSE(fresh.deleteButton()->isEnabled());
  // Calls the request directly, since a disabled button would never pass a click on. The refusal
  // has to be in the request itself, and no confirmation may open.
  fresh.requestDelete();
  EXPECT_FALSE(fresh.deleting());
  EXPECT_EQ(fresh.confirmation()->alert(), nullptr);
}

TEST_F(DeleteTransactionSectionTest, AReconciledTransactionIsLockedUntilItsStatusChanges) {
  open(expense(1250, TransactionStatus::reconciled));
  EXPECT_TRUE(section->isVisible());
  EXPECT_FALSE(section->deleteButton()->isEnabled());
  section->requestDelete();
  EXPECT_EQ(alert(), nullptr);
  // The lock follows the status in the draft, not the saved one, so choosing another status in the
  // editor frees the row before anything is saved. Choosing reconciled again locks it.
  editing->setStatus(TransactionStatus::cleared);
  EXPECT_TRUE(section->deleteButton()->isEnabled());
  editing->setStatus(TransactionStatus::reconciled);
  EXPECT_FALSE(section->deleteButton()->isEnabled());
}

TEST_F(DeleteTransactionSectionTest, ConfirmingTrashesOffersTheUndoAndCloses) {
  const LedgerTransaction saved = expense(1250);
  open(saved);
  EXPECT_EQ(section->deleteButton()->text(), QStringLiteral("Delete transaction"));
  // The alert names the saved transaction, not the draft's edits.
  editing->setAmountText("99");
  section->deleteButton()->click();
  ASSERT_NE(alert(), nullptr);
  ASSERT_TRUE(section->deleting());
  // The pending deletion holds just this id and is marked as not coming from a selection.
  EXPECT_EQ(section->deleting()->ids, std::vector<Uuid>{saved.id});
  EXPECT_FALSE(section->deleting()->fromSelection);
  EXPECT_EQ(alert()->title(), QStringLiteral("Delete this transaction?"));
  // The expected amount is built from the saved transaction with the store's own row item and the
  // same formatter, so the text holds in whatever form amounts take.
  EXPECT_EQ(alert()->message().toStdString(),
            "Unknown, " + kit::amountText(s.store.rowItem(saved, {}).amount) + " on " +
                fullLabel({2026, 3, 2}) + ".\nYou can undo it for a few seconds.");
  // 1250 minor units contain a 12 when written out, and the 99 typed into the draft does not. This
  // catches an expected text that was wrong in the same way as the alert.
  EXPECT_NE(alert()->message().indexOf(QStringLiteral("12")), -1);

  {
    // While the write runs the row takes no second press.
    testing::PoolHold hold(s.store.pool());
    alert()->deleteButton()->click();
    EXPECT_FALSE(section->deleting()) << "cleared as the alert goes";
    EXPECT_TRUE(section->isRunning());
    EXPECT_FALSE(section->deleteButton()->isEnabled());
    // A direct request while the first one runs must not open a second confirmation.
    section->requestDelete();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(spy->count(), 0) << "closes only once the transaction is in the trash";
  }
  // The close is queued as the offer comes, so it may follow the write's end.
  ASSERT_TRUE(testing::spinUntil([&] { return !section->isRunning() && spy->count() > 0; }));
  EXPECT_EQ(spy->count(), 1);
  EXPECT_FALSE(isLive(saved.id));
  ASSERT_TRUE(s.store.undoOffer());
  EXPECT_EQ(s.store.undoOffer()->title(), "Transaction deleted");
  // The offer carries one of several kinds of content, and this one holds the trashed
  // transactions. Its size is checked before the first is read.
  const auto& offered = std::get<UndoOffer::Deleted>(s.store.undoOffer()->kind);
  ASSERT_EQ(offered.size(), 1U);
  EXPECT_EQ(offered[0].id, saved.id);
  EXPECT_EQ(s.store.writeFailure(), std::nullopt);

  // Undo brings back the same id, so it is the transaction itself that returns and not a copy.
  waitFor(s.store.undo());
  EXPECT_TRUE(isLive(saved.id));
}

TEST_F(DeleteTransactionSectionTest, AnEarlierDeletionIsSettledAndOnlyThisOneOffered) {
  const LedgerTransaction earlier = expense(300);
  s.space.database.writer().write([&](Connection& db) { testing::seedTransaction(db, earlier); });
  waitFor(s.store.deleteTransactions({earlier.id}));
  ASSERT_TRUE(s.store.undoOffer());
  // Kept by value, because the next deletion replaces the offer it comes from. It is needed at the
  // end to try restoring this transaction.
  const TrashedTransaction first = std::get<UndoOffer::Deleted>(s.store.undoOffer()->kind)[0];

  const LedgerTransaction saved = expense(1250);
  open(saved);
  EXPECT_EQ(spy->count(), 0) << "an offer of another transaction is not this one's";
  confirm();
  // The end of the write alone is not enough here, since the signal is queued and may arrive a
  // little later.
  ASSERT_TRUE(testing::spinUntil([&] { return spy->count() > 0; }));
  EXPECT_EQ(spy->count(), 1);
  const auto& offered = std::get<UndoOffer::Deleted>(s.store.undoOffer()->kind);
  // The new offer must not gather up the earlier deletion, so it holds one transaction and not
  // two.
  ASSERT_EQ(offered.size(), 1U);
  EXPECT_EQ(offered[0].id, saved.id);
  // The earlier one is gone for good.
  EXPECT_THROW(s.environment.transactions->restoreTrashed(first), TransactionUndoError);
}

TEST_F(DeleteTransactionSectionTest, CancellingDeletesNothing) {
  const LedgerTransaction saved = expense(1250);
  open(saved);
  section->deleteButton()->click();
  ASSERT_NE(alert(), nullptr);
  // Cancelling clears the pending deletion and the alert at once, without waiting, as no write was
  // started. The row is ready for another press.
  alert()->cancelButton()->click();
  EXPECT_EQ(alert(), nullptr);
  EXPECT_FALSE(section->deleting());
  EXPECT_FALSE(section->isRunning());
  EXPECT_TRUE(section->deleteButton()->isEnabled());
  EXPECT_EQ(spy->count(), 0);
  EXPECT_TRUE(isLive(saved.id));
  EXPECT_FALSE(s.store.undoOffer());
}

// A deletion that does not reach the trash leaves the editor open with the
// app model's sentence, and the row ready for another try.
TEST_F(DeleteTransactionSectionTest, AFailedDeletionKeepsTheEditorOpen) {
  enum class Fault { rowGone, noSpace, investments };
  struct Case {
    const char* name;
    Fault fault;
    const char* message;
  };
  const Case cases[] = {
      {"the row is gone", Fault::rowGone, "That transaction no longer exists."},
      {"no space is open", Fault::noSpace, "Nothing was saved, because no space is open."},
      {"it belongs to the investments", Fault::investments,
       "This transaction belongs to your investments. Change the trade or the price in "
       "Investments."},
  };
  const Category valuation = testing::makeCategory("Valuation", CategoryKind::valuation);
  // Seeded once before the loop, because the transaction of the last case refers to this category.
  s.space.database.writer().write([&](Connection& db) { testing::seedCategory(db, valuation); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts from an open space and no failure, since an earlier one may have taken the
    // space away and left its message behind.
    s.store.setEnvironment(s.environment);
    s.store.writesArea().setWriteFailure(std::nullopt);
    // What makes a transaction belong to the investments here is its valuation category; the other
    // cases use an ordinary expense.
    const LedgerTransaction saved =
        c.fault == Fault::investments
            ? testing::makeCategorised(everyday.id, valuation.id, 5000, {2026, 3, 1})
            : expense(900);
    open(saved);
    // Both faults are brought about after opening, as the editor needs a live transaction and an
    // open space to load from. The trashing goes past the store, which therefore still believes
    // the row is there.
    if (c.fault == Fault::rowGone) (void)s.environment.transactions->trashTransaction(saved.id);
    if (c.fault == Fault::noSpace) s.store.setEnvironment(std::nullopt);
    confirm();
    // No signal, a message and no undo offer together mean that the editor stays open and promises
    // nothing it cannot undo.
    EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(s.store.writeFailure(), c.message);
    EXPECT_FALSE(s.store.undoOffer());
    EXPECT_TRUE(section->deleteButton()->isEnabled());
    EXPECT_TRUE(section->isVisible());
    if (c.fault == Fault::investments) {
      EXPECT_TRUE(isLive(saved.id));
    }
  }
  // The last case does not need this, but the reload in the tear-down does need a space whichever
  // case ran last.
  s.store.setEnvironment(s.environment);
}

TEST_F(DeleteTransactionSectionTest, TheKeyboardReachesTheRowAndTheConfirmation) {
  const LedgerTransaction saved = expense(1250);
  open(saved);
  // Qt gives keyboard focus only inside the active window, so the window is made active before any
  // focus is set.
  QApplication::setActiveWindow(&window);
  QAccessibleInterface* row = QAccessible::queryAccessibleInterface(section->deleteButton());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Delete transaction"));
  EXPECT_EQ(row->role(), QAccessible::Button);

  // Return on the focused row asks; Escape in the confirmation cancels.
  section->deleteButton()->setFocus();
  QTest::keyClick(section->deleteButton(), Qt::Key_Return);
  ASSERT_NE(alert(), nullptr);
  QTest::keyClick(alert(), Qt::Key_Escape);
  EXPECT_EQ(alert(), nullptr);
  EXPECT_FALSE(section->deleting());

  // Ctrl+Shift+Backspace asks too; Delete is reached with Tab from Cancel.
  QTest::keyClick(&window, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_NE(alert(), nullptr);
  // The confirmation must be the active window in its turn, or the Tab below would not move the
  // focus that is checked next.
  QApplication::setActiveWindow(alert());
  alert()->cancelButton()->setFocus();
  QTest::keyClick(alert()->cancelButton(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), alert()->deleteButton());
  // Space presses the focused button, so this deletion runs from start to end without the mouse.
  QTest::keyClick(alert()->deleteButton(), Qt::Key_Space);
  ASSERT_TRUE(testing::spinUntil([&] { return spy->count() == 1; }));
  EXPECT_FALSE(isLive(saved.id));
}

}  // namespace
}  // namespace delete_transaction_section_test
}  // namespace coffer
