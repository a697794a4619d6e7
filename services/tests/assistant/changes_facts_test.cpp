/*
 * Checks how changesFacts ranks groups by how much they rose or fell between two windows, or
 * against their usual level in earlier months. A test fills the in-memory ledger of a
 * SmallAnswerer, builds a plan with changesPlan and passes both to run; the ledger must be filled
 * first. rowsText flattens the resulting rows into one string, so that order, amounts and counts
 * are compared together. The grouping also records the windows it was asked for, which shows how
 * many groupings an answer took and over which dates.
 */
#include "services/assistant/changes_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/support/failure_test_support.h"
#include "services/tests/assistant/small_grouping.h"

namespace coffer {
namespace changes_facts_test {
namespace {

using testing::Moved;
using testing::planOf;
using Kind = AssistantChangesKind;
using D = GroupDimension;

const CurrencyCode kEUR("EUR");
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

AssistantPlan changesPlan(Kind kind, std::optional<DateWindow> against, std::int64_t months,
                          DateWindow dates, CalendarDate today, std::int64_t top = 10,
                          AssistantSubject subject = AssistantSubject::spending) {
  return planOf(AssistantRequest::Changes{kind, against, months}, dates, today, D::category, top,
                subject);
}

// Kind, window and months are read back from the plan, so the arguments cannot disagree with the
// request stored in it. The plan must hold a Changes request, because the pointer is used
// unchecked.
AssistantAnswer run(testing::SmallAnswerer& s, const AssistantPlan& plan) {
  const auto* r = plan.request.get<AssistantRequest::Changes>();
  return changesFacts(s.answerer, plan, r->kind, r->against, r->months);
}

// The answer must hold AssistantChanges and outlive the returned reference.
const AssistantChanges& changesOf(const AssistantAnswer& answer) {
  return *answer.facts.get<AssistantChanges>();
}

// Each row reads "id:current-previous=delta/n" with a space after it, so expected strings end in a
// space. A negative current amount keeps its own sign: "refunds:-50-0=-50/1 ".
std::string rowsText(const AssistantAnswer& answer) {
  std::string text;
  for (const AssistantDelta& d : changesOf(answer).rows) {
    text += d.key.id + ":" + std::to_string(d.current.minorUnits) + "-" +
            std::to_string(d.previous.minorUnits) + "=" + std::to_string(d.delta.minorUnits) + "/" +
            std::to_string(d.n) + " ";
  }
  return text;
}

TEST(ChangesFacts, UpAndDownWithoutAWindowCompareWithZero) {
  testing::SmallAnswerer s;
  s.grouping->ledger = {{"-", "food", {2025, 3, 2}, 100},
                        {"-", "food", {2025, 3, 4}, 20},
                        {"-", "refunds", {2025, 3, 5}, -50}};
  const auto up =
      run(s, changesPlan(Kind::up, std::nullopt, 0, DateWindow::thisMonth(), {2025, 3, 10}));
  // Food's two entries, 100 and 20, give 120 with a count of 2, and the missing previous side is
  // taken as 0.
  EXPECT_EQ(rowsText(up), "food:120-0=120/2 ");
  EXPECT_EQ(changesOf(up).previousEarliest, std::nullopt);
  EXPECT_EQ(changesOf(up).usualMonths, std::nullopt);
  EXPECT_EQ(changesOf(up).dimension, D::category);
  // The whole covers both groups, 120 - 50 = 70 over three entries, although only food is listed.
  EXPECT_EQ(up.whole, (Measured<Money>{eur(70), 3}));
  const auto down =
      run(s, changesPlan(Kind::down, std::nullopt, 0, DateWindow::thisMonth(), {2025, 3, 10}));
  EXPECT_EQ(rowsText(down), "refunds:-50-0=-50/1 ");
  // Two runs asked for two windows in all, so neither run grouped a previous period.
  EXPECT_EQ(s.grouping->windowsAsked(D::category).size(), 2u);
}

TEST(ChangesFacts, AgainstAWindowListsGroupsSeenOnlyBeforeAndOrdersTiesById) {
  testing::SmallAnswerer s;
  // Rent rises by 60, as do cafe and bar, which are new; gym falls by 70. Books stays at 30 and so
  // belongs to neither direction.
  s.grouping->ledger = {
      {"-", "rent", {2025, 3, 1}, 100}, {"-", "rent", {2025, 2, 1}, 40},
      {"-", "gym", {2025, 2, 3}, 70},   {"-", "books", {2025, 3, 3}, 30},
      {"-", "books", {2025, 2, 3}, 30}, {"-", "cafe", {2025, 3, 9}, 60},
      {"-", "bar", {2025, 3, 9}, 60},
  };
  // USD is reported only for the window that starts on 1 February, so finding it in the answer
  // proves that currencies left out of the previous window are passed on.
  s.grouping->leftOut = [](const DateRange& window) {
    return window.first == CalendarDate{2025, 2, 1} ? CurrencyCodeSet{CurrencyCode("USD")}
                                                    : CurrencyCodeSet{};
  };
  const auto plan =
      changesPlan(Kind::up, DateWindow::lastMonth(), 0, DateWindow::thisMonth(), {2025, 3, 10});
  const auto up = run(s, plan);
  EXPECT_EQ(rowsText(up), "bar:60-0=60/1 cafe:60-0=60/1 rent:100-40=60/1 ");
  EXPECT_EQ(changesOf(up).previousEarliest, (CalendarDate{2025, 2, 1}));
  // The previous window is the whole of February, not cut at the tenth to match today.
  EXPECT_EQ(changesOf(up).previousLatest, (CalendarDate{2025, 2, 28}));
  EXPECT_EQ(up.unconvertible, CurrencyCodeSet{CurrencyCode("USD")});
  EXPECT_EQ(up.query, plan.query);

  const auto down = run(s, changesPlan(Kind::down, DateWindow::lastMonth(), 0,
                                       DateWindow::thisMonth(), {2025, 3, 10}));
  // The count belongs to the current window, which is why gym shows 0 despite its entry in
  // February.
  EXPECT_EQ(rowsText(down), "gym:0-70=-70/0 ");

  // A top of 0 is obeyed here: no rows are listed and all three rises are reported as hidden.
  const auto none = run(s, changesPlan(Kind::up, DateWindow::lastMonth(), 0,
                                       DateWindow::thisMonth(), {2025, 3, 10}, 0));
  EXPECT_TRUE(changesOf(none).rows.empty());
  EXPECT_EQ(none.hiddenRows, 3);
  const auto two = run(s, changesPlan(Kind::up, DateWindow::lastMonth(), 0, DateWindow::thisMonth(),
                                      {2025, 3, 10}, 2));
  EXPECT_EQ(two.hiddenRows, 1);

  const auto allTime = run(
      s, changesPlan(Kind::up, DateWindow::allTime(), 0, DateWindow::thisMonth(), {2025, 3, 10}));
  // All time has no first day, so there is no earliest date to report.
  EXPECT_EQ(changesOf(allTime).previousEarliest, std::nullopt);
}

TEST(ChangesFacts, IncomeRowsArePositiveWhileTheWholeKeepsTheEngineSign) {
  testing::SmallAnswerer s;
  // The ledger holds income as negative amounts. The rows turn the sign round, so that earning
  // more counts as up: 3000 - 2000 = 1000.
  s.grouping->ledger = {{"-", "salary", {2025, 3, 1}, -3000}, {"-", "salary", {2025, 2, 1}, -2000}};
  const auto up = run(s, changesPlan(Kind::up, DateWindow::lastMonth(), 0, DateWindow::thisMonth(),
                                     {2025, 3, 10}, 10, AssistantSubject::income));
  EXPECT_EQ(rowsText(up), "salary:3000-2000=1000/1 ");
  EXPECT_EQ(up.whole.value, eur(-3000));
}

TEST(ChangesFacts, TheUsualLevelIsTheMedianOfTheSameDaysOfEarlierMonths) {
  testing::SmallAnswerer s;
  // Today 31 January; four usual months: December back to September.
  s.grouping->ledger = {
      // habit: 90, 0, 0, 0 gives a usual level of 0.
      {"-", "habit", {2025, 1, 5}, 100},
      {"-", "habit", {2024, 12, 5}, 90},
      // steady: 10, 20, 21, 40 gives 20 (20.5 to even); now 50.
      {"-", "steady", {2025, 1, 6}, 50},
      {"-", "steady", {2024, 12, 6}, 10},
      {"-", "steady", {2024, 11, 6}, 20},
      {"-", "steady", {2024, 10, 6}, 21},
      {"-", "steady", {2024, 9, 6}, 40},
      // gone: seen before, not now.
      {"-", "gone", {2024, 11, 7}, 500},
      // fell: now below its usual level.
      {"-", "fell", {2025, 1, 8}, 5},
      {"-", "fell", {2024, 12, 8}, 50},
      {"-", "fell", {2024, 11, 8}, 50},
      {"-", "fell", {2024, 10, 8}, 50},
  };
  // Each group is compared with the median of its four monthly amounts, where a month without
  // entries counts as 0. Fell has 0, 50, 50, 50 and so a usual level of 50; its 5 now is below
  // that and drops out. Gone has a median of 0 and nothing now, so it shows no rise.
  const auto plan = changesPlan(
      Kind::aboveUsual, std::nullopt, 4,
      DateWindow::between(CalendarDate{2025, 1, 1}, CalendarDate{2025, 1, 31}), {2025, 1, 31});
  const auto answer = run(s, plan);
  EXPECT_EQ(rowsText(answer), "habit:100-0=100/1 steady:50-20=30/1 ");
  EXPECT_EQ(changesOf(answer).usualMonths, 4);
  // Several months stand behind the usual level, so no single previous window is reported.
  EXPECT_EQ(changesOf(answer).previousEarliest, std::nullopt);
}

TEST(ChangesFacts, UsualMonthsAreAtLeastThreeAndCutAtEachMonthsEnd) {
  struct Case {
    CalendarDate today;
    std::int64_t months;
    std::vector<DateRange> windows;
  };
  // Requests for 0 and 2 months are both raised to three. Each window ends on today's day of the
  // month, or on the month's last day if that comes sooner: the 31st becomes 30 November, and the
  // 30th becomes 29 February in the leap year 2024.
  const std::vector<Case> cases = {
      {{2025, 1, 31},
       0,
       {{CalendarDate{2024, 12, 1}, CalendarDate{2024, 12, 31}},
        {CalendarDate{2024, 11, 1}, CalendarDate{2024, 11, 30}},
        {CalendarDate{2024, 10, 1}, CalendarDate{2024, 10, 31}}}},
      {{2024, 4, 30},
       2,
       {{CalendarDate{2024, 3, 1}, CalendarDate{2024, 3, 30}},
        {CalendarDate{2024, 2, 1}, CalendarDate{2024, 2, 29}},
        {CalendarDate{2024, 1, 1}, CalendarDate{2024, 1, 30}}}},
  };
  for (const Case& c : cases) {
    testing::SmallAnswerer s;
    run(s, changesPlan(Kind::aboveUsual, std::nullopt, c.months, DateWindow::thisMonth(), c.today));
    auto windows = s.grouping->windowsAsked(D::category);
    // One grouping for the current window and three for the usual months.
    ASSERT_EQ(windows.size(), 4u);
    // The current window is asked for first; dropping it leaves the usual months, newest first.
    windows.erase(windows.begin());
    EXPECT_EQ(windows, c.windows) << c.today.isoString();
  }
  testing::SmallAnswerer six;
  run(six, changesPlan(Kind::aboveUsual, std::nullopt, 6, DateWindow::thisMonth(), {2025, 3, 3}));
  // Six months is above the minimum and is kept: six windows plus the current one.
  EXPECT_EQ(six.grouping->windowsAsked(D::category).size(), 7u);
}

TEST(ChangesFacts, AFailingRunEndsTheAnswer) {
  testing::SmallAnswerer s;
  auto plan =
      changesPlan(Kind::up, DateWindow::lastMonth(), 0, DateWindow::thisMonth(), {2025, 3, 10});
  // The grouping cannot run over this universe. Its GroupingError must reach the caller instead of
  // turning into an empty or partial answer.
  plan.query.universe = StatisticsUniverse::commitments;
  EXPECT_TRUE(testing::thrownFailure<GroupingError>([&] { run(s, plan); }).has_value());
}

}  // namespace
}  // namespace changes_facts_test
}  // namespace coffer
