/*
 * Checks the summary of one week's spending against the weeks before it. The usual week is a
 * median over recorded weeks and needs at least three of them; until then no category is named as
 * having risen or fallen. A category is named only when its change from its own usual amount
 * exceeds a margin of one tenth of the usual week. The last test covers the calendar steps that
 * find the previous week and the coming Mondays.
 */
#include "core/reports/weekly_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace weekly_summary_test {
namespace {

using Week = std::vector<CategorySpend>;

// A Monday; the week runs through Sunday 16 March.
const CalendarDate kStart{2025, 3, 10};

Uuid category(int n) {
  // Two digits at most, as a longer number would not give a valid identifier and the result is
  // dereferenced unchecked.
  return *Uuid::parse("30000000-0000-4000-8000-0000000000" + std::string(n < 10 ? "0" : "") +
                      std::to_string(n));
}
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
CategorySpend row(int n, std::int64_t minor) {
  return {category(n), "C" + std::to_string(n), n, eur(minor)};
}

WeeklySummary summarise(const Week& last, const std::vector<Week>& earlier) {
  return WeeklySummary::make(kStart, last, earlier, CurrencyCode::eur(), {});
}

TEST(WeeklySummaryTest, UsualWeekIsTheMedianOfRecordedWeeksOnly) {
  // Earlier weeks most recent first; empty weeks and weeks netting to zero
  // are left out rather than counted as zero.
  struct Case {
    const char* name;
    std::vector<Week> earlier;
    Evidence<Money> usual;
  };
  const Week none;
  // In notEnough the first number is the recorded weeks found and the second the weeks needed. The
  // long case sorts to 300, 400, 500 and gives 400 from 3 weeks, its five empty weeks uncounted;
  // with four weeks the middle two give (200 + 300) / 2 = 250.
  const Case cases[] = {
      {"new ledger", {}, Evidence<Money>::notEnough({0, 3})},
      {"one week", {{row(1, 5000)}, none, none}, Evidence<Money>::notEnough({1, 3})},
      {"two weeks and a zero total",
       {{row(1, 5000)}, {row(1, 0)}, {row(2, 700)}},
       Evidence<Money>::notEnough({2, 3})},
      {"300, 500, 400 and five empty weeks",
       {{row(1, 30000)},
        none,
        {row(1, 20000), row(2, 30000)},
        none,
        none,
        {row(3, 40000)},
        none,
        none},
       Evidence<Money>::enough({eur(40000), 3})},
      {"even count: mean of the middle two",
       {{row(1, 100)}, {row(1, 200)}, {row(1, 300)}, {row(1, 1000)}},
       Evidence<Money>::enough({eur(250), 4})},
  };
  for (const Case& c : cases) {
    WeeklySummary s = summarise({row(1, 100)}, c.earlier);
    EXPECT_EQ(s.usual, c.usual) << c.name;
    // Depends on last week alone, so it holds even for a new ledger.
    EXPECT_TRUE(s.isRecorded) << c.name;
    if (!s.usual.measured()) {
      EXPECT_FALSE(s.rose) << c.name;
      EXPECT_FALSE(s.fell) << c.name;
    }
  }
}

TEST(WeeklySummaryTest, LastWeekWithoutSpendingNamesNoMoves) {
  std::vector<Week> earlier(3, Week{row(1, 8000)});
  // An empty week and one that nets to zero are treated alike. The usual week is still measured,
  // but the 80.00 drop is not reported as a fall.
  for (const Week& last : {Week{}, Week{row(1, 0)}}) {
    WeeklySummary s = summarise(last, earlier);
    EXPECT_EQ(s.spent, eur(0));
    EXPECT_FALSE(s.isRecorded);
    EXPECT_EQ(s.usual, Evidence<Money>::enough({eur(8000), 3}));
    EXPECT_FALSE(s.rose);
    EXPECT_FALSE(s.fell);
  }
}

TEST(WeeklySummaryTest, RoseMustBeStrictlyAboveTheMargin) {
  // Usual week 400.00, margin 40.00. Category 2 is new (usual 0) and 45.00
  // up; category 3 is exactly 40.00 up; category 1 is unchanged.
  std::vector<Week> earlier(3, Week{row(1, 40000)});
  WeeklySummary s = summarise({row(1, 40000), row(3, 4000), row(2, 4500)}, earlier);
  EXPECT_EQ(s.spent, eur(48500));
  ASSERT_TRUE(s.rose);
  // The last pair is the category's usual amount and the recorded weeks behind it: 0 over 3 weeks,
  // as category 2 appears in none of them.
  EXPECT_EQ(*s.rose, (WeeklySummary::CategoryMove{category(2), "C2", 2, eur(4500), {eur(0), 3}}));
  EXPECT_EQ(s.rose->change(), 4500);
  EXPECT_FALSE(s.fell);

  // With category 2 gone, only the move of exactly 40.00 is left, and a move equal to the margin
  // does not count.
  WeeklySummary atMargin = summarise({row(1, 40000), row(3, 4000)}, earlier);
  EXPECT_FALSE(atMargin.rose);
}

TEST(WeeklySummaryTest, FellCountsAbsentWeeksAndCategoriesAsZero) {
  // Category 5 spends 80.00 in every recorded week and nothing last week;
  // category 6 spent in one of three weeks only, so its usual is zero.
  std::vector<Week> earlier = {{row(5, 8000), row(1, 10000)},
                               {},
                               {row(5, 8000), row(1, 10000), row(6, 9000)},
                               {row(5, 8000), row(1, 10000)}};
  WeeklySummary s = summarise({row(1, 10000), row(6, 100)}, earlier);
  // The recorded weeks total 180.00, 270.00 and 180.00, so the median is 180.00; the empty week is
  // left out of the count for the categories as well.
  EXPECT_EQ(s.usual, Evidence<Money>::enough({eur(18000), 3}));
  ASSERT_TRUE(s.fell);
  EXPECT_EQ(*s.fell, (WeeklySummary::CategoryMove{category(5), "C5", 5, eur(0), {eur(8000), 3}}));
  EXPECT_EQ(s.fell->change(), -8000);
  EXPECT_FALSE(s.rose);  // category 6: 1.00 up against a usual of 0, margin 18.00
}

TEST(WeeklySummaryTest, EqualMovesGoToTheIdentifierThatSortsFirst) {
  std::vector<Week> earlier(3, Week{row(1, 10000), row(2, 5000), row(3, 5000)});
  // Both categories rise by 40.00, past the margin of 20.00. Category 3 is passed first, so the
  // winner cannot come from the order of the rows.
  WeeklySummary s = summarise({row(1, 10000), row(3, 9000), row(2, 9000)}, earlier);
  ASSERT_TRUE(s.rose);
  EXPECT_EQ(s.rose->categoryID, category(2));
  WeeklySummary down = summarise({row(1, 10000)}, earlier);
  ASSERT_TRUE(down.fell);
  EXPECT_EQ(down.fell->categoryID, category(2));
}

TEST(WeeklySummaryTest, TotalInAnotherCurrencyFails) {
  CategorySpend dollars{category(1), "C1", 1, Money(100, CurrencyCode("USD"))};
  auto mismatch =
      MoneyError(MoneyError::CurrencyMismatch{CurrencyCode::eur(), CurrencyCode("USD")});
  // Fails even with no earlier weeks, so the currency is checked before there is a usual week to
  // compare with.
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] { summarise({dollars}, {}); }), mismatch);
  std::vector<Week> earlier(3, Week{row(1, 100)});
  // One foreign row in a single earlier week is enough to fail the whole summary.
  earlier[1].push_back(dollars);
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] { summarise({row(1, 100)}, earlier); }),
            mismatch);
}

TEST(WeeklySummaryTest, WeeksAndPlannedMondays) {
  EXPECT_EQ(WeeklySummary::previousWeekStart({2025, 3, 17}), (CalendarDate{2025, 3, 10}));
  // A Sunday still belongs to the week that began on the 10th, so the week before it starts on the
  // 3rd.
  EXPECT_EQ(WeeklySummary::previousWeekStart({2025, 3, 16}), (CalendarDate{2025, 3, 3}));
  EXPECT_EQ(summarise({}, {}).end(), (CalendarDate{2025, 3, 16}));

  using Mondays = std::array<CalendarDate, WeeklySummary::plannedWeeks>;
  EXPECT_EQ(WeeklySummary::upcomingMondays({2025, 3, 19}),
            (Mondays{{{2025, 3, 24}, {2025, 3, 31}, {2025, 4, 7}, {2025, 4, 14}}}));
  // A Monday counts as the first of its own list, while the Wednesday above starts from the next
  // one.
  EXPECT_EQ(WeeklySummary::upcomingMondays({2025, 3, 17}),
            (Mondays{{{2025, 3, 17}, {2025, 3, 24}, {2025, 3, 31}, {2025, 4, 7}}}));
  EXPECT_EQ(WeeklySummary::upcomingMondays({2025, 3, 23}).front(), (CalendarDate{2025, 3, 24}));
}

}  // namespace
}  // namespace weekly_summary_test
}  // namespace coffer
