/*
 * Checks how an analysis answer is put into words and shown. The first half calls the formatting
 * functions directly on hand-made rows: group names, percentages, count lines, tones of change and
 * the figure in the right column. The second half runs a real model over a seeded store and reads
 * the same texts back from an AnalysisResultsSection, whose rows follow the model's answers and
 * its chosen statistic. Pressing a row there sends a narrowed filter to the navigator and then
 * calls the dismissal callback. The expected texts depend on the published language, so both
 * fixtures set it to English first.
 */
#include "app/reports/analysis_results.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/kit/card.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/navigation/navigator.h"
#include "app/reports/analysis_results_section.h"
#include "app/reports/analysis_vocabulary.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace analysis_results_test {
namespace {

// Shortens the many amounts below; it hands out a reference to the shared currency code, not a new
// one.
const CurrencyCode& eur() { return CurrencyCode::eur(); }

// A row of `amounts` in euros on the given days, with its key's name.
GroupedRow row(std::vector<std::pair<std::int64_t, CalendarDate>> amounts,
               std::optional<std::string> label = "Food") {
  // The total is taken from the same statistics that the row carries, so the two cannot disagree.
  // Fields such as share, change and unit stay unset until a test fills them.
  std::vector<Sighting> sightings;
  for (const auto& [minor, date] : amounts) sightings.push_back({Money(minor, eur()), date});
  Statistics statistics(std::span<const Sighting>(sightings), eur());
  GroupedRow made{.key = {.id = "x", .label = std::move(label)},
                  .total = statistics.total(),
                  .statistics = statistics};
  return made;
}

// These tests need no store. Some switch to Spanish halfway, so TearDown puts the language back to
// the system's for whatever runs next in the process.
class Results : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }
  // A fixed day keeps the date captions stable: it decides whether a date belongs to the current
  // year.
  const CalendarDate today{2026, 3, 15};
};

// A label wins over the token, whatever the token says. Without a label the token is read as a
// known word, a month or a weekday, and a token that fits none of these is shown as it came.
TEST_F(Results, AGroupIsNamedByItsLabelElseByItsToken) {
  struct Case {
    std::optional<std::string> label;
    std::optional<std::string> token;
    std::string name;
  };
  // Near misses sit beside the valid tokens: "3" is a weekday while "7" and "12" are not, as in a
  // count that has Sunday as 0, and "25-03" lacks the four-digit year that makes "2025-03" a
  // month.
  const Case cases[] = {
      {"Groceries", "-", "Groceries"},
      {std::nullopt, std::nullopt, "Not recorded"},
      {std::nullopt, "-", "Not recorded"},
      {std::nullopt, "recurrent", "Repeats"},
      {std::nullopt, "oneOff", "One-off"},
      {std::nullopt, "all", "Everything"},
      {std::nullopt, "2025-03", "March 2025"},
      {std::nullopt, "3", "Wednesday"},
      {std::nullopt, "7", "7"},
      {std::nullopt, "12", "12"},
      {std::nullopt, "25-03", "25-03"},
  };
  for (const Case& each : cases)
    EXPECT_EQ(groupLabel(each.label, each.token), each.name) << each.token.value_or("none");

  // With two levels the row's own name comes first and the group it lies within second; here the
  // outer one has just a token, which goes through the same naming rules.
  GroupKey twoLevels{.id = "a|b", .label = "Rent", .withinID = "2025-03", .withinToken = "2025-03"};
  EXPECT_EQ(groupLabel(twoLevels), "Rent · March 2025");
  // Names are looked up at each call, so a change of language shows at once for tokens and for the
  // missing case.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(groupLabel(std::nullopt, "3"), "Miércoles");
  EXPECT_EQ(groupLabel(std::nullopt, std::nullopt), "Sin registrar");
}

// The input is in hundredths of a percent: 1234 is 12.34 and shows as 12.3%, while 2500 drops its
// zero fraction and shows as 25%.
TEST_F(Results, PercentagesKeepOneFractionDigitAndNoPlusSign) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {2500, "25%"}, {1234, "12.3%"}, {-250, "-2.5%"}, {0, "0%"}, {-1234, "-12.3%"}};
  for (const auto& [basisPoints, text] : cases) EXPECT_EQ(percentText(basisPoints), text);
}

TEST_F(Results, EveryCaseHasItsOwnLabel) {
  // Sets drop duplicates, so if two cases shared a label the set would end up smaller than the
  // list of cases.
  std::set<std::string> universes, dimensions, statistics;
  for (auto universe : statisticsUniverseAllCases) universes.insert(label(universe));
  for (auto dimension : groupDimensionAllCases) dimensions.insert(label(dimension));
  for (auto statistic : groupStatisticAllCases) statistics.insert(label(statistic));
  EXPECT_EQ(universes.size(), statisticsUniverseAllCases.size());
  EXPECT_EQ(dimensions.size(), groupDimensionAllCases.size());
  EXPECT_EQ(statistics.size(), groupStatisticAllCases.size());
  EXPECT_EQ(label(StatisticsUniverse::payees), "Shops");
  EXPECT_EQ(label(GroupStatistic::median), "Typical");
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(label(StatisticsUniverse::payees), "Tiendas");
}

TEST_F(Results, TheCountLineCountsReceiptItemsForQuestionsOverThem) {
  // The pair holds the value first and then the number of observations. The lines below must use
  // the 7 and leave the 500 out.
  const Measured<Money> total{Money(500, eur()), 7};
  EXPECT_EQ(analysisCountLine(StatisticsUniverse::products, total, 3),
            "7 receipt items in 3 groups");
  EXPECT_EQ(analysisCountLine(StatisticsUniverse::payees, total, 1), "7 transactions in 1 group");
  // Without a total there is no answer to count, so the result is empty and not a line about zero
  // transactions.
  EXPECT_FALSE(analysisCountLine(StatisticsUniverse::movements, std::nullopt, 2));
  EXPECT_EQ(analysisTagLine(Measured<std::int64_t>{2500, 8}),
            "25% of these transactions carry a tag.");
  EXPECT_EQ(observationsText(1), "1 observation");
  EXPECT_EQ(observationsText(0), "0 observations");
}

// The tone joins the sign of the change with the flows asked about. Spending should fall and
// income should rise; a question that mixes the two has no wanted direction and stays neutral, as
// does a change of zero.
TEST_F(Results, AChangeIsGoodNewsInTheDirectionTheQuestionsFlowsWant) {
  using F = LedgerFlow;
  struct Case {
    std::int64_t change;
    std::set<LedgerFlow> flows;
    ChangeTone tone;
  };
  const Case cases[] = {
      {-1234, {F::expense, F::refund}, ChangeTone::favourable},
      {500, {F::expense, F::refund}, ChangeTone::unfavourable},
      {0, {F::expense}, ChangeTone::neutral},
      {500, {F::income}, ChangeTone::favourable},
      {-500, {F::income}, ChangeTone::unfavourable},
      {500, {F::income, F::expense}, ChangeTone::neutral},
      // Prices of receipt items: a fall is good news.
      {-500, {}, ChangeTone::favourable},
  };
  // An example: +500 is unfavourable for expenses, favourable for income and neutral for both
  // together.
  for (const Case& each : cases) EXPECT_EQ(changeTone(each.change, each.flows), each.tone);
}

TEST_F(Results, TheRightColumnShowsTheChosenFigureOrWhyItIsMissing) {
  using K = AnalysisRowValue::Kind;
  // The three rows cover the evidence limits: two sightings are one short of the 3 that a median
  // or cadence needs, four are enough, and a single one still has a count and a minimum.
  const GroupedRow two = row({{-300, {2026, 3, 1}}, {-500, {2026, 3, 2}}});
  const GroupedRow daily =
      row({{100, {2026, 3, 1}}, {200, {2026, 3, 2}}, {300, {2026, 3, 3}}, {400, {2026, 3, 4}}});
  const GroupedRow once = row({{700, {2025, 12, 30}}});

  EXPECT_EQ(analysisRowValue(once, GroupStatistic::count, {}, today).text, "1");
  EXPECT_EQ(observationsText(once.count()), "1 observation");

  // Too little evidence gives a note that explains the gap, where the same row's total is shown
  // normally because a sum needs no minimum: -300 + -500 = -800.
  const AnalysisRowValue median = analysisRowValue(two, GroupStatistic::median, {}, today);
  EXPECT_EQ(median.kind, K::note);
  EXPECT_EQ(median.text, "At least 3 needed");
  const AnalysisRowValue total = analysisRowValue(two, GroupStatistic::total, {}, today);
  EXPECT_EQ(total.kind, K::amount);
  EXPECT_EQ(total.money, Money(-800, eur()));
  EXPECT_FALSE(total.caption);

  // Cadence comes from the gaps between dates. Four days in a row have gaps of 1 and read as
  // "Every day"; the next row's dates lie 14 days apart, also across the end of January.
  EXPECT_EQ(analysisRowValue(daily, GroupStatistic::cadence, {}, today).text, "Every day");
  const GroupedRow fortnightly =
      row({{1, {2026, 1, 1}}, {1, {2026, 1, 15}}, {1, {2026, 1, 29}}, {1, {2026, 2, 12}}});
  EXPECT_EQ(analysisRowValue(fortnightly, GroupStatistic::cadence, {}, today).text,
            "Every 14 days");
  EXPECT_EQ(analysisRowValue(two, GroupStatistic::cadence, {}, today).text, "At least 3 needed");

  // The helper leaves the change unset, so it is put in by hand: -1234 shows as -12.3%, and a fall
  // is favourable because the question is about expenses.
  GroupedRow changed = daily;
  changed.change = Evidence<std::int64_t>::enough({-1234, 4});
  const AnalysisRowValue change =
      analysisRowValue(changed, GroupStatistic::change, {LedgerFlow::expense}, today);
  EXPECT_EQ(change.text, "-12.3%");
  EXPECT_EQ(change.tone, ChangeTone::favourable);
  // A row that holds no change at all leaves the column blank, unlike the note used when there are
  // too few observations.
  EXPECT_EQ(analysisRowValue(daily, GroupStatistic::change, {}, today).kind, K::none);

  // Share and total look the same on purpose: both show the amount with the percentage as caption,
  // so choosing one or the other does not alter the row.
  GroupedRow shared = two;
  shared.share = Measured<std::int64_t>{2500, 2};
  EXPECT_EQ(analysisRowValue(shared, GroupStatistic::share, {}, today),
            analysisRowValue(shared, GroupStatistic::total, {}, today));
  EXPECT_EQ(analysisRowValue(shared, GroupStatistic::share, {}, today).caption, "25%");

  // Another year's date carries its year.
  const AnalysisRowValue lowest = analysisRowValue(once, GroupStatistic::minimum, {}, today);
  // The last argument is the current year, 2026. The sighting is from 2025, so the label has to
  // spell out its year.
  EXPECT_EQ(lowest.caption, shortLabel({2025, 12, 30}, interfaceLocale(), 2026));
  EXPECT_NE(lowest.caption->find("2025"), std::string::npos);
  EXPECT_EQ(analysisRowValue(once, GroupStatistic::annualized, {}, today).kind, K::none);
}

// Masking applies to the amount alone. The suffix says what the price refers to and has to stay
// readable.
TEST_F(Results, APricePerUnitKeepsItsSuffixWhileTheAmountIsMasked) {
  // Three sightings are the least that give a median; with two, money would be empty and the
  // dereferences below would be invalid.
  GroupedRow perKilo = row({{125, {2026, 3, 1}}, {125, {2026, 3, 2}}, {125, {2026, 3, 3}}});
  perKilo.unit = PackageUnit::kilogram;
  const AnalysisRowValue median = analysisRowValue(perKilo, GroupStatistic::median, {}, today);
  EXPECT_EQ(median.unit, PackageUnit::kilogram);
  const std::string shown = perUnitPriceText(*median.money, PackageUnit::kilogram, false);
  EXPECT_NE(shown.find("1.25"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("/kg"));
  const std::string hidden = perUnitPriceText(*median.money, PackageUnit::kilogram, true);
  EXPECT_TRUE(hidden.ends_with("/kg"));
  // No digit may be left, not even a zero, or the hidden price could be partly read.
  EXPECT_EQ(hidden.find_first_of("0123456789"), std::string::npos) << hidden;
  EXPECT_EQ(unitSuffix(PackageUnit::unit), "ud");
}

// March's spending on food (twice) and rent (once), today 15 March.
class ResultsSection : public ::testing::Test {
 protected:
  // The section is built after the reload and then shown at a fixed size, because the visibility
  // checks and the mouse click need a widget that has been laid out.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedCategory(db, rent);
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, -1200, {2026, 3, 2}));
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, -800, {2026, 3, 9}));
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, rent.id, -50000, {2026, 3, 1}));
      // Last month's: outside the question.
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, -999, {2026, 2, 20}));
    });
    testing::waitFor(s.store.reload());
    // The callbacks stand in for the surrounding screen: one passes the filter to the navigator,
    // the other counts how often the section asked to be closed.
    section = std::make_unique<AnalysisResultsSection>(
        model, [this](TransactionFilter filter) { navigator.showTransactions(std::move(filter)); },
        [this] { ++dismissed; });
    section->resize(480, 600);
    section->show();
  }

  void settle() {
    ASSERT_TRUE(testing::spinUntil([&] { return !model.isLoading(); }));
  }

  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& line : section->rows()->lines()) found.push_back(line.name);
    return found;
  }
  // Takes a pointer to a member function, so one loop can read either the figures or the captions
  // of the rows in order.
  std::vector<QString> column(QString (AnalysisResultRows::*text)(int) const) const {
    std::vector<QString> found;
    const AnalysisResultRows* rows = section->rows();
    for (int row = 0; row < static_cast<int>(rows->lines().size()); ++row)
      found.push_back((rows->*text)(row));
    return found;
  }
  // Gives -1 when the name is missing; a caller that uses the index for a position should check it
  // first.
  int rowOf(const std::string& name) const {
    const auto& lines = section->rows()->lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].name == name) return static_cast<int>(i);
    return -1;
  }

  testing::StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  Category rent = testing::makeCategory("Rent");
  // The order of the members matters: the model needs the store, and the section, declared last,
  // is destroyed before the model, the navigator and the counter that it or its callbacks use.
  AnalysisModel model{s.store};
  Navigator navigator;
  int dismissed = 0;
  std::unique_ptr<AnalysisResultsSection> section;
};

TEST_F(ResultsSection, RowsNameTheirGroupsAndRedrawTheirFigureAtOnceForAnotherStatistic) {
  // The watch is attached before the first run so that it sees every change of the item model,
  // from empty to filled and back to empty.
  testing::ModelWatch watch(*section->rows()->model());
  EXPECT_FALSE(section->countLine()->isVisibleTo(section.get()));
  model.run();
  settle();
  // The February transaction lies outside this month's window; if it were counted the line would
  // say 4.
  EXPECT_EQ(section->countLine()->text(), "3 transactions in 2 groups");
  EXPECT_TRUE(section->countLine()->isVisibleTo(section.get()));
  EXPECT_FALSE(section->tagLine()->isVisibleTo(section.get()));
  EXPECT_EQ(names(), (std::vector<std::string>{"Rent", "Food"}));
  EXPECT_EQ(section->rows()->lines()[1].observations, "2 observations");
  EXPECT_EQ(section->rows()->lines()[0].observations, "1 observation");
  // Totals are 500 and 20 euros out of 520, so the shares checked next are 50000 / 52000 = 96.2%
  // and 2000 / 52000 = 3.8%.
  const std::vector<QString> totals = column(&AnalysisResultRows::valueText);
  EXPECT_TRUE(totals[0].contains(QStringLiteral("500"))) << totals[0].toStdString();
  EXPECT_TRUE(totals[1].contains(QStringLiteral("20"))) << totals[1].toStdString();
  // The shares of the whole under the totals.
  EXPECT_EQ(column(&AnalysisResultRows::captionText),
            (std::vector<QString>{QStringLiteral("96.2%"), QStringLiteral("3.8%")}));
  // The spoken text joins the name, the number of observations and then the figure, so the row
  // makes sense without its columns.
  EXPECT_TRUE(section->rows()->spokenText(1).startsWith(QStringLiteral("Food, 2 observations, ")));

  // While the new answer is computed, the rows already held show the new
  // figure: counts, then a typical amount short of evidence.
  {
    // The block limits the hold: the pool stays occupied for the checks inside and is released at
    // the closing brace, before settle() waits for the answers.
    testing::PoolHold hold(s.store.pool());
    model.setStatistic(GroupStatistic::count);
    EXPECT_TRUE(model.isLoading());
    EXPECT_EQ(column(&AnalysisResultRows::valueText),
              (std::vector<QString>{QStringLiteral("1"), QStringLiteral("2")}));
    // A share belongs under an amount, so both captions empty as soon as counts are shown.
    EXPECT_EQ(column(&AnalysisResultRows::captionText), (std::vector<QString>{{}, {}}));
    model.setStatistic(GroupStatistic::median);
    EXPECT_EQ(column(&AnalysisResultRows::valueText),
              (std::vector<QString>{QStringLiteral("At least 3 needed"),
                                    QStringLiteral("At least 3 needed")}));
  }
  settle();
  EXPECT_TRUE(watch.toldTruly());
  // Rows must change in place. A reset would make a view drop its selection and current row each
  // time an answer arrives.
  EXPECT_EQ(watch.resets, 0);

  // A question that matches nothing leaves no rows and says so in its count.
  TransactionFilter nothing = model.filter();
  // A random payee ID matches none of the seeded transactions.
  nothing.payeeIDs = {Uuid::random()};
  model.setFilter(nothing);
  settle();
  EXPECT_TRUE(section->rows()->lines().empty());
  // The line stays and reports zeros, unlike before the first run, when it was hidden because
  // nothing had been asked.
  EXPECT_EQ(section->countLine()->text(), "0 transactions in 0 groups");
  EXPECT_TRUE(watch.toldTruly());
}

TEST_F(ResultsSection, HiddenAmountsMaskTotalsAndKeepPercentagesAndCounts) {
  model.run();
  settle();
  // Set after the answer has arrived, so the rows already on display have to follow the switch
  // without a new run.
  kit::setHidesAmounts(section.get(), true);
  for (const QString& total : column(&AnalysisResultRows::valueText)) {
    EXPECT_FALSE(total.isEmpty());
    // The pattern lets a zero through, since a mask may show one; any other digit would give away
    // part of the amount.
    EXPECT_FALSE(total.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        << total.toStdString();
  }
  EXPECT_EQ(column(&AnalysisResultRows::captionText)[0], QStringLiteral("96.2%"));
  EXPECT_EQ(section->countLine()->text(), "3 transactions in 2 groups");
  model.setStatistic(GroupStatistic::count);
  settle();
  // A count is not money and remains readable while amounts are hidden.
  EXPECT_EQ(section->rows()->valueText(rowOf("Food")), QStringLiteral("2"));
}

TEST_F(ResultsSection, PressingARowListsItsTransactionsAndClosesTheScreen) {
  model.run();
  settle();
  const int foodRow = rowOf("Food");
  ASSERT_GE(foodRow, 0);
  AnalysisResultRows* rows = section->rows();
  // The rectangle is in viewport coordinates, which is why the click goes to the viewport and not
  // to the list itself.
  const QRect place = rows->visualRect(rows->model()->index(foodRow, 0));
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, place.center());

  EXPECT_EQ(navigator.destination(), Destination::transactions);
  ASSERT_TRUE(navigator.pendingFilter());
  const TransactionFilter& shown = *navigator.pendingFilter();
  // The question's filter, narrowed to the row's category.
  EXPECT_EQ(shown.categoryIDs, std::set<Uuid>{food.id});
  EXPECT_EQ(shown.dates, DateWindow::thisMonth());
  EXPECT_EQ(shown.flows, (std::set<LedgerFlow>{LedgerFlow::expense, LedgerFlow::refund}));
  // One press closes the screen once; the keyboard case below raises the counter to 2.
  EXPECT_EQ(dismissed, 1);

  // From the keyboard: the current row opens on Return.
  rows->setFocus();
  rows->setCurrentIndex(rows->model()->index(rowOf("Rent"), 0));
  QTest::keyClick(rows, Qt::Key_Return);
  ASSERT_TRUE(navigator.pendingFilter());
  // The filter starts again from the question's own, so it holds rent alone and nothing of the
  // food row pressed before.
  EXPECT_EQ(navigator.pendingFilter()->categoryIDs, std::set<Uuid>{rent.id});
  EXPECT_EQ(dismissed, 2);
}

}  // namespace
}  // namespace analysis_results_test
}  // namespace coffer
