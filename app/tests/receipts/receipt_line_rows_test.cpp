/*
 * Checks how receipt lines behave as rows of the items list, singly and gathered into groups.
 * LineRows fills one ReceiptItemsModel through hold() and builds a ReceiptLineRow or
 * ReceiptLineGroupRow on it. Edits made on these widgets land in the model, while opening or
 * deleting a single line goes to callbacks that the fixture records. After a change, the tests
 * hand the model's current line or group back through setLine() or setGroup() before they read the
 * widget again.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/receipts/product_proposal_row.h"
#include "app/receipts/quantity_stepper.h"
#include "app/receipts/receipt_items_model.h"
#include "app/receipts/receipt_line_group_row.h"
#include "app/receipts/receipt_line_row.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace receipt_line_rows_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;
using testing::intake::expenseCategory;
using Line = ReceiptItemsModel::Line;

const CurrencyCode eur = CurrencyCode::eur();
Money euros(std::int64_t minor) { return Money(minor, eur); }

// A chosen entry gets a tick in front, so one list checks both the order and the current choice.
// Whatever is neither a choice nor a command becomes "-".
std::vector<QString> titles(const std::vector<kit::MenuEntry>& entries) {
  std::vector<QString> found;
  for (const auto& entry : entries) {
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry))
      found.push_back(choice->isChosen ? "✓" + choice->title : choice->title);
    else if (const auto* command = std::get_if<kit::MenuCommand>(&entry))
      found.push_back(command->title);
    else
      found.push_back("-");
  }
  return found;
}

std::vector<QString> titles(const QMenu& menu) {
  std::vector<QString> found;
  for (QAction* action : menu.actions())
    found.push_back(action->isSeparator() ? "-" : action->text());
  return found;
}

// Searches in menu order, one submenu level deep, and triggers the first match, so a title used
// twice reaches only the earlier action. An unknown title records a failure without ending the
// test.
void trigger(const QMenu& menu, const QString& title) {
  for (QAction* action : menu.actions()) {
    if (action->text() == title) return action->trigger();
    if (action->menu() != nullptr) {
      for (QAction* inner : action->menu()->actions())
        if (inner->text() == title) return inner->trigger();
    }
  }
  ADD_FAILURE() << "no action " << title.toStdString();
}

class LineRows : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    for (const Category& c : {food, home, garden}) s.environment.categories->save(c);
    waitFor(s.store.loadReferenceData(s.environment));
    window.resize(620, 400);
    window.show();
  }
  void TearDown() override {
    // Both widgets are children of the window, which would free them too. Deleting them first is
    // fine, because a QObject leaves its parent when it is destroyed, so there is no second
    // delete.
    delete row;
    delete group;
    publishLanguage(AppLanguage::system);
  }

  Line line(std::string text, std::string amount, std::int64_t quantity = 1000) {
    return Line{.id = Uuid::random(),
                .rawText = std::move(text),
                .quantityMilli = quantity,
                .amountText = std::move(amount),
                .categoryID = food.id};
  }
  // The model holds `lines` against food 10.00 and home 5.00.
  void hold(std::vector<Line> lines, bool follows) {
    // Garden is saved in the store but gets no amount here, so it starts out missing from the
    // sheet.
    model.setAmounts({{food.id, euros(1000)}, {home.id, euros(500)}}, follows);
    model.setLines(std::move(lines));
  }
  ReceiptLineRow* rowOn(std::size_t at) {
    delete row;
    row = new ReceiptLineRow(
        s.store, model, model.lines().at(at), eur,
        [this](const Line& l, bool editing) { opened.emplace_back(l.id, editing); },
        [this](const Line& l) { deleted.push_back(l.id); }, &window);
    row->show();
    return row;
  }
  const Line& now(std::size_t at) const { return model.lines().at(at); }

  StoreSpace s;
  Category food = expenseCategory("Food", 0);
  Category home = expenseCategory("Home", 1);
  Category garden = expenseCategory("Garden", 2);
  ReceiptItemsModel model{eur};
  ReceiptLineRow* row = nullptr;
  ReceiptLineGroupRow* group = nullptr;
  std::vector<std::pair<Uuid, bool>> opened;
  std::vector<Uuid> deleted;
  QWidget window;
  kit::ThemeController theme;
};

TEST_F(LineRows, TheQuantityDecidesTheStepperTheQuantityTextAndTheSplit) {
  struct Case {
    std::int64_t quantity;
    bool stepper;
    bool splits;
  };
  // 1000 and 3000 are whole and get the stepper; 1500 and 500 get a label. Splitting is a separate
  // rule: of these quantities only those above 1000 offer it, so 500 has neither.
  for (const Case& c : {Case{1000, true, false}, Case{1500, false, true}, Case{500, false, false},
                        Case{3000, true, true}}) {
    hold({line("APPLES", "7.50", c.quantity)}, true);
    rowOn(0);
    EXPECT_EQ(row->stepper() != nullptr, c.stepper) << c.quantity;
    EXPECT_EQ(row->quantityLabel() == nullptr, c.stepper) << c.quantity;
    const std::vector<QString> items = titles(*row->contextMenu());
    EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("Split into two prices")),
              c.splits ? 1 : 0)
        << c.quantity;
  }
  // 3 at 7.50: two keep the total and price one at 3.75; four do not divide.
  row->stepper()->decrement();
  EXPECT_EQ(now(0).quantityMilli, 2000);
  EXPECT_EQ(now(0).amountText, "7.50");
  EXPECT_EQ(now(0).unitPrice, euros(375));
  // The row is given the line of two pieces before the next step. 750 / 4 is 187.5 minor units,
  // which no whole price can express, so the unit price is cleared.
  row->setLine(now(0));
  row->setQuantity(4000);
  EXPECT_EQ(now(0).unitPrice, std::nullopt);

  hold({line("PEARS", "1.50", 1500)}, true);
  // Half of 1500 is 750 for each line, so a split may leave quantities below one.
  trigger(*rowOn(0)->contextMenu(), "Split into two prices");
  ASSERT_EQ(model.lines().size(), 2u);
  EXPECT_EQ(now(0).quantityMilli, 750);
  EXPECT_EQ(now(1).quantityMilli, 750);
}

TEST_F(LineRows, ANamelessLineAndAnUnreadableAmountShowTheirPlaceholders) {
  hold({line("", ""), line("BREAD", "two euros"), line("MILK", "1.20")}, true);
  rowOn(0);
  // A missing name is a quiet placeholder in tertiary ink, while a missing amount is a caution.
  // Text that does not read as an amount is shown as written, so the user can see what to correct.
  EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Name"));
  EXPECT_EQ(row->nameLabel()->token(), kit::ColorToken::inkTertiary);
  ASSERT_NE(row->cautionLabel(), nullptr);
  EXPECT_EQ(row->cautionLabel()->text(), QStringLiteral("No amount"));
  EXPECT_EQ(row->cautionLabel()->token(), kit::ColorToken::caution);
  rowOn(1);
  ASSERT_NE(row->cautionLabel(), nullptr);
  EXPECT_EQ(row->cautionLabel()->text(), QStringLiteral("two euros"));
  // A step on an unreadable amount clears the unit price.
  Line priced = now(1);
  // The price is put there so that its clearing can be seen. "two euros" gives no total to divide,
  // and a kept price would no longer be backed by the line.
  priced.unitPrice = euros(100);
  model.update(priced);
  row->setLine(now(1));
  row->setQuantity(2000);
  EXPECT_EQ(now(1).unitPrice, std::nullopt);
  rowOn(2);
  EXPECT_EQ(row->cautionLabel(), nullptr);
  EXPECT_NE(qobject_cast<kit::AmountText*>(row->amountView()), nullptr);
}

TEST_F(LineRows, TheCategoryMenuFollowsWhetherTheAmountsFollowTheLines) {
  // Fixed amounts: only the transaction's categories, by id text, nothing to add.
  hold({line("SOAP", "5.00")}, false);
  rowOn(0);
  // The order follows the ids and not the names, so the expected list is swapped when home's id
  // sorts first.
  std::vector<QString> byID = {QStringLiteral("✓Food"), QStringLiteral("Home")};
  if (home.id.uuidString() < food.id.uuidString()) byID = {"Home", "✓Food"};
  EXPECT_EQ(titles(row->categoryMenuEntries()), byID);
  EXPECT_FALSE(row->offersMoreCategories());

  // Following: garden is not on the sheet yet, so it can be added.
  hold({line("SOAP", "5.00")}, true);
  rowOn(0);
  std::vector<QString> entries = titles(row->categoryMenuEntries());
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "Add another category…"), 1);
  EXPECT_EQ(entries.back(), QStringLiteral("New category"));
  // Every receipt category on the sheet: nothing more to add.
  for (const Category& option : s.store.receipts().receiptCategoryOptions())
    model.addCategory(option.id);
  // The line is unchanged but the sheet's categories are not, so the row is given it again before
  // its menu is read.
  row->setLine(now(0));
  entries = titles(row->categoryMenuEntries());
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "Add another category…"), 0);
  EXPECT_EQ(entries.back(), QStringLiteral("New category"));

  // Garden is an ordinary choice now that it is on the sheet, and its action has to move the line
  // there.
  for (const auto& entry : row->categoryMenuEntries()) {
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry);
        choice && choice->title == "Garden")
      choice->action();
  }
  EXPECT_EQ(now(0).categoryID, garden.id);

  // An unknown category reads "Uncategorized".
  Line lost = now(0);
  lost.categoryID = Uuid::random();
  model.update(lost);
  row->setLine(now(0));
  EXPECT_EQ(row->categoryLabel()->text(), QStringLiteral("Uncategorized"));
}

TEST_F(LineRows, TheContextMenuOpensTogglesTheKindAndDeletes) {
  hold({line("BAG", "0.10")}, true);
  rowOn(0);
  std::unique_ptr<QMenu> menu = row->contextMenu();
  std::vector<QString> items = titles(*menu);
  // One piece cannot be split, so this list has no split entry.
  EXPECT_EQ(items, (std::vector<QString>{"View details", "Edit", "-", "Calculate price",
                                         "Not a product", "-", "Delete"}));
  trigger(*menu, "Edit");
  row->lineButton()->click();
  // Both ways in use the same callback: the menu's Edit asks for editing, a click on the line for
  // reading, which gives true and then false.
  EXPECT_EQ(opened, (std::vector<std::pair<Uuid, bool>>{{now(0).id, true}, {now(0).id, false}}));
  Line priced = now(0);
  priced.unitPrice = euros(10);
  model.update(priced);
  row->setLine(now(0));
  // A new menu is built because its wording depends on the line. The temporary lives until the end
  // of the statement, so the action runs before its menu is destroyed. The unit price of 0.10 has
  // to outlast the change of kind.
  trigger(*row->contextMenu(), "Not a product");
  EXPECT_EQ(now(0).kind, ReceiptLineKind::adjustment);
  EXPECT_EQ(now(0).unitPrice, euros(10));
  row->setLine(now(0));
  ASSERT_NE(row->adjustmentChip(), nullptr);
  items = titles(*row->contextMenu());
  EXPECT_EQ(std::count(items.begin(), items.end(), "This is a product"), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), "Not a product"), 0);
  trigger(*row->contextMenu(), "Delete");
  EXPECT_EQ(deleted, std::vector<Uuid>{now(0).id});
  // The calculator's result is written as a plain amount.
  row->useCalculated(euros(1234));
  EXPECT_EQ(now(0).amountText, "12.34");
}

TEST_F(LineRows, AProposalShowsOnlyWhileTheLineHasNoProductAndItsAnswersGoToTheModel) {
  const Product milk{.id = Uuid::random(), .name = "Milk"};
  model.setProducts({milk});
  hold({line("MLK", "1.00"), line("MLK 2", "1.00")}, true);
  ReceiptItemsModel::Proposals proposals;
  for (const Line& each : model.lines())
    proposals.emplace(each.id,
                      ProductMatch{.productID = milk.id, .tier = ProductMatchTier::similar});
  model.setProposals(proposals);
  rowOn(0);
  ASSERT_NE(row->proposalRow(), nullptr);
  EXPECT_EQ(row->proposalRow()->name(), "Milk");
  row->proposalRow()->useButton()->click();
  EXPECT_EQ(now(0).productID, milk.id);
  row->setLine(now(0));
  EXPECT_EQ(row->proposalRow(), nullptr);
  ASSERT_NE(row->productChip(), nullptr);
  EXPECT_EQ(row->productChip()->text(), QStringLiteral("Milk"));

  // Declining drops the proposal and records one decline, but leaves the line without a product.
  rowOn(1)->proposalRow()->noButton()->click();
  EXPECT_FALSE(model.proposals().contains(now(1).id));
  EXPECT_EQ(model.declines().size(), 1u);
  EXPECT_EQ(now(1).productID, std::nullopt);

  // A linked line never shows a proposal, even one still held.
  model.setProposals(proposals);
  rowOn(0);
  EXPECT_EQ(row->proposalRow(), nullptr);
}

TEST_F(LineRows, AGroupOfOneIsItsLineAndALargerOneTotalsAndOpens) {
  hold({line("EGGS", "2.00")}, true);
  // A single line needs no header to fold it, so the group shows its row directly. The empty
  // braces are callbacks that this test does not use.
  group = new ReceiptLineGroupRow(s.store, model, model.groups().front(), eur, {}, {}, &window);
  EXPECT_EQ(group->header(), nullptr);
  ASSERT_EQ(group->lineRows().size(), 1u);
  EXPECT_EQ(group->lineRows()[0]->line(), now(0));

  struct Case {
    std::int64_t first, second;
    QString shown;
  };
  // EGGS and eggs form one group, since case does not matter. Two whole pieces read "x2"; 500 +
  // 750 = 1250 thousandths is not a whole count and reads "1.25 kg".
  for (const Case& c : {Case{1000, 1000, "x2"}, Case{500, 750, "1.25 kg"}}) {
    hold({line("EGGS", "2.00", c.first), line("eggs", "2.50", c.second)}, true);
    group->setGroup(model.groups().front());
    ASSERT_NE(group->header(), nullptr);
    EXPECT_EQ(group->quantityLabel()->text(), c.shown);
  }
  // 2.00 + 2.50 = 4.50. A closed group has no line rows at all, not merely hidden ones; they are
  // made when it opens.
  EXPECT_EQ(qobject_cast<kit::AmountText*>(group->totalView())->money(), euros(450));
  EXPECT_TRUE(group->lineRows().empty());
  EXPECT_FALSE(group->linesBox()->isVisibleTo(group));
  // With reduced motion the chevron reaches its end angle at once. Animated, it could still be
  // turning when chevronTurn() is read.
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = true});
  group->header()->click();
  EXPECT_TRUE(group->isExpanded());
  EXPECT_EQ(group->chevronTurn(), 90);
  ASSERT_EQ(group->lineRows().size(), 2u);
  EXPECT_TRUE(group->note()->isVisibleTo(group));
  // An edit keeps the rows.
  ReceiptLineRow* first = group->lineRows()[0];
  Line edited = now(0);
  // The amount no longer reads, so the group shows a mark. Its accessible name is "No amount" even
  // though the line has text there.
  edited.amountText = "oops";
  model.update(edited);
  group->setGroup(model.groups().front());
  EXPECT_EQ(group->lineRows()[0], first);
  ASSERT_NE(group->cautionMark(), nullptr);
  EXPECT_EQ(group->cautionMark()->accessibleName(), QStringLiteral("No amount"));
  group->header()->click();
  EXPECT_EQ(group->chevronTurn(), 0);
  EXPECT_TRUE(group->lineRows().empty());
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = false});
}

TEST_F(LineRows, TheGroupMenuLinksUnlinksAndDeletesEveryLine) {
  const Product eggs{.id = Uuid::random(), .name = "Eggs"};
  model.setProducts({eggs});
  hold({line("EGGS", "2.00"), line("eggs", "2.50"), line("BREAD", "1.00")}, true);
  group = new ReceiptLineGroupRow(s.store, model, model.groups().front(), eur, {}, {}, &window);
  // The link submenu is the first entry. titles() copies the strings before the temporary menu is
  // destroyed at the end of the statement.
  std::vector<QString> link = titles(*group->contextMenu()->actions().front()->menu());
  EXPECT_EQ(link, (std::vector<QString>{"Create product “EGGS”", "-", "See all products…"}));
  // The known product Eggs matches EGGS without regard to case, so both lines are linked to it and
  // nothing is invented.
  trigger(*group->contextMenu(), "Create product “EGGS”");
  EXPECT_EQ(now(0).productID, eggs.id);
  EXPECT_EQ(now(1).productID, eggs.id);
  EXPECT_TRUE(model.invented().empty());
  // The group still holds the lines as they were before linking. It needs the model's current ones
  // before its menu offers to unlink them.
  group->setGroup(model.groups().front());
  link = titles(*group->contextMenu()->actions().front()->menu());
  EXPECT_EQ(std::count(link.begin(), link.end(), "Don’t link to a product"), 1);
  trigger(*group->contextMenu(), "Don’t link to a product");
  EXPECT_EQ(now(0).productID, std::nullopt);
  EXPECT_EQ(now(1).productID, std::nullopt);

  // A new name makes one product for both.
  group->setGroup(model.groups().front());
  // The product is made once and shared; made line by line, the same name could end up as two
  // products. The blank name further down adds none.
  group->linkAll("  Free range eggs ");
  ASSERT_EQ(model.invented().size(), 1u);
  EXPECT_EQ(now(0).productID, model.invented()[0].id);
  EXPECT_EQ(now(1).productID, model.invented()[0].id);
  group->linkAll("   ");
  EXPECT_EQ(model.invented().size(), 1u);

  group->setGroup(model.groups().front());
  group->browseProducts();
  ASSERT_NE(group->productSheet(), nullptr);
  group->productSheet()->close();

  // Here Delete takes both egg lines out of the model itself, without the callback that a single
  // row uses. BREAD belongs to another group and has to stay.
  trigger(*group->contextMenu(), "Delete");
  ASSERT_EQ(model.lines().size(), 1u);
  EXPECT_EQ(now(0).rawText, "BREAD");
  EXPECT_TRUE(deleted.empty());
}

}  // namespace
}  // namespace receipt_line_rows_test
}  // namespace coffer
