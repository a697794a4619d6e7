/*
 * Drives the delete question from request to result: a request goes into `deleting`, refresh()
 * makes the alert follow it, and the alert's buttons either drop it or hand it to a callback that
 * starts the store's deletion. The store, navigator and day list are shared, so a request can come
 * from the Delete key in the list or straight from ask(). Rows are seeded before open(), which
 * loads them into the list. A deletion finishes later than the click that starts it, so its
 * results are checked after waiting on `running`.
 */
#include "app/ledger/delete_confirmation.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "app/kit/amount_format.h"
#include "app/kit/destructive_confirmation.h"
#include "app/ledger/ledger_day_list.h"
#include "app/ledger/ledger_sort.h"
#include "app/model/display_labels.h"
#include "app/navigation/navigator.h"
#include "app/tests/ledger/ledger_fixture.h"

namespace coffer {
namespace delete_confirmation_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// A screen as the transactions screen holds its pending request: the day
// list, and the confirmation whose Delete runs the app model's deletion
// and then, for the selection, empties it.
class DeleteConfirmationTest : public testing::LedgerScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    s.space.write([&](Connection& db) { testing::seedAccount(db, cash); });
    food = category("Food");
    // Five minutes keep an offer from running out while a test is still comparing it, so an offer
    // that goes was settled by another call and not by the clock.
    s.store.setUndoLifetimes(std::chrono::minutes(5), std::chrono::minutes(5));
  }
  // The pointer is cleared before the widgets it was made under are destroyed, and the screen goes
  // before the base teardown because the list was built on the fixture's store.
  void TearDown() override {
    confirmation = nullptr;
    screen.reset();
    LedgerScreenTest::TearDown();
  }

  // Both amount and date rise with the index: spend(3) gives 100, 101 and 102 on 1, 2 and 3 March,
  // so a newest-first list shows ids[2], ids[1], ids[0]. Counts up to 31 stay within the month.
  std::vector<Uuid> spend(int count) {
    std::vector<Uuid> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(expense(cash, food, 100 + i, {2026, 3, 1 + i}).id);
    return ids;
  }

  void open() {
    reload();
    screen = std::make_unique<QWidget>();
    screen->resize(1000, 700);
    list = new LedgerDayList(s.store, navigator, screen.get());
    list->resize(1000, 700);
    list->setRows(ordered(LedgerSort::dateDescending, s.store.allRows()), true);
    // The flag comes from the count, so a single selected row asks as one transaction and its
    // deletion leaves the selection alone. The request is stored before refresh(), which reads it
    // through the binding.
    list->setDelete([this](const std::vector<Uuid>& ids) {
      deleting = DeleteRequest::make(ids, ids.size() > 1);
      confirmation->refresh();
    });
    // `deleting` is the state both sides share: a button's answer clears it through the setter,
    // and a change made by a test reaches the alert at the next refresh().
    confirmation = deleteConfirmation(
        screen.get(),
        kit::Binding<std::optional<DeleteRequest>>{
            [this] { return deleting; },
            [this](std::optional<DeleteRequest> r) { deleting = std::move(r); }},
        [this](DeleteRequest request) {
          performed.push_back(request);
          // Copied out because the continuation can run after this callback has returned, when
          // `request` no longer exists.
          const bool fromSelection = request.fromSelection;
          // `running` is the future of the continuation, not of the deletion alone, so waiting on
          // it also covers the emptying of the selection. The store as context makes the
          // continuation run in the store's thread.
          running = s.store.deleteTransactions(request.ids).then(&s.store, [this, fromSelection] {
            if (fromSelection) navigator.clearSelection();
          });
        },
        [this](const Uuid& id) -> std::optional<TransactionRowItem> {
          for (const auto& row : s.store.allRows())
            if (row.id == id) return row;
          return std::nullopt;
        });
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
  }
  // Bypasses the list, so a test can ask about ids that are not selected or not listed at all.
  void ask(std::vector<Uuid> ids, bool fromSelection) {
    deleting = DeleteRequest::make(std::move(ids), fromSelection);
    confirmation->refresh();
  }
  // Reloads first, so that the answer is what the ledger holds now and not the rows as open() left
  // them. A set leaves order out of the comparison.
  std::set<Uuid> listedIDs() {
    reload();
    std::set<Uuid> ids;
    for (const auto& row : s.store.allRows()) ids.insert(row.id);
    return ids;
  }
  // Also checks the kind of offer: std::get throws if the offer is for anything but a deletion. No
  // offer counts as zero.
  std::size_t offeredCount() const {
    if (!s.store.undoOffer()) return 0;
    return std::get<UndoOffer::Deleted>(s.store.undoOffer()->kind).size();
  }

  Account cash = testing::makeAccount("Cash");
  Category food;
  Navigator navigator;
  std::unique_ptr<QWidget> screen;
  LedgerDayList* list = nullptr;
  DeleteConfirmation* confirmation = nullptr;
  std::optional<DeleteRequest> deleting;
  // Filled before the store is called, so it shows that Delete was pressed even while the deletion
  // is still running.
  std::vector<DeleteRequest> performed;
  QFuture<void> running;
};

TEST_F(DeleteConfirmationTest, TitlesForOneAndSeveralRows) {
  const Uuid one = Uuid::random();
  EXPECT_EQ(deleteConfirmationTitle(std::nullopt), "");
  EXPECT_EQ(deleteConfirmationTitle(DeleteRequest::make({one}, false)), "Delete this transaction?");
  EXPECT_EQ(deleteConfirmationTitle(DeleteRequest::make({one, Uuid::random()}, true)),
            "Delete the selected transactions?");
  // Only exactly one id takes the singular; an empty list reads like several.
  EXPECT_EQ(deleteConfirmationTitle(DeleteRequest::make({}, false)),
            "Delete the selected transactions?");
  EXPECT_EQ(deleteConfirmationMessage(), "You can undo it for a few seconds.");
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(deleteConfirmationTitle(DeleteRequest::make({one}, false)), "¿Borrar este movimiento?");
  EXPECT_EQ(deleteConfirmationMessage(), "Puedes deshacerlo durante unos segundos.");
  // Each request is its own.
  const auto a = DeleteRequest::make({one}, false);
  const auto b = DeleteRequest::make({one}, false);
  // The same id and flag still compare unequal, so equality holds only between a request and its
  // copies. Matching a performed request against the one asked relies on that.
  EXPECT_NE(a, b);
  EXPECT_EQ(a, a);
}

// One transaction is named by the request's id, with the app's amount and
// date texts; several, or an id no longer listed, are not.
TEST_F(DeleteConfirmationTest, TheTextNamesTheOneTransactionOfTheRequest) {
  const Payee shop = payee("Corner Shop");
  const LedgerTransaction lunch = expense(cash, food, 1250, {2026, 3, 2}, shop.id);
  const LedgerTransaction other = expense(cash, food, 900, {2026, 3, 4});
  open();
  const Money spent = Money(-1250, CurrencyCode::eur());
  const std::string named = "Corner Shop, " + kit::amountText(spent) + " on " +
                            fullLabel({2026, 3, 2}) + ".\nYou can undo it for a few seconds.";
  // The expected text is built with the app's own helpers, so the digits are pinned separately:
  // 1250 cents must read 12.50.
  EXPECT_NE(named.find("12.50"), std::string::npos) << named;

  // The list's selection is another row: the request's id decides.
  navigator.setSelection({other.id});
  ask({lunch.id}, false);
  ASSERT_TRUE(confirmation->alert());
  EXPECT_EQ(confirmation->alert()->title(), "Delete this transaction?");
  EXPECT_EQ(confirmation->alert()->message().toStdString(), named);

  // No payee: the list's word for it.
  ask({other.id}, false);
  EXPECT_EQ(confirmation->alert()->message().toStdString(),
            "Unknown, " + kit::amountText(Money(-900, CurrencyCode::eur())) + " on " +
                fullLabel({2026, 3, 4}) + ".\nYou can undo it for a few seconds.");

  for (const std::vector<Uuid>& ids :
       {std::vector<Uuid>{lunch.id, other.id}, std::vector<Uuid>{Uuid::random()}}) {
    ask(ids, ids.size() > 1);
    EXPECT_EQ(confirmation->alert()->message(), "You can undo it for a few seconds.");
  }

  publishLanguage(AppLanguage::spanish);
  ask({lunch.id}, false);
  EXPECT_EQ(confirmation->alert()->title(), "¿Borrar este movimiento?");
  EXPECT_EQ(confirmation->alert()->message().toStdString(),
            "Corner Shop, " + kit::amountText(spent) + " el " + fullLabel({2026, 3, 2}) +
                ".\nPuedes deshacerlo durante unos segundos.");
  confirmation->alert()->cancelButton()->click();
  EXPECT_TRUE(performed.empty());
}

TEST_F(DeleteConfirmationTest, CancelDropsTheRequestAndTouchesNothing) {
  const auto ids = spend(2);
  open();
  // An earlier deletion's offer is left alone by a cancelled one.
  waitFor(s.store.deleteTransactions({ids[0]}));
  const auto offer = s.store.undoOffer();
  ASSERT_TRUE(offer);
  navigator.setSelection({ids[1]});
  // The key takes the whole path: the list turns the navigator's selection into ids and calls the
  // handler set in open().
  QTest::keyClick(list->view(), Qt::Key_Delete);
  ASSERT_TRUE(confirmation->alert());
  EXPECT_EQ(confirmation->alert()->title(), "Delete this transaction?");
  EXPECT_TRUE(confirmation->alert()->message().endsWith("\nYou can undo it for a few seconds."));
  EXPECT_EQ(confirmation->alert()->deleteButton()->text(), "Delete");
  confirmation->alert()->cancelButton()->click();
  EXPECT_FALSE(confirmation->alert());
  EXPECT_FALSE(deleting);
  EXPECT_TRUE(performed.empty());
  EXPECT_EQ(navigator.selection(), std::set<Uuid>{ids[1]});
  EXPECT_EQ(s.store.undoOffer(), offer);
  EXPECT_EQ(listedIDs(), std::set<Uuid>{ids[1]});
}

TEST_F(DeleteConfirmationTest, DeleteHandsBackTheRequestThenEmptiesTheSelection) {
  const auto ids = spend(3);
  open();
  navigator.setSelection({ids[0], ids[2]});
  QTest::keyClick(list->view(), Qt::Key_Delete);
  ASSERT_TRUE(confirmation->alert());
  // Copied before the click, since Delete clears `deleting`.
  const DeleteRequest asked = *deleting;
  EXPECT_EQ(confirmation->alert()->title(), "Delete the selected transactions?");
  // In list order: newest first.
  EXPECT_EQ(asked.ids, (std::vector<Uuid>{ids[2], ids[0]}));
  confirmation->alert()->deleteButton()->click();
  EXPECT_FALSE(deleting) << "cleared as the alert goes";
  ASSERT_EQ(performed.size(), 1U);
  EXPECT_EQ(performed[0], asked);
  EXPECT_FALSE(navigator.selection().empty()) << "kept until the store has finished";
  waitFor(running);
  EXPECT_TRUE(navigator.selection().empty());
  EXPECT_EQ(offeredCount(), 2U);
  EXPECT_EQ(s.store.undoOffer()->title(), "2 transactions deleted");
  EXPECT_EQ(listedIDs(), std::set<Uuid>{ids[1]});
}

TEST_F(DeleteConfirmationTest, ANewRequestReplacesTheShownOne) {
  const auto ids = spend(2);
  open();
  ask({ids[0], ids[1]}, true);
  // Kept only to compare addresses; the next ask() may destroy this alert, so it is not
  // dereferenced afterwards.
  kit::DestructiveConfirmation* first = confirmation->alert();
  ask({ids[0]}, false);
  ASSERT_TRUE(confirmation->alert());
  EXPECT_NE(confirmation->alert(), first);
  EXPECT_EQ(confirmation->alert()->title(), "Delete this transaction?");
  // If the first alert's going counted as a cancel, the binding's setter would have cleared the
  // new request as well.
  EXPECT_TRUE(deleting) << "replacing is not cancelling";
  confirmation->alert()->deleteButton()->click();
  ASSERT_EQ(performed.size(), 1U);
  EXPECT_EQ(performed[0].ids, std::vector<Uuid>{ids[0]});
  waitFor(running);
  // Taken away by the screen: the alert goes without an answer.
  ask({ids[1]}, false);
  deleting.reset();
  confirmation->refresh();
  EXPECT_FALSE(confirmation->alert());
  EXPECT_EQ(performed.size(), 1U);
}

TEST_F(DeleteConfirmationTest, TheStoreSettlesTheEarlierOfferAndStopsAtTheFirstFailure) {
  const auto ids = spend(6);
  open();
  waitFor(s.store.deleteTransactions({}));
  EXPECT_FALSE(s.store.undoOffer()) << "an empty list does nothing";

  waitFor(s.store.deleteTransactions({ids[5]}));
  // Taken by value, because the next deletion replaces the offer it is read from.
  const TrashedTransaction earlier = std::get<UndoOffer::Deleted>(s.store.undoOffer()->kind)[0];
  // The third of five is no longer there to trash.
  const Uuid missing = Uuid::random();
  // ids[0] and ids[1] are trashed, the missing id stops the run, and ids[2] and ids[3] are not
  // reached. ids[4] was never asked for and ids[5] went earlier, which leaves three listed and two
  // on offer.
  ask({ids[0], ids[1], missing, ids[2], ids[3]}, true);
  confirmation->alert()->deleteButton()->click();
  waitFor(running);
  // The earlier offer was settled: its transaction is gone for good.
  EXPECT_THROW(s.environment.transactions->restoreTrashed(earlier), TransactionUndoError);
  EXPECT_EQ(offeredCount(), 2U);
  ASSERT_TRUE(s.store.writeFailure());
  EXPECT_EQ(listedIDs(), (std::set<Uuid>{ids[2], ids[3], ids[4]}));
  // A continuation like the one in open() is skipped when its future holds an exception, so this
  // also shows that the store reports the failure through writeFailure() and still finishes the
  // future normally.
  EXPECT_TRUE(navigator.selection().empty()) << "emptied also after a failure part-way";
  // The offer brings the two back.
  waitFor(s.store.undo());
  // Five of the six: ids[5] belonged to the settled offer and does not return.
  EXPECT_EQ(listedIDs(), (std::set<Uuid>{ids[0], ids[1], ids[2], ids[3], ids[4]}));
}

}  // namespace
}  // namespace delete_confirmation_test
}  // namespace coffer
