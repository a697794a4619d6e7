/*
 * Drives an AnalysisModel against a seeded in-memory-style ledger and checks which question it
 * asks, when it asks it and what it keeps of the answer. A setter or run() starts work that ends
 * later, so the tests wait for isLoading() to turn false before they read rows, totals or the
 * failure flag. Where the state in between matters, a PoolHold is taken on the store's pool before
 * the run and released afterwards. Saved views take another path: their calls return futures, and
 * a refused write shows up in the store's writeFailure(), not in the model.
 */
#include "app/reports/analysis_model.h"

#include <gtest/gtest.h>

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
namespace analysis_model_test {
namespace {

using testing::LogRecorder;
using testing::spinUntil;
using testing::waitFor;

// A space with March's spending on food and rent, one payee's visits, and
// the store loaded.
class Analysis : public ::testing::Test {
 protected:
  // The account and categories are written before the transactions that refer to them by ID, and
  // reload() is awaited last so that the store has taken in the seeded rows before a test builds
  // its model.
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
    });
    waitFor(s.store.reload());
  }

  // Waits for the model's runs to end.
  void settle(AnalysisModel& model) {
    // The helper returns void because ASSERT_TRUE can only be used in a function that does.
    ASSERT_TRUE(spinUntil([&] { return !model.isLoading(); }));
  }

  // Keeps the model's row order, so comparing the result checks the sorting as well as the
  // content.
  std::vector<std::string> rowIDs(const AnalysisModel& model) {
    std::vector<std::string> ids;
    for (const auto& row : model.rows()) ids.push_back(row.key.id);
    return ids;
  }

  // The store space comes first among the members and so is destroyed last, after the records that
  // the tests seed into it.
  testing::StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  Category rent = testing::makeCategory("Rent");
};

// Building a model must be free of work: the question has its defaults, but there is no total, no
// view and no run until a caller asks for one.
TEST_F(Analysis, AFreshModelAsksThisMonthsSpendingByCategoryAndStartsNothing) {
  AnalysisModel model(s.store);
  EXPECT_EQ(model.universe(), StatisticsUniverse::movements);
  EXPECT_EQ(model.dimension(), GroupDimension::category);
  EXPECT_EQ(model.statistic(), GroupStatistic::total);
  TransactionFilter expected;
  expected.dates = DateWindow::thisMonth();
  expected.flows = {LedgerFlow::expense, LedgerFlow::refund};
  EXPECT_EQ(model.filter(), expected);
  EXPECT_TRUE(model.rows().empty());
  // An absent total means that no answer has come yet. It differs from a total of zero, which an
  // answered question can have.
  EXPECT_FALSE(model.universeTotal());
  EXPECT_FALSE(model.isLoading());
  EXPECT_TRUE(model.views().empty());
  EXPECT_EQ(model.runsStarted(), 0u);
}

TEST_F(Analysis, ARunKeepsTheAnswerOfTheQuestion) {
  AnalysisModel model(s.store);
  // Holding the pool keeps the run from finishing before isLoading() is checked; without it the
  // check would race with the answer. The optional lets the test release the hold in the middle of
  // its body.
  std::optional<testing::PoolHold> hold(s.store.pool());
  model.run();
  EXPECT_TRUE(model.isLoading());
  hold.reset();
  settle(model);
  // Rent comes first because rows run from the largest spending to the smallest: 50000 against
  // 1200 + 800 = 2000 minor units.
  EXPECT_EQ(rowIDs(model), (std::vector<std::string>{rent.id.uuidString(), food.id.uuidString()}));
  ASSERT_TRUE(model.universeTotal());
  EXPECT_EQ(model.universeTotal()->n, 3);
  // Spending is stored as negative amounts but totalled as a positive figure: 1200 + 800 + 50000 =
  // 52000.
  EXPECT_EQ(model.universeTotal()->value, Money(52000, CurrencyCode::eur()));
  EXPECT_FALSE(model.didFail());
}

// A universe offers its own dimensions, and a dimension within it its own statistics. A choice
// that is still offered survives the change; one that is not falls back, the dimension to none and
// the statistic to total.
TEST_F(Analysis, AChangeOfUniverseKeepsTheChoicesOffered) {
  struct Case {
    GroupDimension dimension;
    GroupStatistic statistic;
    StatisticsUniverse universe;
    GroupDimension expectedDimension;
    GroupStatistic expectedStatistic;
  };
  const Case cases[] = {
      // Categories offer the payee but not how often.
      {GroupDimension::payee, GroupStatistic::cadence, StatisticsUniverse::categories,
       GroupDimension::payee, GroupStatistic::total},
      // Receipt items do not offer the account; without grouping no share.
      {GroupDimension::account, GroupStatistic::share, StatisticsUniverse::lines,
       GroupDimension::none, GroupStatistic::total},
  };
  for (const Case& each : cases) {
    AnalysisModel model(s.store);
    model.setDimension(each.dimension);
    model.setStatistic(each.statistic);
    // Proves that the starting statistic was accepted, so a fallback seen further down comes from
    // the change of universe and not from an earlier setter.
    ASSERT_EQ(model.statistic(), each.statistic);
    model.setUniverse(each.universe);
    EXPECT_EQ(model.dimension(), each.expectedDimension);
    EXPECT_EQ(model.statistic(), each.expectedStatistic);
    settle(model);
    // The query must carry the corrected choice too, or the run would ask something other than
    // what the getters show.
    EXPECT_EQ(model.query().dimension, each.expectedDimension);
  }
}

// Setters do not compare with the current value. Assigning what is already there starts a run,
// which makes four assignments count as four runs.
TEST_F(Analysis, EveryAssignmentRunsAgainEvenOfTheCurrentValue) {
  AnalysisModel model(s.store);
  model.setUniverse(model.universe());
  model.setDimension(model.dimension());
  model.setStatistic(model.statistic());
  model.setFilter(model.filter());
  EXPECT_EQ(model.runsStarted(), 4u);
  settle(model);
}

TEST_F(Analysis, OnlyTheNewestRunsAnswerLands) {
  AnalysisModel model(s.store);
  // With the pool held, both runs are pending together: the first for all categories, the second
  // for food alone.
  std::optional<testing::PoolHold> hold(s.store.pool());
  model.run();
  TransactionFilter onlyFood = model.filter();
  onlyFood.categoryIDs = {food.id};
  model.setFilter(onlyFood);
  hold.reset();
  // The newer run is still waiting while the older one is dropped.
  EXPECT_TRUE(model.isLoading());
  settle(model);
  // Had the older answer landed last, rent would be here as well and the count would be 3 instead
  // of food's 2.
  EXPECT_EQ(rowIDs(model), std::vector<std::string>{food.id.uuidString()});
  EXPECT_EQ(model.universeTotal()->n, 2);
}

TEST_F(Analysis, WithoutASpaceAChoiceIsKeptAndNothingRuns) {
  // The environment is removed before the model is built, so the model never has anything to
  // query.
  s.store.setEnvironment(std::nullopt);
  AnalysisModel model(s.store);
  model.setStatistic(GroupStatistic::count);
  EXPECT_EQ(model.statistic(), GroupStatistic::count);
  EXPECT_EQ(model.runsStarted(), 0u);
  EXPECT_FALSE(model.isLoading());
  // A query can still be formed without a space; its currency is then the euro.
  EXPECT_EQ(model.query().currency, CurrencyCode::eur());
  // The future has to finish even with nothing to read from, otherwise this wait would not end
  // well.
  waitFor(model.loadViews());
  EXPECT_TRUE(model.views().empty());
}

// A good run comes first, because clearing results proves something only when there were rows to
// clear.
TEST_F(Analysis, AFailedRunClearsTheResultsSaysSoAndLogsOnlyTheErrorsType) {
  AnalysisModel model(s.store);
  model.run();
  settle(model);
  ASSERT_FALSE(model.rows().empty());
  // Copies the working environment and swaps just the grouping, so the failure can come from
  // nowhere else.
  AppEnvironment broken = s.environment;
  broken.grouped =
      GroupedStatistics(std::make_shared<testing::FailingGrouping>(), broken.schedules);
  s.store.setEnvironment(broken);
  LogRecorder log;
  model.run();
  settle(model);
  EXPECT_TRUE(model.rows().empty());
  EXPECT_FALSE(model.universeTotal());
  EXPECT_TRUE(model.unconvertible().empty());
  EXPECT_FALSE(model.tagCoverage());
  EXPECT_TRUE(model.didFail());
  // The whole list is compared: one message, holding the error's type and none of its details.
  EXPECT_EQ(log.messages("analysis"),
            std::vector<std::string>{"grouped query failed: CofferDBError"});
}

// The recurrent payees are added when the query is built and stay out of filter(), which is the
// value a saved view keeps.
TEST_F(Analysis, TheQueryCarriesTheRecurrentPayeesAndTheFilterStaysAsStored) {
  const Uuid payee = Uuid::random();
  s.store.commitmentsArea().setRecurrentPayees({payee});
  AnalysisModel model(s.store);
  const GroupedQuery query = model.query();
  EXPECT_EQ(query.filter.recurrentPayeeIDs, std::set<Uuid>{payee});
  EXPECT_TRUE(model.filter().recurrentPayeeIDs.empty());
  // The query takes its day from the fixture's environment, which stands at 15 March 2026.
  EXPECT_EQ(query.today, (CalendarDate{2026, 3, 15}));
}

TEST_F(Analysis, TheProductPresetAsksItsTypicalPriceByShopOverAYear) {
  const Uuid product = Uuid::random();
  const AnalysisPreset preset = AnalysisPreset::product(product);
  AnalysisModel model(s.store);
  model.apply(preset);
  EXPECT_EQ(model.universe(), StatisticsUniverse::lines);
  EXPECT_EQ(model.dimension(), GroupDimension::payee);
  EXPECT_EQ(model.statistic(), GroupStatistic::median);
  // The flows are left at a new filter's default, so the equality also fails if the preset keeps
  // the expense and refund flows of a fresh model.
  TransactionFilter expected;
  expected.dates = DateWindow::lastMonths(12);
  expected.productIDs = {product};
  EXPECT_EQ(model.filter(), expected);
  settle(model);
  EXPECT_FALSE(model.didFail());
}

TEST_F(Analysis, SavedViewsAreKeptRenamedRefusedAndDeletedAndTheListReadAgain) {
  AnalysisModel model(s.store);
  model.setStatistic(GroupStatistic::count);
  settle(model);
  waitFor(model.saveView("Food count"));
  waitFor(model.saveView("apples"));
  ASSERT_EQ(model.views().size(), 2u);
  // The order ignores case: by character code the capital F of "Food count" would come before the
  // small a of "apples".
  EXPECT_EQ(model.views()[0].name, "apples");
  SavedView kept = model.views()[1];
  EXPECT_EQ(kept.statistic, GroupStatistic::count);
  EXPECT_EQ(kept.filter, model.filter());

  // A name of spaces only is refused with its sentence, and nothing changes.
  SavedView blank = kept;
  blank.name = "   ";
  // A refusal still completes the future, so the outcome has to be read from writeFailure() and
  // the list.
  waitFor(model.storeView(blank));
  ASSERT_TRUE(s.store.writeFailure());
  EXPECT_EQ(*s.store.writeFailure(), "Give the view a name.");
  EXPECT_EQ(model.views()[1].name, "Food count");

  SavedView renamed = kept;
  renamed.name = "  Zebra  ";
  waitFor(model.storeView(renamed));
  ASSERT_EQ(model.views().size(), 2u);
  EXPECT_EQ(model.views()[1].name, "Zebra");
  // Renaming stores the view under its old ID with the trimmed name, which is why the list keeps
  // two entries instead of growing to three.
  EXPECT_EQ(model.views()[1].id, kept.id);

  // "Zebra" sorts last, so index 0 is "apples" and the renamed view is the one left.
  waitFor(model.deleteView(model.views()[0]));
  ASSERT_EQ(model.views().size(), 1u);
  EXPECT_EQ(model.views()[0].id, kept.id);
}

}  // namespace
}  // namespace analysis_model_test
}  // namespace coffer
