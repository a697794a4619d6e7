/*
 * Checks the exact words and figures the assistant shows for amounts, changes, periods, refusals
 * and grouped statistics. Most answers are built by hand from cents, so each expected text can be
 * worked out from the numbers beside it; the last test phrases the answer to a real question
 * instead. The language is set through speak and is shared, since static phrasing calls follow it
 * too, so each test that expects words sets it first. A second phrasing, hiding, masks amounts.
 */
#include "app/assistant/assistant_phrasing.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/tests/assistant/phrasing_support.h"

namespace coffer {
namespace assistant_phrasing_test {
namespace {

using testing::AnsweredPhrasingTest;
using testing::PhrasingTest;

// Builds a group as if its amounts had been sighted one by one: {100, 900, 300} becomes three
// sightings on 3, 6 and 9 February 2026, with a total of 1300 over 3. No share is set.
GroupedRow rowOf(std::string id, std::vector<std::int64_t> cents) {
  std::vector<Sighting> sightings;
  int day = 1;
  for (auto amount : cents)
    sightings.push_back({Money(amount, CurrencyCode::eur()), {2026, 2, day++ * 3}});
  GroupedRow row{.key = GroupKey{.id = std::move(id)},
                 .total = {Money(0, CurrencyCode::eur()), static_cast<std::int64_t>(cents.size())},
                 .statistics = Statistics(sightings, CurrencyCode::eur())};
  std::int64_t sum = 0;
  for (auto amount : cents) sum += amount;
  row.total.value = Money(sum, CurrencyCode::eur());
  return row;
}

// The whole and its count are passed in and not summed from the rows, so a caller must keep them
// in step: rows of 500 and 700 go with 1200 and 2.
AssistantAnswer statisticsAnswer(GroupStatistic statistic, AssistantSubject subject,
                                 std::vector<GroupedRow> rows, std::int64_t whole, std::int64_t n) {
  AssistantPlan plan = testing::euroPlan();
  plan.interpretation.statistic = statistic;
  plan.interpretation.subject = subject;
  AssistantAnswer answer = AssistantAnswer::of(plan, AssistantFacts::Statistics{});
  answer.rows = std::move(rows);
  answer.whole = {Money(whole, CurrencyCode::eur()), n};
  return answer;
}

TEST_F(PhrasingTest, ChangesArePercentagesOfThePreviousAmountTruncatedAndSignedFromOnePoint) {
  speak(AppLanguage::english);
  struct Case {
    std::int64_t previous, current;
    const char* text;
  };
  // The change is divided by the size of the previous amount, so -200 to -100 is a rise of 50%. A
  // change of 99 on 1,000,000 is under one point and prints as 0% with no sign. From 1 to the
  // largest value the percentage itself does not fit in 64 bits, and a dash stands in. In the last
  // pair the difference does not fit either, yet a percentage is still expected.
  const Case cases[] = {
      {200, 300, "+50%"},
      {300, 200, "-33%"},
      {1'000'000, 1'000'099, "0%"},
      {-200, -100, "+50%"},
      {1, std::numeric_limits<std::int64_t>::max(), "\u2014"},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), "+200%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(phrasing.changeText(c.previous, c.current), c.text) << c.previous << " " << c.current;
  }
}

TEST_F(PhrasingTest, PercentagesShareAndMoneySigns) {
  speak(AppLanguage::english);
  // The argument is in hundredths of a percent, so 1250 is 12.5%. The flag asks for a plus sign on
  // a rise; a minus shows without it, and zero takes no sign even with it.
  EXPECT_EQ(phrasing.percentText(1250, false), "12.5%");
  EXPECT_EQ(phrasing.percentText(1200, true), "+12%");
  EXPECT_EQ(phrasing.percentText(-1250, false), "-12.5%");
  EXPECT_EQ(phrasing.percentText(0, true), "0%");
  // 33.33% is cut to one decimal, and the count of 4 that comes with the share does not appear.
  EXPECT_EQ(phrasing.shareText({3333, 4}), "33.3%");
  EXPECT_EQ(phrasing.signedMoneyText(euros(-1250)), "-€12.50");
  EXPECT_EQ(phrasing.signedMoneyText(euros(1250)), "+€12.50");
  EXPECT_EQ(phrasing.signedMoneyText(euros(0)), "€0.00");
  // Hidden amounts keep their signs, and percentages stay.
  const std::string masked = hiding.moneyText(euros(1250));
  // The mask is not spelled out here: it must hold no digit, and it then serves to check that the
  // sign is put in front of it.
  EXPECT_EQ(masked.find_first_of("0123456789"), std::string::npos);
  EXPECT_EQ(hiding.signedMoneyText(euros(-1250)), "-" + masked);
  EXPECT_EQ(hiding.percentText(-1250, false), "-12.5%");
  EXPECT_EQ(AssistantPhrasing::withUnit("€1.20", PackageUnit::litre), "€1.20/l");
  // The suffix for single units is "ud" in English as well.
  EXPECT_EQ(AssistantPhrasing::withUnit("€1.20", PackageUnit::unit), "€1.20/ud");
  EXPECT_EQ(AssistantPhrasing::withUnit("€1.20", std::nullopt), "€1.20");
}

TEST_F(PhrasingTest, PeriodsAndRanges) {
  speak(AppLanguage::english);
  const CalendarDate jan1{2024, 1, 1};
  // A window that covers a calendar year exactly is named by the year. One day less, as in the
  // next check, and it is written as a range between two dates.
  EXPECT_EQ(phrasing.periodText(DateWindow::between(jan1, CalendarDate{2024, 12, 31})), "2024");
  EXPECT_EQ(phrasing.periodText(DateWindow::between(jan1, CalendarDate{2024, 12, 30})),
            phrasing.dateText(jan1) + " \u2013 " + phrasing.dateText({2024, 12, 30}));
  EXPECT_EQ(phrasing.periodText(DateWindow::between(std::nullopt, CalendarDate{2026, 3, 2})),
            "Until " + phrasing.dateText({2026, 3, 2}));
  EXPECT_EQ(phrasing.rangeText(jan1, std::nullopt), "Since " + phrasing.dateText(jan1));
  EXPECT_EQ(phrasing.rangeText(std::nullopt, std::nullopt), "All time");
  EXPECT_EQ(phrasing.periodText(DateWindow::lastDays(30)), "Last 30 days");
  EXPECT_EQ(phrasing.periodText(DateWindow::yearToDate()), "This year so far");
  EXPECT_EQ(phrasing.periodText(DateWindow::month({2026, 2})), phrasing.monthText({2026, 2}));
  // The year shows only when it is not today's.
  EXPECT_EQ(phrasing.dateText({2026, 3, 2}).find("2026"), std::string::npos);
  EXPECT_NE(phrasing.dateText(jan1).find("2024"), std::string::npos);
}

TEST_F(PhrasingTest, MedianWithTooFewAmountsAndNoRows) {
  speak(AppLanguage::english);
  // Two amounts are one short of the three a median needs, so the figure and the row both say so,
  // and the basis gives the count.
  const auto twoAmounts = statisticsAnswer(GroupStatistic::median, AssistantSubject::spending,
                                           {rowOf("a", {500, 700})}, 1200, 2);
  EXPECT_EQ(phrasing.figure(twoAmounts), "Not enough data yet");
  EXPECT_EQ(phrasing.basis(twoAmounts),
            "A typical amount needs at least 3 transactions; there are 2.");
  EXPECT_EQ(phrasing.rowValue(twoAmounts.rows[0], twoAmounts), "Not enough data yet");

  // With no transactions at all the text is different: having nothing comes before having too
  // little.
  const auto none = statisticsAnswer(GroupStatistic::median, AssistantSubject::spending, {}, 0, 0);
  EXPECT_EQ(phrasing.figure(none), "Nothing yet");

  // The middle of 500, 700 and 900 is 700. The whole carries just 2100 and 3, so the figure has to
  // come from the row's statistics.
  const auto three = statisticsAnswer(GroupStatistic::median, AssistantSubject::spending,
                                      {rowOf("a", {500, 700, 900})}, 2100, 3);
  EXPECT_EQ(phrasing.figure(three), "€7.00");
  EXPECT_EQ(phrasing.basis(three), "Typical of 3 transactions: half were higher, half lower");
}

TEST_F(PhrasingTest, ABalanceSavedReadsPositiveAndRowValuesFollowTheStatistic) {
  speak(AppLanguage::english);
  // A balance is held as spending minus income, so -5000 means that more came in than went out.
  // The card says "Saved" and drops the minus.
  const auto saved =
      statisticsAnswer(GroupStatistic::total, AssistantSubject::balance, {}, -5000, 4);
  EXPECT_EQ(phrasing.figure(saved), "€50.00");
  EXPECT_EQ(phrasing.basis(saved), "Saved, over 4 transactions");

  std::vector<std::int64_t> many(1234, 100);
  auto counted = statisticsAnswer(GroupStatistic::count, AssistantSubject::spending,
                                  {rowOf("a", many)}, 123400, 1234);
  // A row prints its count bare, while the figure groups the thousands and adds the noun.
  EXPECT_EQ(phrasing.rowValue(counted.rows[0], counted), "1234");
  EXPECT_EQ(phrasing.figure(counted), "1,234 transactions");

  // The row has a total but no share, so there is nothing to print except a dash.
  auto shares = statisticsAnswer(GroupStatistic::share, AssistantSubject::spending,
                                 {rowOf("a", {100})}, 100, 1);
  EXPECT_EQ(phrasing.rowValue(shares.rows[0], shares), "\u2013");
  auto highest = statisticsAnswer(GroupStatistic::maximum, AssistantSubject::spending,
                                  {rowOf("a", {100, 900, 300})}, 1300, 3);
  // The highest amount, 900, is the second sighting, and the basis gives the day of that sighting,
  // 6 February.
  EXPECT_EQ(phrasing.figure(highest), "€9.00");
  EXPECT_EQ(phrasing.basis(highest), "Paid on " + phrasing.dateText({2026, 2, 6}));
}

TEST_F(PhrasingTest, ComparisonWithThePreviousPeriodAndRowDetails) {
  speak(AppLanguage::english);
  auto answer = statisticsAnswer(GroupStatistic::total, AssistantSubject::spending,
                                 {rowOf("a", {300}), rowOf("b", {100}), rowOf("c", {50})}, 450, 3);
  answer.plan.interpretation.previousEarliest = CalendarDate{2026, 2, 1};
  answer.plan.interpretation.previousLatest = CalendarDate{2026, 2, 28};
  // Knowing the previous dates is not enough: until a previous whole is set there is no
  // comparison, and the row detail shows its count alone.
  EXPECT_FALSE(phrasing.previousComparison(answer));
  EXPECT_EQ(phrasing.rowDetail(answer.rows[0], answer), "1 transaction");

  // The whole goes from 300 to 450 and row a from 200 to 300, both +50%. Row b had zero before and
  // row c has no previous total; both read as new, since there is no amount to divide by.
  answer.previousWhole = Measured<Money>{euros(300), 2};
  answer.previousTotals = {{"a", euros(200)}, {"b", euros(0)}};
  const std::string period =
      phrasing.dateText({2026, 2, 1}) + " \u2013 " + phrasing.dateText({2026, 2, 28});
  EXPECT_EQ(phrasing.previousComparison(answer), "€3.00 in " + period + " · +50%");
  EXPECT_EQ(phrasing.rowDetail(answer.rows[0], answer), "1 transaction · +50%");
  EXPECT_EQ(phrasing.rowDetail(answer.rows[1], answer), "1 transaction · new");
  EXPECT_EQ(phrasing.rowDetail(answer.rows[2], answer), "1 transaction · new");

  // A previous whole of zero gives no percentage, so the text says that nothing was there.
  answer.previousWhole = Measured<Money>{euros(0), 0};
  EXPECT_EQ(phrasing.previousComparison(answer), "Nothing in " + period);
}

TEST_F(PhrasingTest, RefusalsNameThePayeeAsAPayeeOrAShop) {
  speak(AppLanguage::english);
  using Cases = AssistantOutcomeCases;
  EXPECT_EQ(phrasing.decline(Cases::UnknownName{AssistantNameKind::payee, "Zara"}),
            "I cannot find a payee called “Zara”. Check the spelling or try another.");
  EXPECT_EQ(phrasing.decline(Cases::AmbiguousName{AssistantNameKind::payee, "Zara", {}}),
            "“Zara” could be more than one shop. Which one?");
  // These two outcomes are not refusals, so they have no refusal text. The result is empty and not
  // an error.
  EXPECT_EQ(phrasing.decline(Cases::HowTo{"budget"}), "");
  EXPECT_EQ(phrasing.decline(Cases::Plan{testing::euroPlan()}), "");
  speak(AppLanguage::spanish);
  EXPECT_EQ(phrasing.decline(Cases::Unsupported{}),
            "Todavía no sé calcular eso. Prueba a pedir un total, un recuento o una comparación.");
  EXPECT_EQ(AssistantPhrasing::transactionsText(2), "2 movimientos");
}

// A count of purchases is named a count in Spanish, not a quantity or an
// amount ("Cantidad").
TEST_F(PhrasingTest, ACountIsNamedACountInSpanish) {
  speak(AppLanguage::spanish);
  EXPECT_EQ(AssistantPhrasing::askedName(AssistantFunction::total, "count"), "Recuento");
  EXPECT_EQ(AssistantPhrasing::statisticLabel(GroupStatistic::count), "Recuento");
  EXPECT_EQ(AssistantPhrasing::askedName(AssistantFunction::rankProducts, "quantity"),
            "Cantidad comprada");
}

TEST_F(PhrasingTest, StatisticsPartsInOrder) {
  speak(AppLanguage::english);
  AssistantInterpretation interpretation;
  interpretation.subject = AssistantSubject::balance;
  interpretation.window = DateWindow::lastMonth();
  // The flag marks a filter that leaves names out, which puts "Except" in front of them. The names
  // of one filter are joined into a single part.
  interpretation.filters = {{AssistantNameKind::payee, {"Lidl", "Aldi"}, true},
                            {AssistantNameKind::category, {"Food"}, false}};
  interpretation.minimumAmount = euros(1000);
  interpretation.dimension = GroupDimension::payee;
  interpretation.statistic = GroupStatistic::median;
  EXPECT_EQ(phrasing.statisticsParts(interpretation),
            (std::vector<std::string>{"Income minus spending", "Last month", "Except Lidl, Aldi",
                                      "Food", "Over €10.00", "By shop", "Typical amount"}));
  interpretation.dimension = GroupDimension::none;
  interpretation.statistic = GroupStatistic::total;
  interpretation.minimumAmount.reset();
  // Of the seven parts above, the minimum, the grouping and the statistic go, as a plain total is
  // not named. The subject, the window and the two filters remain.
  EXPECT_EQ(phrasing.statisticsParts(interpretation).size(), 4u);
}

TEST_F(AnsweredPhrasingTest, ARealTotalReadsItsWholeAndItsCount) {
  const AssistantAnswer answer = answerOf("How much did I spend last month?");
  ASSERT_TRUE(answer.facts.is<AssistantFacts::Statistics>());
  // Compared with the answer's own whole and not with a fixed amount, so the test does not depend
  // on what the example ledger adds up to.
  EXPECT_EQ(phrasing.figure(answer), phrasing.moneyText(answer.whole.value));
  EXPECT_EQ(phrasing.basis(answer), "Over " + std::to_string(answer.whole.n) + " transactions");
  const auto parts = phrasing.understoodParts(answer);
  ASSERT_GE(parts.size(), 2u);
  EXPECT_EQ(parts[0], "Spending");
  EXPECT_EQ(parts[1], "Last month");
}

}  // namespace
}  // namespace assistant_phrasing_test
}  // namespace coffer
