/*
 * Checks how a flat list of envelope states becomes grouped, filtered, searched and foldable rows,
 * and which menu an envelope offers. The tests start from one small category tree; envelopeGroups
 * turns its states into groups, and the last test passes those on through envelopeListRows into a
 * list model. Group order, counts and titles follow from the amounts and the order of the tree's
 * five states, so a change there reaches several tests. English is published before each test
 * because titles, chips and menu entries are compared as text.
 */
#include "app/budget/envelope_list.h"

#include <gtest/gtest.h>

#include "app/tests/support/model_watch.h"
#include "core/support/app_language.h"

namespace coffer {
namespace envelope_list_test {
namespace {

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

Category category(const char* name, std::optional<Uuid> parent = std::nullopt) {
  Category made;
  made.id = Uuid::random();
  made.name = name;
  made.parentID = parent;
  return made;
}

// Identity, name and flags come from the category, so a flag set on it before the call reaches the
// state. What an envelope has left is carried + assigned − spent: Café with 0, 2000 and 3000 is
// 1000 minor units over.
BudgetCategoryState stateOf(const Category& c, std::int64_t carried, std::int64_t assigned,
                            std::int64_t spent) {
  return {c.id, c.name, 0, c.rollsOver, c.isArchived, eur(carried), eur(assigned), eur(spent)};
}

// Two parents with a child each, a parent of its own budget and a
// top-level category; one archived parent with a child.
struct Tree {
  // Members are initialised in the order they are declared, so each parent must stand above its
  // child, whose initialiser reads the parent's id, and all of them above the vectors and the map
  // that copy them.
  Category home = category("Home");
  Category rent = category("Rent", home.id);
  Category food = category("Food");
  Category cafe = category("Café", food.id);
  Category gifts = category("Gifts");
  Category old = [] {
    Category made = category("Old");
    made.isArchived = true;
    return made;
  }();
  Category relic = category("Relic", old.id);
  std::vector<Category> live{home, rent, food, cafe, gifts, relic};
  std::vector<Category> archived{old};
  std::unordered_map<Uuid, std::string> names{{home.id, "Home"},   {rent.id, "Rent"},
                                              {food.id, "Food"},   {cafe.id, "Café"},
                                              {gifts.id, "Gifts"}, {relic.id, "Relic"}};

  // The grouping holds pointers into this tree, so the tree must outlive it.
  EnvelopeGrouping grouping() const { return {&live, &archived, &names}; }
  // The order matters: groups come in the order of these states, Café first for Food, then the
  // top-level Food and Gifts, then Relic, and Rent last for Home. Only Café is over, and only Food
  // and Gifts have nothing assigned.
  std::vector<BudgetCategoryState> states() const {
    return {stateOf(cafe, 0, 2000, 3000), stateOf(food, 0, 0, 0), stateOf(gifts, 500, 0, 0),
            stateOf(relic, 0, 100, 0), stateOf(rent, 0, 90000, 90000)};
  }
};

std::vector<std::string> titles(const std::vector<EnvelopeGroup>& groups) {
  std::vector<std::string> shown;
  for (const EnvelopeGroup& group : groups) shown.push_back(group.title);
  return shown;
}

std::vector<std::string> names(const EnvelopeGroup& group) {
  std::vector<std::string> shown;
  for (const BudgetCategoryState& state : group.states) shown.push_back(state.name);
  return shown;
}

class EnvelopeListTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  Tree tree;
};

TEST_F(EnvelopeListTest, GroupsFollowTheParentsInTheOrderTheirFirstEnvelopeComes) {
  const auto groups = envelopeGroups(tree.states(), tree.grouping(), EnvelopeFilter::all, "");
  ASSERT_EQ(titles(groups),
            (std::vector<std::string>{"Food", "Other categories", "Other categories", "Home"}));
  EXPECT_EQ(groups[0].id, tree.food.id.uuidString());
  EXPECT_EQ(names(groups[0]), (std::vector<std::string>{"Café"}));
  // The parent's own envelope stands among the top-level ones.
  EXPECT_EQ(groups[1].id, "");
  EXPECT_EQ(names(groups[1]), (std::vector<std::string>{"Food", "Gifts"}));
  // A child of an archived parent keeps its parent's id; its name is not
  // known, so the title is the general one.
  EXPECT_EQ(groups[2].id, tree.old.id.uuidString());
  EXPECT_EQ(names(groups[2]), (std::vector<std::string>{"Relic"}));
  EXPECT_TRUE(groupsFold(groups, ""));

  // A copy keeps the same ids, so the states of tree still match it; only the added name differs,
  // and the third group now takes it as its title.
  auto known = tree;
  known.names.emplace(tree.old.id, "Old");
  EXPECT_EQ(envelopeGroups(tree.states(), known.grouping(), EnvelopeFilter::all, "")[2].title,
            "Old");
}

TEST_F(EnvelopeListTest, FiltersAndTheSearchKeepTheirEnvelopesAndTheCountsIgnoreBoth) {
  std::vector<BudgetCategoryState> states = tree.states();
  Category hidden = category("Hidden");
  hidden.isArchived = true;
  // Overspent by 100 with nothing assigned, it would raise both the over and the unassigned count
  // if archived envelopes were counted; the figures stay 5, 1 and 2.
  states.push_back(stateOf(hidden, 0, 0, 100));
  EXPECT_EQ(envelopeCounts(states), (EnvelopeCounts{5, 1, 2}));
  EXPECT_EQ(chipText(EnvelopeFilter::unassigned, envelopeCounts(states)), "Unassigned · 2");

  const auto over = envelopeGroups(states, tree.grouping(), EnvelopeFilter::over, "");
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(names(over[0]), (std::vector<std::string>{"Café"}));
  EXPECT_FALSE(groupsFold(over, ""));
  // Carried-over money alone still counts as unassigned.
  const auto unassigned = envelopeGroups(states, tree.grouping(), EnvelopeFilter::unassigned, "");
  ASSERT_EQ(unassigned.size(), 1u);
  EXPECT_EQ(names(unassigned[0]), (std::vector<std::string>{"Food", "Gifts"}));

  // Case and accents aside; a search never folds, and spaces are a search.
  const auto found = envelopeGroups(states, tree.grouping(), EnvelopeFilter::all, "CAFE");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(names(found[0]), (std::vector<std::string>{"Café"}));
  EXPECT_TRUE(envelopeGroups(states, tree.grouping(), EnvelopeFilter::all, "zzz").empty());
  EXPECT_FALSE(groupsFold(envelopeGroups(states, tree.grouping(), EnvelopeFilter::all, "o"), "o"));
  // No envelope here has a space in its name, so the search finds nothing; a trimmed search would
  // be an empty one and bring every group back.
  EXPECT_TRUE(envelopeGroups(states, tree.grouping(), EnvelopeFilter::all, " ").empty());
}

TEST_F(EnvelopeListTest, TheMenuOffersWhatTheEnvelopeNeedsAndRunsTheRightAction) {
  std::vector<std::string> done;
  EnvelopeActions actions;
  actions.assign = [&](const BudgetCategoryState& s) { done.push_back("assign " + s.name); };
  actions.cover = [&](const Uuid& id) { done.push_back("cover " + id.uuidString()); };
  actions.setGoal = [&](const BudgetCategoryState& s) { done.push_back("goal " + s.name); };
  actions.setRollsOver = [&](bool rolls, const Uuid&) {
    done.push_back(rolls ? "carry on" : "carry off");
  };
  // std::get throws when an entry is not a MenuCommand, so any other kind of entry in these menus
  // would fail the test.
  auto titlesOf = [](const std::vector<kit::MenuEntry>& entries) {
    std::vector<std::string> shown;
    for (const auto& entry : entries)
      shown.push_back(std::get<kit::MenuCommand>(entry).title.toStdString());
    return shown;
  };
  const BudgetCategoryState over = stateOf(tree.cafe, 0, 2000, 3000);
  const auto overMenu = envelopeMenu(over, false, actions);
  EXPECT_EQ(titlesOf(overMenu),
            (std::vector<std::string>{"Assign", "Cover from another category", "Set a goal",
                                      "Carry leftover to next month"}));
  // Running the entries in menu order shows that each title is tied to its own action, and that
  // the carry entry passes the new value: rollsOver is false, so it asks for true.
  for (const auto& entry : overMenu) std::get<kit::MenuCommand>(entry).action();
  EXPECT_EQ(done, (std::vector<std::string>{"assign Café", "cover " + tree.cafe.id.uuidString(),
                                            "goal Café", "carry on"}));

  // 0 + 90000 − 90000 leaves exactly zero, which is not over, so the menu has no entry for
  // covering.
  BudgetCategoryState even = stateOf(tree.rent, 0, 90000, 90000);
  even.rollsOver = true;
  const auto evenMenu = envelopeMenu(even, true, actions);
  EXPECT_EQ(titlesOf(evenMenu),
            (std::vector<std::string>{"Assign", "Edit goal", "Stop carrying leftover over"}));
  done.clear();
  std::get<kit::MenuCommand>(evenMenu.back()).action();
  EXPECT_EQ(done, (std::vector<std::string>{"carry off"}));
}

TEST_F(EnvelopeListTest, FoldingTellsTheViewsRowByRow) {
  EnvelopeListModel model;
  testing::ModelWatch watch(model);
  const auto groups = envelopeGroups(tree.states(), tree.grouping(), EnvelopeFilter::all, "");
  model.setRows(envelopeListRows(groups, true, {}, {{tree.cafe.id, "cup.and.saucer"}}));
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.rows()[0].kind, EnvelopeListRow::Kind::group);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(),
            "Food, 1 category, Folded");

  const std::set<std::string> open{tree.food.id.uuidString()};
  // Drops what the first fill recorded, so the counts below belong to the unfolding alone: one
  // insertion, Café under its header, taking four rows to five.
  watch.forget();
  model.setRows(envelopeListRows(groups, true, open, {{tree.cafe.id, "cup.and.saucer"}}));
  EXPECT_TRUE(watch.toldTruly());
  EXPECT_EQ(watch.resets, 0);
  EXPECT_EQ(watch.insertions, 1);
  ASSERT_EQ(model.rowCount(), 5);
  EXPECT_EQ(model.rows()[1].state->name, "Café");
  EXPECT_TRUE(model.rows()[1].indented);
  EXPECT_EQ(model.rows()[1].symbol, "cup.and.saucer");
  EXPECT_EQ(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(),
            "Food, 1 category, Open");
  // The expected start is eleven characters long with é as one; what follows it in the text is not
  // compared.
  EXPECT_EQ(model.data(model.index(1, 0), Qt::AccessibleTextRole).toString().left(11),
            "Café, over,");

  // Without folding every envelope shows, not indented, with the plain circle
  // where the category has no symbol.
  model.setRows(envelopeListRows(groups, false, open, {}));
  EXPECT_TRUE(watch.toldTruly());
  ASSERT_EQ(model.rowCount(), 5);
  for (const EnvelopeListRow& row : model.rows()) {
    EXPECT_EQ(row.kind, EnvelopeListRow::Kind::envelope);
    EXPECT_FALSE(row.indented);
    EXPECT_EQ(row.symbol, "circle");
  }
}

}  // namespace
}  // namespace envelope_list_test
}  // namespace coffer
