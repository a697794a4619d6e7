/*
 * Exercises the list of staged receipt lines through mouse, keyboard, menus and accessibility, and
 * checks the effect on the intake model. A test puts lines into one paper of the model and
 * refreshes the list, which turns them into rows. It then clicks a place the list reports for a
 * row, or runs a menu entry, and reads the model and the rows again. Edits and deletions of lines
 * are not carried out by the list here: it passes them to callbacks that only record them. Menus
 * go to a reader that notes their entries and can pick one by title.
 */
#include "app/receipts/staged_receipt_line_row.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMenu>
#include <QTest>

#include "app/kit/keyed_list_model.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/receipts/product_browser.h"
#include "app/receipts/receipt_intake_model.h"
#include "app/receipts/staged_line_list.h"
#include "app/tests/editor/menu_reader.h"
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
    // A chosen entry gets a tick in front, so one comparison covers both the titles and which of
    // them is selected.
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry))
      found.push_back(choice->isChosen ? "✓" + choice->title : choice->title);
    else if (const auto* command = std::get_if<kit::MenuCommand>(&entry))
      found.push_back(command->title);
    else
      found.push_back("-");
  }
  return found;
}

// A submenu appears here under the text of its action, and checked items are not marked, unlike in
// the overload above.
std::vector<QString> titles(const QMenu& menu) {
  std::vector<QString> found;
  for (QAction* action : menu.actions())
    found.push_back(action->isSeparator() ? "-" : action->text());
  return found;
}

// Runs the first entry with this exact title and stops there. The title is given without a tick,
// even for a chosen entry. If none matches, the test is marked as failed but goes on.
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
  // The categories are saved before the reference data is loaded, so that the load can find them.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    for (const Category& c : {food, home, garden}) s.environment.categories->save(c);
    waitFor(s.store.loadReferenceData(s.environment));
    // The window owns the list. The two callbacks only take notes, so a test can ask for an edit
    // or a deletion without the lines changing under it.
    list = new StagedLineList(
        s.store, model,
        [this](const StagedReceiptLine&, const Part& part) { edited.push_back(part); },
        [this](std::size_t offset) { deleted.push_back(offset); }, &window);
    // Watches the list's model for the whole test and aborts at once if a change breaks the rules
    // of Qt item models.
    tester = std::make_unique<QAbstractItemModelTester>(
        list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The list is given this reader once. Tests later assign a new value to the same member to
    // choose which entry the next menu picks.
    list->setPresenter(menus);
    window.resize(620, 400);
    list->setFixedWidth(620);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // The list over `lines` in one paper.
  void show(std::vector<StagedReceiptLine> lines) {
    model.setPapers({paper(std::move(lines))});
    list->refresh();
  }
  // A handle to the top row, fetched again at each use so that it matches the rows as they are
  // now.
  StagedReceiptLineRow first() { return list->lineRow(0); }
  const StagedLineList::Row& shown(int at = 0) const {
    return list->rows().at(static_cast<std::size_t>(at));
  }
  // A null rectangle means that the place is not offered in this row. The assertion leaves only
  // this helper, so the test itself runs on after the failure. The rectangles are in the
  // coordinates of the viewport.
  void click(const QRect& where) {
    ASSERT_FALSE(where.isNull());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where.center());
  }
  // Delivers the press straight to the list and returns once it is handled, so the tests do not
  // depend on the window system giving the list focus.
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(list, &press);
  }

  // Members are destroyed from the bottom up: the tester goes before the window and its list, and
  // the model and the store outlive them both.
  StoreSpace s;
  Category food = expenseCategory("Food", 0);
  Category home = expenseCategory("Home", 1);
  Category garden = expenseCategory("Garden", 2);
  ReceiptIntakeModel model{CurrencyCode::eur()};
  QWidget window;
  testing::MenuReader menus;
  StagedLineList* list = nullptr;
  std::unique_ptr<QAbstractItemModelTester> tester;
  std::vector<Part> edited;
  std::vector<std::size_t> deleted;
};

TEST_F(LineRow, OnePartOffersEditAndSplitsOnlyAboveOneUnit) {
  // Quantities are in thousandths, so 1000 is exactly one unit and 1001 is the smallest quantity
  // above it. Only the latter can be split.
  for (const auto& [quantity, splits] : {std::pair{1000, false}, std::pair{1001, true}}) {
    StagedReceiptLine one = line("APPLES", 300);
    one.parts[0].quantityMilli = quantity;
    show({one});
    std::unique_ptr<QMenu> menu = first().contextMenu();
    const std::vector<QString> items = titles(*menu);
    EXPECT_EQ(items.front(), QStringLiteral("Edit item"));
    EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("Split into two prices")),
              splits ? 1 : 0)
        << quantity;
  }
  // A press on the price opens the correction; the stepper keeps the total.
  StagedReceiptLine three = line("EGGS", 600);
  three.parts[0].quantityMilli = 3000;
  show({three});
  const StagedLineList::Places places = list->placesAt(0);
  click(places.price);
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0], three.parts[0]);
  click(places.plus);
  // One step up adds a whole unit, from 3000 to 4000. The total of 6.00 was printed on the paper
  // and stays, so the unit price drops from 2.00 to 1.50.
  Part now = model.allLines().front().parts.front();
  EXPECT_EQ(now.quantityMilli, 4000);
  EXPECT_EQ(now.lineTotal, euros(600));
  EXPECT_EQ(now.unitPrice, euros(150));
  EXPECT_EQ(shown().partQuantities.front(), QStringLiteral("x4"));
  // The keyboard: minus steps down, Return corrects.
  list->setFocus();
  key(Qt::Key_Minus);
  EXPECT_EQ(model.allLines().front().parts.front().quantityMilli, 3000);
  key(Qt::Key_Return);
  EXPECT_EQ(edited.size(), 2u);
  // A quantity that is not whole does not step.
  three.parts[0].quantityMilli = 1500;
  show({three});
  // 1500 is one and a half units. The row then has no plus to press, and the plus key leaves the
  // quantity alone.
  EXPECT_TRUE(list->placesAt(0).plus.isNull());
  key(Qt::Key_Plus);
  EXPECT_EQ(model.allLines().front().parts.front().quantityMilli, 1500);
}

TEST_F(LineRow, SeveralPartsShowTheirQuantityUnlessOneUnitAndTheirTextsOnlyWhenTheyDiffer) {
  StagedReceiptLine two;
  // The quantities 400 and 600 add up to 1000, exactly one unit, so no quantity is shown. The two
  // texts differ only in case, which does not count as a difference.
  two.parts = {part("Milk", 100, 400, PackageUnit::unit), part("MILK", 150, 600)};
  show({two});
  EXPECT_TRUE(shown().quantityText.isEmpty());
  EXPECT_FALSE(shown().showsPartTexts);
  EXPECT_TRUE(list->placesAt(0).parts.empty());
  const int closed = list->placesAt(0).height;
  // A press on the summary opens the parts, and the row grows.
  click(list->placesAt(0).price);
  EXPECT_TRUE(list->isExpanded(0));
  // With several parts the summary has no single price to correct, so the press must not reach the
  // edit callback.
  EXPECT_TRUE(edited.empty());
  const StagedLineList::Places open = list->placesAt(0);
  ASSERT_EQ(open.parts.size(), 2u);
  EXPECT_GT(open.height, closed);
  // The view has to ask for the new height too, or the open parts would be drawn over the next
  // row.
  EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), open.height);
  click(open.parts[1].button);
  // In the open row a press on the second part corrects that part, not the first one.
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0].id, two.parts[1].id);
  // Parts of less than a unit do not step.
  EXPECT_TRUE(open.parts[1].plus.isNull());

  two.parts = {part("Milk", 100, 1000), part("Milk", 150, 2000)};
  show({two});
  // The row shows the sum of its parts: 1000 and 2000 make three units.
  EXPECT_EQ(shown().quantityText, QStringLiteral("x3"));
  // The places of the parts exist only while the row is open, and the click below needs one.
  list->toggleExpanded(0);
  // A step keeps the row open.
  click(list->placesAt(0).parts[1].plus);
  EXPECT_EQ(model.allLines().front().parts[1].quantityMilli, 3000);
  EXPECT_TRUE(list->isExpanded(0));

  two.parts = {part("Milk", 100, 500, PackageUnit::unit), part("Cream", 150, 600)};
  show({two});
  // 500 and 600 make 1100, which is not exactly one unit, so a quantity is shown again, without
  // its fraction.
  EXPECT_EQ(shown().quantityText, QStringLiteral("x1"));
  EXPECT_TRUE(shown().showsPartTexts);
  // A line with several parts offers the choice of a price first, where a line with one part has
  // "Edit item".
  EXPECT_EQ(titles(*first().contextMenu()).front(), QStringLiteral("Change a price"));
}

TEST_F(LineRow, EachStepperIsAnAccessibleControlOfItsRow) {
  QAccessibleInterface* lines = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->role(), QAccessible::List);
  const QString up = QAccessibleActionInterface::increaseAction();
  const QString down = QAccessibleActionInterface::decreaseAction();
  // One quantity, the stepper expected for it, and the quantity after one step up and one step
  // down from it. `adjustable` tells whether there is a control at all, and `disabled` whether
  // that control can move.
  struct Case {
    std::int64_t quantity;
    bool adjustable;
    bool disabled;
    std::int64_t increased, decreased;
  };
  // The range runs from 1 to 999 units, and a step that would end outside it changes nothing. 1000
  // units can still come down to 999, but 2000 would only reach 1999, so both directions are
  // blocked and the control is disabled. 1500 is not whole and is plain text without actions.
  for (const Case& c :
       {Case{1000, true, false, 2000, 1000}, Case{999000, true, false, 999000, 998000},
        Case{1000000, true, false, 1000000, 999000}, Case{2000000, true, true, 2000000, 2000000},
        Case{1500, false, false, 1500, 1500}}) {
    StagedReceiptLine one = line("EGGS", 600);
    one.parts[0].quantityMilli = c.quantity;
    show({one});
    ASSERT_EQ(lines->childCount(), 1);
    QAccessibleInterface* row = lines->child(0);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_TRUE(row->text(QAccessible::Name).startsWith("EGGS")) << c.quantity;
    ASSERT_EQ(row->childCount(), 1);
    QAccessibleInterface* stepper = row->child(0);
    // Parent and child must name each other, since a screen reader walks the tree in both
    // directions.
    EXPECT_EQ(stepper->parent(), row);
    EXPECT_EQ(row->indexOfChild(stepper), 0);
    EXPECT_EQ(stepper->role(), c.adjustable ? QAccessible::SpinBox : QAccessible::StaticText)
        << c.quantity;
    EXPECT_EQ(stepper->text(QAccessible::Name), QStringLiteral("Quantity"));
    EXPECT_EQ(stepper->text(QAccessible::Value), shown().partQuantities.front());
    EXPECT_EQ(stepper->state().disabled, c.disabled) << c.quantity;
    EXPECT_TRUE(row->rect().contains(stepper->rect())) << c.quantity;
    QAccessibleActionInterface* actions = stepper->actionInterface();
    ASSERT_EQ(actions != nullptr, c.adjustable) << c.quantity;
    // The plain text has no actions to try, and the pointer is null.
    if (!actions) continue;
    actions->doAction(up);
    EXPECT_EQ(model.allLines().front().parts.front().quantityMilli, c.increased) << c.quantity;
    // Puts the starting quantity back, so the step down is measured from the same value as the
    // step up. The action interface from before the refresh is used again and must still work.
    show({one});
    actions->doAction(down);
    EXPECT_EQ(model.allLines().front().parts.front().quantityMilli, c.decreased) << c.quantity;
  }

  // An open row holds each part's stepper.
  StagedReceiptLine two;
  two.parts = {part("Milk", 100, 1000), part("Milk", 150, 2000)};
  show({two});
  // A closed row with several parts has no stepper of its own, because a step would not know which
  // part to change.
  EXPECT_EQ(lines->child(0)->childCount(), 0);
  list->toggleExpanded(0);
  QAccessibleInterface* open = lines->child(0);
  ASSERT_EQ(open->childCount(), 2);
  EXPECT_EQ(open->child(1)->text(QAccessible::Value), QStringLiteral("x2"));
  open->child(1)->actionInterface()->doAction(up);
  EXPECT_EQ(model.allLines().front().parts[1].quantityMilli, 3000);
  // The row's interface stays the same over the refresh.
  EXPECT_EQ(lines->child(0), open);
}

TEST_F(LineRow, HiddenAmountsHideThePricesOfChangeAPrice) {
  StagedReceiptLine two;
  two.parts = {part("Milk", 100), part("Milk", 150)};
  show({two});
  kit::setHidesAmounts(&window, true);
  std::unique_ptr<QMenu> menu = first().contextMenu();
  QMenu* prices = menu->actions().front()->menu();
  ASSERT_NE(prices, nullptr);
  // The prices are 1.00 and 1.50, so without a 1 in the text neither of them can be readable.
  for (QAction* price : prices->actions()) EXPECT_FALSE(price->text().contains("1"));
  kit::setHidesAmounts(&window, false);
  // The menu is built anew, because the one above was made while the amounts were hidden.
  menu = first().contextMenu();
  // The decimal mark depends on the locale, which this fixture does not fix, so point and comma
  // are both accepted.
  EXPECT_TRUE(menu->actions().front()->menu()->actions()[1]->text().contains("1.50") ||
              menu->actions().front()->menu()->actions()[1]->text().contains("1,50"));
}

TEST_F(LineRow, TheCategoryMenuShowsTheEffectiveCategoryAndOffersTheOthers) {
  show({line("SOAP", 200)});
  // With no categories chosen for the receipt, the row has neither a category to show nor a place
  // to press.
  EXPECT_FALSE(shown().showsCategory);
  EXPECT_TRUE(list->placesAt(0).category.isNull());

  // The order matters: Home comes first and is therefore the default for lines without a category.
  model.setChosenCategories({home.id, food.id});
  list->refresh();
  ASSERT_TRUE(shown().showsCategory);
  // Without a category of its own the line shows the default.
  EXPECT_EQ(shown().categoryName, QStringLiteral("Home"));
  EXPECT_EQ(titles(first().categoryMenuEntries()),
            (std::vector<QString>{"✓Home", "Food", "-", "Add another category…"}));
  // A press on the category opens its menu; picking moves the line.
  menus = testing::MenuReader("Food");
  click(list->placesAt(0).category);
  EXPECT_EQ(menus.lines,
            (std::vector<std::string>{"[x] Home", "Food", "", "Add another category…"}));
  // The line now has a category of its own, so it keeps Food below although Home is still the
  // default.
  EXPECT_EQ(model.allLines().front().categoryID, food.id);

  model.setChosenCategories({home.id, food.id, garden.id});
  list->refresh();
  EXPECT_EQ(shown().categoryName, QStringLiteral("Food"));
  // With three categories chosen, the separator and "Add another category…" are gone. With two
  // they were still there.
  EXPECT_EQ(titles(first().categoryMenuEntries()),
            (std::vector<QString>{"Home", "✓Food", "Garden"}));
  // The context menu holds the same choices, for the keyboard.
  const std::vector<QString> items = titles(*first().contextMenu());
  EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("Category")), 1);

  // A category the app model does not know is named as such.
  show({line("SOAP", 200, Uuid::random())});
  EXPECT_EQ(shown().categoryName, QStringLiteral("Uncategorized"));
  EXPECT_EQ(shown().categorySymbol, "circle.fill");
}

TEST_F(LineRow, TheLinkMenuCreatesUnlinksAndSuggestsAtMostThreeOthers) {
  const Product milk = product("Whole milk"), semi = product("Semi milk"),
                oat = product("Oat milk"), rice = product("Rice milk"), bread = product("Bread");
  // Four of the five products share the word milk with the printed text, one more than the menu
  // suggests.
  model.setProducts({milk, semi, oat, rice, bread});
  show({line("MILK 1L", 120)});
  EXPECT_EQ(shown().product, StagedLineList::Row::Product::unlinked);
  EXPECT_EQ(shown().productText, QStringLiteral("Link to a product"));
  std::vector<QString> offered = titles(first().linkMenuEntries());
  EXPECT_EQ(offered.front(), QStringLiteral("Create product “MILK 1L”"));
  // There is nothing to undo yet, so the entry for unlinking is left out until the line has a
  // product.
  EXPECT_EQ(std::count(offered.begin(), offered.end(), QStringLiteral("Don’t link to a product")),
            0);
  ASSERT_EQ(offered.size(), 7u);  // create, -, three products, -, see all
  EXPECT_EQ(offered.back(), QStringLiteral("See all products…"));

  // A press on the label opens the menu.
  menus = testing::MenuReader(oat.name);
  click(list->placesAt(0).product);
  EXPECT_EQ(model.allLines().front().productID, oat.id);
  EXPECT_EQ(shown().product, StagedLineList::Row::Product::linked);
  EXPECT_EQ(shown().productText, QStringLiteral("Oat milk"));
  offered = titles(first().linkMenuEntries());
  EXPECT_EQ(offered[1], QStringLiteral("Don’t link to a product"));
  // The product already linked is not suggested to its own line.
  EXPECT_EQ(std::count(offered.begin(), offered.end(), QStringLiteral("Oat milk")), 0);

  run(first().linkMenuEntries(), "Create product “MILK 1L”");
  // The created product is held by the intake model as an invented one, and the line is linked to
  // it in the same step.
  ASSERT_EQ(model.invented().size(), 1u);
  EXPECT_EQ(model.allLines().front().productID, model.invented()[0].id);
  list->refresh();
  run(first().linkMenuEntries(), "Don’t link to a product");
  EXPECT_FALSE(model.allLines().front().productID);

  // The context menu's submenu is filled only when it opens.
  list->refresh();
  std::unique_ptr<QMenu> menu = first().contextMenu();
  QMenu* link = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == QStringLiteral("Link to a product")) link = action->menu();
  ASSERT_NE(link, nullptr);
  // Empty before the signal and filled after it, so building a context menu does not have to work
  // out suggestions for a submenu that may stay closed.
  EXPECT_TRUE(link->actions().isEmpty());
  emit link->aboutToShow();
  EXPECT_EQ(titles(*link).front(), QStringLiteral("Create product “MILK 1L”"));

  // "See all products…" opens the browser over the catalogue and the
  // invented products.
  run(first().linkMenuEntries(), "See all products…");
  ASSERT_NE(list->productSheet(), nullptr);
  auto* browser = qobject_cast<ProductBrowser*>(list->productSheet()->content());
  ASSERT_NE(browser, nullptr);
  // Bread has no word in common with the printed text, so the browser reaches products that the
  // short menu would have no reason to suggest.
  browser->pick(bread.id);
  EXPECT_EQ(model.allLines().front().productID, bread.id);
}

TEST_F(LineRow, AProposalIsOfferedAndAnAdjustmentHasNoProduct) {
  const Product milk = product("Whole milk"), oat = product("Oat milk");
  model.setProducts({milk, oat});
  show({line("WH MILK", 120), line("OAT", 90)});
  // Proposals are stored by the id of the line, so the lines must be staged before this call.
  model.setProposals({{model.allLines()[0].id(), ProductMatch{milk.id, ProductMatchTier::similar}},
                      {model.allLines()[1].id(), ProductMatch{oat.id, ProductMatchTier::similar}}});
  list->refresh();
  ASSERT_EQ(shown().product, StagedLineList::Row::Product::proposed);
  // Taking the proposal links the product and turns the row from proposed into linked.
  click(list->placesAt(0).use);
  EXPECT_EQ(model.allLines()[0].productID, milk.id);
  EXPECT_EQ(shown().product, StagedLineList::Row::Product::linked);
  // The answers are in the context menu too.
  std::unique_ptr<QMenu> menu = list->lineRow(1).contextMenu();
  QMenu* offer = nullptr;
  for (QAction* action : menu->actions())
    if (action->menu() != nullptr && action->text().contains("Oat milk")) offer = action->menu();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(titles(*offer), (std::vector<QString>{"Use", "No"}));
  // The second action is "No". It removes the proposal for this line and links nothing, so the row
  // falls back to unlinked.
  offer->actions()[1]->trigger();
  EXPECT_FALSE(model.proposals().contains(model.allLines()[1].id()));
  EXPECT_EQ(shown(1).product, StagedLineList::Row::Product::unlinked);

  // An adjustment is not a purchase of a product, so linking is not offered. The menu has the way
  // back, "This is a product", in place of "Not a product".
  show({line("BAG", 10, std::nullopt, ReceiptLineKind::adjustment)});
  EXPECT_EQ(shown().product, StagedLineList::Row::Product::notProduct);
  const std::vector<QString> items = titles(*first().contextMenu());
  EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("This is a product")), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("Not a product")), 0);
  EXPECT_EQ(std::count(items.begin(), items.end(), QStringLiteral("Link to a product")), 0);
}

TEST_F(LineRow, TheKeyboardReachesTheContextMenuAndDeletesTheCurrentRow) {
  show({line("A", 100), line("B", 200), line("C", 300)});
  list->setFocus();
  list->setCurrentIndex(list->model()->index(1, 0));
  // Shift+F10 is the usual key for a context menu and acts on the current row, here the middle
  // one.
  key(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_FALSE(menus.lines.empty());
  EXPECT_EQ(menus.lines.front(), "Edit item");
  EXPECT_EQ(menus.lines.back(), "Delete");
  key(Qt::Key_Delete);
  // The callback only records the offset, so all three lines are still there and row 2 exists for
  // the next step.
  EXPECT_EQ(deleted, (std::vector<std::size_t>{1}));
  // The context menu's Delete asks for the row where its line stands now.
  menus = testing::MenuReader("Delete");
  list->openContextMenu(2, QPoint(), false);
  EXPECT_EQ(deleted, (std::vector<std::size_t>{1, 2}));
}

TEST_F(LineRow, AnEditAnnouncesOnlyItsOwnRow) {
  show({line("A", 100), line("B", 200), line("C", 300)});
  // The keys are noted before any change, so that rows can be looked up later by identity and not
  // by position.
  const std::vector<Uuid> keys{shown(0).key, shown(1).key, shown(2).key};
  std::vector<int> changedRows;
  int resets = 0;
  // Connected after the first filling, so only the changes made below are counted. The range is
  // spread into single rows, which means that an announcement wider than the edited row would
  // show.
  QObject::connect(list->model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) {
                     for (int r = from.row(); r <= to.row(); ++r) changedRows.push_back(r);
                   });
  QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  StagedReceiptLine changed = model.allLines()[1];
  changed.setQuantity(2000, changed.parts[0].id);
  model.replaceLine(changed);
  list->refresh();
  EXPECT_EQ(changedRows, (std::vector<int>{1}));
  EXPECT_EQ(resets, 0);
  model.deleteLines({0});
  list->refresh();
  // A deletion must arrive as a removed row as well. A reset would make the view forget its
  // current row and selection.
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(list->rows().size(), 2u);
  // The deleted line is no longer found, and the third line has moved up from row 2 to row 1 under
  // the same key.
  EXPECT_EQ(list->rowOf(keys[0]), -1);
  EXPECT_EQ(list->rowOf(keys[2]), 1);
}

}  // namespace
}  // namespace staged_receipt_line_row_test
}  // namespace coffer
