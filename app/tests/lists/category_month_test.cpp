/*
 * Checks the calculations behind the month's category cards and rows: shares of a bar, family
 * figures, their common scale, the subtitle, the drill-down filter and the sums for spending and
 * income. They are plain functions from values to values, so no store or widget is needed. Amounts
 * go in as minor units and shares come out in ten-thousandths, rounded down. The one shared state
 * is the published language, which the subtitle test sets and puts back.
 */
#include "app/lists/category_month.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/support/app_language.h"

namespace coffer {
namespace category_month_test {
namespace {

using namespace category_month;

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// The random id makes two categories distinct whatever their names; `parent` is the only link
// between them.
Category made(const std::string& name, std::optional<Uuid> parent = std::nullopt) {
  Category category;
  category.id = Uuid::random();
  category.name = name;
  category.parentID = parent;
  return category;
}

TEST(CategoryMonthShares, AreWholeTenThousandthsHeldWithinTheBarWithoutOverflow) {
  // The largest amount there is: multiplying it by 10000 before dividing would overflow 64 bits.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Shares are cut off, not rounded: 99999 of 100000 is 9999.9 and gives 9999, and 1 of 20000 is
  // 0.5 and gives 0. Negative amounts and a zero scale give 0, and 200 of 100 is held at 10000.
  // kMax is odd, so kMax / 2 is just under half and gives 4999.
  struct Case {
    std::int64_t amount;
    std::int64_t scale;
    std::int64_t share;
  } const cases[] = {
      {100, 100, 10000},   {50, 100, 5000},        {1, 20000, 0},
      {0, 100, 0},         {-5, 100, 0},           {200, 100, 10000},
      {5, 0, 0},           {99999, 100000, 9999},  {1, 100001, 0},
      {kMax, kMax, 10000}, {kMax / 2, kMax, 4999},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shareOf(c.amount, c.scale), c.share) << c.amount << " of " << c.scale;
}

TEST(CategoryMonthFigures, FollowThePaceForSpendingAndTheIncomeEntriesForIncome) {
  const Uuid food = Uuid::random();
  const Uuid home = Uuid::random();
  CategoryPace pace;
  // Food has a usual amount with enough evidence behind it; Home has not, so its figure must come
  // out without a usual.
  pace.lines = {{food, "Food (pace)", 1, eur(9000), Evidence<Money>::enough({eur(8000), 3})},
                {home, "Home", 2, eur(4000), Evidence<Money>::notEnough({2, 3})}};
  // Food alone is named here, so it loses the pace's "Food (pace)", while Home falls back to the
  // name in its pace line.
  const Names names{{food, "Food"}};
  // The same id as Home's pace line, with another name and amount, so a figure taken from the
  // wrong source would show.
  const std::vector<CategorySpend> earned{{home, "Salary", 0, eur(250000)}};

  const std::vector<FamilyFigure> spending =
      familyFigures(CategoryKind::expense, pace, earned, names);
  ASSERT_EQ(spending.size(), 2u);
  EXPECT_EQ(spending[0], (FamilyFigure{food, "Food", eur(9000), eur(8000)}));
  EXPECT_EQ(spending[1], (FamilyFigure{home, "Home", eur(4000), std::nullopt}));
  // No pace loaded: no spending figures, whatever the income holds.
  EXPECT_TRUE(familyFigures(CategoryKind::expense, std::nullopt, earned, names).empty());

  const std::vector<FamilyFigure> income = familyFigures(CategoryKind::income, pace, earned, names);
  ASSERT_EQ(income.size(), 1u);
  // Income has no usual to compare with, so that part is empty.
  EXPECT_EQ(income[0], (FamilyFigure{home, "Salary", eur(250000), std::nullopt}));
  EXPECT_TRUE(familyFigures(CategoryKind::valuation, pace, earned, names).empty());
}

TEST(CategoryMonthFigures, ShareOneScaleTheLargestTotalOrUsual) {
  const std::vector<FamilyFigure> figures{{Uuid::random(), "A", eur(300), eur(900)},
                                          {Uuid::random(), "B", eur(500), std::nullopt}};
  // A's usual of 900 is larger than both totals, 300 and 500, so it sets the scale.
  EXPECT_EQ(widestOf(figures), 900);
  // With nothing above zero the scale is 1, so it can still be divided by.
  EXPECT_EQ(widestOf({}), 1);
  const std::vector<FamilyFigure> nothing{{Uuid::random(), "A", eur(-20), eur(0)}};
  EXPECT_EQ(widestOf(nothing), 1);
}

TEST(CategoryMonthSubtitle, NamesTheCardsOnlyWhileTheyShow) {
  // The texts are compared word for word, so the language is pinned first.
  publishLanguage(AppLanguage::english);
  const std::string dot = " \u00B7 ";
  // The number of cards named stops at 7, so 12 figures still read "The 7". Income leaves out the
  // part about the usual line, and with no figures or in list form the total count stands alone.
  struct Case {
    CategoryKind kind;
    std::size_t figures;
    bool asList;
    std::string text;
  } const cases[] = {
      {CategoryKind::expense, 12, false,
       "The 7 that move most this month" + dot + "40 in total" + dot + "the line is the usual"},
      {CategoryKind::expense, 3, false,
       "The 3 that move most this month" + dot + "40 in total" + dot + "the line is the usual"},
      {CategoryKind::income, 2, false, "The 2 that move most this month" + dot + "40 in total"},
      {CategoryKind::expense, 0, false, "40 in total"},
      {CategoryKind::expense, 5, true, "40 in total"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(subtitle(c.kind, 40, c.figures, c.asList).toStdString(), c.text);
  // The language is global and would carry over into later tests. The checks above are EXPECTs, so
  // a failing case still reaches this line.
  publishLanguage(AppLanguage::system);
}

TEST(CategoryMonthDrill, TakesEveryDescendantOfTheFamilyThisMonth) {
  const Category food = made("Food");
  const Category out = made("Eating out", food.id);
  // Deeper than the tree shows, yet rolled into the family's total.
  const Category coffee = made("Coffee", out.id);
  const Category other = made("Home");
  Category looped = made("Loop", other.id);
  Category back = made("Back", looped.id);
  // Holds copies, so the change to `looped` further down does not reach this list.
  const std::vector<Category> categories{food, out, coffee, other, looped, back};

  const TransactionFilter filter = monthFilter(food.id, {2026, 3, 15}, categories);
  // Food, its child and its grandchild; Home and the branch under it stay out.
  EXPECT_EQ(filter.categoryIDs, (std::set<Uuid>{food.id, out.id, coffee.id}));
  // The window runs from the first of the month to the day given, not to the month's end.
  EXPECT_EQ(filter.dates, DateWindow::between(CalendarDate{2026, 3, 1}, CalendarDate{2026, 3, 15}));
  EXPECT_EQ(filter.payeeIDs, std::set<Uuid>{});
  // A parent chain that loops back ends at the categories already taken.
  looped.parentID = back.id;
  // Back is a child of Loop and Loop now a child of Back. Starting at Loop, Back is taken, then
  // Loop is found again and the walk stops.
  EXPECT_EQ(withDescendants(looped.id, {looped, back}), (std::set<Uuid>{looped.id, back.id}));
}

TEST(CategoryMonthRows, AddTheRowAndItsChildrenInOneCurrencyOrShowNothing) {
  const Category food = made("Food");
  const Category out = made("Eating out", food.id);
  const Category shop = made("Groceries", food.id);
  const Category home = made("Home");
  const Category rent = made("Rent", home.id);
  const std::vector<Category> categories{food, out, shop, home, rent};
  const std::map<Uuid, Money> spent{{food.id, eur(100)},
                                    {out.id, eur(250)},
                                    {shop.id, eur(0)},
                                    {home.id, eur(70)},
                                    {rent.id, Money(40, CurrencyCode("USD"))}};
  // Food's own 100, 250 from eating out and 0 from groceries make 350.
  EXPECT_EQ(rowFigure(food.id, categories, spent), eur(350));
  // An entry of zero is a figure; a category without one, like the unknown id below, has none.
  EXPECT_EQ(rowFigure(shop.id, categories, spent), eur(0));
  // Two currencies in one family: no figure for it, each child keeps its own.
  EXPECT_EQ(rowFigure(home.id, categories, spent), std::nullopt);
  EXPECT_EQ(rowFigure(rent.id, categories, spent), Money(40, CurrencyCode("USD")));
  EXPECT_EQ(rowFigure(Uuid::random(), categories, spent), std::nullopt);
}

TEST(CategoryMonthIncome, KeepsTheEntriesAboveZeroAndTheFirstOfARepeatedId) {
  const Uuid salary = Uuid::random();
  const Uuid refund = Uuid::random();
  // The cut is strictly above zero: 0 and -5 are dropped, while a single minor unit is kept.
  const std::vector<CategorySpend> income{{salary, "Salary", 0, eur(100000)},
                                          {refund, "Refunds", 0, eur(0)},
                                          {Uuid::random(), "Returned", 0, eur(-5)},
                                          {Uuid::random(), "Tips", 0, eur(1)}};
  const std::vector<CategorySpend> shown = earnedShown(income);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].name, "Salary");
  EXPECT_EQ(shown[1].name, "Tips");
  const Money total = incomeTotal(shown, CurrencyCode::eur());
  EXPECT_EQ(total, eur(100001));
  // 100000 of 100001 is 9999.9 ten-thousandths and is cut to 9999, and the single unit is cut to
  // 0, so the shares need not add up to 10000.
  EXPECT_EQ(shareOf(shown[0].total.minorUnits, total.minorUnits), 9999);
  EXPECT_EQ(shareOf(shown[1].total.minorUnits, total.minorUnits), 0);
  // A sum that cannot be made is zero in the ledger's currency.
  EXPECT_EQ(
      incomeTotal({{salary, "Salary", 0, Money(5, CurrencyCode("USD"))}}, CurrencyCode::eur()),
      eur(0));

  const std::map<Uuid, Money> spent =
      spentByCategory({{salary, "A", 0, eur(5)}, {salary, "B", 0, eur(9)}});
  // The second entry for the same id is neither added nor put in its place: 5, not 14 or 9.
  EXPECT_EQ(spent.at(salary), eur(5));
}

}  // namespace
}  // namespace category_month_test
}  // namespace coffer
