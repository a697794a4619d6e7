/*
 * Drives the editor's category section together with the kind and amount sections that share its
 * draft. Each widget writes what is chosen or typed to the draft, and the section then redraws
 * from the draft, so the cases check both ends. They cover which categories the menus offer, what
 * survives a change of kind, which place a new category is meant for, and which rows show when the
 * draft is split. Making a category is left to a callback, which the fixture replaces with a list
 * of the slots asked for.
 */
#include "app/editor/category_section.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "app/categories/category_menu.h"
#include "app/editor/amount_section.h"
#include "app/editor/category_glyph.h"
#include "app/editor/editor_choices.h"
#include "app/editor/kind_section.h"
#include "app/editor/new_category_button.h"
#include "app/editor/split_part_rows.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"
#include "app/tests/editor/editor_fixture.h"

namespace coffer {
namespace category_section_test {
namespace {

using testing::runEntry;

class CategorySectionTest : public testing::EditorSectionTest {
 protected:
  std::unique_ptr<CategorySection> makeSection() {
    // What the menus offer without browsing.
    s.store.categoriesArea().setMostUsedCategoryIDs({rent.id, salary.id});
    // The callback only records the slot in taken, so a case can look at the request and fill the
    // slot later itself. It refers to the fixture, which must outlive the section.
    auto section = std::make_unique<CategorySection>(
        draft, s.store, std::vector<Uuid>{}, [this](CategorySlot slot) { taken.push_back(slot); },
        kit::kDefaultDensity, kit::Motion::Resolver{}, &window);
    window.show();
    return section;
  }
  static std::vector<std::string> names(const std::vector<Category>& categories) {
    std::vector<std::string> list;
    for (const Category& c : categories) list.push_back(c.name);
    return list;
  }

  std::vector<CategorySlot> taken;
};

TEST_F(CategorySectionTest, TheChoicesFollowTheShapeAndKeepAnArchivedOneInUse) {
  Category oldIncome = category("Old salary", 5, CategoryKind::income);
  oldIncome.isArchived = true;
  Category oldExpense = category("Old rent", 6);
  oldExpense.isArchived = true;
  Category shares = category("Shares", 7, CategoryKind::valuation);
  // Shares is a valuation category and must turn up neither among the expenses nor among the
  // income, though it is active.
  s.store.categoriesArea().setCategories({food, rent, travel, salary, shares});
  s.store.categoriesArea().setArchivedCategories({oldIncome, oldExpense});
  auto section = makeSection();
  EXPECT_EQ(names(section->categoryMenu()->options()),
            (std::vector<std::string>{"Food", "Rent", "Travel"}));

  draft.setShape(DraftShape::income);
  EXPECT_EQ(names(section->categoryMenu()->options()), (std::vector<std::string>{"Salary"}));
  // The archived category is offered only from here on, because the draft now uses it. It comes
  // after the active ones.
  draft.setCategoryID(oldIncome.id);
  EXPECT_EQ(names(section->categoryMenu()->options()),
            (std::vector<std::string>{"Salary", "Old salary"}));
  EXPECT_EQ(section->categoryMenu()->labelText(), QStringLiteral("Old salary"));
  // A part's category counts too; archived expenses still do not match an income.
  draft.setSplit(true);
  // The draft keeps its own category while split, which is why Old salary is still offered
  // although the only part uses Old rent.
  draft.setParts({part(oldExpense.id, "1")});
  EXPECT_EQ(names(categoryChoices(s.store, draft.values())),
            (std::vector<std::string>{"Salary", "Old salary"}));
  draft.setShape(DraftShape::expense);
  // With the shape turned round the same two archived categories swap: Old rent is in use by the
  // part and fits, and Old salary no longer does.
  EXPECT_EQ(names(categoryChoices(s.store, draft.values())),
            (std::vector<std::string>{"Food", "Rent", "Travel", "Old rent"}));
  // The menu in a part's row follows the same choices, so it has the four listed above.
  EXPECT_EQ(section->partRows()->rows()[0]->categoryMenu()->options().size(), 4u);
}

TEST_F(CategorySectionTest, SwitchingTheKindKeepsWhatWasTyped) {
  auto section = makeSection();
  KindSection kind(draft, &window);
  AmountSection amount(draft, kit::kDefaultDensity, &window);
  EXPECT_EQ(kind.accessibleName(), QStringLiteral("Expense or income"));
  EXPECT_TRUE(kind.options()[0]->isChecked());
  // The keys go through the field as typing would. The x is dropped and the digits around it stay,
  // so the draft gets 42.50.
  QTest::keyClicks(amount.field(), "42.5x0");
  EXPECT_EQ(draft.amountText(), "42.50");
  EXPECT_EQ(amount.field()->accessibleName(), QStringLiteral("Amount"));
  runEntry(section->categoryMenu()->entries(), "Rent");
  ASSERT_EQ(draft.categoryID(), rent.id);
  // Kept for comparison after the kind has gone to a transfer and back.
  const std::vector<DraftPart> parts = draft.parts();

  // The options stand in the order expense, income, transfer, so index 2 is the transfer and index
  // 0 goes back to the expense.
  kind.options()[2]->click();
  EXPECT_EQ(draft.shape(), DraftShape::transfer);
  kind.options()[0]->click();
  EXPECT_EQ(draft.shape(), DraftShape::expense);
  EXPECT_EQ(draft.amountText(), "42.50");
  EXPECT_EQ(draft.categoryID(), rent.id);
  EXPECT_EQ(draft.parts(), parts);
  EXPECT_EQ(section->glyph()->shown().tint, KitColor::palette(rent.colorIndex));
  // Here the draft changes first and the control has to follow, the other way round from the
  // clicks above.
  draft.setShape(DraftShape::income);
  EXPECT_TRUE(kind.options()[1]->isChecked());
  // A category made from the menu takes the shape's kind.
  EXPECT_EQ(section->categoryMenu()->newCategoryKind(), CategoryKind::income);
}

TEST_F(CategorySectionTest, NewCategoryHandsOverThePlaceItFills) {
  auto section = makeSection();
  // Three requests are made in three states of the draft. Unsplit, the category is for the draft
  // itself; with parts, it is for the first part that has none; with every part filled, it is for
  // a part still to be added.
  section->newCategoryButton()->click();
  draft.setSplit(true);
  draft.setParts({part(food.id, "1"), part(std::nullopt, "2"), part(std::nullopt, "3")});
  // The id is copied now, because the parts are replaced before the recorded slots are checked.
  const Uuid second = draft.parts()[1].id;
  section->partRows()->newCategoryButton()->click();
  draft.setParts({part(food.id, "1"), part(rent.id, "2")});
  section->startNewCategory();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0], CategorySlot(CategorySlots::Single{}));
  EXPECT_EQ(taken[1], CategorySlot(CategorySlots::Part{second}));
  EXPECT_EQ(taken[2], CategorySlot(CategorySlots::NewPart{}));
  // The new part arrives in the rows with the made category.
  ASSERT_TRUE(fillCategorySlot(draft, taken[2], travel.id));
  ASSERT_EQ(section->partRows()->rows().size(), 3u);
  EXPECT_EQ(section->partRows()->rows()[2]->categoryMenu()->labelText(), QStringLiteral("Travel"));
  EXPECT_TRUE(section->partRows()->lastAnimation().has_value());
}

TEST_F(CategorySectionTest, TheSwitchTheRowsAndTheIncomeNoteFollowTheDraft) {
  auto section = makeSection();
  EXPECT_EQ(section->splitSwitch()->label(), QStringLiteral("Split across categories"));
  EXPECT_FALSE(section->splitRow()->isHidden());
  EXPECT_TRUE(section->partRows()->isHidden());
  EXPECT_FALSE(section->singleRow()->isHidden());
  // The note's parent is checked because the note is shown and hidden along with the widget that
  // holds it.
  EXPECT_TRUE(section->incomeNote()->parentWidget()->isHidden());

  draft.setShape(DraftShape::income);
  EXPECT_FALSE(section->incomeNote()->parentWidget()->isHidden());
  EXPECT_EQ(section->incomeNote()->text(),
            QStringLiteral("Optional. Without a category, this income goes under Other."));
  // Picking a category makes the note untrue, so it has to go at once.
  runEntry(section->categoryMenu()->entries(), "Salary");
  EXPECT_TRUE(section->incomeNote()->parentWidget()->isHidden());

  draft.setAmountText("20.00");
  // The amount and the category are set before the click, so that the first part has something to
  // take over from the draft.
  section->splitSwitch()->click();
  EXPECT_TRUE(draft.isSplit());
  ASSERT_TRUE(section->lastAnimation());
  EXPECT_DOUBLE_EQ(section->lastAnimation()->response, 0.28);
  EXPECT_FALSE(section->partRows()->isHidden());
  EXPECT_TRUE(section->singleRow()->isHidden());
  // The whole amount starts in the first part, with the category.
  EXPECT_EQ(section->partRows()->rows()[0]->amountField()->text(), QStringLiteral("20.00"));

  // Splitting the accounts already needs parts, so the switch for splitting the categories goes
  // away while the part rows stay.
  draft.setSplitsAccounts(true);
  EXPECT_TRUE(section->splitRow()->isHidden());
  EXPECT_FALSE(section->partRows()->isHidden());
  draft.setSplitsAccounts(false);
  // Going back to one account leaves the draft split. This click therefore turns the split off,
  // and the Salary of the first part returns to the draft.
  section->splitSwitch()->click();
  EXPECT_FALSE(draft.isSplit());
  EXPECT_EQ(draft.categoryID(), salary.id);
  EXPECT_FALSE(section->singleRow()->isHidden());
}

}  // namespace
}  // namespace category_section_test
}  // namespace coffer
