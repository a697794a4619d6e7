#include "app/editor/editor_reactions.h"

#include <gtest/gtest.h>

#include "app/model/coffer_store.h"
#include "app/tests/editor/editor_fixture.h"

namespace coffer {
namespace editor_reactions_test {
namespace {

class EditorReactionsTest : public testing::EditorSectionTest {
 protected:
  // A rule filing payees that contain `text` under `category`.
  static Rule rule(const std::string& text, const Uuid& category, std::int64_t priority = 0) {
    Rule made;
    made.id = Uuid::random();
    made.name = text;
    made.priority = priority;
    made.conditions = {RuleCondition{RuleCondition::Field::payee,
                                     RuleCondition::Comparison::contains, text, std::nullopt}};
    made.action.categoryID = category;
    return made;
  }
};

TEST_F(EditorReactionsTest, TheDraftFollowsTheOneCurrencyOfTheAccountsItUses) {
  draft.setAmountText("12.50");
  draft.setAccountID(dollars.id);
  EditorReactions::followAccountCurrency(draft, s.store);
  EXPECT_EQ(draft.currency(), CurrencyCode("USD"));

  // Paid from two accounts in two currencies: nothing follows.
  draft.setSplitsAccounts(true);
  draft.setParts({part(food.id, "10.00", everyday.id), part(rent.id, "2.50", dollars.id)});
  EXPECT_EQ(EditorReactions::accountCurrency(draft.values(), s.store), std::nullopt);
  EditorReactions::followAccountCurrency(draft, s.store);
  EXPECT_EQ(draft.currency(), CurrencyCode("USD"));

  // Both parts in euros, one on an account the app model no longer holds open.
  draft.setParts({part(food.id, "10.00", everyday.id), part(rent.id, "2.50", Uuid::random())});
  EditorReactions::followAccountCurrency(draft, s.store);
  EXPECT_EQ(draft.currency(), CurrencyCode::eur());
}

TEST_F(EditorReactionsTest, ADraftThatRefusedACurrencyFollowsOnceItsAmountFits) {
  const Account yen = testing::makeAccount("Yen", "JPY");
  s.store.accountsArea().setAccounts({everyday, yen});
  draft.setAmountText("12.50");
  draft.setAccountID(yen.id);
  EditorReactions::followAccountCurrency(draft, s.store);
  EXPECT_EQ(draft.currency(), CurrencyCode::eur());
  EXPECT_EQ(draft.unfollowedCurrency(), CurrencyCode("JPY"));
  draft.setAmountText("12");
  EditorReactions::followAccountCurrency(draft, s.store);
  EXPECT_EQ(draft.currency(), CurrencyCode("JPY"));
  EXPECT_EQ(draft.unfollowedCurrency(), std::nullopt);
}

TEST_F(EditorReactionsTest, APayeeSuggestsItsDefaultCategoryMatchedWithoutCaseOrBlanks) {
  s.store.categoriesArea().setPayees({Payee{Uuid::random(), "Corner Shop", food.id},
                                      Payee{Uuid::random(), "Landlord", std::nullopt}});
  EXPECT_FALSE(EditorReactions::suggestCategory(draft, s.store, "Landlord"));
  EXPECT_FALSE(EditorReactions::suggestCategory(draft, s.store, "Corner"));
  EXPECT_TRUE(EditorReactions::suggestCategory(draft, s.store, " \tcorner SHOP  "));
  EXPECT_EQ(draft.categoryID(), food.id);

  // A category already chosen, or a split, stays as it is.
  draft.setCategoryID(rent.id);
  EXPECT_FALSE(EditorReactions::suggestCategory(draft, s.store, "Corner Shop"));
  EXPECT_EQ(draft.categoryID(), rent.id);
  draft.setCategoryID(std::nullopt);
  draft.setSplit(true);
  EXPECT_FALSE(EditorReactions::suggestCategory(draft, s.store, "Corner Shop"));
  EXPECT_EQ(draft.categoryID(), std::nullopt);
}

TEST_F(EditorReactionsTest, ARuleComesFirstUnlessItsCategoryIsNotOffered) {
  draft.setAmountText("8.00");
  s.store.categoriesArea().setPayees({Payee{Uuid::random(), "Bakery", food.id}});
  s.store.commitmentsArea().setRules({rule("Bak", travel.id)});
  EXPECT_EQ(EditorReactions::suggestedCategory(draft, s.store, "Bakery"), travel.id);

  // Salary is an income category: an expense is not offered it, so the
  // payee's category is taken instead; so too for an archived category the
  // draft does not use.
  s.store.commitmentsArea().setRules({rule("Bak", salary.id)});
  EXPECT_EQ(EditorReactions::suggestedCategory(draft, s.store, "Bakery"), food.id);
  Category old = testing::makeCategory("Old");
  old.isArchived = true;
  s.store.categoriesArea().setArchivedCategories({old});
  s.store.commitmentsArea().setRules({rule("Bak", old.id)});
  EXPECT_EQ(EditorReactions::suggestedCategory(draft, s.store, "Bakery"), food.id);

  // Without an amount no rule is tried.
  s.store.commitmentsArea().setRules({rule("Bak", travel.id)});
  draft.setAmountText("");
  EXPECT_EQ(EditorReactions::suggestedCategory(draft, s.store, "Bakery"), food.id);
}

}  // namespace
}  // namespace editor_reactions_test
}  // namespace coffer
