/*
 * Checks the two lists placesFacts can give: payees first visited in a period, and payees visited
 * often before it but not since. Each test fills a small ledger, asks with a plan and the matching
 * isNew flag, and compares the rows as one line of text. That text fixes the order, the date and
 * the visit count of the rows together.
 */
#include "services/assistant/places_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/tests/assistant/small_grouping.h"

namespace coffer {
namespace places_facts_test {
namespace {

using testing::Moved;
using testing::planOf;
using D = GroupDimension;

// The IDs differ in their last character alone, which placesText prints as the name of the place.
const std::string kA = "00000000-0000-4000-8000-00000000000A";
const std::string kB = "00000000-0000-4000-8000-00000000000B";
const std::string kC = "00000000-0000-4000-8000-00000000000C";
const std::string kD = "00000000-0000-4000-8000-00000000000D";
const std::string kE = "00000000-0000-4000-8000-00000000000E";

AssistantPlan placesPlan(bool isNew, DateWindow dates, CalendarDate today, std::int64_t top = 10) {
  return planOf(AssistantRequest::Places{isNew}, dates, today, D::payee, top);
}

// Writes a row as last ID character, date and visits, so two visits to A from 3 March read
// "A@2025-03-03/2 ". Index 35 is the last of a UUID's 36 characters. A space ends each row,
// including the last.
std::string placesText(const AssistantAnswer& answer) {
  std::string text;
  for (const AssistantPlace& p : answer.facts.get<AssistantPlaces>()->rows)
    text += p.payeeID.uuidString().substr(35) + "@" + p.date.isoString() + "/" +
            std::to_string(p.n) + " ";
  return text;
}

TEST(PlacesFacts, NewPlacesAreFirstVisitedInThePeriod) {
  testing::SmallAnswerer s;
  s.grouping->ledger = {
      {kA, "x", {2025, 3, 3}, 10},
      {kA, "x", {2025, 3, 5}, 10},
      {kB, "x", {2024, 6, 1}, 10},
      {kB, "x", {2025, 3, 4}, 10},
      {kC, "x", {2025, 3, 7}, 10},
      {kD, "x", {2025, 3, 7}, 10},
      {"-", "x", {2025, 3, 8}, 10},
      // Future-dated, inside a window that ends later.
      {kE, "x", {2025, 3, 20}, 10},
  };
  const auto month =
      placesFacts(s.answerer, placesPlan(true, DateWindow::thisMonth(), {2025, 3, 10}), true);
  // Newest first visit first, with C before D on their shared day. B is missing because of its
  // visit in 2024, and the entry without a payee makes no row. A shows its first date, not its
  // latest, with both visits counted.
  EXPECT_EQ(placesText(month), "E@2025-03-20/1 C@2025-03-07/1 D@2025-03-07/1 A@2025-03-03/2 ");
  EXPECT_TRUE(month.facts.get<AssistantPlaces>()->isNew);
  const AssistantPlace& first = month.facts.get<AssistantPlaces>()->rows.front();
  EXPECT_EQ(first.name, "name " + kE);
  EXPECT_EQ(first.total, Money(10, CurrencyCode("EUR")));
  EXPECT_EQ(month.whole, (Measured<Money>{Money(0, CurrencyCode("EUR")), 0}));
  // The run covers the whole history, whatever the plan's period.
  EXPECT_EQ(s.grouping->windowsAsked(D::payee), (std::vector<DateRange>{{}}));

  // The cut to three happens after sorting, so the oldest, A, is dropped and counted as hidden.
  const auto cut =
      placesFacts(s.answerer, placesPlan(true, DateWindow::thisMonth(), {2025, 3, 10}, 3), true);
  EXPECT_EQ(placesText(cut), "E@2025-03-20/1 C@2025-03-07/1 D@2025-03-07/1 ");
  EXPECT_EQ(cut.hiddenRows, 1);
}

TEST(PlacesFacts, StoppedPlacesWereRegularInTheYearBeforeThePeriod) {
  testing::SmallAnswerer s;
  const CalendarDate start{2025, 1, 1};
  // Adds n weekly visits going back from the last one, so the ledger is not in date order.
  auto visits = [&](const std::string& payee, int n, CalendarDate last) {
    for (int i = 0; i < n; ++i)
      s.grouping->ledger.push_back({payee, "x", last.addingDays(-7 * i), 10});
  };
  visits(kA, 5, {2024, 11, 2});           // four months before the period's end: listed
  visits(kB, 2, {2024, 11, 2});           // too few visits
  // 2024 is a leap year, so 365 days before 1 January 2025 is 2 January 2024. C's other three
  // visits fall in December 2023 and are still counted: the last visit must lie within the year,
  // not all of them.
  visits(kC, 4, start.addingDays(-365));  // exactly 365 days before: listed
  visits(kD, 4, start.addingDays(-366));  // 366 days before: not
  visits(kE, 6, {2025, 1, 15});           // still visited in the period
  const auto answer =
      placesFacts(s.answerer, placesPlan(false, DateWindow::lastMonths(3), {2025, 3, 10}), false);
  // The date shown here is the last visit, where the list of new places shows the first.
  EXPECT_EQ(placesText(answer), "A@2024-11-02/5 C@2024-01-02/4 ");
  EXPECT_FALSE(answer.facts.get<AssistantPlaces>()->isNew);
}

TEST(PlacesFacts, AnAllTimeQuestionIsAnsweredOverTheWholeHistory) {
  testing::SmallAnswerer s;
  s.grouping->ledger = {{kA, "x", {2020, 3, 3}, 10},
                        {kA, "x", {2021, 3, 3}, 10},
                        {kA, "x", {2022, 3, 3}, 10},
                        {kB, "x", {2024, 1, 9}, 10}};
  // Without a first day each payee counts as new, even one seen first in 2020.
  const auto fresh =
      placesFacts(s.answerer, placesPlan(true, DateWindow::allTime(), {2025, 3, 10}), true);
  EXPECT_EQ(placesText(fresh), "B@2024-01-09/1 A@2020-03-03/3 ");
  // Nothing lies before all time, so nothing stopped before it.
  const auto stopped =
      placesFacts(s.answerer, placesPlan(false, DateWindow::allTime(), {2025, 3, 10}), false);
  EXPECT_EQ(placesText(stopped), "");
}

}  // namespace
}  // namespace places_facts_test
}  // namespace coffer
