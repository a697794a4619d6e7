/*
 * Drives the page for one receipt line through real widgets and checks both what it shows and what
 * it writes back. LineDetail saves categories, loads the store, fills one ReceiptItemsModel with
 * amounts and lines, and builds the page on the first line's id. Tests then click, type or change
 * the model, and read the outcome from the page or the model. The model is the state both sides
 * share, so it has to be filled before the page is built. LineDetailInSheet instead opens the page
 * from a ReceiptItemsView over a saved transaction, to cover navigation and deletion.
 */
#include "app/receipts/receipt_line_detail_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/categories/category_menu.h"
#include "app/kit/amount_text.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/receipts/product_detail_view.h"
#include "app/receipts/product_proposal_row.h"
#include "app/receipts/quantity_stepper.h"
#include "app/receipts/receipt_items_view.h"
#include "app/receipts/receipt_line_group_row.h"
#include "app/receipts/receipt_line_row.h"
#include "app/receipts/receipt_new_category_button.h"
#include "app/receipts/receipt_remainder.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace receipt_line_detail_view_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;
using testing::intake::expenseCategory;
using Line = ReceiptItemsModel::Line;

const CurrencyCode eur = CurrencyCode::eur();
// Takes minor units: euros(410) is 4.10.
Money euros(std::int64_t minor) { return Money(minor, eur); }

// Keeps the titles of commands and turns an entry of whatever other type into "-", so a hyphen in
// an expected list marks a non-command and not necessarily a separator.
std::vector<QString> titles(const std::vector<kit::MenuEntry>& entries) {
  std::vector<QString> found;
  for (const auto& entry : entries) {
    if (const auto* command = std::get_if<kit::MenuCommand>(&entry))
      found.push_back(command->title);
    else
      found.push_back("-");
  }
  return found;
}

// Runs the first command with exactly this title and stops there. A missing title is recorded as a
// non-fatal failure, so the test goes on to its next expectation.
void run(const std::vector<kit::MenuEntry>& entries, const QString& title) {
  for (const auto& entry : entries) {
    if (const auto* command = std::get_if<kit::MenuCommand>(&entry);
        command != nullptr && command->title == title)
      return command->action();
  }
  ADD_FAILURE() << "no entry " << title.toStdString();
}

class LineDetail : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare literal English text, so the language is fixed before a widget is built.
    // The setting lives outside the fixture, which is why TearDown hands it back to the system.
    publishLanguage(AppLanguage::english);
    // The categories are saved first because the load that follows has to find them.
    for (const Category& c : {food, home}) s.environment.categories->save(c);
    waitFor(s.store.loadReferenceData(s.environment));
  }
  void TearDown() override {
    // The page has no parent widget to free it. It is deleted here, while the store and model it
    // was built on still exist; if no page was shown, deleting null does nothing.
    delete page;
    publishLanguage(AppLanguage::system);
  }

  // Quantities are in thousandths: the default 1000 is one piece, 1500 is one and a half. The line
  // gets a fresh id and starts without a product or unit price.
  Line line(std::string text, std::string amount, std::int64_t quantity = 1000) {
    return Line{.id = Uuid::random(),
                .rawText = std::move(text),
                .quantityMilli = quantity,
                .amountText = std::move(amount),
                .categoryID = food.id};
  }
  // Food spends `foodMinor`, home 5.00; the page shows the first line.
  ReceiptLineDetailView* show(std::vector<Line> lines, bool editing, bool follows = false,
                              std::int64_t foodMinor = 1230) {
    // The old page goes before the model is refilled, so it never sees its own line replaced.
    // `lines` must not be empty, since front() is taken from it. With `follows` false the category
    // amounts are fixed and the lines are checked against them.
    delete page;
    model.setAmounts({{food.id, euros(foodMinor)}, {home.id, euros(500)}}, follows);
    model.setLines(std::move(lines));
    page = new ReceiptLineDetailView(s.store, model, model.lines().front().id, {food.id, home.id},
                                     eur, editing);
    page->resize(620, 700);
    page->show();
    return page;
  }
  // A reference into the model, so it shows the latest write but should not be held across a
  // change of the lines. Tests that edit a line copy it, alter the copy and pass that to update().
  const Line& now() const { return model.lines().front(); }

  StoreSpace s;
  Category food = expenseCategory("Food", 0);
  Category home = expenseCategory("Home", 1);
  ReceiptItemsModel model{eur};
  ReceiptLineDetailView* page = nullptr;
  kit::ThemeController theme;
};

TEST_F(LineDetail, TheQuantityDecidesTheStepperAndTheSplitAndSteppingKeepsAnExactUnitPrice) {
  struct Case {
    std::int64_t quantity;
    bool editing;
    bool stepper;
    bool splits;
  };
  // A whole quantity gets the stepper while editing; 1500 gets a label, and so does 2000 when the
  // page is only read. Splitting goes by quantity and not by mode: 1000 cannot be split, while
  // 1500 can in both modes.
  for (const Case& c : {Case{1000, true, true, false}, Case{1500, true, false, true},
                        Case{1500, false, false, true}, Case{2000, false, false, true}}) {
    show({line("APPLES", "12.30", c.quantity)}, c.editing);
    EXPECT_EQ(page->stepper() != nullptr, c.stepper) << c.quantity;
    EXPECT_EQ(page->quantityLabel() == nullptr, c.stepper) << c.quantity;
    EXPECT_EQ(page->splitSection()->isVisibleTo(page), c.splits) << c.quantity;
  }
  show({line("APPLES", "12.30", 2000)}, true);
  ASSERT_NE(page->stepper(), nullptr);
  // From 2000 to 3000 the total stays at 12.30 and the unit price is derived from it: 1230 / 3 =
  // 410 with no rest, so 4.10 is stored.
  page->stepper()->increment();
  EXPECT_EQ(now().quantityMilli, 3000);
  EXPECT_EQ(now().unitPrice, euros(410));
  EXPECT_EQ(now().amountText, "12.30");
  // The argument is the new quantity, not a difference. At one piece the total already is the
  // price of one, so the unit price is cleared.
  page->stepQuantity(1000);
  EXPECT_EQ(now().unitPrice, std::nullopt);
  EXPECT_FALSE(page->splitSection()->isVisibleTo(page));
  Line tens = now();
  tens.amountText = "10.00";
  model.update(tens);
  // 1000 / 3 leaves a rest. A rounded 3.33 would multiply back to 9.99 and not 10.00, so no unit
  // price is stored.
  page->stepQuantity(3000);
  EXPECT_EQ(now().unitPrice, std::nullopt);

  // Splitting keeps the page on the first half.
  show({line("PEARS", "1.50", 2000)}, false);
  // 2000 becomes two lines of 1000, and one piece has nothing left to split, so the section hides.
  page->splitButton()->click();
  ASSERT_EQ(model.lines().size(), 2u);
  ASSERT_NE(page->line(), nullptr);
  EXPECT_EQ(page->line()->quantityMilli, 1000);
  EXPECT_FALSE(page->splitSection()->isVisibleTo(page));
}

TEST_F(LineDetail, TheAmountAndTheUnitPriceNote) {
  struct Case {
    std::string amount;
    std::optional<std::int64_t> unitPrice;
    bool note;
    const char* caution;  // null: the amount reads
  };
  // Each case has three pieces. At 4.10 they make 12.30 and agree with the amount; at 4.00 they
  // make 12.00, so the note appears. An empty or unreadable amount leaves nothing to compare, so
  // the note stays away and the caution speaks instead.
  for (const Case& c : {Case{"12.30", 410, false, nullptr}, Case{"12.30", 400, true, nullptr},
                        Case{"", 400, false, "No amount"}, Case{"two", 400, false, "two"},
                        Case{"12.30", std::nullopt, false, nullptr}}) {
    Line shown = line("APPLES", c.amount, 3000);
    if (c.unitPrice) shown.unitPrice = euros(*c.unitPrice);
    show({shown}, false);
    EXPECT_EQ(page->unitPriceRow()->isVisibleTo(page), c.unitPrice.has_value()) << c.amount;
    EXPECT_EQ(page->unitPriceNote()->isVisibleTo(page), c.note) << c.amount;
    if (c.caution == nullptr) {
      EXPECT_EQ(page->amountCaution(), nullptr) << c.amount;
    } else {
      ASSERT_NE(page->amountCaution(), nullptr) << c.amount;
      EXPECT_EQ(page->amountCaution()->text(), QString::fromUtf8(c.caution));
      EXPECT_EQ(page->amountCaution()->token(), kit::ColorToken::caution);
    }
  }
}

TEST_F(LineDetail, TheCategoryCheckShowsTheRemainderAddsUpOrWhyItCannotBeChecked) {
  // Food spends 12.30: the line alone adds up, then falls 0.30 short.
  show({line("APPLES", "12.30")}, false);
  EXPECT_EQ(page->checkTitle()->text(), QStringLiteral("Food"));
  EXPECT_EQ(page->checkValue()->text(), QStringLiteral("Adds up"));
  EXPECT_EQ(page->checkValue()->token(), kit::ColorToken::positive);
  Line less = now();
  less.amountText = "12.00";
  model.update(less);
  // checkValue() is asked for again because the widget behind it changes type: "Adds up" gives way
  // to a ReceiptRemainder holding 12.30 - 12.00, which is 30 minor units.
  auto* remainder = qobject_cast<ReceiptRemainder*>(page->checkValue());
  ASSERT_NE(remainder, nullptr);
  EXPECT_EQ(remainder->remainder(), euros(30));

  // A category the fixed amounts do not hold: the check throws, and the row
  // says so instead of "Adds up".
  const Category garden = expenseCategory("Garden", 2);
  // The line carries only the category's id, so garden must be in the store's reference data for
  // the title to name it. show() sets amounts for food and home alone, which is what makes the
  // check fail.
  s.environment.categories->save(garden);
  waitFor(s.store.loadReferenceData(s.environment));
  Line moved = line("SEEDS", "2.00");
  moved.categoryID = garden.id;
  show({moved}, false);
  EXPECT_EQ(page->checkTitle()->text(), QStringLiteral("Garden"));
  EXPECT_TRUE(page->checkValue()->text().startsWith("Cannot be checked: "))
      << page->checkValue()->text().toStdString();
  EXPECT_NE(page->checkValue()->text(), QStringLiteral("Adds up"));
  EXPECT_EQ(page->checkValue()->token(), kit::ColorToken::caution);
  EXPECT_EQ(lineCategoryCheck(model, garden.id).remainder, std::nullopt);
  EXPECT_TRUE(lineCategoryCheck(model, garden.id).failure.has_value());
  // A category booked in two currencies cannot be checked either.
  model.setMixedCategories({food.id});
  EXPECT_TRUE(lineCategoryCheck(model, food.id).failure.has_value());
}

TEST_F(LineDetail, EditingWritesEveryKeystrokeAndKeepsTheFieldsBeingTyped) {
  show({line("APPLES", "12.30")}, false);
  EXPECT_EQ(page->editButton()->text(), QStringLiteral("Edit item"));
  EXPECT_TRUE(page->nameLabel()->isVisibleTo(page));
  EXPECT_FALSE(page->nameField()->isVisibleTo(page));
  // While reading, the name field exists but is hidden, whereas the category menu is not there at
  // all; hence a visibility check for one and a null check for the other.
  EXPECT_EQ(page->categoryMenu(), nullptr);
  EXPECT_EQ(page->kindLabel()->text(), QStringLiteral("Product"));
  EXPECT_FALSE(page->kindNote()->isVisibleTo(page));
  page->editButton()->click();
  EXPECT_EQ(page->editButton()->text(), QStringLiteral("Done editing"));
  ASSERT_TRUE(page->nameField()->isVisibleTo(page));
  EXPECT_TRUE(page->kindNote()->isVisibleTo(page));
  ASSERT_NE(page->categoryMenu(), nullptr);
  // Fixed amounts: no category can be made here.
  EXPECT_EQ(page->newCategoryButton(), nullptr);

  QLineEdit* name = page->nameField();
  name->setFocus();
  // With everything selected, the first letter replaces APPLES. keyClicks sends one key event per
  // character, and the pointer comparison below proves that the page did not swap the field during
  // typing, which would lose focus and cursor.
  name->selectAll();
  QTest::keyClicks(name, "PEAR");
  EXPECT_EQ(now().rawText, "PEAR");
  EXPECT_EQ(page->nameField(), name);
  EXPECT_EQ(page->title(), QStringLiteral("PEAR"));
  kit::NumberTextField* amount = page->amountField();
  // Typing passes through partial amounts such as "1" and "12." that the field has to survive. The
  // finished 12.00 is 0.30 below food's 12.30, so the check turns into a remainder.
  amount->selectAll();
  QTest::keyClicks(amount, "12.00");
  EXPECT_EQ(now().amountText, "12.00");
  EXPECT_EQ(page->amountField(), amount);
  ASSERT_NE(qobject_cast<ReceiptRemainder*>(page->checkValue()), nullptr);

  // The kind's row is named for what it switches.
  EXPECT_EQ(page->findChildren<kit::KitLabel*>().size() > 0, true);
  bool labelled = false;
  for (const kit::KitLabel* label : page->findChildren<kit::KitLabel*>()) {
    labelled = labelled || label->text() == QStringLiteral("Product or adjustment");
    EXPECT_NE(label->text(), QStringLiteral("Expense or income"));
  }
  EXPECT_TRUE(labelled);
  page->kindButton()->click();
  EXPECT_EQ(now().kind, ReceiptLineKind::adjustment);
  EXPECT_EQ(now().amountText, "12.00");

  page->chooseCategory(home.id);
  EXPECT_EQ(now().categoryID, home.id);
  // An empty choice changes nothing: the line stays in home and does not lose its category.
  page->chooseCategory(std::nullopt);
  EXPECT_EQ(now().categoryID, home.id);

  // Amounts that follow the lines offer a new category.
  show({line("APPLES", "12.30")}, true, true);
  EXPECT_NE(page->newCategoryButton(), nullptr);
}

TEST_F(LineDetail, TheProductRowLinksProposesAndDeclines) {
  const Product milk{.id = Uuid::random(), .name = "Milk"};
  model.setProducts({milk});
  Line proposed = line("MILK", "1.20");
  show({proposed}, false);
  // Set after the page is built, so the row can appear only if the page follows the model.
  // Proposals are keyed by line id.
  model.setProposals({{proposed.id, ProductMatch{.productID = milk.id}}});
  ASSERT_NE(page->proposalRow(), nullptr);
  page->proposalRow()->useButton()->click();
  EXPECT_EQ(now().productID, milk.id);
  EXPECT_EQ(page->proposalRow(), nullptr);
  EXPECT_EQ(page->productLabel()->text(), QStringLiteral("Milk"));
  // A saved product: its page opens from the row.
  ASSERT_NE(page->productButton(), nullptr);
  page->productButton()->click();
  ASSERT_NE(page->productSheet(), nullptr);
  EXPECT_NE(page->productSheet()->findChild<ProductDetailView*>(), nullptr);

  // A new line with a new id: the link made above does not carry over, and the proposal has to be
  // given again for this id.
  show({line("MILK", "1.20")}, false);
  model.setProposals({{now().id, ProductMatch{.productID = milk.id}}});
  ASSERT_NE(page->proposalRow(), nullptr);
  page->proposalRow()->noButton()->click();
  EXPECT_EQ(page->proposalRow(), nullptr);
  EXPECT_EQ(page->productLabel()->text(), QStringLiteral("Nothing yet"));

  // Editing: the menu links a product named after the line (the known one
  // of that name, in any case), or unlinks.
  page->setEditing(true);
  EXPECT_EQ(page->productLabel()->text(), QStringLiteral("Link to a product"));
  EXPECT_EQ(titles(page->productMenuEntries()),
            (std::vector<QString>{"Create product “MILK”", "-", "See all products…"}));
  // Milk is known and matches MILK without regard to case, so the existing product is linked and
  // invented() stays empty. Otherwise the two spellings would become two products.
  run(page->productMenuEntries(), "Create product “MILK”");
  EXPECT_EQ(now().productID, milk.id);
  EXPECT_TRUE(model.invented().empty());
  EXPECT_EQ(page->productLabel()->text(), QStringLiteral("Milk"));
  EXPECT_EQ(titles(page->productMenuEntries()),
            (std::vector<QString>{"Create product “MILK”", "Don’t link to a product", "-",
                                  "See all products…"}));
  run(page->productMenuEntries(), "Don’t link to a product");
  EXPECT_EQ(now().productID, std::nullopt);

  // A product made on this sheet, not saved yet: its name, and no page.
  show({line("BREAD", "1.20")}, false);
  // BREAD matches no known product, so the model adds one to invented() and links the line to it.
  model.linkProduct("BREAD", now());
  ASSERT_EQ(model.invented().size(), 1u);
  EXPECT_EQ(page->productLabel()->text(), QStringLiteral("BREAD"));
  EXPECT_EQ(page->productButton(), nullptr);

  // A blank text: the title is "Item" and creating links nothing.
  show({line("   ", "1.20")}, true);
  EXPECT_EQ(page->title(), QStringLiteral("Item"));
  // The entry's title holds the raw text, spaces included, so it has to be looked up that way.
  run(page->productMenuEntries(), "Create product “   ”");
  EXPECT_EQ(now().productID, std::nullopt);
  run(page->productMenuEntries(), "See all products…");
  ASSERT_NE(page->productBrowser(), nullptr);
}

// The page over a real items sheet: opened from a line, back keeps the
// edits, and the line's deletion closes it.
class LineDetailInSheet : public LineDetail {
 protected:
  void TearDown() override {
    // The view goes while the store it was built on still exists. This fixture's test does not
    // call show(), so the base class then deletes a null page and resets the language.
    delete view;
    LineDetail::TearDown();
  }
  ReceiptItemsView* view = nullptr;
};

TEST_F(LineDetailInSheet, ALineOpensItsPageAndGoingBackKeepsTheEdits) {
  const Account account = testing::makeAccount("Everyday");
  s.environment.accounts->save(account);
  // 10.00 is split into 7.00 for food and 3.00 for home, and the stored lines repeat those
  // amounts, so the sheet starts out balanced with one group per line.
  const LedgerTransaction t =
      LedgerTransaction::splitExpense(Uuid::random(), {2026, 3, 1}, account.id, euros(1000),
                                      {{food.id, euros(700)}, {home.id, euros(300)}}, std::nullopt,
                                      std::nullopt, TransactionStatus::cleared);
  s.environment.transactions->save(t);
  const auto stored = [&](std::string text, std::int64_t minor, const Uuid& category) {
    return ReceiptLineItem{.id = Uuid::random(),
                           .transactionID = t.id,
                           .categoryID = category,
                           .rawText = std::move(text),
                           .quantityMilli = 1000,
                           .lineTotal = euros(minor)};
  };
  s.environment.receiptLines->saveLines(
      {stored("BREAD", 700, food.id), stored("SOAP", 300, home.id)}, t.id);
  view = new ReceiptItemsView(s.store, ItemsSubject::saved(t.id), eur);
  view->resize(620, 560);
  waitFor(view->load());
  // The group rows are read only once the model, too, reports that loading is over.
  ASSERT_TRUE(spinUntil([&] { return !view->model().isLoading(); }));
  ASSERT_EQ(view->groupRows().size(), 2u);

  ReceiptLineRow* bread = view->groupRows()[0]->lineRows().front();
  // A click opens the line for reading, so startsEditing is false. The page becomes the second
  // level of the stack, and the sheet's Save and Cancel make way for the page's own Edit button.
  bread->lineButton()->click();
  ReceiptLineDetailView* opened = view->lineDetail();
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(view->openLine().has_value());
  EXPECT_FALSE(view->openLine()->startsEditing);
  EXPECT_EQ(view->stack()->top(), opened);
  EXPECT_EQ(view->stack()->depth(), 2);
  EXPECT_FALSE(view->saveButton()->isVisibleTo(view));
  EXPECT_FALSE(view->cancelButton()->isVisibleTo(view));
  ASSERT_NE(opened->editButton(), nullptr);
  EXPECT_TRUE(opened->editButton()->isVisibleTo(view));

  opened->editButton()->click();
  // The name goes into the sheet's model as it is typed, so going back needs no separate commit.
  // `opened` is not used after the pop.
  opened->typeName("RYE BREAD");
  view->stack()->pop();
  EXPECT_EQ(view->lineDetail(), nullptr);
  EXPECT_FALSE(view->openLine().has_value());
  EXPECT_TRUE(view->saveButton()->isVisibleTo(view));
  EXPECT_EQ(view->stack()->depth(), 1);
  EXPECT_EQ(view->model().lines().front().rawText, "RYE BREAD");

  // Adding an item opens its page in editing; deleting it closes the page.
  view->addItem();
  ASSERT_NE(view->lineDetail(), nullptr);
  EXPECT_TRUE(view->lineDetail()->isEditing());
  // The added line is the last one in the model, hence back(). Its page has to close with it, or
  // it would stay open on a line that is gone.
  view->deleteLine(view->model().lines().back());
  EXPECT_EQ(view->lineDetail(), nullptr);
  EXPECT_FALSE(view->openLine().has_value());
  EXPECT_EQ(view->stack()->depth(), 1);
}

}  // namespace
}  // namespace receipt_line_detail_view_test
}  // namespace coffer
