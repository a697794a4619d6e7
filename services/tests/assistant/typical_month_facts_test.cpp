/*
 * Checks the typical-month answer on an in-memory ledger, where spending is positive and income
 * negative. Each test fills the ledger, builds a plan whose window is one month longer than the
 * months asked for, and reads back the listed months, their median and the whole. The ledger also
 * records its queries, which shows how often, or whether, an answer read it. The month count goes
 * into both the plan and the call, and the two must agree.
 */
#include "services/assistant/typical_month_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/support/failure_test_support.h"
#include "services/tests/assistant/small_grouping.h"

namespace coffer {
namespace typical_month_facts_test {
namespace {

using testing::planOf;
using D = GroupDimension;

const CurrencyCode kEUR("EUR");
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

AssistantPlan typicalPlan(std::int64_t months, CalendarDate today,
                          AssistantSubject subject = AssistantSubject::spending) {
  // The extra month is the current one: 6 months asked on 2025-03-15 need September to February
  // plus the unfinished March, so the window holds 7.
  return planOf(AssistantRequest::TypicalMonth{months}, DateWindow::lastMonths(months + 1), today,
                D::none, 10, subject);
}

const AssistantTypicalMonth& typicalOf(const AssistantAnswer& answer) {
  return *answer.facts.get<AssistantTypicalMonth>();
}

// Amounts are printed in minor units with a space after each month, the last included, so expected
// texts end in a space.
std::string monthsText(const AssistantAnswer& answer) {
  std::string text;
  for (const auto& m : typicalOf(answer).months)
    text += m.month.isoString() + "=" + std::to_string(m.amount.minorUnits) + " ";
  return text;
}

TEST(TypicalMonthFacts, ListsTheMonthsBeforeThisOneWithTheirMedian) {
  testing::SmallAnswerer s;
  // 100, nothing, 300, 200, 500, 400 from September to February, and some of March.
  s.grouping->ledger = {{"-", "x", {2024, 9, 3}, 100},  {"-", "x", {2024, 11, 3}, 300},
                        {"-", "x", {2024, 12, 3}, 150}, {"-", "x", {2024, 12, 9}, 50},
                        {"-", "x", {2025, 1, 3}, 500},  {"-", "x", {2025, 2, 3}, 400},
                        {"-", "x", {2025, 3, 3}, 70}};
  const auto answer = typicalMonthFacts(s.answerer, typicalPlan(6, {2025, 3, 15}), 6);
  EXPECT_EQ(monthsText(answer),
            "2024-09=100 2024-10=0 2024-11=300 2024-12=200 2025-01=500 2025-02=400 ");
  // Sorted, the months are 0, 100, 200, 300, 400 and 500, and the median is (200 + 300) / 2 = 250.
  // The empty October counts as a month; without it the median would be 300. The 6 counts months,
  // while the 7 in the whole below counts movements.
  EXPECT_EQ(typicalOf(answer).median, (Measured<Money>{eur(250), 6}));
  // The current month counts in the whole only.
  EXPECT_EQ(answer.whole, (Measured<Money>{eur(1570), 7}));
  // Months, median and whole all come from a single read grouped by month.
  ASSERT_EQ(s.grouping->windowsAsked(D::month).size(), 1u);
}

TEST(TypicalMonthFacts, FewerThanThreeMonthsHaveNoMedianAndIncomeIsPositive) {
  testing::SmallAnswerer s;
  // Out of date order on purpose of the listing: December and November come last here, yet months
  // are expected oldest first. The request for two months must leave both out.
  s.grouping->ledger = {{"-", "pay", {2025, 1, 28}, -2000},
                        {"-", "pay", {2025, 2, 28}, -2100},
                        {"-", "pay", {2024, 12, 28}, -1000},
                        {"-", "pay", {2024, 11, 28}, -1}};
  const auto two =
      typicalMonthFacts(s.answerer, typicalPlan(2, {2025, 3, 15}, AssistantSubject::income), 2);
  EXPECT_EQ(monthsText(two), "2025-01=2000 2025-02=2100 ");
  // Two months are listed but are too few for a median, which is then absent, not zero.
  EXPECT_EQ(typicalOf(two).median, std::nullopt);

  // 1, 1000, 2000, 2100: the halved 3000 is exact.
  const auto four =
      typicalMonthFacts(s.answerer, typicalPlan(4, {2025, 3, 15}, AssistantSubject::income), 4);
  EXPECT_EQ(typicalOf(four).median, (Measured<Money>{eur(1500), 4}));
  // 1 + 1000 + 2000 + 2100; March has no income to add.
  EXPECT_EQ(four.whole.value, eur(5101));
}

TEST(TypicalMonthFacts, NoMonthsIsNotARequest) {
  testing::SmallAnswerer s;
  const auto failure = testing::thrownFailure<AssistantAnswerError>([&] {
    typicalMonthFacts(s.answerer, typicalPlan(0, {2025, 3, 15}), 0);
  });
  EXPECT_EQ(failure, AssistantAnswerError(AssistantAnswerError::InvalidRequest{"typicalMonth"}));
  // The request is refused before the ledger is read.
  EXPECT_TRUE(s.grouping->asked.empty());
}

}  // namespace
}  // namespace typical_month_facts_test
}  // namespace coffer
