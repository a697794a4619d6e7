/*
 * Exercises the helpers that planning keeps while it walks through the rows, without reading any
 * CSV. Categories and payees are resolved to ids: an existing match is returned, otherwise a new
 * item is added to the made list and found again on the next call. The state object uses up stored
 * fingerprints and records transactions with their tags. Since these objects change with each
 * call, the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include "services/otherapps/import_state.h"

namespace coffer {
namespace import_names_test {
namespace {

// Each call draws a new id, so a test has to keep the returned value to compare ids or to name it
// as a parent.
Category category(std::string name, CategoryKind kind, std::int64_t sortOrder,
                  std::optional<Uuid> parent = std::nullopt, bool archived = false) {
  Category c;
  c.id = Uuid::random();
  c.name = std::move(name);
  c.kind = kind;
  c.sortOrder = sortOrder;
  c.parentID = parent;
  c.isArchived = archived;
  return c;
}

// Sets only the fields that category matching reads in these tests; the rest keep their defaults.
AppExportRow row(std::optional<std::string> group, std::optional<std::string> name,
                 std::optional<bool> isIncome = std::nullopt) {
  AppExportRow r;
  r.group = std::move(group);
  r.category = std::move(name);
  r.isIncome = isIncome;
  return r;
}

// Both fallbacks get their own random id, so a test can tell which of the two was returned.
AppImportOptions options() {
  AppImportOptions o;
  o.otherIncome = Uuid::random();
  o.otherSpending = Uuid::random();
  return o;
}

TEST(AppImportCategories, MadeCategoriesCountOnFromTheLedgersSortOrder) {
  AppImportCategories empty(std::vector<Category>{});
  const auto o = options();
  const auto rent = empty.resolve(row("Bills", "Rent"), -100, o);
  ASSERT_EQ(empty.made.size(), 2u);
  // The group is added before its child, so the child's parent id refers to something already in
  // the list.
  EXPECT_EQ(empty.made[0].name, "Bills");
  EXPECT_FALSE(empty.made[0].parentID);
  EXPECT_EQ(empty.made[0].sortOrder, 1);
  EXPECT_EQ(empty.made[0].colorIndex, 1);
  EXPECT_EQ(empty.made[1].id, rent);
  EXPECT_EQ(empty.made[1].parentID, empty.made[0].id);
  EXPECT_EQ(empty.made[1].sortOrder, 2);
  // The kind comes from the negative amount, as the row itself says nothing about income.
  EXPECT_EQ(empty.made[1].kind, CategoryKind::expense);
  EXPECT_EQ(empty.made[1].symbolName, "circle.fill");
  EXPECT_TRUE(empty.made[1].rollsOver);
  // Same key, other spelling: the same category without a new one.
  EXPECT_EQ(empty.resolve(row("BILLS", "rent"), -5, o), rent);
  EXPECT_EQ(empty.made.size(), 2u);

  AppImportCategories seven({category("X", CategoryKind::expense, 7)});
  seven.resolve(row(std::nullopt, "Food"), -1, o);
  // Numbering goes on from the highest existing order, 7, and the color wraps to 0 at 8.
  EXPECT_EQ(seven.made[0].sortOrder, 8);
  EXPECT_EQ(seven.made[0].colorIndex, 0);
}

TEST(AppImportCategories, FindsExistingLeavesAndGroups) {
  const auto o = options();
  auto bills = category("Bills", CategoryKind::expense, 1);
  auto rent = category("Rent", CategoryKind::expense, 2, bills.id);
  auto home = category("Home", CategoryKind::expense, 3);
  auto homeRent = category("Rent", CategoryKind::expense, 4, home.id);
  {
    // The other group's Rent is listed first on purpose: taking the first match by name alone
    // would return the wrong one in the next check.
    AppImportCategories c({home, homeRent, bills, rent});
    EXPECT_EQ(c.resolve(row("Bills", "Rent"), -1, o), rent.id);
    // No group is called Other, so the search falls back to the category's name. It returns the
    // Rent listed first, although the other one has the lower sort order.
    EXPECT_EQ(c.resolve(row("Other", "Rent"), -1, o), homeRent.id)
        << "another group's Rent is used";
    EXPECT_TRUE(c.made.empty());
  }
  {
    // A leaf named like the group stays a leaf; the category goes top level.
    AppImportCategories c({category("Bills", CategoryKind::expense, 1)});
    // Nothing in the list has Bills as its parent, so it counts as a leaf. Putting Rent below it
    // would turn a category that can hold movements into a group.
    c.resolve(row("Bills", "Rent"), -1, o);
    ASSERT_EQ(c.made.size(), 1u);
    EXPECT_EQ(c.made[0].name, "Rent");
    EXPECT_FALSE(c.made[0].parentID);
  }
  {
    // Archived or of the other kind: a new one, under the existing group.
    auto archived = category("Rent", CategoryKind::expense, 5, bills.id, true);
    auto income = category("Rent", CategoryKind::income, 6);
    AppImportCategories c({bills, archived, income});
    // Marks Bills as a group by hand, so the case does not depend on whether its archived child
    // makes it one.
    c.parents.insert(bills.id);
    const auto id = c.resolve(row("Bills", "Rent"), -1, o);
    ASSERT_EQ(c.made.size(), 1u);
    EXPECT_EQ(c.made[0].id, id);
    EXPECT_EQ(c.made[0].parentID, bills.id);
  }
  {
    // A category with subcategories never takes movements.
    auto food = category("Food", CategoryKind::expense, 1);
    AppImportCategories c({food, category("Snacks", CategoryKind::expense, 2, food.id)});
    // Snacks makes Food a group, so a second, separate Food is created to take the movement.
    EXPECT_NE(c.resolve(row(std::nullopt, "Food"), -1, o), food.id);
    EXPECT_EQ(c.made.size(), 1u);
  }
  {
    // Only a group: a leaf of that name anywhere, else a top-level one.
    auto gifts = category("Gifts", CategoryKind::expense, 2, home.id);
    AppImportCategories c({home, gifts});
    // Gifts is found although it sits below Home and the row does not mention Home.
    EXPECT_EQ(c.resolve(row("Gifts", std::nullopt), -1, o), gifts.id);
  }
}

TEST(AppImportCategories, KindsAndFallbacks) {
  const auto o = options();
  // Builds a row with a category name, an amount in minor units and an optional income flag, the
  // inputs that decide a category's kind.
  auto parsed = [](std::string name, std::int64_t units, std::optional<bool> income) {
    return ParsedRow{
        row(std::nullopt, std::move(name), income), {}, {units, CurrencyCode::eur()}, {}};
  };
  AppImportCategories c(std::vector<Category>{});
  // Stated flags are counted first. A has three votes for income against one, which outweighs its
  // sum of -2. B is tied at one each, so its sum of 10 decides. C has no flags and a sum of 0,
  // which counts as expense.
  c.learnKinds({parsed("A", -1, true), parsed("A", -1, true), parsed("A", -1, true),
                parsed("A", 1, false), parsed("B", 5, true), parsed("B", 5, false),
                parsed("C", 5, std::nullopt), parsed("C", -5, std::nullopt)});
  using K = AppImportCategories::Key;
  EXPECT_EQ(c.kinds[(K{std::nullopt, "a"})], CategoryKind::income);
  EXPECT_EQ(c.kinds[(K{std::nullopt, "b"})], CategoryKind::income) << "tie falls back to the sum";
  EXPECT_EQ(c.kinds[(K{std::nullopt, "c"})], CategoryKind::expense);

  // A single row with amount zero goes to income, unlike a learned sum of zero, which gives
  // expense.
  EXPECT_EQ(c.resolve(row(std::nullopt, std::nullopt), 0, o), o.otherIncome);
  EXPECT_EQ(c.resolve(row(std::nullopt, std::nullopt), -1, o), o.otherSpending);
  // A group of only spaces counts as no group, and the stated expense wins over the positive
  // amount.
  EXPECT_EQ(c.resolve(row(" ", std::nullopt, false), 10, o), o.otherSpending);
}

TEST(AppImportPayees, FoldedNamesAndAliases) {
  Payee luna{Uuid::random(), "Luna", std::nullopt};
  Payee other{Uuid::random(), "Other", std::nullopt};
  PayeeAlias alias{Uuid::random(), "LUNA SHOP 42", other.id};
  // This alias has the same folded text as Luna's own name but points to the other payee.
  PayeeAlias clash{Uuid::random(), "luna", other.id};
  AppImportPayees payees({luna, other}, {alias, clash});
  EXPECT_EQ(payees.resolve("luna shop 42"), other.id);
  EXPECT_EQ(payees.resolve("Luna"), luna.id) << "a payee's name wins over an alias";
  // The name is trimmed for storage, while case and accents are ignored only for comparing. The
  // next call therefore finds this payee, which keeps its accent.
  const auto cafe = payees.resolve(" Café Luna ");
  EXPECT_EQ(payees.resolve("cafe luna"), cafe);
  ASSERT_EQ(payees.made.size(), 1u);
  EXPECT_EQ(payees.made[0].name, "Café Luna");
}

TEST(AppImportState, StoredDuplicatesMatchOnceWithinThreeDays) {
  const auto account = Uuid::random();
  const Money amount(-1250, CurrencyCode::eur());
  AppImportState state;
  state.stored[account] = {{{2024, 3, 13}, amount}, {{2024, 3, 14}, amount}};
  // Currency and sign both have to agree. A failed attempt must leave the fingerprints in place,
  // or the match below would not work.
  EXPECT_FALSE(
      state.takeStoredDuplicate(account, Money(-1250, CurrencyCode::usd()), {2024, 3, 10}));
  EXPECT_FALSE(state.takeStoredDuplicate(account, Money(1250, CurrencyCode::eur()), {2024, 3, 10}));
  // From the 10th to the 13th is exactly three days, the widest gap that still matches.
  EXPECT_TRUE(state.takeStoredDuplicate(account, amount, {2024, 3, 10}));
  EXPECT_FALSE(state.takeStoredDuplicate(account, amount, {2024, 3, 10}))
      << "the fingerprint is used up and the 14th is four days away";
  // The window reaches back as well: the 14th is three days before the 17th.
  EXPECT_TRUE(state.takeStoredDuplicate(account, amount, {2024, 3, 17}));

  AppImportState off;
  off.options.skipDuplicates = false;
  off.stored[account] = {{{2024, 3, 13}, amount}};
  EXPECT_FALSE(off.takeStoredDuplicate(account, amount, {2024, 3, 13}));
  AppImportState fresh;
  fresh.stored[account] = {{{2024, 3, 13}, amount}};
  // An account made by this import has nothing stored to repeat, so its movements are not looked
  // up even with an equal fingerprint present.
  fresh.newAccountIDs.insert(account);
  EXPECT_FALSE(fresh.takeStoredDuplicate(account, amount, {2024, 3, 13}));
}

TEST(AppImportState, RecordKeepsEachFoldedTagOnce) {
  AppImportState state;
  LedgerTransaction tagged;
  tagged.id = Uuid::random();
  LedgerTransaction plain;
  plain.id = Uuid::random();
  state.record(tagged, {"Food", "food ", "FOOD", "Trip"});
  state.record(plain, {});
  EXPECT_EQ(state.transactions.size(), 2u);
  // The transaction recorded without tags gets no entry at all, not an empty list.
  EXPECT_EQ(state.tags.size(), 1u);
  // Tags that differ only in case or outer spaces are one tag, kept in its first spelling and
  // position.
  EXPECT_EQ(state.tags[tagged.id], (std::vector<std::string>{"Food", "Trip"}));
}

}  // namespace
}  // namespace import_names_test
}  // namespace coffer
