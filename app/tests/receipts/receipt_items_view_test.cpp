/*
 * Runs the receipt items sheet against a store fixture, from loading through editing to saving.
 * The fixture seeds an account, two categories and a payee, then opens a view on a saved
 * transaction or on a movement still being entered. The tests change lines through the view's
 * buttons or its model, then compare three places: what the view shows, what its callbacks
 * received and what the environment has stored. Loading, saving and removing a paper return
 * futures, so a test waits for them before it reads the outcome. The view must be opened before
 * anything else is asked of it, and loaded before its lines mean anything.
 */
#include "app/receipts/receipt_items_view.h"

#include <gtest/gtest.h>

#include "app/kit/alert_box.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/receipts/receipt_line_group_row.h"
#include "app/receipts/receipt_remainder.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace receipt_items_view_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;
using testing::intake::expenseCategory;
using Line = ReceiptItemsModel::Line;

const CurrencyCode eur = CurrencyCode::eur();
// Amounts are counted in minor units: euros(700) is 7.00 and euros(-200) is minus 2.00.
Money euros(std::int64_t minor) { return Money(minor, eur); }

class ItemsSheet : public ::testing::Test {
 protected:
  // The language comes first because the tests compare English texts. The reference data is loaded
  // last, so that the store picks up the account, categories and payee saved just before.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.environment.accounts->save(account);
    for (const Category& c : {food, home}) s.environment.categories->save(c);
    s.environment.payees->save(shop);
    waitFor(s.store.loadReferenceData(s.environment));
  }
  // The view goes before the store it was built on, which is a member and outlives this call. The
  // language is put back so that later tests in the same process don't inherit English.
  void TearDown() override {
    delete view;
    publishLanguage(AppLanguage::system);
  }

  // An expense of 10.00: 7.00 food and 3.00 home.
  LedgerTransaction saveSplit(TransactionStatus status = TransactionStatus::cleared) {
    LedgerTransaction t = LedgerTransaction::splitExpense(
        Uuid::random(), {2026, 3, 1}, account.id, euros(1000),
        {{food.id, euros(700)}, {home.id, euros(300)}}, shop.id, std::nullopt, status);
    s.environment.transactions->save(t);
    return t;
  }
  // Quantities are in thousandths, so 1000 is one whole item and minor is the price of that one.
  ReceiptLineItem item(const Uuid& transactionID, std::string text, std::int64_t minor,
                       Uuid category) {
    return ReceiptLineItem{.id = Uuid::random(),
                           .transactionID = transactionID,
                           .categoryID = category,
                           .rawText = std::move(text),
                           .quantityMilli = 1000,
                           .lineTotal = euros(minor)};
  }
  // Replaces an earlier view, so one test can open the sheet twice; on the first call the pointer
  // is null and the delete does nothing. Nothing is loaded yet, which lets a test look at the
  // loading state or attach a watch first.
  ReceiptItemsView* open(ItemsSubject subject) {
    delete view;
    view = new ReceiptItemsView(
        s.store, std::move(subject), eur,
        staging ? ReceiptItemsView::OnStage([this](PendingItemization p) { staged = std::move(p); })
                : ReceiptItemsView::OnStage{},
        [this](std::vector<ReceiptLineItem> items) { told = std::move(items); });
    view->resize(620, 560);
    return view;
  }
  // Waits for the load's future and then for the model to leave its loading state, because the
  // tests read both the model and the sections built from it. The check is an EXPECT since a fatal
  // ASSERT can't be used in a function that returns a value.
  ReceiptItemsView* loaded(ItemsSubject subject) {
    open(std::move(subject));
    waitFor(view->load());
    EXPECT_TRUE(spinUntil([&] { return !view->model().isLoading(); }));
    return view;
  }
  std::vector<QString> categoryTitles() const {
    std::vector<QString> found;
    for (const auto& row : view->shownCategoryRows()) found.push_back(row.title->text());
    return found;
  }

  StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Category food = expenseCategory("Food", 0);
  Category home = expenseCategory("Home", 1);
  Payee shop{Uuid::random(), "Corner Market", std::nullopt};
  // Read by open() when it builds the view, so it has to be set before that call. True passes a
  // callback that takes the items back; false passes an empty one.
  bool staging = false;
  // This and the next field record what the two callbacks received. An empty optional means that
  // the callback has not run.
  std::optional<PendingItemization> staged;
  std::optional<std::vector<ReceiptLineItem>> told;
  ReceiptItemsView* view = nullptr;
};

TEST_F(ItemsSheet, ATransactionBeingEnteredShowsItsSectionsAndHandsTheItemsBack) {
  staging = true;
  UnsavedMovement movement{.id = Uuid::random(),
                           .spending = {{food.id, euros(700)}, {home.id, euros(300)}}};
  movement.itemization.lines = {item(movement.id, "BREAD", 700, food.id),
                                item(movement.id, "SOAP", 300, home.id)};
  // Holding the store's pool keeps the load pending, so the checks before release() see the
  // loading state instead of racing with it. The hold has to be in place before load() is called.
  testing::PoolHold hold(s.store.pool());
  open(ItemsSubject::unsaved(movement));
  QFuture<void> loading = view->load();
  EXPECT_TRUE(view->model().isLoading());
  // isVisibleTo(view) tells whether the widget would show if the view did. Plain isVisible() would
  // be false throughout, because the view itself is not shown here.
  EXPECT_TRUE(view->progress()->isVisibleTo(view));
  EXPECT_FALSE(view->linesSection()->isVisibleTo(view));
  EXPECT_FALSE(view->saveButton()->isEnabled());
  hold.release();
  waitFor(loading);
  ASSERT_TRUE(spinUntil([&] { return !view->model().isLoading(); }));
  EXPECT_TRUE(view->linesSection()->isVisibleTo(view));
  EXPECT_FALSE(view->receiptsSection()->isVisibleTo(view));
  EXPECT_EQ(view->categorySection()->header()->text(), QStringLiteral("By category"));
  EXPECT_EQ(view->groupRows().size(), 2u);
  EXPECT_EQ(categoryTitles().size(), 2u);
  ASSERT_NE(view->followsNote(), nullptr);
  EXPECT_NE(view->newCategoryButton(), nullptr);
  EXPECT_TRUE(view->acceptButtons().empty());
  EXPECT_TRUE(view->saveButton()->isEnabled());

  view->saveButton()->click();
  ASSERT_TRUE(staged.has_value());
  EXPECT_EQ(staged->lines.size(), 2u);
  // The two items went to the stage callback and nothing was written under the movement's id.
  EXPECT_TRUE(s.environment.receiptLines->lines(movement.id).empty());
}

TEST_F(ItemsSheet, ASavedTransactionChecksItsCategoriesAndAcceptsTheDifference) {
  const LedgerTransaction t = saveSplit();
  // Stored items that add up; the sheet then goes over in food.
  s.environment.receiptLines->saveLines(
      {item(t.id, "BREAD", 700, food.id), item(t.id, "SOAP", 300, home.id)}, t.id);
  loaded(ItemsSubject::saved(t.id));
  EXPECT_TRUE(view->receiptsSection()->isVisibleTo(view));
  EXPECT_TRUE(view->acceptButtons().empty());
  EXPECT_EQ(view->receiptsNote(), nullptr);

  // Amounts the transaction's own: two lines over food by 2.00.
  view->model().setFollowsLines(false);
  // The copy keeps the line's id, so the update changes that line and adds none. Food's items now
  // come to 9.00 while the transaction still gives food 7.00.
  Line more = view->model().lines().front();
  more.amountText = "9.00";
  view->model().update(more);
  ASSERT_EQ(view->acceptButtons().size(), 1u);
  EXPECT_EQ(view->acceptButtons()[0]->accessibleName(),
            QStringLiteral("Accept the difference in Food"));
  EXPECT_EQ(view->categorySection()->header()->text(),
            QStringLiteral("Checked against the transaction"));
  ASSERT_NE(view->receiptsNote(), nullptr);
  EXPECT_EQ(view->receiptsNote()->token(), kit::ColorToken::caution);
  // The row is looked up by category, so the test doesn't depend on the order of the rows. Begin
  // and end come from separate calls, which works as long as shownCategoryRows() returns a
  // reference to one container.
  const auto foodRow =
      std::find_if(view->shownCategoryRows().begin(), view->shownCategoryRows().end(),
                   [&](const auto& row) { return row.categoryID == food.id; });
  ASSERT_NE(foodRow, view->shownCategoryRows().end());
  // The cast gives null if the row holds another kind of widget, so this stops the test before the
  // next line dereferences it.
  ASSERT_NE(qobject_cast<ReceiptRemainder*>(foodRow->value), nullptr);
  // The remainder is the transaction's share less the items: 7.00 - 9.00 = -2.00, negative when
  // the items go over.
  EXPECT_EQ(qobject_cast<ReceiptRemainder*>(foodRow->value)->remainder(), euros(-200));
  EXPECT_FALSE(view->saveButton()->isEnabled());

  view->acceptButtons()[0]->click();
  EXPECT_TRUE(view->acceptButtons().empty());
  EXPECT_EQ(view->receiptsNote(), nullptr);
  // Accepting adds a line for the difference at the end and leaves the typed 9.00 alone: 9.00 -
  // 2.00 = 7.00, which is food's share again, so saving is possible.
  EXPECT_EQ(view->model().lines().back().amountText, "-2.00");
  EXPECT_TRUE(view->saveButton()->isEnabled());

  // An unreadable amount and a nameless item: both notes, the amount first.
  view->addItem();
  ASSERT_TRUE(view->openLine().has_value());
  // The new line goes to the end of the list and is the one opened for editing.
  EXPECT_EQ(view->openLine()->lineID, view->model().lines().back().id);
  EXPECT_TRUE(view->openLine()->startsEditing);
  ASSERT_NE(view->unreadableNote(), nullptr);
  // The added line has no amount text yet, so nothing stands between the quotation marks.
  EXPECT_EQ(view->unreadableNote()->text(), QStringLiteral("“” isn’t a valid amount."));
  ASSERT_NE(view->namelessNote(), nullptr);
}

TEST_F(ItemsSheet, SavingStoresTheItemsAndTellsThePresenter) {
  const LedgerTransaction t = saveSplit();
  loaded(ItemsSubject::saved(t.id));
  EXPECT_TRUE(view->model().lines().empty());
  view->addItem();
  // The new line is the last one. This is a copy, so the edits below reach the sheet only when
  // update() is given it.
  Line bread = view->model().lines().back();
  bread.rawText = "BREAD";
  bread.amountText = "7.00";
  bread.categoryID = food.id;
  view->model().update(bread);
  view->addItem();
  Line soap = view->model().lines().back();
  soap.rawText = "SOAP";
  soap.amountText = "3.00";
  soap.categoryID = home.id;
  view->model().update(soap);
  // The lines come to 7.00 of food and 3.00 of home, the same as the split, so there is no
  // difference to settle before saving.
  ASSERT_TRUE(view->saveButton()->isEnabled());
  waitFor(view->save());
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(told->size(), 2u);
  EXPECT_EQ(s.environment.receiptLines->lines(t.id).size(), 2u);
}

TEST_F(ItemsSheet, AFailedLoadShowsTheAlertWhoseOkClearsIt) {
  // No transaction has this random id, so the load fails. loaded() still expects isLoading() to
  // turn false, so a failure has to end the loading state too.
  loaded(ItemsSubject::saved(Uuid::random()));
  ASSERT_NE(view->failureAlert(), nullptr);
  EXPECT_EQ(view->failureAlert()->windowTitle(), QStringLiteral("Those items were not saved"));
  auto* ok = view->failureAlert()->findChild<kit::PillButton*>();
  ASSERT_NE(ok, nullptr);
  ok->click();
  EXPECT_TRUE(spinUntil([&] { return !view->model().failure().has_value(); }));
}

TEST_F(ItemsSheet, AReconciledTransactionTakesNoFurtherReceipt) {
  const LedgerTransaction t = saveSplit(TransactionStatus::reconciled);
  loaded(ItemsSubject::saved(t.id));
  EXPECT_FALSE(view->scanButton()->isEnabled());
  ASSERT_NE(view->receiptsNote(), nullptr);
  EXPECT_TRUE(view->receiptsNote()->text().startsWith("This transaction is reconciled"));
  // The note is in the secondary ink because it states a condition; a difference between items and
  // transaction is shown in the caution colour instead.
  EXPECT_EQ(view->receiptsNote()->token(), kit::ColorToken::inkSecondary);
  // Called directly, past the disabled button, so the method itself has to refuse and open no scan
  // sheet.
  view->scanAnother();
  EXPECT_EQ(view->scanSheet(), nullptr);
}

TEST_F(ItemsSheet, RemovingAStoredReceiptLoadsTheSheetAfresh) {
  const LedgerTransaction t = saveSplit();
  const Receipt paper(Uuid::random(), t.id, std::nullopt, euros(1000), std::nullopt, std::nullopt,
                      std::nullopt);
  s.environment.receiptPapers.saveReceipt(
      paper, {item(t.id, "BREAD", 700, food.id), item(t.id, "SOAP", 300, home.id)});
  loaded(ItemsSubject::saved(t.id));
  // The paper rows are waited for on their own, since loaded() looks at the model's loading state
  // and not at these rows.
  ASSERT_TRUE(spinUntil([&] { return view->paperRows().size() == 1; }));
  EXPECT_EQ(view->paperRows()[0].title->text(), QStringLiteral("Receipt"));
  // The click only asks for confirmation. The test rejects it and then calls removePaper()
  // directly, so the removals below don't go through the dialog.
  view->paperRows()[0].remove->click();
  ASSERT_NE(view->removalConfirmation(), nullptr);
  EXPECT_EQ(view->removalConfirmation()->title(), QStringLiteral("Remove this receipt?"));
  view->removalConfirmation()->reject();
  // A receipt already gone: the failure is reported and nothing changes.
  waitFor(view->removePaper(Receipt(Uuid::random(), t.id, std::nullopt, euros(1000), std::nullopt,
                                    std::nullopt, std::nullopt)));
  // This failure is reported by the store, not by the model's own failure().
  EXPECT_TRUE(s.store.writeFailure().has_value());
  EXPECT_EQ(view->model().lines().size(), 2u);
  // A third line that is not saved. After the removal there are none: the two stored lines go with
  // their paper, and this one is lost when the sheet loads again.
  view->model().addLine();
  waitFor(view->removePaper(paper));
  ASSERT_TRUE(spinUntil([&] { return !view->model().isLoading(); }));
  EXPECT_TRUE(s.environment.receiptPapers.receipts(t.id).empty());
  EXPECT_TRUE(view->model().lines().empty());
  EXPECT_TRUE(view->paperRows().empty());
}

TEST_F(ItemsSheet, AScanOfTwoPapersAddsOneStackThatGoesWithItsLines) {
  const LedgerTransaction t = saveSplit();
  loaded(ItemsSubject::saved(t.id));
  const auto part = [](std::string text, std::int64_t minor) {
    return StagedReceiptLine::Part{.id = Uuid::random(),
                                   .rawText = std::move(text),
                                   .quantityMilli = 1000,
                                   .lineTotal = euros(minor)};
  };
  // This product is not saved anywhere; it reaches the sheet through newProducts alone.
  const Product milk{.id = Uuid::random(), .name = "Milk"};
  StagedReceipt staged;
  // This paper names the shop and the second one names no payee. That difference decides below
  // which lines are linked to the new product.
  StagedPaper first{.id = Uuid::random(), .payeeID = shop.id};
  StagedReceiptLine two;
  two.productID = milk.id;
  // One staged line with two parts. The sheet makes a line of each part, so the two papers give 2
  // + 1 = 3 lines.
  two.parts = {part("MILK", 100), part("MILK", 120)};
  first.lines = {two};
  StagedPaper second{.id = Uuid::random()};
  StagedReceiptLine one;
  one.productID = milk.id;
  one.parts = {part("MILK", 130)};
  second.lines = {one};
  staged.papers = {first, second};
  staged.newProducts = {milk};
  // Added before the scan, so it sits at index 0 and the scanned lines take 1 to 3. It belongs to
  // no stack and has to survive the stack's removal.
  const Line typed = [&] {
    view->addItem();
    return view->model().lines().back();
  }();
  view->addScannedReceipt(staged, {});
  ASSERT_EQ(view->addedStacks().size(), 1u);
  // This refers into the view's own list, so it is read before the click on remove empties that
  // list.
  const ReceiptItemsView::AddedStack& stack = view->addedStacks()[0];
  EXPECT_EQ(stack.lineIDs.size(), 3u);
  EXPECT_EQ(stack.label, "2 receipts");
  ASSERT_EQ(stack.papers.size(), 2u);
  EXPECT_EQ(stack.papers[0].lineIDs.size(), 2u);
  EXPECT_EQ(stack.papers[1].lineIDs.size(), 1u);
  ASSERT_EQ(view->model().lines().size(), 4u);
  // The staged lines carry no category; all three are put in food. The count starts at 1 to pass
  // over the typed line.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(view->model().lines()[i].categoryID, food.id);
  // Made during the scan: linked by name on the shop's paper only.
  ASSERT_EQ(view->model().invented().size(), 1u);
  EXPECT_EQ(view->model().lines()[1].productID, view->model().invented()[0].id);
  EXPECT_EQ(view->model().lines()[3].productID, std::nullopt);
  ASSERT_EQ(view->stackRows().size(), 1u);

  // Removing the stack takes away the three lines whose ids it holds, leaving the typed one.
  view->stackRows()[0].remove->click();
  EXPECT_TRUE(view->addedStacks().empty());
  ASSERT_EQ(view->model().lines().size(), 1u);
  EXPECT_EQ(view->model().lines()[0].id, typed.id);

  // No lines, or no category to put them in: no stack.
  view->addScannedReceipt(StagedReceipt{}, {});
  EXPECT_TRUE(view->addedStacks().empty());
}

TEST_F(ItemsSheet, ScannedPapersAreStoredInTheItemsOwnWriteOrNotAtAll) {
  // Puts one paper with a 7.00 and a 3.00 line into the open sheet and returns the paper's id. The
  // paper is stored under that same id, which lets the test look up its lines afterwards.
  const auto scan = [&](std::optional<Money> stated) {
    StagedPaper paper{.id = Uuid::random(), .statedTotal = stated};
    for (const auto& [text, minor] :
         std::vector<std::pair<std::string, std::int64_t>>{{"BREAD", 700}, {"SOAP", 300}}) {
      StagedReceiptLine line;
      line.parts = {StagedReceiptLine::Part{
          .id = Uuid::random(), .rawText = text, .quantityMilli = 1000, .lineTotal = euros(minor)}};
      paper.lines.push_back(line);
    }
    StagedReceipt staged;
    staged.papers = {paper};
    view->addScannedReceipt(staged, {});
    return paper.id;
  };
  // The papers' lines are stored on them, with the items.
  const LedgerTransaction t = saveSplit();
  loaded(ItemsSubject::saved(t.id));
  const Uuid stored = scan(euros(1000));
  ASSERT_TRUE(view->saveButton()->isEnabled());
  waitFor(view->save());
  ASSERT_TRUE(told.has_value());
  ASSERT_EQ(s.environment.receiptPapers.receipts(t.id).size(), 1u);
  EXPECT_EQ(s.environment.receiptPapers.lines(stored).size(), 2u);

  // A paper the transaction refuses (its total in another currency): the
  // items are not stored either, and the sheet stays open with the failure.
  told.reset();
  const LedgerTransaction other = saveSplit();
  loaded(ItemsSubject::saved(other.id));
  // The lines are in euros and only the stated total is in dollars. Saving is still enabled, so
  // the refusal comes from the write itself.
  scan(Money(1000, CurrencyCode::usd()));
  ASSERT_TRUE(view->saveButton()->isEnabled());
  waitFor(view->save());
  EXPECT_FALSE(told.has_value());
  // Items and paper share one write, so the refused paper takes the items with it and neither is
  // found afterwards.
  EXPECT_TRUE(s.environment.receiptLines->lines(other.id).empty());
  EXPECT_TRUE(s.environment.receiptPapers.receipts(other.id).empty());
  EXPECT_TRUE(view->model().failure().has_value());
  EXPECT_FALSE(view->isSaving());
  // The stack stays on the sheet after the failure, so what was scanned is not lost.
  EXPECT_EQ(view->addedStacks().size(), 1u);
}

TEST_F(ItemsSheet, TheGroupsListTellsEachChangeAndTheRowsAreKept) {
  const LedgerTransaction t = saveSplit();
  s.environment.receiptLines->saveLines(
      {item(t.id, "BREAD", 700, food.id), item(t.id, "SOAP", 300, home.id)}, t.id);
  open(ItemsSubject::saved(t.id));
  // Attached after open() but before load(), so that the watch also hears the groups arrive. The
  // cast is needed because the view gives out its list as const.
  testing::ModelWatch watch(const_cast<ReceiptItemGroupsModel&>(view->groupList()));
  waitFor(view->load());
  ASSERT_TRUE(spinUntil([&] { return !view->model().isLoading(); }));
  EXPECT_TRUE(watch.toldTruly());
  ASSERT_EQ(view->groupRows().size(), 2u);
  // Kept to compare addresses later: the same pointer means that the row widget was kept and not
  // built again.
  ReceiptLineGroupRow* soapRow = view->groupRows()[1];
  // A second bread joins the first group; the soap row stays.
  Line bread = view->model().lines()[0];
  // Halved to 3.50 so that, with the copy added below, the two breads still make 7.00. The copy
  // needs an id of its own to count as a second line.
  bread.amountText = "3.50";
  view->model().update(bread);
  bread.id = Uuid::random();
  std::vector<Line> lines = view->model().lines();
  lines.push_back(bread);
  view->model().setLines(lines);
  EXPECT_TRUE(watch.toldTruly());
  ASSERT_EQ(view->groupRows().size(), 2u);
  EXPECT_EQ(view->groupRows()[1], soapRow);
  EXPECT_EQ(view->groupRows()[0]->group().lines.size(), 2u);
  // Deleting from a row goes through the model.
  view->deleteLine(view->model().lines()[1]);
  EXPECT_TRUE(watch.toldTruly());
  EXPECT_EQ(view->groupRows().size(), 1u);
  // Loading, adding and deleting were all told as separate changes. A reset would make a listener
  // rebuild its rows, and the soap row could not have been kept.
  EXPECT_EQ(watch.resets, 0);
}

}  // namespace
}  // namespace receipt_items_view_test
}  // namespace coffer
