/*
 * Turns readings and Spanish questions into statistics outcomes and checks either the kind of
 * refusal or the plan. The fixture holds a small catalogue and a fixed today; its resolve helper
 * folds the question once and hands the resolver both the text and the words, and plan unwraps
 * what resolve returns. Some tests go round that path and call the resolver's own steps directly,
 * with hand-built filters, windows and queries. Ids are random, so expectations rest on
 * dimensions, figures and dates instead.
 */
#include "core/assistant/statistics_questions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace coffer {
namespace statistics_questions_test {
namespace {

using Entry = AssistantCatalogue::Entry;
namespace R = AssistantResolver;
using F = AssistantFunction;
using D = GroupDimension;
using S = GroupStatistic;
using Period = AssistantReadingPeriod;
using Terms = std::vector<std::string>;

// The text must be a valid ISO date, since the parsed result is dereferenced without a check.
CalendarDate day(std::string_view text) { return *CalendarDate::fromISOString(text); }

Entry entry(const std::string& name) { return Entry{Uuid::random(), name, std::nullopt, {}}; }

// Built anew for each test, so a test may change the catalogue without touching the others. The
// fixed date keeps month, weekday and year windows the same on whatever day the tests run.
struct StatisticsQuestions : ::testing::Test {
  AssistantCatalogue catalogue;
  CalendarDate today = day("2025-06-18");

  StatisticsQuestions() {
    catalogue.categories = {entry("Comida"), entry("Ropa")};
    catalogue.payees = {entry("Panaderia Sol"), entry("Fruteria Rosa")};
    catalogue.products = {entry("Leche"), entry("Pan")};
  }

  // Without a question the words stay missing too, so the reading alone decides the outcome.
  AssistantOutcome resolve(const AssistantReading& reading, std::optional<std::string> question) {
    std::optional<AssistantCues::Words> words;
    if (question) words = foldQuestion(*question);
    return R::resolveStatistics(reading, question, words, catalogue, {}, CurrencyCode::eur(),
                                today);
  }

  // Throws with the index of the outcome's case, so a test that expected a plan fails with the
  // refusal it got instead of reading through a null pointer.
  AssistantPlan plan(const AssistantReading& reading, std::optional<std::string> question) {
    const AssistantOutcome outcome = resolve(reading, std::move(question));
    if (const auto* p = outcome.get<AssistantOutcome::Plan>()) return p->plan;
    throw std::logic_error("refused, case " + std::to_string(outcome.caseIndex()));
  }
};

TEST_F(StatisticsQuestions, Refusals) {
  // An empty reading leaves the decision to the words. A superlative that names nothing to rank is
  // unsupported, while the price of a car or the weather is not about the ledger at all.
  EXPECT_TRUE(resolve({}, "lo mas caro").is<AssistantOutcome::Unsupported>());
  EXPECT_TRUE(resolve({}, "cuanto cuesta un coche").is<AssistantOutcome::NotAboutLedger>());
  EXPECT_TRUE(resolve({}, "que tiempo hace").is<AssistantOutcome::NotAboutLedger>());
  AssistantReading offTopic;
  offTopic.offTopic = true;
  EXPECT_TRUE(resolve(offTopic, std::nullopt).is<AssistantOutcome::NotAboutLedger>());
  // The off-topic flag no longer refuses once the reading names a category and the question
  // mentions it.
  offTopic.categories = Terms{"Comida"};
  EXPECT_TRUE(resolve(offTopic, "y la comida").is<AssistantOutcome::Plan>());

  // Passes no question, so each refusal below comes from the fields set on the reading.
  const auto refusedAs = [&](AssistantReading reading) { return resolve(reading, std::nullopt); };
  AssistantReading r;
  // Each bound is fine alone, but no amount is both at least 100 and at most 50.
  r.minimumAmount = "100";
  r.maximumAmount = "50";
  EXPECT_TRUE(refusedAs(r).is<AssistantOutcome::NotUnderstood>());
  r = {};
  r.minimumAmount = "-5";
  EXPECT_TRUE(refusedAs(r).is<AssistantOutcome::NotUnderstood>());
  // Pointers to members let one loop spoil one field at a time. The reset inside the loop matters:
  // without it the first bad value would stay and hide whether the later fields are checked.
  for (auto field : {&AssistantReading::subject, &AssistantReading::groupBy,
                     &AssistantReading::measure, &AssistantReading::order}) {
    r = {};
    r.*field = "weird";
    EXPECT_TRUE(refusedAs(r).is<AssistantOutcome::NotUnderstood>());
  }
  r = {};
  // A known measure, but neither the reading nor a question gives anything to compare with.
  r.measure = "change";
  EXPECT_TRUE(refusedAs(r).is<AssistantOutcome::NotUnderstood>());
  r = {};
  // One above 20, the value of top that the sanitised reading in the suggestions tests still
  // keeps.
  r.top = 21;
  EXPECT_TRUE(refusedAs(r).is<AssistantOutcome::NotUnderstood>());
  r = {};
  // From here the values are understood one by one but do not combine, such as income with a
  // product, so the case is Unsupported and not NotUnderstood.
  r.subject = "income";
  r.products = Terms{"Leche"};
  EXPECT_TRUE(refusedAs(r).is<AssistantOutcome::Unsupported>());
  r = {};
  r.subject = "balance";
  r.measure = "median";
  EXPECT_TRUE(refusedAs(r).is<AssistantOutcome::Unsupported>());
  r = {};
  r.payees = Terms{"Nadie"};
  EXPECT_TRUE(refusedAs(r).is<AssistantOutcome::UnknownName>());
}

TEST_F(StatisticsQuestions, PeriodsThatHaveNotBegun) {
  AssistantReading r;
  r.period = Period{"between"};
  // Starts the day after today, 18 June, so nothing in it can have happened yet. Moving the start
  // to 17 June makes the period resolvable, although its end still lies ahead.
  r.period->from = "2025-06-19";
  r.period->to = "2025-06-25";
  EXPECT_TRUE(resolve(r, std::nullopt).is<AssistantOutcome::NotAboutLedger>());
  r.period->from = "2025-06-17";
  EXPECT_EQ(plan(r, std::nullopt).interpretation.earliest, day("2025-06-17"));
}

TEST_F(StatisticsQuestions, PinnedDimensionsAreDropped) {
  AssistantReading r;
  // With a single category in the filter, grouping by category could give just one group. The
  // dimension falls away and the plan becomes a plain total with top 1.
  r.categories = Terms{"Comida"};
  r.groupBy = "category";
  AssistantPlan p = plan(r, std::nullopt);
  EXPECT_EQ(p.query.dimension, D::none);
  EXPECT_EQ(p.top, 1);
  EXPECT_EQ(std::pair(p.function, p.figure), std::pair(F::total, std::string("total")));
  // A top given in the reading survives the dropped grouping.
  r.top = 3;
  EXPECT_EQ(plan(r, std::nullopt).top, 3);
  // This month grouped by month is one total.
  AssistantReading month;
  month.groupBy = "month";
  p = plan(month, std::nullopt);
  EXPECT_EQ(p.query.dimension, D::none);
  EXPECT_EQ(p.function, F::total);
  // Three months give more than one group, so the month dimension stays and top, which the reading
  // leaves open, comes out as 5.
  month.period = Period{"lastMonths"};
  month.period->months = 3;
  p = plan(month, std::nullopt);
  EXPECT_EQ(p.query.dimension, D::month);
  EXPECT_EQ(std::pair(p.function, p.figure), std::pair(F::breakdown, std::string("total")));
  EXPECT_EQ(p.top, 5);

  TransactionFilter filter;
  EXPECT_EQ(R::dropPinnedDimension(D::weekday, S::total, filter, today), D::weekday);
  // One weekday pins the dimension; the empty set before it meant no restriction, not zero groups.
  filter.weekdays = {3};
  EXPECT_EQ(R::dropPinnedDimension(D::weekday, S::total, filter, today), D::none);
  // Two schedules leave two groups to tell apart, so the dimension is kept.
  filter.scheduleIDs = {Uuid::random(), Uuid::random()};
  EXPECT_EQ(R::dropPinnedDimension(D::commitment, S::total, filter, today), D::commitment);
  filter.dates = DateWindow::allTime();
  EXPECT_EQ(R::dropPinnedDimension(D::month, S::total, filter, today), D::month);
}

TEST_F(StatisticsQuestions, GroupingsFromTheWords) {
  // Naming two payees is not enough to group by payee. "compara" or "por mes" brings the grouping,
  // by payee even in the second case, and without either the two are summed together.
  EXPECT_EQ(plan({}, "compara Panaderia Sol y Fruteria Rosa").query.dimension, D::payee);
  EXPECT_EQ(plan({}, "gastos en Panaderia Sol y Fruteria Rosa por mes").query.dimension, D::payee);
  EXPECT_EQ(plan({}, "gastos en Panaderia Sol y Fruteria Rosa").query.dimension, D::none);
  AssistantReading r;
  // The reading asks for payees, but the question names one shop and asks what was bought there,
  // so the words win and products are grouped.
  r.groupBy = "payee";
  EXPECT_EQ(plan(r, "que compre en Panaderia Sol").query.dimension, D::product);
  AssistantPlan cheapest = plan({}, "donde es mas barata la leche");
  EXPECT_EQ(std::pair(cheapest.function, cheapest.figure),
            std::pair(F::price, std::string("cheapestShop")));
  // The cheapest shop is judged by the median, whereas the dearest product below takes the
  // maximum.
  EXPECT_EQ(cheapest.query.statistic, S::median);
  EXPECT_EQ(cheapest.query.universe, StatisticsUniverse::lines);
  AssistantPlan dearest = plan({}, "el producto mas caro");
  EXPECT_EQ(dearest.query.dimension, D::product);
  EXPECT_EQ(dearest.query.statistic, S::maximum);
  EXPECT_EQ(dearest.function, F::rankProducts);
}

TEST_F(StatisticsQuestions, WeekdaysOverTheLastThreeMonths) {
  // June up to the 18th holds just two or three of each weekday, so a weekday question without a
  // period looks at three months. A period in the words, such as this year, is kept.
  EXPECT_EQ(plan({}, "gastos por dia de la semana").query.filter.dates, DateWindow::lastMonths(3));
  EXPECT_EQ(plan({}, "gastos por dia de la semana este ano").interpretation.earliest,
            day("2025-01-01"));
}

TEST_F(StatisticsQuestions, ComparisonWindows) {
  const PeriodWindows windows = *periodWindows(std::nullopt, today);
  GroupedQuery query{.currency = CurrencyCode::eur(), .today = today};
  query.filter.dates = windows.comparable;
  // The reading is empty, so the months can come only from the words.
  const auto against = [&](const char* question) {
    return R::comparisonWindow({}, foldQuestion(question), windows, query, today);
  };
  // The earlier of the two months is the one compared against, here March. When the months are
  // neighbours, as April and May are, the previous window passed in comes back as it is.
  EXPECT_EQ(against("marzo contra mayo"), DateWindow::month({2025, 3}));
  EXPECT_EQ(against("abril contra mayo"), windows.previous);
  // A month after today's is last year's.
  EXPECT_EQ(against("mayo contra diciembre"), DateWindow::month({2024, 12}));
  AssistantReading sameLastYear;
  // Ends on 18 June 2024, the same day of the month as today, and not at the end of that June.
  sameLastYear.against = "sameLastYear";
  EXPECT_EQ(R::comparisonWindow(sameLastYear, std::nullopt, windows, query, today),
            DateWindow::between(day("2024-06-01"), day("2024-06-18")));
  // No previous window: the equally long span before.
  const PeriodWindows days =
      *periodWindows(Period{"lastDays", std::nullopt, std::nullopt, 10}, today);
  // Ten days ending today are 9 to 18 June, so the ten before them run from 30 May to 8 June.
  query.filter.dates = days.window;
  EXPECT_EQ(R::comparisonWindow({}, std::nullopt, days, query, today),
            DateWindow::between(day("2025-05-30"), day("2025-06-08")));
  // All time has no span before it and no year earlier, so even an explicit sameLastYear gives no
  // window.
  query.filter.dates = DateWindow::allTime();
  EXPECT_EQ(R::comparisonWindow(sameLastYear, std::nullopt, days, query, today), std::nullopt);
}

TEST(StatisticsPlanName, Table) {
  // One query is changed step by step, so each expectation also depends on the fields set above
  // it. Moving a line can change the name expected further down.
  GroupedQuery q{.currency = CurrencyCode::eur()};
  const std::set<Uuid> one = {Uuid::random()};
  EXPECT_EQ(R::statisticsPlanName(q, true, {}), std::pair(F::compare, std::string("total")));
  q.universe = StatisticsUniverse::lines;
  q.dimension = D::product;
  q.statistic = S::maximum;
  EXPECT_EQ(R::statisticsPlanName(q, false, {}),
            std::pair(F::rankProducts, std::string("highestPaid")));
  // Limiting the quantities to litres turns the figure from the highest amount paid into the
  // highest per unit.
  q.filter.quantityUnits = {PackageUnit::litre};
  EXPECT_EQ(R::statisticsPlanName(q, false, {}),
            std::pair(F::rankProducts, std::string("highestPerUnit")));
  q.dimension = D::none;
  q.statistic = S::minimum;
  // With one id passed and no dimension, a query over lines is named as a price and no longer as a
  // ranking.
  EXPECT_EQ(R::statisticsPlanName(q, false, one), std::pair(F::price, std::string("lowest")));
  q.statistic = S::median;
  EXPECT_EQ(R::statisticsPlanName(q, false, one), std::pair(F::price, std::string("typical")));
  q.universe = StatisticsUniverse::movements;
  q.dimension = D::category;
  q.statistic = S::share;
  EXPECT_EQ(R::statisticsPlanName(q, false, {}), std::pair(F::breakdown, std::string("share")));
  q.dimension = D::none;
  // Cadence gets no name of its own here and falls back to the plain total.
  q.statistic = S::cadence;
  EXPECT_EQ(R::statisticsPlanName(q, false, {}), std::pair(F::total, std::string("total")));
}

}  // namespace
}  // namespace statistics_questions_test
}  // namespace coffer
