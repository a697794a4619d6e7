// Sums past the 64-bit range inside the loaders fail as money out of
// bounds, whichever read meets them first.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/reports/category_pace_loader.h"
#include "services/reports/forecast_loader.h"
#include "services/reports/grouped_statistics.h"
#include "services/reports/month_so_far_loader.h"
#include "services/reports/overview_details_loader.h"
#include "services/reports/until_payday_loader.h"
#include "services/reports/weekly_summary_loader.h"

namespace coffer {
namespace loader_bounds_test {
namespace {

const CurrencyCode kEUR("EUR");
// Half of the range rounded up, 2^62: one such amount fits, while two make 2^63, one more than the
// largest 64-bit value. Their negatives add up to -2^63, which still fits, so it is as a positive
// amount that the sum leaves the range.
constexpr std::int64_t kHalf = std::numeric_limits<std::int64_t>::max() / 2 + 1;

TEST(LoaderBounds, SumsPastTheRangeFailAsMoneyOutOfBounds) {
  testing::TestSpace space{71};
  const Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 0);
  const Category food = testing::makeCategory("Food");
  space.write([&](Connection& db) {
    testing::seedAccount(db, checking);
    testing::seedCategory(db, food);
    // Two spendings of the same month and category whose sum leaves the range.
    for (int day : {3, 4})
      testing::seedTransaction(
          db, testing::makeCategorised(checking.id, food.id, -kHalf, {2025, 2, day}));
  });
  const AppDatabase& db = space.database;
  const CalendarDate today{2025, 2, 20};
  // The calls are held back as closures so that a loader is built and run inside the try below.
  // They capture db and today by reference and must run before the test returns.
  const std::vector<std::pair<const char*, std::function<void()>>> loaders = {
      {"month so far", [&] { MonthSoFarLoader{db}.load(today, kEUR); }},
      {"projection",
       [&] { MonthEndProjection{db}.project(today, std::nullopt, kEUR, std::nullopt, true); }},
      {"until payday", [&] { UntilPaydayLoader{db}.load(today, kEUR); }},
      {"forecast", [&] { ForecastLoader{db}.load(today, 3, kEUR); }},
      {"category pace", [&] { CategoryPaceLoader{db}.load(today, kEUR, false); }},
      {"overview", [&] { OverviewDetailsLoader{db}.load(today, kEUR); }},
      {"weekly summary",
       [&] {
         // 10 February 2025 is a Monday and both spendings fall in the week before it, so the
         // failure depends on the summary looking back past the date it is given.
         WeeklySummaryLoader{db}.load({2025, 2, 10}, kEUR);
       }},
      // The assistant's statistics.
      {"statistics",
       [&] {
         // Without grouping, both spendings land in one total.
         GroupedStatistics(db).answer({StatisticsUniverse::movements,
                                       TransactionFilter::ofMonth({2025, 2}), GroupDimension::none,
                                       GroupStatistic::total, kEUR, today});
       }},
  };
  for (const auto& [name, load] : loaders) {
    SCOPED_TRACE(name);
    // The money handler stands before the general one because handlers are tried in order. A wrong
    // outcome is recorded without leaving the loop, so the remaining loaders still run.
    try {
      load();
      ADD_FAILURE() << "no failure";
    } catch (const MoneyError& error) {
      // A money error of another case would arrive here too, so the case is checked as well as the
      // type.
      EXPECT_TRUE(error.is<MoneyError::AmountOutOfBounds>()) << error.what();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "failed as " << error.what();
    }
  }
}

}  // namespace
}  // namespace loader_bounds_test
}  // namespace coffer
