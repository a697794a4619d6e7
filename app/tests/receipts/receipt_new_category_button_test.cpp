/*
 * Checks which categories a receipt may use and the button that makes a new one in the middle of
 * an intake. The first test feeds categories straight into the store and reads the options back.
 * The others press the button, which puts a category editor in a sheet over the window, and then
 * save or cancel there. A save hands the new id to the callback, while a cancel leaves both the
 * callback and the repository untouched. The new category is offered once the store has been
 * reloaded.
 */
#include "app/receipts/receipt_new_category_button.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <string>
#include <vector>

#include "app/categories/category_editing.h"
#include "app/categories/category_editor_sheet.h"
#include "app/editor/new_category_button.h"
#include "app/kit/glass.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace receipt_new_category_button_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Each call draws a fresh id, so two categories with the same name and sort order can still be
// told apart.
Category category(const std::string& name, std::int64_t sortOrder,
                  CategoryKind kind = CategoryKind::expense, bool archived = false) {
  return Category{.id = Uuid::random(),
                  .name = name,
                  .kind = kind,
                  .symbolName = "cart",
                  .sortOrder = sortOrder,
                  .isArchived = archived};
}

std::vector<std::string> names(const std::vector<Category>& categories) {
  std::vector<std::string> list;
  for (const Category& c : categories) list.push_back(c.name);
  return list;
}

class ReceiptCategories : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    window.resize(900, 760);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // Declared before the window, so it is destroyed after it. A button that the window owns refers
  // to this store and must not outlive it.
  StoreSpace s;
  QWidget window;
};

TEST_F(ReceiptCategories, OnlyOpenExpensesAreOfferedBySortOrderThenPlainCharacterOrder) {
  // Equal sort orders fall to the bytes of the names: every upper-case
  // initial before every lower-case one; equal in both keeps the loaded order.
  const Category first = category("Same", 1), second = category("Same", 1);
  // The archived category, the income and the valuation have sort order 0, so they would stand
  // near the top if the filter let them through. `second` is listed ahead of `first` to show that
  // a full tie keeps this order.
  s.store.categoriesArea().setCategories({
      category("bakery", 2),
      category("Butcher", 2),
      category("Old shop", 0, CategoryKind::expense, true),
      category("Salary", 0, CategoryKind::income),
      category("Shares", 0, CategoryKind::valuation),
      second,
      category("Zoo", 0),
      category("Bakery", 2),
      first,
  });
  const std::vector<Category> offered = s.store.receipts().receiptCategoryOptions();
  // Sort order 0 gives Zoo and 1 gives both Sames. Within 2, "Bakery" comes before "Butcher"
  // because a is below u, and "bakery" is last because a lower-case b has a higher byte than B.
  EXPECT_EQ(names(offered),
            (std::vector<std::string>{"Zoo", "Same", "Same", "Bakery", "Butcher", "bakery"}));
  // Only the ids can tell the two equal names apart.
  EXPECT_EQ(offered[1].id, second.id);
  EXPECT_EQ(offered[2].id, first.id);
}

TEST_F(ReceiptCategories, ACategoryMadeThroughTheButtonIsAnExpenseHandedBackAndOffered) {
  std::vector<Uuid> created;
  auto* button =
      new ReceiptNewCategoryButton(s.store, [&](const Uuid& id) { created.push_back(id); });
  kit::setHidesAmounts(&window, true);
  // The window becomes the owner and deletes the button. Setting a parent hides a widget, so
  // `show()` has to come after it.
  button->setParent(&window);
  button->show();
  EXPECT_EQ(button->button()->text(), QStringLiteral("New category"));
  EXPECT_EQ(button->button()->symbol(), "plus");
  EXPECT_FALSE(button->isCreating());

  button->button()->click();
  ASSERT_TRUE(button->isCreating());
  CategoryEditorSheet* editor = button->editor();
  ASSERT_NE(editor, nullptr);
  // No category under edit means that the sheet makes a new one, and its scope fixes the kind to
  // expense.
  EXPECT_EQ(editor->editing(), std::nullopt);
  EXPECT_EQ(CategoryEditing::fixedKind(editor->scope()), CategoryKind::expense);
  EXPECT_TRUE(button->sheet()->hasChrome());
  // The presenter's hidden amounts reach the sheet.
  EXPECT_TRUE(kit::hidesAmounts(editor));
  // A second press while the sheet is up opens no other.
  kit::SheetHost* first = button->sheet();
  button->startCreating();
  EXPECT_EQ(button->sheet(), first);

  editor->nameField()->setText(QStringLiteral("Bakery"));
  waitFor(editor->save());
  // The sheet may still be closing when the save has finished, so the test waits for the state to
  // clear before it looks at the callback's result.
  ASSERT_TRUE(spinUntil([&] { return !button->isCreating(); }));
  EXPECT_EQ(button->sheet(), nullptr);
  ASSERT_EQ(created.size(), 1u);
  // The observer is not running here: the reload a commit brings, by hand.
  waitFor(s.store.reload());
  ASSERT_EQ(s.store.receipts().receiptCategoryOptions().size(), 1u);
  const Category made = s.store.receipts().receiptCategoryOptions().front();
  EXPECT_EQ(made.id, created[0]);
  EXPECT_EQ(made.name, "Bakery");
  EXPECT_EQ(made.kind, CategoryKind::expense);
}

TEST_F(ReceiptCategories, CancellingTheSheetTellsNothingAndClearsTheState) {
  int created = 0;
  // This button lives on the stack although it has a parent. It is destroyed before the window and
  // takes itself off the window's children, so it is not deleted twice.
  ReceiptNewCategoryButton button(
      s.store, [&](const Uuid&) { ++created; }, &window);
  button.show();
  button.startCreating();
  ASSERT_TRUE(button.isCreating());
  const QPointer<kit::SheetHost> sheet = button.sheet();
  button.editor()->nameField()->setText(QStringLiteral("Typed"));
  button.editor()->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !button.isCreating(); }));
  // The typed name is dropped: no id was handed out and nothing reached the repository.
  EXPECT_EQ(created, 0);
  EXPECT_TRUE(s.environment.categories->categories(true).empty());
  // The sheet can be opened again afterwards.
  button.button()->click();
  EXPECT_TRUE(button.isCreating());
  // Closes the second sheet too, so none is open when the button goes out of scope.
  button.editor()->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !button.isCreating(); }));
}

}  // namespace
}  // namespace receipt_new_category_button_test
}  // namespace coffer
