/*
 * Checks the reports from the dates up to the model that publishes them. The first tests need no
 * database: they cover the days of each preset, the period compared with it, the change of
 * spending and the matching of products. The others seed a space, reload the store, let the model
 * load and then compare its published figures. They also cover what happens around a load:
 * failure, a missing space, several loads at once, and commits that call for only some of the
 * figures. Loads are asynchronous, so figures are read only after waiting for them.
 */
#include "app/reports/reports_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace reports_model_test {
namespace {

using testing::LogRecorder;
using testing::spinUntil;
using testing::waitFor;

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

TEST(ReportPeriods, EachPresetGivesItsDaysAndThePeriodBefore) {
  using P = DateRangePreset;
  struct Case {
    P preset;
    CalendarDate today;
    // Presets counted in months run to the end of the current month and not to today: the year to
    // date on 10 June ends on 30 June.
    ReportPeriod period;
    // Month presets move both ends back by the number of months covered, keeping the day where the
    // month has it: 1 to 30 June gives 1 to 30 May, not 31, and 31 May becomes 30 April. Last week
    // moves back seven days.
    ReportPeriod before;
  };
  const Case cases[] = {
      {P::thisMonth, {2024, 5, 15}, {{2024, 5, 1}, {2024, 5, 31}}, {{2024, 4, 1}, {2024, 4, 30}}},
      {P::thisMonth, {2024, 6, 10}, {{2024, 6, 1}, {2024, 6, 30}}, {{2024, 5, 1}, {2024, 5, 30}}},
      {P::thisMonth, {2024, 2, 15}, {{2024, 2, 1}, {2024, 2, 29}}, {{2024, 1, 1}, {2024, 1, 29}}},
      {P::last3Months,
       {2024, 11, 10},
       {{2024, 9, 1}, {2024, 11, 30}},
       {{2024, 6, 1}, {2024, 8, 30}}},
      {P::yearToDate, {2024, 6, 10}, {{2024, 1, 1}, {2024, 6, 30}}, {{2023, 7, 1}, {2023, 12, 30}}},
      {P::lastMonth,
       {2024, 1, 10},
       {{2023, 12, 1}, {2023, 12, 31}},
       {{2023, 11, 1}, {2023, 11, 30}}},
      {P::last12Months,
       {2024, 1, 10},
       {{2023, 2, 1}, {2024, 1, 31}},
       {{2022, 2, 1}, {2023, 1, 31}}},
      // A Wednesday, then a Monday: the Monday-to-Sunday week before.
      {P::lastWeek, {2024, 1, 10}, {{2024, 1, 1}, {2024, 1, 7}}, {{2023, 12, 25}, {2023, 12, 31}}},
      {P::lastWeek, {2024, 1, 8}, {{2024, 1, 1}, {2024, 1, 7}}, {{2023, 12, 25}, {2023, 12, 31}}},
      {P::lastWeek, {2024, 2, 8}, {{2024, 1, 29}, {2024, 2, 4}}, {{2024, 1, 22}, {2024, 1, 28}}},
  };
  for (const Case& each : cases) {
    const ReportPeriod period = reportPeriod(each.preset, each.today);
    EXPECT_EQ(period, each.period) << toText(each.preset) << " " << each.today.isoString();
    // Takes the period just computed, so a wrong period fails both checks of its case.
    EXPECT_EQ(periodBefore(each.preset, period), each.before) << toText(each.preset);
  }
  const ReportRequest week = ReportRequest::make(P::lastWeek, {2024, 2, 8}, CurrencyCode::eur());
  // The week runs from 29 January to 4 February, so it touches two months and both must be asked
  // for.
  EXPECT_EQ(week.months, (std::vector<YearMonth>{{2024, 1}, {2024, 2}}));
  // Net worth spans twelve months whatever the preset, here ending in the month of today's date.
  ASSERT_EQ(week.netWorthMonths.size(), 12u);
  EXPECT_EQ(week.netWorthMonths.front(), (YearMonth{2023, 3}));
  EXPECT_EQ(week.netWorthMonths.back(), (YearMonth{2024, 2}));
  EXPECT_TRUE(week.reads.includes(ReportRead::weekly));
  EXPECT_FALSE(ReportReads::forPreset(P::lastMonth).includes(ReportRead::weekly));
}

TEST(ReportPeriods, TheChangeOfSpendingIsExactAndNeverOverflows) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t spent;
    std::optional<std::int64_t> before;
    // Hundredths of a percent of the earlier spending, truncated toward zero: (-7 - 3) * 10000 / 3
    // = -33333. Empty when the earlier spending is missing or zero. From 1 to max the result would
    // pass 64 bits and is held at max.
    std::optional<std::int64_t> change;
  };
  const Case cases[] = {
      {12345, 10000, 2345},   {8000, 10000, -2000},
      {0, 5000, -10000},      {100, std::nullopt, std::nullopt},
      {100, 0, std::nullopt}, {max, max / 2, 10000},
      {max, 1, max},          {-7, 3, -33333},
  };
  for (const Case& each : cases) {
    std::optional<Money> before;
    if (each.before) before = euros(*each.before);
    EXPECT_EQ(ReportsModel::changeOfSpending(euros(each.spent), before), each.change) << each.spent;
  }
}

TEST(ReportPeriods, ProductsMatchTheCatalogueByIdentifierLargestFirstAndStable) {
  Product apples{.id = Uuid::random(), .name = "Apples"};
  Product pears{.id = Uuid::random(), .name = "Pears"};
  Product figs{.id = Uuid::random(), .name = "Figs"};
  // The statistics are left empty and the total set by hand, so the order tested below can come
  // only from the total.
  auto rowOf = [](std::string id, std::int64_t total) {
    Statistics statistics(std::vector<Sighting>{}, CurrencyCode::eur());
    return GroupedRow{
        .key = {.id = std::move(id)}, .total = {euros(total), 1}, .statistics = statistics};
  };
  // The two largest rows after which nothing may follow in the result, "-" and a random
  // identifier, match no product and are dropped whatever their totals.
  const std::vector<GroupedRow> rows = {
      rowOf(pears.id.uuidString(), 300), rowOf("-", 900), rowOf(apples.id.uuidString(), 500),
      rowOf(figs.id.uuidString(), 300), rowOf(Uuid::random().uuidString(), 800)};
  // Shares its identifier with the apples. The first of the two in the catalogue gives the name,
  // and the row is not listed twice.
  Product twin = apples;
  twin.name = "Apples again";
  const auto products = ReportsModel::matchProducts(rows, {figs, apples, twin, pears});
  std::vector<std::string> names;
  for (const auto& each : products) names.push_back(each.product.name);
  // Pears and figs tie at 300 and keep the order of the rows, pears first, though the catalogue
  // lists figs first.
  EXPECT_EQ(names, (std::vector<std::string>{"Apples", "Pears", "Figs"}));
}

// A space with spending and income in March 2026 and February, a product
// bought on a receipt, and the store loaded.
class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedCategory(db, salary);
      testing::seedTransaction(
          db, testing::makeCategorised(account.id, salary.id, 300000, {2026, 3, 1}));
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, -8000, {2026, 2, 10}));
      testing::seedTransaction(db, groceries);
      testing::seedProduct(db, apples, "Apples");
      // The line's total of 350 is far below the purchase's 12000, so a product figure taken from
      // the transaction instead of the receipt would show.
      testing::seedReceiptLine(
          db, groceries.id, food.id,
          {.product = apples, .text = "APPLES", .quantityMilli = 1000, .total = 350});
    });
    // The model reads through the store, so the seeded rows must be loaded into it before a test
    // builds a model.
    waitFor(s.store.reload());
  }

  // The expected figures need a today between 10 and 15 March 2026: last week must begin on 2
  // March, and the days so far, taken back to February, must reach the expense of the 10th.
  testing::StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
  // Uses the identifiers of the account and the category, so it must stay declared after both:
  // members are initialised in the order of their declaration.
  LedgerTransaction groceries = testing::makeCategorised(account.id, food.id, -12000, {2026, 3, 5});
  Uuid apples = Uuid::random();
};

TEST_F(Reports, ALoadPublishesEveryFigureOfThePeriod) {
  ReportsModel model(s.store);
  EXPECT_EQ(model.preset(), DateRangePreset::thisMonth);
  // Before any load the spending reads as zero euros and not as missing, so it can be shown at
  // once.
  EXPECT_EQ(model.spent(), euros(0));
  waitFor(model.load());
  ASSERT_EQ(model.spending().size(), 1u);
  EXPECT_EQ(model.spending()[0].total, euros(12000));
  EXPECT_EQ(model.categoryTotal(), euros(12000));
  // The flow has one entry for each month of the period, so February's expense appears only in the
  // comparison below.
  ASSERT_EQ(model.flow().size(), 1u);
  EXPECT_EQ(model.flow()[0].income, euros(300000));
  EXPECT_EQ(model.netWorth().size(), 12u);
  EXPECT_EQ(model.spent(), euros(12000));
  EXPECT_EQ(model.previousSpending(), euros(8000));
  // (12000 - 8000) * 10000 / 8000, that is 50% more.
  EXPECT_EQ(model.spendingChange(), 5000);
  ASSERT_TRUE(model.flowDiagram());
  ASSERT_EQ(model.products().size(), 1u);
  EXPECT_EQ(model.products()[0].product.name, "Apples");
  EXPECT_EQ(model.products()[0].row.total.value, euros(350));
  EXPECT_FALSE(model.weekly());
  EXPECT_TRUE(model.unconvertible().empty());
  EXPECT_FALSE(model.didFail());
}

// On 2 January this month's days are two: the daily figure divides by
// them, and the change compares with 1 and 2 December, not all December.
TEST(ReportsUnderWay, AMonthUnderWayCountsItsDaysSoFarAndTheSameDaysBefore) {
  publishLanguage(AppLanguage::english);
  // The second day of a year, so the periods compared also cross into the year before.
  testing::StoreSpace s({2027, 1, 2});
  const Account account = testing::makeAccount("Everyday");
  const Category food = testing::makeCategory("Food");
  s.space.write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedCategory(db, food);
    // The expense of 20 December lies outside the two days compared. If all of December were
    // counted, the earlier spending would be 12000 instead of 3000.
    for (const auto& [amount, day] :
         {std::pair{-2000, CalendarDate{2027, 1, 1}}, std::pair{-4042, CalendarDate{2027, 1, 2}},
          std::pair{-3000, CalendarDate{2026, 12, 2}},
          std::pair{-9000, CalendarDate{2026, 12, 20}}})
      testing::seedTransaction(db, testing::makeCategorised(account.id, food.id, amount, day));
  });
  waitFor(s.store.reload());
  ReportsModel model(s.store);
  waitFor(model.load());
  ASSERT_TRUE(model.summary());
  EXPECT_EQ(model.summary()->days, 2);
  // 2000 + 4042 = 6042 over two days. Divided by all 31 days of January it would be far lower.
  EXPECT_EQ(model.summary()->dailyExpense(), euros(3021));
  EXPECT_EQ(model.spent(), euros(6042));
  EXPECT_EQ(model.previousSpending(), euros(3000));
  // (6042 - 3000) * 10000 / 3000 = 10140, a little more than double.
  EXPECT_EQ(model.spendingChange(), 10140);
  // The range shown stays the whole month; only the days counted stop at today.
  EXPECT_EQ(model.range(), (ReportPeriod{{2027, 1, 1}, {2027, 1, 31}}));

  // A period wholly past keeps its days.
  const ReportRequest last =
      ReportRequest::make(DateRangePreset::lastMonth, {2027, 1, 2}, CurrencyCode::eur());
  EXPECT_EQ(last.counted, (ReportPeriod{{2026, 12, 1}, {2026, 12, 31}}));
  EXPECT_EQ(last.previous, (ReportPeriod{{2026, 11, 1}, {2026, 11, 30}}));
  const ReportRequest three =
      ReportRequest::make(DateRangePreset::last3Months, {2027, 1, 2}, CurrencyCode::eur());
  // The end stops at 2 January, and the period before is the same stretch moved back three months,
  // so it ends on 2 October and not at the month's end.
  EXPECT_EQ(three.counted, (ReportPeriod{{2026, 11, 1}, {2027, 1, 2}}));
  EXPECT_EQ(three.previous, (ReportPeriod{{2026, 8, 1}, {2026, 10, 2}}));
}

TEST_F(Reports, AFailedLoadEmptiesEveryFigureSaysSoAndLogsTheErrorsType) {
  ReportsModel model(s.store);
  waitFor(model.load());
  // Makes sure there are figures to lose, or the empty checks after the failure would prove
  // nothing.
  ASSERT_FALSE(model.spending().empty());
  AppEnvironment broken = s.environment;
  // Only the reports repository is replaced in the copy, so the failure comes from reading the
  // figures and the rest of the environment stays as it was.
  broken.reports = std::make_shared<testing::FailingReports>();
  s.store.setEnvironment(broken);
  // Created after the good load and before the failing one, so the exact list below holds this
  // failure's message alone.
  LogRecorder log;
  waitFor(model.load());
  EXPECT_TRUE(model.spending().empty());
  EXPECT_TRUE(model.netWorth().empty());
  EXPECT_TRUE(model.products().empty());
  EXPECT_FALSE(model.summary());
  EXPECT_FALSE(model.previousSpending());
  EXPECT_TRUE(model.didFail());
  EXPECT_EQ(log.messages("reports"), std::vector<std::string>{"report load failed: CofferDBError"});
}

TEST_F(Reports, WithoutASpaceALoadReadsNothingAndKeepsTheFigures) {
  ReportsModel model(s.store);
  waitFor(model.load());
  s.store.setEnvironment(std::nullopt);
  // Read after the first load, so the comparison shows that the second call starts none. That call
  // still returns a future that finishes, and a caller may wait on it.
  const std::uint64_t loads = model.loadsStarted();
  waitFor(model.load());
  EXPECT_EQ(model.loadsStarted(), loads);
  EXPECT_EQ(model.spending().size(), 1u);
}

TEST_F(Reports, TheNewestPeriodWinsWhateverStartedTheOlderLoad) {
  ReportsModel model(s.store);
  model.setPreset(DateRangePreset::thisMonth);
  // Choosing the preset already in use starts no load.
  EXPECT_EQ(model.loadsStarted(), 0u);
  // Taken before the first load and released only after the last switch, so that all three are
  // under way together.
  std::optional<testing::PoolHold> hold(s.store.pool());
  // The screen's own load, then two quick switches.
  QFuture<void> screenLoad = model.load();
  model.setPreset(DateRangePreset::last12Months);
  model.setPreset(DateRangePreset::last3Months);
  EXPECT_EQ(model.loadsStarted(), 3u);
  hold.reset();
  waitFor(model.reloadTask());
  // The screen's load is not the one reloadTask() returns. Waiting for it too means a late result
  // of the older period would have had its chance to overwrite the newer one.
  waitFor(screenLoad);
  // Three months from the last switch; the screen's own period would give one.
  EXPECT_EQ(model.flow().size(), 3u);
  EXPECT_EQ(model.range(), (ReportPeriod{{2026, 1, 1}, {2026, 3, 31}}));
}

TEST_F(Reports, OnlyLastWeekHasAWeeklySummary) {
  ReportsModel model(s.store);
  model.setPreset(DateRangePreset::lastWeek);
  waitFor(model.reloadTask());
  ASSERT_TRUE(model.weekly());
  EXPECT_EQ(model.weekly()->start, (CalendarDate{2026, 3, 2}));
  // The summary of the week loaded before must be cleared and not left standing under another
  // period.
  model.setPreset(DateRangePreset::lastMonth);
  waitFor(model.reloadTask());
  EXPECT_FALSE(model.weekly());
}

TEST_F(Reports, ACommitReadsAgainOnlyTheFiguresItsTablesCanChange) {
  ReportsModel model(s.store);
  waitFor(model.load());
  s.store.startObserving(s.environment);
  // Runs one write and returns once the store has noticed it and reloaded. The revision is read
  // before the write, because a commit seen earlier than that could never be told from the old
  // state.
  auto committed = [&](auto write) {
    const std::int64_t revision = s.store.revision();
    waitFor(write());
    ASSERT_TRUE(spinUntil([&] { return s.store.revision() > revision; }));
    waitFor(s.store.reload(ReloadScope()));
  };

  // A rule changes no figure: nothing is read.
  const std::uint64_t loads = model.loadsStarted();
  Rule rule;
  rule.id = Uuid::random();
  rule.name = "Shop";
  rule.conditions = {{.field = RuleCondition::Field::payee,
                      .comparison = RuleCondition::Comparison::contains,
                      .text = "Shop"}};
  rule.action.categoryID = food.id;
  committed([&] { return s.store.ruleWrites().saveRule(rule); });
  EXPECT_EQ(model.loadsStarted(), loads);

  // A renamed product reads the products again, and only them.
  committed([&] {
    return s.store.receipts().saveProduct(Product{.id = apples, .name = "Green apples"});
  });
  // The model starts this load by itself and hands the test no future, so the test polls for the
  // new name.
  ASSERT_TRUE(spinUntil([&] {
    return !model.products().empty() && model.products()[0].product.name == "Green apples";
  }));
  EXPECT_GT(model.loadsStarted(), loads);
  EXPECT_TRUE(model.lastReads().includes(ReportRead::catalogue));
  EXPECT_FALSE(model.lastReads().includes(ReportRead::spending));
  // Figures that were not read again keep their values instead of being emptied.
  EXPECT_EQ(model.spending().size(), 1u);

  // A new expense reads the money figures again, not the catalogue.
  LedgerTransaction more = testing::makeCategorised(account.id, food.id, -3000, {2026, 3, 7});
  committed([&] { return s.store.saveTransaction(more, std::nullopt, {}, {}, {}, std::nullopt); });
  // 12000 + 3000. The new expense falls in March, so February's 8000 must come out unchanged
  // below.
  ASSERT_TRUE(spinUntil([&] { return model.spent() == euros(15000); }));
  EXPECT_FALSE(model.lastReads().includes(ReportRead::catalogue));
  EXPECT_EQ(model.products()[0].product.name, "Green apples");
  EXPECT_EQ(model.previousSpending(), euros(8000));
}

}  // namespace
}  // namespace reports_model_test
}  // namespace coffer
