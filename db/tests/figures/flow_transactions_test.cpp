#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "db/figures/flow_transactions_internal.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/kept/kept_movements_internal.h"
#include "db/tests/figures/grouping_repository_fixture.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace flow_transactions_test {
namespace {

using grouping_test::comparable;
using grouping_test::gatheredByHand;
using grouping_test::GroupingRepositoryTest;
using grouping_test::question;
using testing::SeedLine;
using D = GroupDimension;
using F = LedgerFlow;
using S = GroupStatistic;
using U = StatisticsUniverse;

// The fixture's ledger with a refund, a purchase paid partly from an income
// category and receipt lines on both and on the income.
class FlowReadsTest : public GroupingRepositoryTest {
 protected:
  LedgerTransaction refund, mixed;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GroupingRepositoryTest::SetUp());
    refund = spend(a, {2025, 5, 2}, {{food.id, -400}}, shop);
    mixed = spend(a, {2025, 5, 3}, {{salary.id, -1000}, {food.id, 300}}, shop);
    line(refund, {milk, "MILK BACK", 1000, {}, -400});
    line(mixed, {apples, "APPLES", 2000, "unit", 300});
    line(pay, {milk, "MILK PAY", 1000, {}, 200});
  }

  // The same query with a clause that excludes nothing, so that the
  // filter's SQL condition picks its rows.
  static GroupedQuery throughStatement(GroupedQuery query) {
    query.filter.excludedAccountIDs = {Uuid::random()};
    return query;
  }
};

const std::vector<std::set<F>> kFlowSets = {{F::expense, F::refund},
                                            {F::expense},
                                            {F::refund},
                                            {F::income},
                                            {F::transfer},
                                            {F::income, F::valuation},
                                            {F::expense, F::transfer}};

// Long periods read every transaction, short ones their days' kept rows.
const std::vector<DateWindow> kWindows = {
    DateWindow::allTime(), DateWindow::between(std::nullopt, CalendarDate{2025, 4, 30}),
    DateWindow::between(CalendarDate{2025, 3, 4}, CalendarDate{2025, 5, 2}),
    DateWindow::month({2025, 5})};

std::string flowsText(const std::set<F>& flows) {
  std::string text;
  for (F flow : flows) text += std::string(toText(flow)) + " ";
  return text;
}

TEST_F(FlowReadsTest, TransactionsOfFlowsAreThoseTheirEntriesMake) {
  const auto read = [&](std::set<F> flows) {
    return space.read([&](Connection& db) { return detail::FlowTransactions::read(db, flows); });
  };
  struct Case {
    std::set<F> flows;
    std::vector<const LedgerTransaction*> in;
    std::vector<const LedgerTransaction*> out;
  };
  const std::vector<Case> cases = {
      {{F::expense}, {&split, &mixed, &dollars}, {&refund, &pay}},
      {{F::refund}, {&refund}, {&split, &mixed, &pay}},
      {{F::income}, {&pay, &mixed}, {&split, &refund}},
      {{F::transfer}, {}, {&split, &pay, &refund, &mixed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(flowsText(c.flows));
    const auto flows = read(c.flows);
    ASSERT_TRUE(flows.has_value());
    for (const LedgerTransaction* t : c.in) EXPECT_TRUE(flows->contains(id(*t))) << id(*t);
    for (const LedgerTransaction* t : c.out) EXPECT_FALSE(flows->contains(id(*t))) << id(*t);
  }
  // A transaction without categorised entries makes a transfer only.
  EXPECT_TRUE(read({F::transfer})->contains(Uuid::random().uuidString()));
  EXPECT_FALSE(read({F::expense, F::refund, F::income})->contains(Uuid::random().uuidString()));

  // An amount stored as a text the condition compares as a text, not as
  // the number it starts with: the flows are left to the condition.
  space.write([&](Connection& db) {
    db.prepare("UPDATE entry SET amountMinor = '-5x' WHERE transactionId = ? AND categoryId = ?")
        .bindAll(id(mixed), food.id.uuidString())
        .run();
  });
  EXPECT_FALSE(read({F::refund}).has_value());
}

TEST_F(FlowReadsTest, ProductLinesOfFlowsMatchTheFlowCondition) {
  for (const std::set<F>& flows : kFlowSets) {
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
      for (S statistic : {S::total, S::maximum}) {
        GroupedQuery query = question(U::lines, D::product, statistic);
        query.filter.flows = flows;
        query.filter.dates = kWindows[w];
        SCOPED_TRACE(flowsText(flows) + "window " + std::to_string(w) + " " +
                     std::string(toText(statistic)));
        const GroupedQuery oracle = throughStatement(query);
        const auto both = grouping.observationsWithUniverse(query);
        ASSERT_TRUE(both.has_value());
        EXPECT_EQ(comparable(both->observations.value),
                  comparable(grouping.observations(oracle).value));
        GroupedQuery whole = oracle;
        whole.dimension = D::none;
        whole.statistic = S::total;
        EXPECT_EQ(comparable(both->universe.value), comparable(grouping.observations(whole).value));
        EXPECT_EQ(both->observations.unconvertible, grouping.observations(oracle).unconvertible);
        EXPECT_EQ(comparable(grouping.observations(query).value),
                  comparable(grouping.observations(oracle).value));
        const std::optional<GatheredObservations> gathered = grouping.gatheredWithUniverse(query);
        ASSERT_TRUE(gathered.has_value());
        EXPECT_EQ(comparable(*gathered), comparable(gatheredByHand(grouping.observations(oracle),
                                                                   grouping.observations(whole))));
        const auto spans = grouping.observationSpans(query);
        const auto oracleSpans = grouping.observationSpans(oracle);
        EXPECT_EQ(spans.value, oracleSpans.value);
        EXPECT_EQ(spans.unconvertible, oracleSpans.unconvertible);
      }
    }
  }
}

// Lines by payee, gathered from the kept lines with each transaction's
// payee, as the statement groups them: lines without a payee in one group,
// a second shop met later, lines in other currencies and of any flow.
TEST_F(FlowReadsTest, ProductLinesByPayeeGatherAsTheStatementGroups) {
  const Uuid market = Uuid::random();
  space.write(
      [&](Connection& db) { testing::seedPayee(db, Payee{.id = market, .name = "Market"}); });
  const LedgerTransaction later = spend(a, {2025, 5, 4}, {{food.id, 700}}, market);
  line(later, {milk, "MILK 2", 2000, {}, 400});
  line(later, {{}, "BREAD", 1000, {}, 300});
  std::vector<std::set<F>> flowSets = kFlowSets;
  flowSets.push_back({});
  for (const std::set<F>& flows : flowSets) {
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
      for (S statistic : {S::count, S::median, S::maximum}) {
        GroupedQuery query = question(U::lines, D::payee, statistic);
        query.filter.flows = flows;
        query.filter.dates = kWindows[w];
        SCOPED_TRACE(flowsText(flows) + "window " + std::to_string(w) + " " +
                     std::string(toText(statistic)));
        const GroupedQuery oracle = throughStatement(query);
        GroupedQuery whole = oracle;
        whole.dimension = D::none;
        whole.statistic = S::total;
        const std::optional<GatheredObservations> gathered = grouping.gatheredWithUniverse(query);
        ASSERT_TRUE(gathered.has_value());
        EXPECT_EQ(comparable(*gathered), comparable(gatheredByHand(grouping.observations(oracle),
                                                                   grouping.observations(whole))));
        EXPECT_EQ(grouping.gatheredWithUniverse(oracle), std::nullopt);
      }
    }
  }
  // The whole ledger's lines come from both shops and from none.
  const std::optional<GatheredObservations> all =
      grouping.gatheredWithUniverse(question(U::lines, D::payee, S::count));
  ASSERT_TRUE(all.has_value());
  std::set<std::string> keys;
  for (const ObservationGroup& g : all->groups.value) keys.insert(g.key.id);
  EXPECT_EQ(keys, (std::set<std::string>{"-", shop.uuidString(), market.uuidString()}));
}

// Movements of a filter of dates and flows come from the kept movements by
// category, each transaction's rows kept when it makes one of the flows.
TEST_F(FlowReadsTest, MovementsOfFlowsGatherFromTheKeptMovements) {
  for (const std::set<F>& flows : kFlowSets) {
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
      for (D dimension : {D::category, D::month, D::none}) {
        GroupedQuery query = question(U::movements, dimension);
        query.filter.flows = flows;
        query.filter.dates = kWindows[w];
        SCOPED_TRACE(flowsText(flows) + "window " + std::to_string(w) + " " +
                     std::string(toText(dimension)));
        EXPECT_TRUE(space.read(
            [&](Connection& db) { return detail::keptMovementParts(db, query).has_value(); }));
        const GroupedQuery oracle = throughStatement(query);
        GroupedQuery whole = oracle;
        whole.dimension = D::none;
        const std::optional<GatheredObservations> gathered = grouping.gatheredWithUniverse(query);
        ASSERT_TRUE(gathered.has_value());
        EXPECT_EQ(comparable(*gathered), comparable(gatheredByHand(grouping.observations(oracle),
                                                                   grouping.observations(whole))));
      }
    }
  }
}

TEST_F(FlowReadsTest, SpansOfFlowsMatchTheFlowCondition) {
  for (const std::set<F>& flows : kFlowSets) {
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
      for (D dimension : {D::payee, D::month, D::none}) {
        GroupedQuery query = question(U::movements, dimension);
        query.filter.flows = flows;
        query.filter.dates = kWindows[w];
        SCOPED_TRACE(flowsText(flows) + "window " + std::to_string(w) + " " +
                     std::string(toText(dimension)));
        const auto spans = grouping.spans(query);
        const auto oracle = grouping.spans(throughStatement(query));
        ASSERT_TRUE(spans.has_value());
        ASSERT_TRUE(oracle.has_value());
        auto byID = [](std::vector<GroupedSpan> list) {
          std::sort(list.begin(), list.end(),
                    [](const auto& x, const auto& y) { return x.key.id < y.key.id; });
          return list;
        };
        EXPECT_EQ(byID(spans->value), byID(oracle->value));
        EXPECT_EQ(spans->unconvertible, oracle->unconvertible);
      }
    }
  }
}

}  // namespace
}  // namespace flow_transactions_test
}  // namespace coffer
