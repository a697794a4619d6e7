#include "app/receipts/staged_receipt_line_row.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/receipts/product_browser.h"
#include "app/receipts/product_proposal_row.h"
#include "app/receipts/quantity_stepper.h"
#include "app/receipts/receipt_intake_model.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace staged_receipt_line_row_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;
using namespace testing::intake;
using Part = StagedReceiptLine::Part;

// The titles of a menu's items, submenus by their titles, separators as "-".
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

void run(const std::vector<kit::MenuEntry>& entries, const QString& title) {
  for (const auto& entry : entries) {
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry); choice && choice->title == title)
      return choice->action();
    if (const auto* command = std::get_if<kit::MenuCommand>(&entry);
        command && command->title == title)
      return command->action();
  }
  ADD_FAILURE() << "no entry " << title.toStdString();
}

class LineRow : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    for (const Category& c : {food, home, garden}) s.environment.categories->save(c);
    waitFor(s.store.loadReferenceData(s.environment));
    window.resize(620, 400);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // The model holding `lines` in one paper, and a row on the first.
  StagedReceiptLineRow* rowFor(std::vector<StagedReceiptLine> lines) {
    model.setPapers({paper(std::move(lines))});
    return again();
  }
  // A row on the model's first line as it stands now.
  StagedReceiptLineRow* again() {
    delete row;
    row = new StagedReceiptLineRow(
        s.store, model, model.allLines().front(),
        [this](const Part& part) { edited.push_back(part); }, [this] { ++deletes; }, &window);
    row->show();
    return row;
  }

  StoreSpace s;
  Category food = expenseCategory("Food", 0);
  Category home = expenseCategory("Home", 1);
  Category garden = expenseCategory("Garden", 2);
  ReceiptIntakeModel model{CurrencyCode::eur()};
  StagedReceiptLineRow* row = nullptr;
  std::vector<Part> edited;
  int deletes = 0;
  QWidget window;
};

TEST_F(LineRow, OnePartOffersEditAndSplitsOnlyAboveOneUnit) {
  for (const auto& [quantity, splits] : {std::pair{1000, false}, std::pair{1001, true}}) {
    StagedReceiptLine one = line("APPLES", 300);
    one.parts[0].quantityMilli = quantity;
    rowFor({one});
    std::unique_ptr<QMenu> menu = row->contextMenu();
    const std::vector<QString> items = titles(*menu);
    EXPECT_EQ(items.front(), QStringLiteral("Edit item"));
    EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("Split into two prices")),
              splits ? 1 : 0)
        << quantity;
  }
  // The price opens the correction; the stepper keeps the total.
  StagedReceiptLine three = line("EGGS", 600);
  three.parts[0].quantityMilli = 3000;
  rowFor({three});
  row->priceButton()->click();
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0], three.parts[0]);
  row->stepper()->increment();
  const Part now = model.allLines().front().parts.front();
  EXPECT_EQ(now.quantityMilli, 4000);
  EXPECT_EQ(now.lineTotal, euros(600));
  EXPECT_EQ(now.unitPrice, euros(150));
}

TEST_F(LineRow, SeveralPartsShowTheirQuantityUnlessOneUnitAndTheirTextsOnlyWhenTheyDiffer) {
  StagedReceiptLine two;
  two.parts = {part("Milk", 100, 400, PackageUnit::unit), part("MILK", 150, 600)};
  rowFor({two});
  EXPECT_EQ(row->quantityLabel(), nullptr);
  ASSERT_EQ(row->partRows().size(), 2u);
  EXPECT_EQ(row->partRows()[0].text, nullptr);
  EXPECT_FALSE(row->partsBox()->isVisibleTo(row));
  row->priceButton()->click();
  EXPECT_TRUE(row->partsBox()->isVisibleTo(row));
  EXPECT_TRUE(edited.empty());
  row->partRows()[1].button->click();
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0].id, two.parts[1].id);

  two.parts = {part("Milk", 100, 500, PackageUnit::unit), part("Cream", 150, 600)};
  rowFor({two});
  ASSERT_NE(row->quantityLabel(), nullptr);
  EXPECT_EQ(row->quantityLabel()->text(), QStringLiteral("x1"));
  ASSERT_NE(row->partRows()[1].text, nullptr);
  EXPECT_EQ(row->partRows()[1].text->text(), QStringLiteral("Cream"));
  EXPECT_EQ(titles(*row->contextMenu()).front(), QStringLiteral("Change a price"));
}

TEST_F(LineRow, HiddenAmountsHideThePricesOfChangeAPrice) {
  StagedReceiptLine two;
  two.parts = {part("Milk", 100), part("Milk", 150)};
  rowFor({two});
  kit::setHidesAmounts(&window, true);
  std::unique_ptr<QMenu> menu = row->contextMenu();
  QMenu* prices = menu->actions().front()->menu();
  ASSERT_NE(prices, nullptr);
  for (QAction* price : prices->actions()) EXPECT_FALSE(price->text().contains("1"));
  kit::setHidesAmounts(&window, false);
  menu = row->contextMenu();
  EXPECT_TRUE(menu->actions().front()->menu()->actions()[1]->text().contains("1.50") ||
              menu->actions().front()->menu()->actions()[1]->text().contains("1,50"));
}

TEST_F(LineRow, TheCategoryMenuShowsTheEffectiveCategoryAndOffersTheOthers) {
  rowFor({line("SOAP", 200)});
  EXPECT_EQ(row->categoryMenu(), nullptr);

  model.setChosenCategories({home.id, food.id});
  again();
  ASSERT_NE(row->categoryMenu(), nullptr);
  // Without a category of its own the line shows the default.
  EXPECT_EQ(row->categoryLabel()->text(), QStringLiteral("Home"));
  EXPECT_EQ(titles(row->categoryMenuEntries()),
            (std::vector<QString>{"✓Home", "Food", "-", "Add another category…"}));
  run(row->categoryMenuEntries(), "Food");
  EXPECT_EQ(model.allLines().front().categoryID, food.id);

  model.setChosenCategories({home.id, food.id, garden.id});
  again();
  EXPECT_EQ(row->categoryLabel()->text(), QStringLiteral("Food"));
  EXPECT_EQ(titles(row->categoryMenuEntries()), (std::vector<QString>{"Home", "✓Food", "Garden"}));

  // A category the app model does not know is named as such.
  StagedReceiptLine stray = line("SOAP", 200, Uuid::random());
  rowFor({stray});
  EXPECT_EQ(row->categoryLabel()->text(), QStringLiteral("Uncategorized"));
}

TEST_F(LineRow, TheLinkMenuCreatesUnlinksAndSuggestsAtMostThreeOthers) {
  const Product milk = product("Whole milk"), semi = product("Semi milk"),
                oat = product("Oat milk"), rice = product("Rice milk"), bread = product("Bread");
  model.setProducts({milk, semi, oat, rice, bread});
  rowFor({line("MILK 1L", 120)});
  ASSERT_NE(row->productMenu(), nullptr);
  EXPECT_EQ(row->productLabel()->text(), QStringLiteral("Link to a product"));
  std::vector<QString> offered = titles(row->linkMenuEntries());
  EXPECT_EQ(offered.front(), QStringLiteral("Create product “MILK 1L”"));
  EXPECT_EQ(std::count(offered.begin(), offered.end(), QStringLiteral("Don’t link to a product")),
            0);
  ASSERT_EQ(offered.size(), 7u);  // create, -, three products, -, see all
  EXPECT_EQ(offered.back(), QStringLiteral("See all products…"));

  run(row->linkMenuEntries(), QString::fromStdString(oat.name));
  EXPECT_EQ(model.allLines().front().productID, oat.id);
  again();
  EXPECT_EQ(row->productLabel()->text(), QStringLiteral("Oat milk"));
  offered = titles(row->linkMenuEntries());
  EXPECT_EQ(offered[1], QStringLiteral("Don’t link to a product"));
  EXPECT_EQ(std::count(offered.begin(), offered.end(), QStringLiteral("Oat milk")), 0);

  run(row->linkMenuEntries(), "Create product “MILK 1L”");
  ASSERT_EQ(model.invented().size(), 1u);
  EXPECT_EQ(model.allLines().front().productID, model.invented()[0].id);
  again();
  run(row->linkMenuEntries(), "Don’t link to a product");
  EXPECT_FALSE(model.allLines().front().productID);

  // "See all products…" opens the browser over the catalogue and the
  // invented products.
  again();
  run(row->linkMenuEntries(), "See all products…");
  ASSERT_TRUE(row->isBrowsingProducts());
  auto* browser = qobject_cast<ProductBrowser*>(row->productSheet()->content());
  ASSERT_NE(browser, nullptr);
  browser->pick(bread.id);
  EXPECT_EQ(model.allLines().front().productID, bread.id);
}

TEST_F(LineRow, AProposalIsOfferedAndAnAdjustmentHasNoProduct) {
  const Product milk = product("Whole milk");
  model.setProducts({milk});
  rowFor({line("WH MILK", 120)});
  model.setProposals(
      {{model.allLines().front().id(), ProductMatch{milk.id, ProductMatchTier::similar}}});
  again();
  ASSERT_NE(row->proposalRow(), nullptr);
  EXPECT_EQ(row->productMenu(), nullptr);
  row->proposalRow()->useButton()->click();
  EXPECT_EQ(model.allLines().front().productID, milk.id);

  rowFor({line("BAG", 10, std::nullopt, ReceiptLineKind::adjustment)});
  EXPECT_EQ(row->productMenu(), nullptr);
  EXPECT_EQ(row->proposalRow(), nullptr);
  ASSERT_NE(row->notProductLabel(), nullptr);
  const std::vector<QString> items = titles(*row->contextMenu());
  EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("This is a product")), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("Not a product")), 0);
  EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("Link to a product")), 0);

  // The Delete key asks the step to delete the line.
  row->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(row, &press);
  EXPECT_EQ(deletes, 1);
}

}  // namespace
}  // namespace staged_receipt_line_row_test
}  // namespace coffer
