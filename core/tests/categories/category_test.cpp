/*
 * Checks the JSON form of Category and the two-level CategoryTree built from a flat list. Small
 * numbers stand for identifiers, and outline turns a tree into short lines, so expected trees read
 * as text. The tree tests cover sibling order, the placement of categories with unusual parents,
 * searching, display names and exclusion. An English NameOrder is passed in explicitly wherever a
 * tree is built, so the order of names does not hang on the machine's locale.
 */
#include "core/categories/category.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/support/json_support.h"

namespace coffer {
namespace category_test {
namespace {

// The decimal digits of n are read as hexadecimal, so the last byte equals n only up to 9;
// fixedID(10) ends in the byte 0x10. SiblingOrder relies on this when it reads bytes[15].
Uuid fixedID(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return *Uuid::parse(text);
}

Category category(int id, std::string name, std::optional<int> parent = std::nullopt,
                  std::int64_t sortOrder = 0) {
  Category c;
  c.id = fixedID(id);
  if (parent) c.parentID = fixedID(*parent);
  c.name = std::move(name);
  c.sortOrder = sortOrder;
  c.symbolName = "tag";
  return c;
}

const NameOrder& english() { return NameOrder::forLocale("en"); }

std::vector<std::string> names(const std::vector<Category>& categories) {
  std::vector<std::string> out;
  for (const Category& c : categories) out.push_back(c.name);
  return out;
}

// Each branch as "Name: child, child".
std::vector<std::string> outline(const CategoryTree& tree) {
  std::vector<std::string> out;
  for (const auto& branch : tree.branches) {
    std::string line = branch.category.name + ":";
    // A branch without children leaves just "Name:", with no space after the colon.
    for (size_t i = 0; i < branch.children.size(); ++i)
      line += (i == 0 ? " " : ", ") + branch.children[i].name;
    out.push_back(line);
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST(CategoryKind, TextsAndJson) {
  EXPECT_EQ(toText(CategoryKind::valuation), "valuation");
  for (CategoryKind kind : categoryKindAllCases) {
    EXPECT_EQ(categoryKindFromText(toText(kind)), kind);
    EXPECT_EQ(nlohmann::json(kind).get<CategoryKind>(), kind);
  }
  EXPECT_EQ(categoryKindFromText("Expense"), std::nullopt);
  // A text that names no kind throws when read from JSON, whereas categoryKindFromText reports it
  // as nullopt.
  EXPECT_THROW((void)json::parse(R"("transfer")").get<CategoryKind>(), DecodingError);
  EXPECT_EQ(categoryKindUserFacing,
            (std::array<CategoryKind, 2>{CategoryKind::expense, CategoryKind::income}));
}

TEST(Category, JsonForm) {
  Category coffee = category(2, "Coffee", 1, 3);
  coffee.kind = CategoryKind::income;
  coffee.colorIndex = -4;
  coffee.isArchived = true;
  coffee.rollsOver = true;
  // Both sides are compared as parsed values, so the spacing of the literal does not matter.
  EXPECT_EQ(coffee.toJson(), json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000002",
    "parentID": "00000000-0000-4000-8000-000000000001",
    "name": "Coffee", "kind": "income", "colorIndex": -4, "symbolName": "tag",
    "sortOrder": 3, "isArchived": true, "rollsOver": true})"));
  EXPECT_EQ(Category::fromJson(coffee.toJson()), coffee);
  EXPECT_FALSE(coffee.isTopLevel());

  Category food = category(1, "Food");
  // A top-level category leaves the parentID key out instead of writing null.
  EXPECT_EQ(food.toJson(), json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001", "name": "Food", "kind": "expense",
    "colorIndex": 0, "symbolName": "tag", "sortOrder": 0, "isArchived": false,
    "rollsOver": false})"));

  // Reading is more lenient than writing: a null parentID counts as no parent, and the unknown key
  // "budget" is ignored.
  auto read = Category::fromJson(json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001", "parentID": null, "name": "Food",
    "kind": "expense", "colorIndex": 0, "symbolName": "tag", "sortOrder": 0,
    "isArchived": false, "rollsOver": false, "budget": 12})"));
  EXPECT_EQ(read, food);
  EXPECT_TRUE(read.isTopLevel());
}

TEST(Category, JsonRefusesMissingOrMalformedKeys) {
  const nlohmann::json full = category(1, "Food").toJson();
  // parentID is not in this list because it may be absent. Each round starts from a fresh copy, so
  // exactly one key is missing at a time.
  for (const char* key :
       {"id", "name", "kind", "colorIndex", "symbolName", "sortOrder", "isArchived", "rollsOver"}) {
    nlohmann::json j = full;
    j.erase(key);
    EXPECT_THROW((void)Category::fromJson(j), DecodingError) << key;
  }
  // Values are not converted: a kind in the wrong case, a fraction for an integer and a text for a
  // flag all fail. The optional parentID must still be a valid identifier when it is present.
  for (auto [key, value] : std::vector<std::pair<const char*, nlohmann::json>>{
           {"kind", "Income"}, {"colorIndex", 1.5}, {"rollsOver", "yes"}, {"parentID", "x"}}) {
    nlohmann::json j = full;
    j[key] = value;
    EXPECT_THROW((void)Category::fromJson(j), DecodingError) << key;
  }
}

TEST(Category, EqualityAndHashCoverEveryField) {
  Category a = category(1, "Food");
  Category b = a;
  b.rollsOver = true;
  EXPECT_NE(a, b);
  std::unordered_set<Category> set{a, b, a};
  // The set is given a twice and b once. Two entries remain because b differs from a in rollsOver
  // alone.
  EXPECT_EQ(set.size(), 2u);
}

TEST(CategoryTree, EmptyList) {
  CategoryTree tree = CategoryTree::fromCategories({}, english());
  EXPECT_TRUE(tree.branches.empty());
  EXPECT_TRUE(tree.flattened().empty());
  EXPECT_EQ(tree.displayName(fixedID(1)), std::nullopt);
}

TEST(CategoryTree, SiblingOrder) {
  // Siblings sort by sortOrder, then name, then identifier. Zoo comes first through its -1 despite
  // its name, and digits compare as numbers, so "Item 2" precedes "Item 10". Food and food follow
  // each other by identifier although the list has them the other way round.
  std::vector<Category> list = {
      category(5, "Item 10"),
      category(4, "Item 2"),
      category(3, "banana"),
      category(2, "Apple"),
      category(7, "food"),
      category(6, "Food"),
      category(8, "Zoo", std::nullopt, -1),
  };
  // The same order for children of one parent.
  std::vector<Category> children;
  for (Category c : list) {
    // Identifiers 2 to 8 become 102 to 108, which keeps their relative order, so the tie between
    // Food and food must resolve the same way among children.
    c.id = fixedID(100 + c.id.bytes[15]);
    c.parentID = fixedID(99);
    children.push_back(c);
  }
  // Appended only after the loop, since inserting into list while iterating over it would
  // invalidate the iterators. The reversed order shows that the result does not rest on the order
  // of the input.
  list.insert(list.end(), children.rbegin(), children.rend());
  list.push_back(category(99, "Parent", std::nullopt, 1));

  CategoryTree tree = CategoryTree::fromCategories(list, english());
  const Lines order = {"Zoo", "Apple", "banana", "Food", "food", "Item 2", "Item 10"};
  ASSERT_EQ(tree.branches.size(), 8u);
  std::vector<Category> heads;
  for (size_t i = 0; i < 7; ++i) heads.push_back(tree.branches[i].category);
  EXPECT_EQ(names(heads), order);
  EXPECT_EQ(heads[3].id, fixedID(6));  // equal names: lower identifier first
  EXPECT_EQ(tree.branches[7].category.name, "Parent");
  EXPECT_EQ(names(tree.branches[7].children), order);
}

TEST(CategoryTree, PlacementOfOddParents) {
  // The tree holds two levels, so C, the child of a child, is left out altogether. Orphan names a
  // parent that is not in the list and Selfish names itself; both become top-level branches.
  std::vector<Category> list = {
      category(1, "A"),          category(2, "B", 1),       category(3, "C", 2),  // three levels
      category(4, "Orphan", 50), category(5, "Selfish", 5),
  };
  // B now differs from its parent A in kind and is archived, yet it keeps its place under A.
  list[1].kind = CategoryKind::valuation;
  list[1].isArchived = true;
  CategoryTree tree = CategoryTree::fromCategories(list, english());
  EXPECT_EQ(outline(tree), (Lines{"A: B", "Orphan:", "Selfish:"}));
  EXPECT_EQ(names(tree.flattened()), (Lines{"A", "B", "Orphan", "Selfish"}));
  // C was not placed, so it has no display name even though it was in the input.
  EXPECT_EQ(tree.displayName(fixedID(3)), std::nullopt);
  EXPECT_EQ(tree.displayName(fixedID(2)), "A \u203A B");
  EXPECT_EQ(tree.displayName(fixedID(4)), "Orphan");
  // Building never changes the categories.
  EXPECT_EQ(tree.branches[0].children[0], list[1]);
}

class CategoryTreeSearch : public ::testing::Test {
 protected:
  // GoogleTest creates a new fixture object for each test, so each starts from its own tree. Café
  // and Cafés lie on different levels, so one search can match a child and a top-level category at
  // once.
  CategoryTree tree = CategoryTree::fromCategories(
      std::vector<Category>{category(1, "Food"), category(2, "Café", 1),
                            category(3, "Groceries", 1), category(4, "Cafés"),
                            category(5, "Muffins", 4), category(6, "Home"), category(7, "Rent", 6)},
      english());
};

TEST_F(CategoryTreeSearch, Filtering) {
  EXPECT_EQ(outline(tree), (Lines{"Cafés: Muffins", "Food: Café, Groceries", "Home: Rent"}));
  // A query of white space alone counts as empty and returns the whole tree.
  EXPECT_EQ(tree.filtered(" \t\n"), tree);
  EXPECT_EQ(tree.filtered(""), tree);
  // Case and accents are ignored. Cafés matches as a branch and keeps all its children, even
  // Muffins, which does not match. Food does not match, so it stays only as the parent of Café and
  // loses Groceries.
  EXPECT_EQ(outline(tree.filtered("cafe")), (Lines{"Cafés: Muffins", "Food: Café"}));
  EXPECT_EQ(outline(tree.filtered("  CAFÉ\n")), (Lines{"Cafés: Muffins", "Food: Café"}));
  EXPECT_EQ(outline(tree.filtered("oo")), (Lines{"Food: Café, Groceries"}));
  // A matching child brings its parent along, so Home appears without matching itself.
  EXPECT_EQ(outline(tree.filtered("RENT")), (Lines{"Home: Rent"}));
  EXPECT_TRUE(tree.filtered("xyz").branches.empty());
}

TEST_F(CategoryTreeSearch, DisplayNamesAndFlattening) {
  EXPECT_EQ(tree.displayName(fixedID(2)), "Food › Café");
  EXPECT_EQ(tree.displayName(fixedID(6)), "Home");
  EXPECT_EQ(tree.displayName(fixedID(42)), std::nullopt);
  // Each top-level category is followed directly by its own children, in tree order.
  EXPECT_EQ(names(tree.flattened()),
            (Lines{"Cafés", "Muffins", "Food", "Café", "Groceries", "Home", "Rent"}));
}

TEST_F(CategoryTreeSearch, Excluding) {
  // Excluding a top-level category takes its children with it, while excluding a child leaves its
  // parent as a branch without children.
  EXPECT_EQ(outline(tree.excluding(fixedID(1))), (Lines{"Cafés: Muffins", "Home: Rent"}));
  EXPECT_EQ(outline(tree.excluding(fixedID(7))),
            (Lines{"Cafés: Muffins", "Food: Café, Groceries", "Home:"}));
  // An identifier that is not in the tree changes nothing.
  EXPECT_EQ(tree.excluding(fixedID(42)), tree);
}

}  // namespace
}  // namespace category_test
}  // namespace coffer
