/*
 * Checks the rules behind the category pickers on small lists built in memory, with no widget or
 * store involved. The functions under test take categories or a tree plus ids and return plain
 * values; toggleChoice is the exception and changes the caller's list in place. The checklist test
 * therefore carries one chosen list through several steps, each starting from the result of the
 * one before. Two helpers cut results down to names and ticks, so that expectations stay short.
 */
#include "app/categories/category_picking.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace coffer {
namespace category_picking_test {
namespace {

// Each call draws a new random id, so categories are told apart by id even when their names are
// equal.
Category category(const std::string& name, CategoryKind kind = CategoryKind::expense,
                  std::optional<Uuid> parent = std::nullopt) {
  Category c;
  c.id = Uuid::random();
  c.name = name;
  c.kind = kind;
  c.parentID = parent;
  c.symbolName = "tag";
  return c;
}

std::vector<std::string> names(const std::vector<Category>& categories) {
  std::vector<std::string> found;
  for (const Category& c : categories) found.push_back(c.name);
  return found;
}

struct Fixture {
  Category a = category("A"), b = category("B"), c = category("C"), d = category("D"),
           e = category("E");
  // Members are initialised in the order they are declared, so this list has to come last: it
  // copies the five categories with their ids already set.
  std::vector<Category> options{a, b, c, d, e};
};

TEST(CategoryPicking, MostUsedSkipsTheSelectionAndStrangersAndKeepsThree) {
  Fixture f;
  const Uuid stranger = Uuid::random();
  struct Case {
    const char* label;
    std::vector<Uuid> mostUsed;
    std::optional<Uuid> selection;
    std::vector<std::string> expected;
  };
  // In the first case A is skipped as the selection, B, C and D fill the three places and E is
  // cut. The second shows that the order is that of the most used ids, not of the options.
  // Strangers use up no place: in the third case both C and A still appear.
  for (const Case& c : std::vector<Case>{
           {"selected first", {f.a.id, f.b.id, f.c.id, f.d.id, f.e.id}, f.a.id, {"B", "C", "D"}},
           {"no selection", {f.e.id, f.d.id, f.c.id, f.b.id}, std::nullopt, {"E", "D", "C"}},
           {"strangers ignored", {stranger, f.c.id, stranger, f.a.id}, f.b.id, {"C", "A"}},
           {"only strangers", {stranger, Uuid::random()}, std::nullopt, {}},
       }) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(names(mostUsedCategories(f.options, c.mostUsed, c.selection)), c.expected);
  }
}

TEST(CategoryPicking, ANewCategoryTakesTheOneKindOfferedElseTheCallersElseExpense) {
  const Category salary = category("Salary", CategoryKind::income);
  const Category rent = category("Rent");
  const Category food = category("Food");
  struct Case {
    const char* label;
    std::vector<Category> offered;
    std::optional<CategoryKind> makes;
    std::optional<CategoryKind> expected;
  };
  // The caller's kind counts only when nothing is offered. With two kinds on offer there is no
  // answer, even though the caller names expense.
  for (const Case& c : std::vector<Case>{
           {"all expense, makes income", {rent, food}, CategoryKind::income, CategoryKind::expense},
           {"two kinds", {rent, salary}, CategoryKind::expense, std::nullopt},
           {"all income", {salary}, std::nullopt, CategoryKind::income},
           {"nothing offered, makes income", {}, CategoryKind::income, CategoryKind::income},
           {"nothing offered, no makes", {}, std::nullopt, CategoryKind::expense},
       }) {
    SCOPED_TRACE(c.label);
    const CategoryTree tree = CategoryTree::fromCategories(c.offered);
    EXPECT_EQ(commonKind(tree, c.offered.empty(), c.makes), c.expected);
  }
  // A subcategory's kind counts too.
  const Category bonus = category("Bonus", CategoryKind::income, rent.id);
  const std::vector<Category> mixed{rent, bonus};
  // Rent is an expense and its child Bonus an income, so looking at main categories alone would
  // wrongly give expense.
  EXPECT_EQ(commonKind(CategoryTree::fromCategories(mixed), false, std::nullopt), std::nullopt);
}

std::vector<std::pair<std::string, bool>> shown(const std::vector<ChecklistRow>& rows) {
  std::vector<std::pair<std::string, bool>> found;
  for (const ChecklistRow& row : rows) found.emplace_back(row.category.name, row.isChosen);
  return found;
}

TEST(CategoryPicking, ChecklistRowsFollowTickingAndUnticking) {
  Fixture f;
  std::vector<Uuid> chosen{f.a.id};
  const std::vector<Uuid> mostUsed{f.b.id, f.c.id, f.d.id, f.e.id};
  using Rows = std::vector<std::pair<std::string, bool>>;
  // A is chosen and comes first, then three suggestions in most used order; E waits as the fourth.
  EXPECT_EQ(shown(checklistRows(f.options, chosen, mostUsed)),
            (Rows{{"A", true}, {"B", false}, {"C", false}, {"D", false}}));

  // Ticking a suggestion moves it to the end of the chosen part and lets the
  // next most used one in.
  toggleChoice(chosen, f.c.id);
  EXPECT_EQ(chosen, (std::vector<Uuid>{f.a.id, f.c.id}));
  // With C ticked, the suggestions are the first three unchosen ids of B, C, D, E, which are B, D
  // and E.
  EXPECT_EQ(shown(checklistRows(f.options, chosen, mostUsed)),
            (Rows{{"A", true}, {"C", true}, {"B", false}, {"D", false}, {"E", false}}));

  // Unticking one that is not among the first three suggestions drops it.
  toggleChoice(chosen, f.a.id);
  EXPECT_EQ(chosen, (std::vector<Uuid>{f.c.id}));
  // A is not in the most used list at all, so once unticked nothing brings it back. C keeps its
  // tick and the suggestions do not change.
  EXPECT_EQ(shown(checklistRows(f.options, chosen, mostUsed)),
            (Rows{{"C", true}, {"B", false}, {"D", false}, {"E", false}}));

  // A chosen id outside the options stays chosen but has no row.
  const Uuid stranger = Uuid::random();
  chosen = {stranger, f.b.id};
  EXPECT_EQ(shown(checklistRows(f.options, chosen, mostUsed)),
            (Rows{{"B", true}, {"C", false}, {"D", false}, {"E", false}}));
  // The options alone give no rows: a category has to be chosen or most used to be listed.
  EXPECT_TRUE(checklistRows(f.options, {}, {}).empty());
}

TEST(CategoryPicking, ToggleRemovesTheFirstOccurrenceOnly) {
  const Uuid a = Uuid::random(), b = Uuid::random();
  std::vector<Uuid> chosen{a, b, a};
  toggleChoice(chosen, a);
  // One a is removed and none is appended, so a still counts as chosen through its second entry.
  EXPECT_EQ(chosen, (std::vector<Uuid>{b, a}));
}

TEST(CategoryPicking, BranchesOpenForChosenSubcategoriesOnly) {
  const Category home = category("Home");
  const Category rent = category("Rent", CategoryKind::expense, home.id);
  const Category food = category("Food");
  const Category groceries = category("Groceries", CategoryKind::expense, food.id);
  const std::vector<Category> all{home, rent, food, groceries};
  const CategoryTree tree = CategoryTree::fromCategories(all);
  const Uuid kept = Uuid::random();
  // The id is copied into the returned predicate, which therefore does not depend on the argument
  // staying alive.
  auto chosen = [](const Uuid& id) { return [id](const Uuid& other) { return other == id; }; };
  // The id already open is kept although the tree does not contain it. Home joins because its
  // child Rent is chosen, while Food stays folded.
  EXPECT_EQ(openingChosenBranches(tree, {kept}, chosen(rent.id)), (std::set<Uuid>{kept, home.id}));
  // A chosen main category is visible without unfolding, so it opens nothing.
  EXPECT_EQ(openingChosenBranches(tree, {}, chosen(home.id)), std::set<Uuid>{});
}

// A main category kept for its matching child is no hit; one matched by
// its own name is, whatever children it shows.
TEST(CategoryPicking, ASearchHasALoneHitOnlyWhenOneCategoryMatchesByItsOwnName) {
  const Category food = category("Food");
  const Category cafe = category("Café", CategoryKind::expense, food.id);
  const Category groceries = category("Groceries", CategoryKind::expense, food.id);
  const Category cafes = category("Cafés");
  const Category muffins = category("Muffins", CategoryKind::expense, cafes.id);
  const CategoryTree tree =
      CategoryTree::fromCategories(std::vector<Category>{food, cafe, groceries, cafes, muffins});
  // Spaces around the query, case and accents do not count: "  GROC " finds Groceries, and "cafe"
  // matches both Café and Cafés, which makes two hits and so no lone one. A blank query matches
  // nothing rather than everything.
  const std::pair<const char*, std::optional<Uuid>> cases[] = {
      {"muff", muffins.id},   {"  GROC ", groceries.id}, {"oo", food.id},
      {"cafe", std::nullopt}, {"   ", std::nullopt},     {"", std::nullopt},
      {"xyz", std::nullopt}};
  for (const auto& [query, hit] : cases) EXPECT_EQ(loneSearchHit(tree, query), hit) << query;
}

}  // namespace
}  // namespace category_picking_test
}  // namespace coffer
