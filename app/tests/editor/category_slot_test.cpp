/*
 * Checks where a newly made category goes in a draft, and how the small widgets beside it look. A
 * slot is worked out from the draft's values before the category is made and filled afterwards, so
 * the draft may have changed in between and filling may fail. The cases take the three kinds of
 * slot in turn, then the glyph and the button that starts a new category.
 */
#include "app/editor/category_slot.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "app/drafts/transaction_draft.h"
#include "app/editor/category_glyph.h"
#include "app/editor/new_category_button.h"
#include "app/tests/editor/editor_fixture.h"

namespace coffer {
namespace category_slot_test {
namespace {

namespace cs = CategorySlots;

TEST(CategorySlotTest, SlotsAreEqualByCaseAndPartID) {
  const Uuid a = Uuid::random();
  const Uuid b = Uuid::random();
  const CategorySlot single = cs::Single{};
  const CategorySlot partA = cs::Part{a};
  EXPECT_EQ(single, CategorySlot(cs::Single{}));
  EXPECT_EQ(partA, CategorySlot(cs::Part{a}));
  EXPECT_NE(partA, CategorySlot(cs::Part{b}));
  EXPECT_NE(single, CategorySlot(cs::NewPart{}));
  // Six slots go in and two of them repeat earlier ones, so four remain. This holds only if equal
  // slots also have equal hashes, and the part's id has to count in the comparison.
  const std::unordered_set<CategorySlot> set{single,        partA,       cs::Part{b},
                                             cs::NewPart{}, cs::Part{a}, cs::Single{}};
  EXPECT_EQ(set.size(), 4u);
}

class CategorySlotDraftTest : public testing::EditorSectionTest {};

TEST_F(CategorySlotDraftTest, NewCategoryFillsTheFirstPlaceWithoutOne) {
  // Not split: the draft's own category.
  EXPECT_EQ(newCategorySlot(draft.values()), CategorySlot(cs::Single{}));
  ASSERT_TRUE(fillCategorySlot(draft, cs::Single{}, travel.id));
  EXPECT_EQ(draft.categoryID(), travel.id);

  // Split, the middle part without a category: that part.
  draft.setSplit(true);
  // The last part has no category either, so this also shows that the first such part wins.
  draft.setParts({part(food.id, "1"), part(std::nullopt, "2"), part(std::nullopt, "")});
  const Uuid middle = draft.parts()[1].id;
  const CategorySlot slot = newCategorySlot(draft.values());
  EXPECT_EQ(slot, CategorySlot(cs::Part{middle}));
  ASSERT_TRUE(fillCategorySlot(draft, slot, rent.id));
  // Filling touches one part's category. The amount typed there and the empty part after it must
  // stay as they were.
  EXPECT_EQ(draft.parts()[1].categoryID, rent.id);
  EXPECT_EQ(draft.parts()[1].amountText, "2");
  EXPECT_EQ(draft.parts()[2].categoryID, std::nullopt);

  // Every part categorised: a new part carrying it.
  draft.setParts({part(food.id, "1"), part(rent.id, "2")});
  ASSERT_EQ(newCategorySlot(draft.values()), CategorySlot(cs::NewPart{}));
  // The added part has the category but neither an account nor an amount, and it gets an id of its
  // own so that it can be told from the others.
  ASSERT_TRUE(fillCategorySlot(draft, cs::NewPart{}, travel.id));
  ASSERT_EQ(draft.parts().size(), 3u);
  const DraftPart& added = draft.parts().back();
  EXPECT_EQ(added.categoryID, travel.id);
  EXPECT_EQ(added.accountID, std::nullopt);
  EXPECT_EQ(added.amountText, "");
  EXPECT_NE(added.id, draft.parts()[0].id);

  // A part removed while the category was being made: nothing changes.
  const std::vector<DraftPart> before = draft.parts();
  // A random id stands for the removed part. The call returns false, and no part is added in its
  // place.
  EXPECT_FALSE(fillCategorySlot(draft, cs::Part{Uuid::random()}, salary.id));
  EXPECT_EQ(draft.parts(), before);
}

TEST_F(CategorySlotDraftTest, TheGlyphDrawsTheCategoryOrTheDashedCircle) {
  const std::vector<Category> categories{food, rent};
  struct Case {
    const char* name;
    std::optional<Uuid> id;
    CategoryGlyph::Look look;
  };
  const CategoryGlyph::Look empty{CategoryGlyph::kEmptySymbol,
                                  KitColor::named(kit::ColorToken::inkTertiary)};
  // An id that is not in the list given to the glyph looks the same as no id at all, even if such
  // a category exists elsewhere.
  for (const Case& k :
       {Case{"found", rent.id, {"cart", KitColor::palette(rent.colorIndex)}},
        Case{"not among them", travel.id, empty}, Case{"none", std::nullopt, empty}}) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(CategoryGlyph::look(categories, k.id), k.look);
  }
  CategoryGlyph glyph(categories, std::nullopt);
  glyph.setCategoryID(food.id);
  // Food and Rent both draw a cart, so the symbol shows that a category was found but not which
  // one.
  EXPECT_EQ(glyph.shown().symbol, "cart");
  // The glyph keeps its id and looks it up again in the new list. Food is no longer there, so the
  // empty look returns.
  glyph.setCategories({rent});
  EXPECT_EQ(glyph.shown(), empty);

  int runs = 0;
  NewCategoryButton button([&runs] { ++runs; });
  EXPECT_EQ(button.symbol(), "plus");
  EXPECT_EQ(button.text(), QStringLiteral("New category"));
  // Run once for one click, and not already when the button was built.
  button.click();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace category_slot_test
}  // namespace coffer
