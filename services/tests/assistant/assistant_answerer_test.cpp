/*
 * Runs the assistant answerer against a small in-memory ledger and compares the answers with
 * figures worked out by hand. A test fills `grouping->ledger`, optionally sets `leftOut` to name
 * currencies per date window, builds a plan with `planOf` or `sharePlan`, and hands it to
 * `answerer.answer`. The grouping records the queries it receives in `asked`, so a test can also
 * check what was read and how. The ledger must be filled before the answer is requested.
 */
#include "services/assistant/assistant_answerer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/support/failure_test_support.h"
#include "services/tests/assistant/small_grouping.h"

namespace coffer {
namespace assistant_answerer_test {
namespace {

using testing::planOf;
using D = GroupDimension;

const CurrencyCode kEUR("EUR");
const CurrencyCode kUSD("USD");
const CurrencyCode kGBP("GBP");
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// 300 spent in March, 1,200 earned in February.
testing::SmallAnswerer shareLedger() {
  testing::SmallAnswerer s;
  // Spending is stored positive and income negative, which is why the salary is -1200. The two
  // lines lie in different months, so a window of one month sees one of them.
  s.grouping->ledger = {{"-", "food", {2025, 3, 2}, 300}, {"-", "salary", {2025, 2, 28}, -1200}};
  return s;
}

// The part covers this month and the whole covers last month, both seen from 10 March 2025.
// `wholeCurrency` changes the whole alone, so a caller can make the two sides disagree.
AssistantPlan sharePlan(bool ofIncome, CurrencyCode wholeCurrency = kEUR) {
  GroupedQuery whole{.universe = StatisticsUniverse::movements,
                     .filter = {},
                     .dimension = D::none,
                     .statistic = GroupStatistic::total,
                     .currency = std::move(wholeCurrency),
                     .today = {2025, 3, 10}};
  whole.filter.dates = DateWindow::lastMonth();
  auto plan = planOf(AssistantRequest::Share{whole, ofIncome}, DateWindow::thisMonth(),
                     {2025, 3, 10}, D::category);
  // Median is set on the plan's own query so that the test can tell it apart from the total that a
  // share has to be computed with.
  plan.query.statistic = GroupStatistic::median;
  return plan;
}

TEST(AssistantAnswerer, AShareComparesThePartWithTheWhole) {
  struct Case {
    bool ofIncome;
    std::int64_t whole;
    std::optional<std::int64_t> basisPoints;
  };
  // 300 of 1200 is 300 × 10000 ÷ 1200 = 2500 basis points. With `ofIncome` the February salary
  // counts as +1200; without it the stored sign stays, so the whole and the ratio are both
  // negative.
  for (const Case& c : std::vector<Case>{{true, 1200, 2500}, {false, -1200, -2500}}) {
    auto s = shareLedger();
    // Each window reports a different currency, so the union expected below appears only if both
    // the part and the whole pass theirs on.
    s.grouping->leftOut = [](const DateRange& window) {
      return window.first == CalendarDate{2025, 2, 1} ? CurrencyCodeSet{kUSD}
                                                      : CurrencyCodeSet{kGBP};
    };
    const auto answer = s.answerer.answer(sharePlan(c.ofIncome));
    const auto* share = answer.facts.get<AssistantShare>();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->part, (Measured<Money>{eur(300), 1}));
    EXPECT_EQ(share->whole, (Measured<Money>{eur(c.whole), 1}));
    EXPECT_EQ(share->basisPoints, c.basisPoints);
    EXPECT_EQ(share->ofIncome, c.ofIncome);
    EXPECT_TRUE(answer.rows.empty());
    // For a share, the answer's own `whole` carries the part, not the figure it is compared with.
    EXPECT_EQ(answer.whole, share->part);
    EXPECT_EQ(answer.unconvertible, (CurrencyCodeSet{kUSD, kGBP}));
    // The part is the plan's query with the statistic total.
    EXPECT_EQ(s.grouping->asked.front().statistic, GroupStatistic::total);
    // The switch to total stays inside the calculation; the answer still reports the query as the
    // plan gave it.
    EXPECT_EQ(answer.query.statistic, GroupStatistic::median);
  }
}

TEST(AssistantAnswerer, AShareOfNothingHasNoBasisPointsAndCurrenciesMustAgree) {
  testing::SmallAnswerer s;
  // Nothing is booked in February, so the whole is zero and no ratio exists: the basis points are
  // absent instead of 0.
  s.grouping->ledger = {{"-", "food", {2025, 3, 2}, 300}};
  const auto answer = s.answerer.answer(sharePlan(true));
  EXPECT_EQ(answer.facts.get<AssistantShare>()->basisPoints, std::nullopt);

  auto mixed = shareLedger();
  const auto failure =
      testing::thrownFailure<MoneyError>([&] { mixed.answerer.answer(sharePlan(false, kUSD)); });
  // The failure names the part's currency first and the whole's second.
  EXPECT_EQ(failure, MoneyError(MoneyError::CurrencyMismatch{kEUR, kUSD}));
}

// Puts a space after every id, the last one included, so expected texts end in a space and no rows
// gives an empty text.
std::string rowIds(const AssistantAnswer& answer) {
  std::string text;
  for (const GroupedRow& row : answer.rows) text += row.key.id + " ";
  return text;
}

TEST(AssistantAnswerer, StatisticsShowTheTopRowsAndThePreviousTotals) {
  testing::SmallAnswerer s;
  s.grouping->ledger = {{"-", "rent", {2025, 3, 1}, 900},
                        {"-", "food", {2025, 3, 2}, 300},
                        {"-", "bus", {2025, 3, 3}, 50},
                        {"-", "rent", {2025, 2, 1}, 880},
                        {"-", "gifts", {2025, 2, 9}, 70}};
  s.grouping->leftOut = [](const DateRange& window) {
    return window.first == CalendarDate{2025, 2, 1} ? CurrencyCodeSet{kUSD} : CurrencyCodeSet{};
  };
  struct Case {
    std::int64_t top;
    bool smallestFirst;
    const char* rows;
    std::int64_t hidden;
  };
  // March has three rows: 900, 300 and 50. A top of 2 keeps 900 and 300, or 50 and 300 when the
  // smallest come first, and hides 3 - 2 = 1. A top of 0 hides all three.
  for (const Case& c : std::vector<Case>{{10, false, "rent food bus ", 0},
                                         {0, false, "", 3},
                                         {2, false, "rent food ", 1},
                                         {2, true, "bus food ", 1}}) {
    auto plan = planOf(AssistantRequest::Statistics{}, DateWindow::thisMonth(), {2025, 3, 10},
                       D::category, c.top);
    plan.smallestFirst = c.smallestFirst;
    const auto answer = s.answerer.answer(plan);
    EXPECT_EQ(rowIds(answer), c.rows) << c.top;
    EXPECT_EQ(answer.hiddenRows, c.hidden) << c.top;
    EXPECT_TRUE(answer.facts.is<AssistantFacts::Statistics>());
    // 900 + 300 + 50 = 1250 over three ledger lines, whatever number of rows is shown.
    EXPECT_EQ(answer.whole, (Measured<Money>{eur(1250), 3}));
    EXPECT_EQ(answer.previousWhole, std::nullopt);
  }

  auto plan = planOf(AssistantRequest::Statistics{}, DateWindow::thisMonth(), {2025, 3, 10},
                     D::category, 1);
  // Copying the query first leaves the dates as the one difference between the two periods.
  plan.previous = plan.query;
  plan.previous->filter.dates = DateWindow::lastMonth();
  const auto compared = s.answerer.answer(plan);
  EXPECT_EQ(rowIds(compared), "rent ");
  EXPECT_EQ(compared.previousWhole, (Measured<Money>{eur(950), 2}));
  // The limit of one row does not cut the previous totals, and `gifts` is present although March
  // has no such row.
  const std::map<std::string, Money> previous = {{"rent", eur(880)}, {"gifts", eur(70)}};
  EXPECT_EQ(compared.previousTotals, previous);
  EXPECT_EQ(compared.unconvertible, CurrencyCodeSet{kUSD});
}

TEST(AssistantAnswerer, HelpReadsNothing) {
  testing::SmallAnswerer s;
  auto plan = planOf(AssistantRequest::Help{}, DateWindow::thisMonth(), {2025, 3, 10});
  // A currency other than the euro shows that the zero total takes its currency from the plan.
  plan.query.currency = kGBP;
  const auto help = s.answerer.answer(plan);
  EXPECT_TRUE(help.facts.is<AssistantFacts::Help>());
  EXPECT_EQ(help.whole, (Measured<Money>{Money(0, kGBP), 0}));
  EXPECT_TRUE(help.rows.empty());
  EXPECT_TRUE(s.grouping->asked.empty());
}

TEST(AssistantAnswerer, TheFilterOfARowNarrowsTheAnswersQuery) {
  testing::SmallAnswerer s;
  // The filter holds categories as `Uuid` values, so the row id has to be the text of a real one
  // here, unlike the plain words in the other ledgers.
  const Uuid food = Uuid::random();
  s.grouping->ledger = {{"-", food.uuidString(), {2025, 3, 2}, 300}};
  const auto answer = s.answerer.answer(
      planOf(AssistantRequest::Statistics{}, DateWindow::thisMonth(), {2025, 3, 10}, D::category));
  ASSERT_EQ(answer.rows.size(), 1u);
  EXPECT_EQ(answer.filter().dates, DateWindow::thisMonth());
  // Without a key the filter is the one of the whole answer; with a row's key it is also limited
  // to that row's category.
  EXPECT_EQ(answer.filter(answer.rows[0].key).categoryIDs, std::set<Uuid>{food});
}

}  // namespace
}  // namespace assistant_answerer_test
}  // namespace coffer
