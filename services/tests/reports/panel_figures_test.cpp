// The overview panel's figures and the indicator readings over a real
// encrypted ledger of four months, seen on 15 March 2026.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "db/access/coffer_db_error.h"
#include "db/figures/sql_report_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/reports/indicator_reader.h"
#include "services/reports/panel_figures_loader.h"

namespace coffer {
namespace panel_figures_test {
namespace {

using Figure = PanelIndicator::Figure;
using Period = PanelIndicator::Period;
using Comparison = PanelIndicator::Comparison;

const CurrencyCode kEUR("EUR");
Money eur(std::int64_t minor) { return Money(minor, kEUR); }
constexpr CalendarDate kToday{2026, 3, 15};

// The ledger's reports one call at a time (so nothing is read ahead in one
// walk), failing every period summary from the first of `failingMonth` on;
// or with a read ahead that fails as `readAheadFailure`.
class OneByOne final : public ReportRepository {
 public:
  // With the defaults this passes single calls through and offers no read ahead. The two failures
  // are independent of each other and reach different methods.
  explicit OneByOne(AppDatabase database, std::optional<YearMonth> failingMonth = std::nullopt,
                    std::optional<CofferDBError> readAheadFailure = std::nullopt)
      : ledger_(std::move(database)),
        failingMonth_(failingMonth),
        readAheadFailure_(std::move(readAheadFailure)) {}

  std::optional<SpendingAndSummaries> spendingAndSummaries(
      const std::vector<std::pair<CalendarDate, CalendarDate>>&,
      const std::vector<std::pair<CalendarDate, CalendarDate>>&, const CurrencyCode&,
      const std::optional<MerchantsAsked>& = std::nullopt) override {
    // A read ahead that throws and one that returns nothing are different answers: the first is a
    // failure to be kept, the second sends the caller to the single calls below.
    if (readAheadFailure_) throw *readAheadFailure_;
    return std::nullopt;
  }

  AggregateOutcome<PeriodSummary> periodSummary(const CalendarDate& from, const CalendarDate& to,
                                                const CurrencyCode& base) override {
    // Compares the first day alone: a summary from 1 February fails whatever its last day, while
    // one that begins on another day of that month is passed on.
    if (failingMonth_ && from == failingMonth_->firstDay()) throw std::runtime_error("unreadable");
    return ledger_.periodSummary(from, to, base);
  }
  AggregateOutcome<std::vector<CategorySpend>> spendingByCategory(
      const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base) override {
    return ledger_.spendingByCategory(from, to, base);
  }
  AggregateOutcome<std::vector<CategorySpend>> incomeByCategory(const CalendarDate& from,
                                                                const CalendarDate& to,
                                                                const CurrencyCode& base) override {
    return ledger_.incomeByCategory(from, to, base);
  }
  // Passed on even for the failing month, so the chart of months stays readable while that month's
  // summary is not.
  AggregateOutcome<std::vector<MonthFlow>> monthFlows(const std::vector<YearMonth>& months,
                                                      const CurrencyCode& base) override {
    return ledger_.monthFlows(months, base);
  }
  AggregateOutcome<std::vector<NetWorthPoint>> netWorthHistory(const std::vector<YearMonth>& months,
                                                               const CurrencyCode& base) override {
    return ledger_.netWorthHistory(months, base);
  }
  std::vector<ProductPricePoint> pricePoints(const Uuid& id) override {
    return ledger_.pricePoints(id);
  }
  std::vector<ProductSummary> productSummaries() override { return ledger_.productSummaries(); }
  AggregateOutcome<std::vector<MerchantSpend>> topMerchants(const CalendarDate& from,
                                                            const CalendarDate& to,
                                                            const CurrencyCode& base,
                                                            std::size_t limit) override {
    return ledger_.topMerchants(from, to, base, limit);
  }
  AggregateOutcome<std::vector<RecurrenceObservation>> recurrenceObservations(
      const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base) override {
    return ledger_.recurrenceObservations(from, to, base);
  }

 private:
  SqlReportRepository ledger_;
  std::optional<YearMonth> failingMonth_;
  std::optional<CofferDBError> readAheadFailure_;
};

// The error kept, thrown again.
template <class Expected>
void expectFailure(const std::exception_ptr& failure, const Expected& expected) {
  // Rethrowing an empty pointer is undefined, so this has to stop the helper first. It leaves the
  // helper and not the test that called it.
  ASSERT_TRUE(failure);
  try {
    std::rethrow_exception(failure);
  } catch (const Expected& thrown) {
    // The type alone is not enough: two errors of one type may stand for different cases.
    EXPECT_EQ(thrown, expected);
  } catch (...) {
    ADD_FAILURE() << "another error was kept";
  }
}

// Rent 800 and some groceries each month from December; salary in February
// and March, a bonus in March; dining and an archived subcategory of food.
struct FigureSpace {
  // The subcategories take food.id while they are being initialised, so food has to stay declared
  // ahead of them.
  testing::TestSpace space;
  Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 500000);
  Category food = testing::makeCategory("Food");
  Category groceries = testing::makeCategory("Groceries", CategoryKind::expense, food.id);
  Category dining = testing::makeCategory("Dining", CategoryKind::expense, food.id);
  Category old = testing::makeCategory("Old", CategoryKind::expense, food.id);
  Category rent = testing::makeCategory("Rent");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
  Category bonus = testing::makeCategory("Bonus", CategoryKind::income);

  FigureSpace() {
    // Set before the seeding below, so the category is stored as archived.
    old.isArchived = true;
    space.write([&](Connection& db) {
      testing::seedAccount(db, checking);
      // Food goes in before the subcategories that name it as their parent.
      for (const Category* c : {&food, &groceries, &dining, &old, &rent, &salary, &bonus})
        testing::seedCategory(db, *c);
    });
    // Rent falls on the first, inside any cut by day. December belongs to 2025 and the other
    // months to 2026.
    for (int month : {12, 1, 2, 3}) spend(rent, 80000, {month == 12 ? 2025 : 2026, month, 1});
    // The 15th, the last day of the cut when seen on 15 March: December has 820.00 by then.
    spend(groceries, 2000, {2025, 12, 15});
    spend(groceries, 5000, {2026, 1, 14});
    spend(groceries, 3000, {2026, 2, 10});
    // After the cut: February has 830.00 by the 15th and 841.00 as a whole.
    spend(groceries, 1100, {2026, 2, 20});
    spend(groceries, 4000, {2026, 3, 2});
    spend(old, 700, {2026, 3, 5});
    spend(dining, 1500, {2026, 3, 10});
    // After today: the figures so far leave it out, while the whole March in the chart of months
    // includes it.
    spend(groceries, 999, {2026, 3, 20});
    // A negative spending is income.
    spend(salary, -250000, {2026, 2, 1});
    spend(salary, -250000, {2026, 3, 1});
    spend(bonus, -10000, {2026, 3, 12});
  }
  // The sign is turned around here: a positive minor is money going out.
  void spend(const Category& c, std::int64_t minor, CalendarDate date) {
    const auto t = testing::makeCategorised(checking.id, c.id, -minor, date);
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  // The app model's categories: the live ones.
  std::vector<Category> live() const { return {food, groceries, dining, rent, salary, bonus}; }
  // Without a repository given, the loader reads through the real one on the same database.
  // Passing a OneByOne replaces the repository but leaves the database as it is.
  PanelFiguresLoader loader(CalendarDate today = kToday,
                            std::shared_ptr<ReportRepository> reports = nullptr) const {
    if (!reports) reports = std::make_shared<SqlReportRepository>(space.database);
    return {.database = space.database, .reports = reports, .currency = kEUR, .today = today};
  }
};

// The id depends on n alone, and pieceID(n) repeats the same sum, so a reading can be looked up by
// the number its piece was made with. Numbers must not repeat within one test.
PanelPiece indicatorPiece(int n, PanelIndicator indicator) {
  return PanelPiece(PanelLayout::fixedID(100 + n), PanelPieceKind::indicator, 1, 1, indicator);
}
Uuid pieceID(int n) { return PanelLayout::fixedID(100 + n); }

TEST(PanelFigures, EachPartOfTheLoad) {
  FigureSpace ledger;
  const OverviewPanelFigures figures = ledger.loader().load({}, ledger.live());
  EXPECT_TRUE(figures.isLoaded);
  EXPECT_FALSE(figures.failure);
  EXPECT_TRUE(figures.indicators.empty());

  ASSERT_TRUE(figures.monthSoFar);
  // 800.00 rent, 40.00 groceries, 7.00 in the archived category and 15.00 dining. The whole
  // ledger's spending includes what was spent in archived categories.
  EXPECT_EQ(figures.monthSoFar->spent, eur(86200));
  // 830, 850 and 820 by the 15th of the three months before.
  EXPECT_EQ(figures.monthSoFar->usualSoFar, Evidence<Money>::enough({eur(83000), 3}));

  ASSERT_TRUE(figures.details);
  EXPECT_EQ(figures.details->flow, (OverviewDetails::Flow{eur(260000), eur(86200)}));

  // Six months ending with the current one. Months without entries are kept as zeros, as October
  // is here.
  ASSERT_EQ(figures.months.size(), 6u);
  EXPECT_EQ(figures.months.front(), (MonthFlow{{2025, 10}, eur(0), eur(0)}));
  EXPECT_EQ(figures.months[2], (MonthFlow{{2025, 12}, eur(0), eur(82000)}));
  // 9.99 more than the month so far, the groceries dated 20 March.
  EXPECT_EQ(figures.months.back(), (MonthFlow{{2026, 3}, eur(260000), eur(87199)}));

  // One entry for each day from the first through today, with zeros for the days without spending.
  ASSERT_EQ(figures.days.size(), 15u);
  // The salary of the same day does not lower it: a day holds spending alone.
  EXPECT_EQ(figures.days.front(), (DaySpend{{2026, 3, 1}, eur(80000)}));
  EXPECT_EQ(figures.days[1], (DaySpend{{2026, 3, 2}, eur(4000)}));
  EXPECT_EQ(figures.days[9], (DaySpend{{2026, 3, 10}, eur(1500)}));
  EXPECT_EQ(figures.days.back(), (DaySpend{kToday, eur(0)}));
}

TEST(PanelFigures, IndicatorReadings) {
  FigureSpace ledger;
  struct Case {
    PanelIndicator indicator;
    std::optional<IndicatorReading> reading;
  };
  // The amounts come from the ledger above. February whole is 800.00 + 30.00 + 11.00 = 841.00.
  // Food this month is 40.00 of groceries and 15.00 of dining. What is left is 2600.00 of income
  // less 862.00 spent, 1738.00. The year adds January's 850.00, February's 841.00 and March's
  // 862.00, against an empty stretch of 2025. A missing second amount means there is nothing to
  // compare with, while eur(0) is a comparison that came to zero.
  const std::vector<Case> cases = {
      // Against the month so far's usual.
      {{Figure::spending, std::nullopt, Period::thisMonth, Comparison::usual},
       IndicatorReading{eur(86200), eur(83000)}},
      // Food and its live subcategories; the archived one's 7.00 is left out.
      {{Figure::spending, ledger.food.id, Period::thisMonth, Comparison::none},
       IndicatorReading{eur(5500), std::nullopt}},
      // A category with subcategories has no usual amount.
      {{Figure::spending, ledger.food.id, Period::thisMonth, Comparison::usual},
       IndicatorReading{eur(5500), std::nullopt}},
      // A leaf's usual is its pace.
      {{Figure::spending, ledger.rent.id, Period::thisMonth, Comparison::usual},
       IndicatorReading{eur(80000), eur(80000)}},
      // Only spending of this month has a usual.
      {{Figure::spending, std::nullopt, Period::lastMonth, Comparison::usual},
       IndicatorReading{eur(84100), std::nullopt}},
      // 1–15 March against 1–15 February.
      {{Figure::income, std::nullopt, Period::thisMonth, Comparison::lastPeriod},
       IndicatorReading{eur(260000), eur(250000)}},
      // February against January, which had none.
      {{Figure::income, ledger.salary.id, Period::lastMonth, Comparison::lastPeriod},
       IndicatorReading{eur(250000), eur(0)}},
      {{Figure::left, std::nullopt, Period::thisMonth, Comparison::none},
       IndicatorReading{eur(173800), std::nullopt}},
      // What is left is the whole ledger's, category or not.
      {{Figure::left, ledger.rent.id, Period::thisMonth, Comparison::none},
       IndicatorReading{eur(173800), std::nullopt}},
      {{Figure::spending, std::nullopt, Period::thisYear, Comparison::lastPeriod},
       IndicatorReading{eur(86200 + 84100 + 85000), eur(0)}},
  };
  std::vector<PanelPiece> pieces;
  for (std::size_t i = 0; i < cases.size(); ++i)
    pieces.push_back(indicatorPiece(static_cast<int>(i), cases[i].indicator));
  // Neither a piece without an indicator nor one whose kind is not indicator
  // but carries none gets a reading.
  pieces.push_back(PanelPiece(pieceID(50), PanelPieceKind::indicator, 1, 1));
  pieces.push_back(PanelPiece(pieceID(51), PanelPieceKind::split, 1, 1));

  // Read ahead in one walk of the ledger, and one call at a time.
  for (const std::shared_ptr<ReportRepository>& reports :
       {std::shared_ptr<ReportRepository>(),
        std::shared_ptr<ReportRepository>(std::make_shared<OneByOne>(ledger.space.database))}) {
    // The empty pointer makes the loader use the real repository, which can read ahead; OneByOne
    // declines to, so the same pieces go through single calls. Both must give equal readings.
    const OverviewPanelFigures figures = ledger.loader(kToday, reports).load(pieces, ledger.live());
    // The two extra pieces would show up as a higher number here.
    EXPECT_EQ(figures.indicators.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const auto found = figures.indicators.find(pieceID(static_cast<int>(i)));
      // Stops the test, since the next line would otherwise dereference the end of the map.
      ASSERT_NE(found, figures.indicators.end()) << i;
      EXPECT_EQ(found->second, *cases[i].reading) << i << (reports ? " one by one" : " walked");
    }
    // The one read made apart, as the app model makes it beside the other
    // parts, gives the same readings.
    const auto loader = ledger.loader(kToday, reports);
    // Reading ahead needs neither the categories nor the other figures: this reader is built with
    // both empty, and its result serves a fully equipped reader below.
    const IndicatorReader::Ahead ahead =
        loader.reader({}, OverviewPanelFigures{}).readAhead(pieces);
    // The figures already loaded supply the usual amounts, from the month so far and the pace.
    EXPECT_EQ(loader.reader(ledger.live(), figures).readings(pieces, ahead).readings,
              figures.indicators);
  }
}

// 830.00 is February's rent and the groceries of the 10th; those of the 20th lie ahead. Two
// counted months are below the three needed, so the reading keeps its amount and loses its
// comparison.
TEST(PanelFigures, TooFewMonthsLeaveTheUsualOut) {
  FigureSpace ledger;
  // Seen on 15 February only December and January have spending.
  const auto figures = ledger.loader({2026, 2, 15})
                           .load({indicatorPiece(0, {Figure::spending, std::nullopt,
                                                     Period::thisMonth, Comparison::usual})},
                                 ledger.live());
  EXPECT_EQ(figures.indicators.at(pieceID(0)), (IndicatorReading{eur(83000), std::nullopt}));
}

TEST(PanelFigures, AnUnreadableFigureLeavesOnlyItsPieceOut) {
  FigureSpace ledger;
  // February's summaries fail: the month so far and income against
  // 1–15 February cannot be read; the days and months still can.
  auto reports = std::make_shared<OneByOne>(ledger.space.database, YearMonth{2026, 2});
  // Needs the summaries of both March and February, and fails on the second.
  const PanelIndicator againstFebruary{Figure::income, std::nullopt, Period::thisMonth,
                                       Comparison::lastPeriod};
  // Needs March alone and is therefore readable.
  const PanelIndicator march{Figure::income, std::nullopt, Period::thisMonth, Comparison::none};
  const auto figures =
      ledger.loader(kToday, reports)
          .load({indicatorPiece(0, againstFebruary), indicatorPiece(1, march)}, ledger.live());
  // Loaded means that the load has finished, not that all of it succeeded; failure tells the rest.
  EXPECT_TRUE(figures.isLoaded);
  // A piece that cannot be read has no entry at all, so it cannot be shown as a zero.
  EXPECT_FALSE(figures.indicators.contains(pieceID(0)));
  EXPECT_EQ(figures.indicators.at(pieceID(1)), (IndicatorReading{eur(260000), std::nullopt}));
  EXPECT_EQ(figures.months.size(), 6u);
  // The failure is kept, not taken for an empty figure.
  ASSERT_TRUE(figures.failure);
  EXPECT_THROW(std::rethrow_exception(figures.failure), std::runtime_error);
}

TEST(PanelFigures, AClosedLedgerGivesEveryPartMissingAndKeepsItsError) {
  FigureSpace ledger;
  // Made while the ledger is open. The loader holds its own database and repository values, and
  // closing the ledger's database below has to reach them too.
  const auto loader = ledger.loader();
  ledger.space.checksKeptTotals = false;
  ledger.space.database.close();
  const auto figures = loader.load(
      {indicatorPiece(0, {Figure::spending, std::nullopt, Period::thisMonth, Comparison::none})},
      ledger.live());
  EXPECT_TRUE(figures.isLoaded);
  EXPECT_FALSE(figures.monthSoFar);
  EXPECT_FALSE(figures.details);
  EXPECT_TRUE(figures.indicators.empty());
  EXPECT_TRUE(figures.months.empty());
  EXPECT_TRUE(figures.days.empty());
  // load() does not throw: the parts stay empty and the error is kept for whoever shows the
  // figures.
  expectFailure(figures.failure, CofferDBError(CofferDBErrorCases::Closed{}));
  // Each part alone throws it.
  EXPECT_THROW((void)loader.months(), CofferDBError);
  EXPECT_THROW((void)loader.days(), CofferDBError);
  EXPECT_THROW((void)loader.monthSoFar(), CofferDBError);
}

TEST(PanelFigures, AFailedReadAheadReadsNoPieceAndKeepsItsError) {
  FigureSpace ledger;
  const CofferDBError damaged(CofferDBErrorCases::Damaged{});
  // The loader is a temporary and is gone after this statement, so the reader has to hold what it
  // reads from by itself.
  const auto reader =
      ledger
          .loader(kToday, std::make_shared<OneByOne>(ledger.space.database, std::nullopt, damaged))
          .reader(ledger.live(), OverviewPanelFigures{});
  const std::vector<PanelPiece> pieces{
      indicatorPiece(0, {Figure::income, std::nullopt, Period::thisMonth, Comparison::none})};
  const auto read = reader.readings(pieces);
  // No fallback to single calls: they would have worked here, as this repository has no failing
  // month, but a failed read ahead ends the readings.
  EXPECT_TRUE(read.readings.empty());
  expectFailure(read.failure, damaged);
  // The same with the read made apart.
  const auto apart = reader.readings(pieces, reader.readAhead(pieces));
  // readAhead() does not throw either; its result carries the error until readings() takes it
  // over.
  EXPECT_TRUE(apart.readings.empty());
  expectFailure(apart.failure, damaged);

  // Read one by one, a piece's failure is thrown to whoever asked for it.
  auto failing = std::make_shared<OneByOne>(ledger.space.database, YearMonth{2026, 3});
  // reading() stands for one piece and has no result to keep an error in, unlike readings(). The
  // failing month is March because this indicator sums up the current month.
  EXPECT_THROW((void)ledger.loader(kToday, failing)
                   .reader(ledger.live(), OverviewPanelFigures{})
                   .reading({Figure::income, std::nullopt, Period::thisMonth, Comparison::none}),
               std::runtime_error);
}

TEST(PanelFigures, StoppedReadingsReadNoFurtherPiece) {
  FigureSpace ledger;
  const auto loader = ledger.loader();
  const IndicatorReader reader = loader.reader(ledger.live(), OverviewPanelFigures{});
  // The question is put three times: before the reads begin, before the first piece and before the
  // second. The third answer is the first to say stop, so one piece has been read by then.
  int asked = 0;
  const auto readings = reader.readings(
      {indicatorPiece(0, {Figure::income, std::nullopt, Period::thisMonth, Comparison::none}),
       indicatorPiece(1, {Figure::income, std::nullopt, Period::lastMonth, Comparison::none})},
      // Asked before the reads begin and before each piece.
      [&] { return ++asked > 2; });
  // What was read before the stop is returned, not thrown away.
  EXPECT_EQ(readings.readings.size(), 1u);
  EXPECT_TRUE(readings.readings.contains(pieceID(0)));
  // Stopped at the first question, nothing is read at all.
  EXPECT_TRUE(reader
                  .readings({indicatorPiece(0, {Figure::income, std::nullopt, Period::thisMonth,
                                                Comparison::none})},
                            [] { return true; })
                  .readings.empty());
}

TEST(PanelFigures, CategoryAndDescendantsFollowOnlyLiveCategories) {
  FigureSpace ledger;
  // Two levels below Food through live Groceries, so the walk has to go further than direct
  // subcategories.
  Category deep = testing::makeCategory("Deep", CategoryKind::expense, ledger.groceries.id);
  // Live itself, but its parent Old is missing from the list, which breaks the path from Food down
  // to it.
  Category underOld = testing::makeCategory("Under old", CategoryKind::expense, ledger.old.id);
  auto categories = ledger.live();
  categories.push_back(deep);
  categories.push_back(underOld);
  // The walk uses the list of categories alone, so the reader can do without a repository here.
  const IndicatorReader reader{.reports = nullptr,
                               .currency = kEUR,
                               .categories = categories,
                               .today = kToday,
                               .monthSoFar = std::nullopt,
                               .pace = std::nullopt};
  EXPECT_EQ(
      reader.categoryAndDescendants(ledger.food.id),
      (std::unordered_set<Uuid>{ledger.food.id, ledger.groceries.id, ledger.dining.id, deep.id}));
  // A category without subcategories gives a set of itself, not an empty one.
  EXPECT_EQ(reader.categoryAndDescendants(ledger.rent.id),
            std::unordered_set<Uuid>{ledger.rent.id});
}

}  // namespace
}  // namespace panel_figures_test
}  // namespace coffer
