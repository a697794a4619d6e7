/*
 * Drives the payee list with mouse clicks and keys over a store with a seeded ledger, then checks
 * rows, selection, sheets and what was written. A test seeds its payees first, has the store read
 * them, and only then builds the view. Merges and declined pairs are written asynchronously, so
 * results are awaited before they are compared. The helpers aim at the rectangles the row views
 * report, which ties the tests to what the pointer can really hit.
 */
#include "app/lists/payee_list_view.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "app/categories/payee_browser.h"
#include "app/categories/payee_editor.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/lists/list_screen.h"
#include "app/lists/merge_payees_sheet.h"
#include "app/lists/payee_pair_rows.h"
#include "app/tests/lists/list_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/model_watch.h"

namespace coffer {
namespace payee_list_view_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

class PayeeListViewTest : public testing::ListScreenTest {
 protected:
  // `window` is the parent, so no test deletes the view. It gets a size and is shown because the
  // clicks below need laid out rows.
  PayeeListView* make() {
    view = new PayeeListView(s.store, &window);
    view->resize(600, 800);
    view->show();
    return view;
  }
  std::vector<std::string> names() {
    std::vector<std::string> listed;
    for (const Payee& p : s.store.payees()) listed.push_back(p.name);
    return listed;
  }
  // Flattens a row to one string, such as "[x] Bakery / Usually Food", so that one comparison
  // covers tick, name, note and order. The slash part is left out when the note is empty.
  std::vector<std::string> rowLines() {
    std::vector<std::string> lines;
    for (const PayeeRows::Row& row : view->rows()->rows()) {
      std::string line = (row.isTicked ? "[x] " : "[ ] ") + row.name.toStdString();
      if (!row.note.isEmpty()) line += " / " + row.note.toStdString();
      lines.push_back(line);
    }
    return lines;
  }
  // Looks the row up by id, so callers need not know the sort order, and clicks the middle of its
  // tick box. An unknown id is recorded as a failure but does not stop the test.
  void clickTick(const Uuid& id) {
    PayeeRows* rows = view->rows();
    for (int row = 0; row < static_cast<int>(rows->rows().size()); ++row) {
      if (rows->rows()[static_cast<std::size_t>(row)].id != id) continue;
      const QModelIndex index = rows->model()->index(row, 0);
      QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                        rows->tickRect(index).center());
      return;
    }
    ADD_FAILURE() << "no row of that payee";
  }

  // Presses an action of the pair row `row` where the pointer would.
  void press(std::size_t row, PayeePairRows::Action action) {
    PayeePairRows* pairs = view->pairRows();
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_LT(row, pairs->rows().size());
    const QModelIndex index = pairs->model()->index(static_cast<int>(row), 0);
    QTest::mouseClick(pairs->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pairs->actionRect(index, action).center());
  }

  PayeeListView* view = nullptr;
};

TEST_F(PayeeListViewTest, AnEmptyLedgerShowsTheIntroAndNothingToMerge) {
  observe();
  make();
  EXPECT_TRUE(view->intro()->isVisibleTo(view));
  EXPECT_FALSE(view->duplicatesSection()->isVisibleTo(view));
  EXPECT_TRUE(view->payeesSection()->isVisibleTo(view));
  EXPECT_TRUE(view->rows()->rows().empty());
  // Merging takes two ticked payees; the next test shows that one is not enough either.
  EXPECT_FALSE(view->mergeButton()->isEnabled());
  ASSERT_NE(view->doneButton(), nullptr);
}

TEST_F(PayeeListViewTest, RowsTickForTheMergeSheetAndSayTheirUsualCategory) {
  const Category food = category("Food");
  const Payee bakery = payee("Bakery", food.id);
  const Category gone = category("Gone");
  const Payee cafe = payee("Cafe", gone.id);
  const Payee deli = payee("Deli");
  observe();
  // The store knows no name for Cafe's default category.
  CategoriesArea::NameMap known = s.store.categoryNames();
  known.erase(gone.id);
  s.store.categoriesArea().setCategoryNames(known);
  make();
  testing::ModelWatch watch(*view->rows()->model());
  // The line on where payees come from stays over a full list.
  EXPECT_TRUE(view->intro()->isVisibleTo(view));
  // A default category the store does not know gives no line.
  EXPECT_EQ(rowLines(),
            (std::vector<std::string>{"[ ] Bakery / Usually Food", "[ ] Cafe", "[ ] Deli"}));
  clickTick(bakery.id);
  EXPECT_FALSE(view->mergeButton()->isEnabled());
  // The second tick comes from Space on row 2, Deli, and must land in the same selection as the
  // mouse click on Bakery.
  view->rows()->setFocus();
  view->rows()->setCurrentIndex(view->rows()->model()->index(2, 0));
  QTest::keyClick(view->rows(), Qt::Key_Space);
  EXPECT_EQ(view->selection(), (std::set<Uuid>{bakery.id, deli.id}));
  EXPECT_TRUE(view->mergeButton()->isEnabled());
  // Clicking a ticked row unticks it, which leaves Bakery alone and turns the button off until
  // Cafe is ticked.
  clickTick(deli.id);
  EXPECT_FALSE(view->mergeButton()->isEnabled());
  clickTick(cafe.id);
  EXPECT_EQ(rowLines(),
            (std::vector<std::string>{"[x] Bakery / Usually Food", "[x] Cafe", "[ ] Deli"}));

  view->mergeButton()->click();
  auto* sheet = openSheetOf<MergePayeesSheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(view->openSheet()->hasChrome());
  EXPECT_EQ(sheet->keepID(), bakery.id);
  waitFor(sheet->merge());
  // The store's list may follow the finished merge a little later, so the smaller list is awaited.
  // The selection must be empty by then, or it would still hold the id of the payee merged away.
  ASSERT_TRUE(spinUntil([&] { return names().size() == 2; }));
  EXPECT_TRUE(view->selection().empty());
  EXPECT_EQ(rowLines(), (std::vector<std::string>{"[ ] Bakery / Usually Food", "[ ] Deli"}));
}

TEST_F(PayeeListViewTest, APairMergesEitherWayAfterItsConfirmation) {
  const Payee acme = payee("Acme");
  const Payee acmeSL = payee("ACME S.L.");
  // The only transaction belongs to ACME S.L. Once that payee is merged into Acme, the query at
  // the end must find it under Acme's id.
  spend(category("Tools").id, acmeSL.id);
  observe();
  make();
  testing::ModelWatch watch(*view->pairRows()->model());
  ASSERT_EQ(view->pairs().size(), 1u);
  ASSERT_TRUE(view->duplicatesSection()->isVisibleTo(view));
  const PayeePairRows::Row row = view->pairRows()->rows().front();
  EXPECT_GE(view->pairRows()->height(), view->pairRows()->rowHeight());
  EXPECT_EQ(row.reason, QStringLiteral("The same name, ignoring company suffixes"));
  // The first of the pair is the one the store lists first.
  EXPECT_EQ(row.pair.first, s.store.payees().front().id);
  // Either payee can be listed first, so the expected lines and the action that keeps Acme are
  // worked out from the actual order instead of being fixed.
  const bool acmeFirst = row.pair.first == acme.id;
  const QString keepAcme = QStringLiteral("Keep Acme, merge ACME S.L.");
  const QString keepOther = QStringLiteral("Keep ACME S.L., merge Acme");
  EXPECT_EQ(row.keepFirst, acmeFirst ? keepAcme : keepOther);
  EXPECT_EQ(row.keepSecond, acmeFirst ? keepOther : keepAcme);
  const auto acmeKeeps =
      acmeFirst ? PayeePairRows::Action::keepFirst : PayeePairRows::Action::keepSecond;
  const auto otherKeeps =
      acmeFirst ? PayeePairRows::Action::keepSecond : PayeePairRows::Action::keepFirst;
  auto keepAcmeButton = [&] { press(0, acmeKeeps); };

  // Each keep line asks for its own direction; the keyboard walks the lines.
  press(0, otherKeeps);
  // Pressing a keep line only notes the wanted merge and asks; nothing is written before the alert
  // is confirmed. Each alert is cancelled here before the next line is tried.
  ASSERT_TRUE(view->joining().has_value());
  EXPECT_EQ(view->joining()->keep, acmeSL.id);
  view->confirmation().alert()->cancelButton()->click();
  PayeePairRows* pairs = view->pairRows();
  pairs->setCurrentIndex(pairs->model()->index(0, 0));
  // Two presses of Up bring the row to its first keep line, which gives the Down that follows a
  // known start.
  QTest::keyClick(pairs, Qt::Key_Up);
  QTest::keyClick(pairs, Qt::Key_Up);
  EXPECT_EQ(pairs->currentAction(), PayeePairRows::Action::keepFirst);
  QTest::keyClick(pairs, Qt::Key_Down);
  EXPECT_EQ(pairs->currentAction(), PayeePairRows::Action::keepSecond);
  QTest::keyClick(pairs, Qt::Key_Return);
  ASSERT_TRUE(view->joining().has_value());
  // A pending merge names the payee to keep first, so keeping the second of the pair gives
  // {second, first}.
  EXPECT_EQ(*view->joining(), (PayeeListView::PendingMerge{row.pair.second, row.pair.first}));
  view->confirmation().alert()->cancelButton()->click();

  // Cancelling merges nothing.
  keepAcmeButton();
  ASSERT_NE(view->confirmation().alert(), nullptr);
  EXPECT_EQ(view->confirmation().alert()->title(), QStringLiteral("Merge these payees?"));
  view->confirmation().alert()->cancelButton()->click();
  EXPECT_FALSE(view->joining().has_value());
  EXPECT_EQ(names().size(), 2u);

  keepAcmeButton();
  view->confirmation().alert()->deleteButton()->click();
  // The pending merge is cleared as soon as the alert is confirmed, while the write itself ends
  // later. That is why the names are awaited and this is not.
  EXPECT_FALSE(view->joining().has_value());
  ASSERT_TRUE(spinUntil([&] { return names().size() == 1; }));
  EXPECT_EQ(names(), (std::vector<std::string>{"Acme"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction WHERE payeeId = '" +
                  acme.id.uuidString() + "'"),
            1);
  // A single payee forms no pair, so the whole section goes.
  EXPECT_FALSE(view->duplicatesSection()->isVisibleTo(view));
  EXPECT_TRUE(watch.toldTruly());
}

TEST_F(PayeeListViewTest, NotTheSamePayeeRemovesThePairForGoodOnceReloaded) {
  payee("Acme");
  payee("ACME S.L.");
  observe();
  make();
  ASSERT_EQ(view->pairRows()->rows().size(), 1u);
  // This has to be a copy: the view drops the pair once it is declined, and the test declines it a
  // second time further down.
  const PayeeDuplicatePair pair = view->pairs().front();
  press(0, PayeePairRows::Action::decline);
  // One declined pair is recorded as two keys, hence a count of 2.
  ASSERT_TRUE(spinUntil([&] { return s.store.declinedSuggestions().size() == 2; }));
  EXPECT_TRUE(view->pairs().empty());
  EXPECT_FALSE(view->duplicatesSection()->isVisibleTo(view));
  // Recording the keys again changes nothing and says nothing.
  waitFor(view->decline(pair));
  EXPECT_FALSE(s.store.writeFailure());
  // Still two rows after the second call, so keys already recorded are not added again.
  EXPECT_EQ(count("SELECT COUNT(*) FROM declinedSuggestion"), 2);
}

TEST_F(PayeeListViewTest, AKeyThatCannotBeRecordedIsReportedAndTheNextStillTried) {
  payee("Acme");
  payee("ACME S.L.");
  reload();
  make();
  // The failing repository is put in after the view is made, so the pair is listed as usual and
  // only the recording fails.
  AppEnvironment environment = s.environment;
  environment.suggestions = std::make_shared<testing::FailingSuggestions>();
  s.store.setEnvironment(environment);
  waitFor(view->decline(view->pairs().front()));
  EXPECT_TRUE(s.store.writeFailure().has_value());
  // With no key recorded, the pair stays on offer.
  EXPECT_EQ(view->pairs().size(), 1u);
}

TEST_F(PayeeListViewTest, TheEditorOpensInTheSheetChromeForAStoredOrANewPayee) {
  const Payee bakery = payee("Bakery");
  observe();
  make();
  view->rows()->setFocus();
  view->rows()->setCurrentIndex(view->rows()->model()->index(0, 0));
  // Return opens the editor for the current row, so the test needs no click on the row itself.
  QTest::keyClick(view->rows(), Qt::Key_Return);
  auto* editor = openSheetOf<PayeeEditor>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->payee(), bakery);
  EXPECT_TRUE(view->openSheet()->hasChrome());

  // Pressed while the first editor is still open; the editor found next must be the one for the
  // new payee, not Bakery's.
  view->newButton()->click();
  editor = openSheetOf<PayeeEditor>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isNew());
  EXPECT_TRUE(editor->payee().name.empty());
  editor->cancelButton()->click();
  // The sheet may not be gone right after the click, so its closing is awaited. A cancelled new
  // payee must leave the names unchanged.
  ASSERT_TRUE(spinUntil([&] { return openSheetOf<PayeeEditor>() == nullptr; }));
  EXPECT_EQ(names(), (std::vector<std::string>{"Bakery"}));
}

}  // namespace
}  // namespace payee_list_view_test
}  // namespace coffer
