#include "app/reports/analysis_results.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/reports/analysis_vocabulary.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {
namespace analysis_results_test {
namespace {

const CurrencyCode& eur() { return CurrencyCode::eur(); }

// A row of `amounts` in euros on the given days, with its key's name.
GroupedRow row(std::vector<std::pair<std::int64_t, CalendarDate>> amounts,
               std::optional<std::string> label = "Food") {
  std::vector<Sighting> sightings;
  for (const auto& [minor, date] : amounts) sightings.push_back({Money(minor, eur()), date});
  Statistics statistics(std::span<const Sighting>(sightings), eur());
  GroupedRow made{.key = {.id = "x", .label = std::move(label)},
                  .total = statistics.total(),
                  .statistics = statistics};
  return made;
}

class Results : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }
  const CalendarDate today{2026, 3, 15};
};

TEST_F(Results, AGroupIsNamedByItsLabelElseByItsToken) {
  struct Case {
    std::optional<std::string> label;
    std::optional<std::string> token;
    std::string name;
  };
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

  GroupKey twoLevels{.id = "a|b", .label = "Rent", .withinID = "2025-03", .withinToken = "2025-03"};
  EXPECT_EQ(groupLabel(twoLevels), "Rent · March 2025");
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(groupLabel(std::nullopt, "3"), "Miércoles");
  EXPECT_EQ(groupLabel(std::nullopt, std::nullopt), "Sin registrar");
}

TEST_F(Results, PercentagesKeepOneFractionDigitAndNoPlusSign) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {2500, "25%"}, {1234, "12.3%"}, {-250, "-2.5%"}, {0, "0%"}, {-1234, "-12.3%"}};
  for (const auto& [basisPoints, text] : cases) EXPECT_EQ(percentText(basisPoints), text);
}

TEST_F(Results, EveryCaseHasItsOwnLabel) {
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
  const Measured<Money> total{Money(500, eur()), 7};
  EXPECT_EQ(analysisCountLine(StatisticsUniverse::products, total, 3),
            "7 receipt items in 3 groups");
  EXPECT_EQ(analysisCountLine(StatisticsUniverse::payees, total, 1), "7 transactions in 1 group");
  EXPECT_FALSE(analysisCountLine(StatisticsUniverse::movements, std::nullopt, 2));
  EXPECT_EQ(analysisTagLine(Measured<std::int64_t>{2500, 8}),
            "25% of these transactions carry a tag.");
  EXPECT_EQ(observationsText(1), "1 observation");
  EXPECT_EQ(observationsText(0), "0 observations");
}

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
  for (const Case& each : cases) EXPECT_EQ(changeTone(each.change, each.flows), each.tone);
}

TEST_F(Results, TheRightColumnShowsTheChosenFigureOrWhyItIsMissing) {
  using K = AnalysisRowValue::Kind;
  const GroupedRow two = row({{-300, {2026, 3, 1}}, {-500, {2026, 3, 2}}});
  const GroupedRow daily =
      row({{100, {2026, 3, 1}}, {200, {2026, 3, 2}}, {300, {2026, 3, 3}}, {400, {2026, 3, 4}}});
  const GroupedRow once = row({{700, {2025, 12, 30}}});

  EXPECT_EQ(analysisRowValue(once, GroupStatistic::count, {}, today).text, "1");
  EXPECT_EQ(observationsText(once.count()), "1 observation");

  const AnalysisRowValue median = analysisRowValue(two, GroupStatistic::median, {}, today);
  EXPECT_EQ(median.kind, K::note);
  EXPECT_EQ(median.text, "At least 3 needed");
  const AnalysisRowValue total = analysisRowValue(two, GroupStatistic::total, {}, today);
  EXPECT_EQ(total.kind, K::amount);
  EXPECT_EQ(total.money, Money(-800, eur()));
  EXPECT_FALSE(total.caption);

  EXPECT_EQ(analysisRowValue(daily, GroupStatistic::cadence, {}, today).text, "Every day");
  const GroupedRow fortnightly =
      row({{1, {2026, 1, 1}}, {1, {2026, 1, 15}}, {1, {2026, 1, 29}}, {1, {2026, 2, 12}}});
  EXPECT_EQ(analysisRowValue(fortnightly, GroupStatistic::cadence, {}, today).text,
            "Every 14 days");
  EXPECT_EQ(analysisRowValue(two, GroupStatistic::cadence, {}, today).text, "At least 3 needed");

  GroupedRow changed = daily;
  changed.change = Evidence<std::int64_t>::enough({-1234, 4});
  const AnalysisRowValue change =
      analysisRowValue(changed, GroupStatistic::change, {LedgerFlow::expense}, today);
  EXPECT_EQ(change.text, "-12.3%");
  EXPECT_EQ(change.tone, ChangeTone::favourable);
  EXPECT_EQ(analysisRowValue(daily, GroupStatistic::change, {}, today).kind, K::none);

  GroupedRow shared = two;
  shared.share = Measured<std::int64_t>{2500, 2};
  EXPECT_EQ(analysisRowValue(shared, GroupStatistic::share, {}, today),
            analysisRowValue(shared, GroupStatistic::total, {}, today));
  EXPECT_EQ(analysisRowValue(shared, GroupStatistic::share, {}, today).caption, "25%");

  // Another year's date carries its year.
  const AnalysisRowValue lowest = analysisRowValue(once, GroupStatistic::minimum, {}, today);
  EXPECT_EQ(lowest.caption, shortLabel({2025, 12, 30}, interfaceLocale(), 2026));
  EXPECT_NE(lowest.caption->find("2025"), std::string::npos);
  EXPECT_EQ(analysisRowValue(once, GroupStatistic::annualized, {}, today).kind, K::none);
}

TEST_F(Results, APricePerUnitKeepsItsSuffixWhileTheAmountIsMasked) {
  GroupedRow perKilo = row({{125, {2026, 3, 1}}, {125, {2026, 3, 2}}, {125, {2026, 3, 3}}});
  perKilo.unit = PackageUnit::kilogram;
  const AnalysisRowValue median = analysisRowValue(perKilo, GroupStatistic::median, {}, today);
  EXPECT_EQ(median.unit, PackageUnit::kilogram);
  const std::string shown = perUnitPriceText(*median.money, PackageUnit::kilogram, false);
  EXPECT_NE(shown.find("1.25"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("/kg"));
  const std::string hidden = perUnitPriceText(*median.money, PackageUnit::kilogram, true);
  EXPECT_TRUE(hidden.ends_with("/kg"));
  EXPECT_EQ(hidden.find_first_of("0123456789"), std::string::npos) << hidden;
  EXPECT_EQ(unitSuffix(PackageUnit::unit), "ud");
}

}  // namespace
}  // namespace analysis_results_test
}  // namespace coffer
