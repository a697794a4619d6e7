/*
 * Checks the summary made for one day: how many movements it had, what each account spent and has
 * left, and which budget categories crossed a level that day. The helpers build balanced
 * transactions, and the fixture supplies accounts, categories and balances to DayNotice::make.
 * Account lines are compared through a reduced Line form. Budget crossings depend on two inputs
 * that must agree, the month's total in the budget and that day's transactions, since the state
 * before the day is the difference between them.
 */
#include "core/rules/day_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/checked_int.h"

namespace coffer {
namespace day_notice_test {
namespace {

using Threshold = DayNotice::Threshold;

// The day number matters for the pace check: 25 of 30 days is 83.3% of the month.
const CalendarDate kDay{2025, 6, 25};  // June has 30 days

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
Money usd(std::int64_t minor) { return Money(minor, CurrencyCode("USD")); }

Account account(const char* name, AccountType type = AccountType::checking) {
  return Account{.id = Uuid::random(),
                 .name = name,
                 .type = type,
                 .currency = CurrencyCode::eur(),
                 .openingBalance = eur(0)};
}
Category category(const char* name, CategoryKind kind = CategoryKind::expense) {
  return Category{.id = Uuid::random(), .name = name, .kind = kind};
}
// An entry without a category is the account side of a transaction; one with a category says what
// the money was for.
Entry entry(const Account& a, Money amount, const Category* c = nullptr) {
  return Entry{Uuid::random(), a.id, c ? std::optional<Uuid>(c->id) : std::nullopt, amount};
}
LedgerTransaction tx(std::vector<Entry> entries, CalendarDate date = kDay) {
  LedgerTransaction t;
  t.id = Uuid::random();
  t.date = date;
  t.entries = std::move(entries);
  return t;
}
// Spending of `minor` from the account, booked to the category.
LedgerTransaction spend(const Account& a, const Category& c, std::int64_t minor,
                        CalendarDate date = kDay) {
  // The two entries cancel out: the account side is -minor and the category side +minor, both on
  // the same account. A negative minor turns this into a refund.
  return tx({entry(a, eur(-minor)), entry(a, eur(minor), &c)}, date);
}

// The defaults shared by the tests. Each test makes its own copy, so replacing the balances in one
// does not affect another.
struct Fixture {
  Account checking = account("Checking"), savings = account("Savings"),
          card = account("Card", AccountType::creditCard);
  Category food = category("Food"), fees = category("Fees"),
           cashback = category("Cashback", CategoryKind::income);
  // The card has a positive balance of 30000, so when its line shows nothing left, the account's
  // type is the reason and not the figure.
  std::vector<AccountBalance> balances = {
      {checking, eur(150000), eur(0)}, {savings, eur(500000), eur(0)}, {card, eur(30000), eur(0)}};

  // Passes just the three fixture categories. A test that needs others calls DayNotice::make
  // itself.
  DayNotice notice(const std::vector<LedgerTransaction>& transactions,
                   const std::optional<BudgetMonthSummary>& budget = std::nullopt,
                   CalendarDate day = kDay) const {
    return DayNotice::make(day, transactions, {food, fees, cashback}, balances,
                           AccountTypeCatalog::empty(), budget);
  }
};

// Holds the parts of an account line that the tests compare. Plain integers drop the currency, and
// an empty left means that no remaining balance is shown.
struct Line {
  std::string name;
  std::int64_t spent;
  std::optional<std::int64_t> left;
  friend bool operator==(const Line&, const Line&) = default;
};
std::vector<Line> lines(const DayNotice& n) {
  std::vector<Line> found;
  for (const auto& a : n.accounts)
    found.push_back(
        {a.name, a.spent.minorUnits, a.left ? std::optional(a.left->minorUnits) : std::nullopt});
  return found;
}

TEST(DayNoticeTest, QuietDayAndPlannedDays) {
  Fixture f;
  // The purchase is dated the day before, so it is filtered out by date and the notice equals one
  // that has nothing but its day set.
  DayNotice n = f.notice({spend(f.checking, f.food, 100, {2025, 6, 24})});
  EXPECT_EQ(n, (DayNotice{.day = kDay}));
  EXPECT_FALSE(n.hasMovements());

  // Seven days in a row, the given one included, running over the end of the year: 29 December is
  // first, index 3 is 1 January and the last is 4 January.
  auto days = DayNotice::days({2024, 12, 29});
  EXPECT_EQ(days.front(), (CalendarDate{2024, 12, 29}));
  EXPECT_EQ(days[3], (CalendarDate{2025, 1, 1}));
  EXPECT_EQ(days.back(), (CalendarDate{2025, 1, 4}));

  EXPECT_EQ(DayNotice::threshold(1), Threshold::threeQuarters);
  EXPECT_EQ(DayNotice::threshold(3), Threshold::exceeded);
  // 0 and 4 lie just outside the valid numbers and give an empty result instead of a threshold.
  EXPECT_EQ(DayNotice::threshold(0), std::nullopt);
  EXPECT_EQ(DayNotice::threshold(4), std::nullopt);
}

TEST(DayNoticeTest, AccountLinesCountWhatWasSpent) {
  Fixture f;
  struct Case {
    const char* name;
    std::vector<LedgerTransaction> transactions;
    std::vector<Line> lines;
  };
  const Account& c = f.checking;
  // The expected spending matches what is booked to expense categories. In the transfer with a
  // fee, 10500 leaves and 10000 arrives in savings, so 500 counts. Cashback goes to an income
  // category and does not lower the 5000. A refund does offset: 3000 - 4000 is below zero, so the
  // account gets no line.
  const Case cases[] = {
      {"a transfer between own accounts",
       {tx({entry(c, eur(-5000)), entry(f.savings, eur(5000))})},
       {}},
      {"a transfer of 100.00 with a 5.00 fee",
       {tx({entry(c, eur(-10500)), entry(f.savings, eur(10000)), entry(c, eur(500), &f.fees)})},
       {{"Checking", 500, 150000}}},
      {"a purchase of 50.00 with 5.00 cashback",
       {tx({entry(c, eur(-4500)), entry(c, eur(5000), &f.food), entry(c, eur(-500), &f.cashback)})},
       {{"Checking", 5000, 150000}}},
      {"a purchase of 30.00 and a refund of 40.00",
       {spend(c, f.food, 3000), spend(c, f.food, -4000)},
       {}},
      {"a plain income", {tx({entry(c, eur(9000)), entry(c, eur(-9000), &f.cashback)})}, {}},
      {"largest first, equal amounts by name",
       {spend(f.savings, f.food, 2500), spend(f.card, f.food, 1000), spend(c, f.fees, 2500)},
       {{"Checking", 2500, 150000}, {"Savings", 2500, 500000}, {"Card", 1000, std::nullopt}}},
  };
  for (const Case& k : cases) {
    DayNotice n = f.notice(k.transactions);
    // Movements count transactions, including transfers and income that produce no account line.
    EXPECT_EQ(n.movements, static_cast<std::int64_t>(k.transactions.size())) << k.name;
    EXPECT_EQ(lines(n), k.lines) << k.name;
    EXPECT_TRUE(n.crossings.empty()) << k.name;
  }
}

TEST(DayNoticeTest, LeftOnlyForAPositiveBalanceOfAnAssetInTheSameCurrency) {
  Fixture f;
  Account archived = account("Old");
  Account dollars = account("Dollars");
  // One reason per account for having nothing left to show: a negative balance, a balance of
  // exactly zero, a credit card, and a balance in USD against spending in EUR. The account named
  // Old has no balance entry at all.
  f.balances = {{f.checking, eur(-2000), eur(0)},
                {f.savings, eur(0), eur(0)},
                {f.card, eur(30000), eur(0)},
                {dollars, usd(9000), usd(0)}};
  DayNotice n = f.notice({spend(f.checking, f.food, 400), spend(f.savings, f.food, 300),
                          spend(f.card, f.food, 200), spend(dollars, f.food, 100),
                          spend(archived, f.food, 900)});
  // Old spent the most, 900, but gets no line because it is not among the balances. The others
  // still get their line, just without a remainder.
  EXPECT_EQ(lines(n), (std::vector<Line>{{"Checking", 400, std::nullopt},
                                         {"Savings", 300, std::nullopt},
                                         {"Card", 200, std::nullopt},
                                         {"Dollars", 100, std::nullopt}}));
}

TEST(DayNoticeTest, UnsummableAmountsDropTheirKey) {
  Fixture f;
  // Checking and Food now hold both EUR and USD, which cannot be added. Savings and Fees get
  // kInt64Max and then 1 more, which overflows.
  LedgerTransaction dollars =
      tx({entry(f.checking, usd(-100)), entry(f.checking, usd(100), &f.food)});
  LedgerTransaction huge = spend(f.savings, f.fees, kInt64Max);
  // EUR spending comes both before and after the dollars. A key that failed once must stay dropped
  // and not start again from the later 500.
  DayNotice n = f.notice({spend(f.checking, f.food, 500), dollars, spend(f.checking, f.food, 500),
                          huge, spend(f.savings, f.fees, 1)});
  // The amounts are lost but the five transactions are still counted.
  EXPECT_EQ(n.movements, 5);
  EXPECT_TRUE(n.accounts.empty());

  BudgetMonthSummary budget{
      .month = {2025, 6}, .currency = CurrencyCode::eur(), .toBeBudgeted = eur(0)};
  // Each category has 1000 available and 1000 spent. An ordinary 500 that day would take it from
  // 50% to 100% and report a crossing, so the empty results below come from the sums that failed.
  budget.categories = {
      {f.food.id, "Food", 0, false, false, eur(0), eur(1000), eur(1000)},
      {f.fees.id, "Fees", 0, false, false, eur(0), eur(1000), eur(1000)},
  };
  EXPECT_TRUE(f.notice({spend(f.checking, f.food, 500), dollars}, budget).crossings.empty());
  EXPECT_TRUE(f.notice({huge, spend(f.savings, f.fees, 1)}, budget).crossings.empty());
  // A negation that does not fit drops the account as well.
  LedgerTransaction lowest =
      tx({entry(f.checking, eur(kInt64Min)), entry(f.checking, eur(1), &f.food)});
  EXPECT_TRUE(f.notice({lowest}).accounts.empty());
}

// Amounts available are assigned + carried, and spending before the day is spentInMonth - today.
// An empty threshold means no crossing is expected; an empty withinPace means the crossing makes
// no statement about pace.
struct CrossingCase {
  const char* name;
  std::int64_t assigned, carried, spentInMonth, today;
  CalendarDate day;
  std::optional<Threshold> threshold;
  std::optional<bool> withinPace = std::nullopt;
};

TEST(DayNoticeTest, CrossingsAreLevelsReachedThatDay) {
  // 24000 of 30000 is 80%, and 20000 before the day was 66.7%. On the 25th 83.3% of the month has
  // gone, so that is within pace; on the 10th it is 33.3%, so it is not. The 6th and the 30th give
  // no verdict. A level that was already passed is not reported again, and a jump over several,
  // 15000 to 36000 of 30000, reports just the highest.
  const CrossingCase cases[] = {
      {"70% to 80% on the 25th of 30",
       30000,
       0,
       24000,
       4000,
       {2025, 6, 25},
       Threshold::threeQuarters,
       true},
      {"70% to 80% on the 10th",
       30000,
       0,
       24000,
       4000,
       {2025, 6, 10},
       Threshold::threeQuarters,
       false},
      {"70% to 80% on the 6th", 30000, 0, 24000, 4000, {2025, 6, 6}, Threshold::threeQuarters},
      {"70% to 80% on the 30th", 30000, 0, 24000, 4000, {2025, 6, 30}, Threshold::threeQuarters},
      {"80% to 86.7%", 30000, 0, 26000, 2000, kDay, std::nullopt},
      {"exactly 75% from below", 40000, 0, 30000, 1, kDay, Threshold::threeQuarters, true},
      {"90% to 100%", 30000, 0, 30000, 3000, kDay, Threshold::reached},
      {"100% to 101%", 30000, 0, 30300, 300, kDay, Threshold::exceeded},
      {"50% to 120%", 30000, 0, 36000, 21000, kDay, Threshold::exceeded},
      {"carried over counts", 10000, 20000, 24000, 4000, kDay, Threshold::threeQuarters, true},
      {"nothing assigned", 0, 0, 50000, 50000, kDay, std::nullopt},
      {"overspent envelope carried in", 10000, -20000, 5000, 5000, kDay, std::nullopt},
      {"huge figures do not overflow", kInt64Max - 1, 0, kInt64Max, 2, kDay, Threshold::exceeded},
  };
  Fixture f;
  for (const CrossingCase& c : cases) {
    // The budget's month, the transaction date and the notice day all come from c.day, since a
    // mismatch would give no crossing.
    BudgetMonthSummary budget{
        .month = YearMonth::of(c.day), .currency = CurrencyCode::eur(), .toBeBudgeted = eur(0)};
    // The budget takes the carried amount before the assigned one, the reverse of CrossingCase.
    budget.categories = {
        {f.food.id, "Food", 3, false, false, eur(c.carried), eur(c.assigned), eur(c.spentInMonth)}};
    DayNotice n = f.notice({spend(f.checking, f.food, c.today, c.day)}, budget, c.day);
    if (!c.threshold) {
      EXPECT_TRUE(n.crossings.empty()) << c.name;
      // Moves on to the next case, because there is no crossing to look at.
      continue;
    }
    // ASSERT and not EXPECT: indexing an empty list below would be undefined behavior.
    ASSERT_EQ(n.crossings.size(), 1u) << c.name;
    const DayNotice::Crossing& x = n.crossings[0];
    EXPECT_EQ(x.threshold, *c.threshold) << c.name;
    EXPECT_EQ(x.withinPace, c.withinPace) << c.name;
    // The crossing reports the whole amount available. In the case with 10000 assigned and 20000
    // carried over that is 30000.
    EXPECT_EQ(x.had, eur(c.assigned + c.carried)) << c.name;
    EXPECT_EQ(x.spent, eur(c.spentInMonth)) << c.name;
    // Every case lies in June, so the month ends on the 30th.
    EXPECT_EQ(x.monthEnd, (CalendarDate{c.day.year, c.day.month, 30})) << c.name;
  }
}

TEST(DayNoticeTest, CrossingsSkipArchivedMixedAndOtherMonthsAndSortBySeverity) {
  Fixture f;
  Category rent = category("Rent"), apps = category("Apps"), old = category("Old"),
           gifts = category("Gifts");
  BudgetMonthSummary budget{
      .month = {2025, 6}, .currency = CurrencyCode::eur(), .toBeBudgeted = eur(0)};
  // Before the day's 500, Apps stood at 500 of 1000, Food at 900 and Rent at 700, so each of them
  // crosses a level. Gifts is carried in USD but assigned in EUR, and Old has its archived flag
  // set; both are far over and would otherwise be reported.
  budget.categories = {
      {apps.id, "Apps", 0, false, false, eur(0), eur(1000), eur(1000)},
      {f.food.id, "Food", 0, false, false, eur(0), eur(1000), eur(1400)},
      {gifts.id, "Gifts", 0, false, false, usd(0), eur(1000), eur(2000)},
      {old.id, "Old", 0, false, true, eur(0), eur(1000), eur(2000)},
      {rent.id, "Rent", 0, false, false, eur(0), eur(1000), eur(1200)},
  };
  std::vector<LedgerTransaction> day;
  for (const Category* c : {&rent, &apps, &old, &gifts, &f.food})
    day.push_back(spend(f.checking, *c, 500));
  // Calls make directly because the fixture's own notice() does not know the four extra
  // categories.
  auto notice = [&](const std::optional<BudgetMonthSummary>& b) {
    return DayNotice::make(kDay, day, {f.food, rent, apps, old, gifts}, f.balances,
                           AccountTypeCatalog::empty(), b);
  };
  DayNotice n = notice(budget);
  std::vector<std::pair<std::string, Threshold>> found;
  for (const auto& c : n.crossings) found.emplace_back(c.name, c.threshold);
  // Exceeded comes before reached. Within exceeded, Food at 400 over comes before Rent at 200
  // over.
  EXPECT_EQ(found, (std::vector<std::pair<std::string, Threshold>>{{"Food", Threshold::exceeded},
                                                                   {"Rent", Threshold::exceeded},
                                                                   {"Apps", Threshold::reached}}));
  // left() keeps its sign, 1000 - 1400 = -400, while over() gives the excess as a positive number
  // and 0 when the budget is just used up.
  EXPECT_EQ(n.crossings[0].left(), eur(-400));
  EXPECT_EQ(n.crossings[0].over(), eur(400));
  EXPECT_EQ(n.crossings[2].over(), eur(0));
  // The archived category's spending still counts for the account.
  EXPECT_EQ(lines(n), (std::vector<Line>{{"Checking", 2500, 150000}}));

  // A budget for July says nothing about a day in June, even though its categories match.
  budget.month = {2025, 7};
  EXPECT_TRUE(notice(budget).crossings.empty());
  EXPECT_TRUE(notice(std::nullopt).crossings.empty());
}

}  // namespace
}  // namespace day_notice_test
}  // namespace coffer
