/*
 * Checks how category totals become the two sides of a flow diagram joined by a trunk. The trunk
 * takes the larger side's total, and a savings or unspent node fills the shorter side so that both
 * add up to it. Rows that are zero or negative are dropped before anything is summed, small
 * categories are gathered into one node, and shares are given in basis points that total 10000 on
 * a side.
 */
#include "core/reports/sankey_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/checked_int.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace sankey_flow_test {
namespace {

// Pads to two digits, so the number must lie between 0 and 99 for the text to stay a valid
// identifier; the parsed result is dereferenced unchecked.
Uuid category(int n) {
  return *Uuid::parse("20000000-0000-4000-8000-0000000000" + std::string(n < 10 ? "0" : "") +
                      std::to_string(n));
}

CategorySpend row(int n, std::int64_t minor) {
  return {category(n), "C" + std::to_string(n), n, Money(minor, CurrencyCode::eur())};
}

// Holds just the fields that let a whole side be compared in one expectation; names, colours and
// currencies are checked separately.
struct Drawn {
  std::string id;
  std::int64_t value;
  std::int64_t share;
  friend bool operator==(const Drawn&, const Drawn&) = default;
};

std::vector<Drawn> drawn(const std::vector<SankeyNode>& nodes) {
  std::vector<Drawn> result;
  for (const auto& n : nodes) result.push_back({n.id, n.value.minorUnits, n.shareBasisPoints});
  return result;
}

// The prefix keeps the two nodes apart when one category appears on both sides.
std::string in(int n) { return "in-" + category(n).uuidString(); }
std::string out(int n) { return "out-" + category(n).uuidString(); }

TEST(SankeyFlowTest, SidesBalanceThroughTheTrunk) {
  auto flow =
      SankeyFlow::make({row(1, 300000)}, {row(2, 150000), row(3, 50000)}, CurrencyCode::usd());
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->trunk, Money(300000, CurrencyCode::usd()));
  EXPECT_EQ(drawn(flow->sources), (std::vector<Drawn>{{in(1), 300000, 10000}}));
  // Rounded down, the shares are 5000, 1666 and 3333, which add up to 9999. The missing point goes
  // to the first node, not to the one with the largest remainder, hence 5001.
  EXPECT_EQ(drawn(flow->destinations),
            (std::vector<Drawn>{
                {out(2), 150000, 5001}, {out(3), 50000, 1666}, {"out-unspent", 100000, 3333}}));
  EXPECT_EQ(flow->sources[0].name, "C1");
  EXPECT_EQ(flow->sources[0].colorIndex, 1);
  EXPECT_EQ(flow->destinations[2].name, "Not spent");
  EXPECT_EQ(flow->destinations[2].colorIndex, std::nullopt);
  EXPECT_EQ(flow->destinations[2].value.currency, CurrencyCode::usd());

  auto savings = SankeyFlow::make({}, {row(2, 10000)}, CurrencyCode::eur());
  ASSERT_TRUE(savings);
  EXPECT_EQ(drawn(savings->sources), (std::vector<Drawn>{{"in-savings", 10000, 10000}}));
  EXPECT_EQ(savings->sources[0].name, "From savings");

  // Equal sides need no filling node.
  auto even = SankeyFlow::make({row(1, 500)}, {row(2, 500)}, CurrencyCode::eur());
  EXPECT_EQ(drawn(even->sources), (std::vector<Drawn>{{in(1), 500, 10000}}));
  EXPECT_EQ(drawn(even->destinations), (std::vector<Drawn>{{out(2), 500, 10000}}));
}

TEST(SankeyFlowTest, NothingToDraw) {
  EXPECT_EQ(SankeyFlow::make({}, {}, CurrencyCode::eur()), std::nullopt);
  EXPECT_EQ(SankeyFlow::make({row(1, 0)}, {row(2, 0)}, CurrencyCode::eur()), std::nullopt);
  EXPECT_EQ(SankeyFlow::make({row(1, -500)}, {row(2, -100)}, CurrencyCode::eur()), std::nullopt);
}

TEST(SankeyFlowTest, CategoriesBeyondTheSixthAreGathered) {
  std::vector<CategorySpend> eight;
  for (int n = 1; n <= 8; ++n) eight.push_back(row(n, n * 100));
  auto flow = SankeyFlow::make({row(20, 10000)}, eight, CurrencyCode::eur());
  ASSERT_EQ(flow->destinations.size(), 8u);
  // Rows 8 down to 3 keep their own nodes, largest first. Rows 2 and 1 are gathered as 200 + 100 =
  // 300, and the unspent node comes after them.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(flow->destinations[i].id, out(8 - i));
  EXPECT_EQ(flow->destinations[6].id, "out-other");
  EXPECT_EQ(flow->destinations[6].name, "Everything else");
  EXPECT_EQ(flow->destinations[6].value.minorUnits, 300);
  EXPECT_EQ(flow->destinations[7].id, "out-unspent");
  EXPECT_EQ(flow->destinations[7].value.minorUnits, 10000 - 3600);

  // Leaves rows 1 to 6, exactly the number that can be drawn, so nothing is gathered.
  eight.erase(eight.begin() + 6, eight.end());
  auto six = SankeyFlow::make({}, eight, CurrencyCode::eur());
  ASSERT_EQ(six->destinations.size(), 6u);
  EXPECT_NE(six->destinations.back().id, "out-other");
}

TEST(SankeyFlowTest, SharesAndOrderOfEqualTotals) {
  auto flow = SankeyFlow::make({row(3, 10000), row(1, 10000), row(2, 10000)}, {row(4, 30000)},
                               CurrencyCode::eur());
  // Equal totals keep the order they were given in, 3, 1, 2, and the first takes the leftover
  // point of 10000 / 3.
  EXPECT_EQ(drawn(flow->sources),
            (std::vector<Drawn>{{in(3), 10000, 3334}, {in(1), 10000, 3333}, {in(2), 10000, 3333}}));
}

TEST(SankeyFlowTest, RowsNotDrawnDoNotCountInTheTotals) {
  // A refund-heavy category nets negative: it is left out of the side's
  // total, so every share stays between 0 and 10000 and no node exceeds
  // the trunk.
  auto flow = SankeyFlow::make({row(1, 100000)}, {row(2, 80000), row(3, -50000), row(4, 0)},
                               CurrencyCode::eur());
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->trunk.minorUnits, 100000);
  EXPECT_EQ(drawn(flow->destinations),
            (std::vector<Drawn>{{out(2), 80000, 8000}, {"out-unspent", 20000, 2000}}));

  // Were the -90000 netted, income would be 10000 and the trunk 30000, smaller than the 100000
  // source node.
  auto overdrawn =
      SankeyFlow::make({row(1, 100000), row(5, -90000)}, {row(2, 30000)}, CurrencyCode::eur());
  for (const auto& side : {overdrawn->sources, overdrawn->destinations}) {
    std::int64_t sum = 0;
    for (const auto& n : side) {
      EXPECT_GE(n.shareBasisPoints, 0);
      EXPECT_LE(n.value, overdrawn->trunk);
      sum += n.shareBasisPoints;
    }
    EXPECT_EQ(sum, 10000);
  }
}

TEST(SankeyFlowTest, TotalsBeyondInt64Fail) {
  auto error = testing::thrownFailure<MoneyError>([] {
    SankeyFlow::make({row(1, kInt64Max), row(2, 1)}, {}, CurrencyCode::eur());
  });
  ASSERT_TRUE(error);
  EXPECT_TRUE(std::holds_alternative<MoneyError::AmountOutOfBounds>(error->errorCase()));
  // A huge trunk still gives exact shares.
  auto big = SankeyFlow::make({row(1, kInt64Max)}, {row(2, kInt64Max / 2)}, CurrencyCode::eur());
  EXPECT_EQ(big->destinations[0].shareBasisPoints + big->destinations[1].shareBasisPoints, 10000);
}

}  // namespace
}  // namespace sankey_flow_test
}  // namespace coffer
