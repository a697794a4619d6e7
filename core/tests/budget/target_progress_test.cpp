/*
 * Checks how TargetProgress measures an envelope against a category target, and which targets a
 * month summary reports on. One table runs the three kinds of target through the constructor and
 * compares every figure, with June 2026 standing for the current month. The currency test then
 * shows that the constructor throws on a mismatch while the summary leaves such an envelope out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/budget/budget_month.h"

namespace coffer {
namespace target_progress_test {
namespace {

const CurrencyCode EUR("EUR");
Money eur(std::int64_t minor) { return Money(minor, EUR); }

const YearMonth kThisMonth{2026, 6};

BudgetCategoryState envelope(std::int64_t carried, std::int64_t assigned, std::int64_t spent,
                             const CurrencyCode& currency = EUR) {
  return {Uuid::random(),
          "Holiday",
          0,
          true,
          false,
          Money(carried, currency),
          Money(assigned, currency),
          Money(spent, currency)};
}

// The category identifier is random and matches no envelope. The constructor works without a
// match, but a summary needs the identifier set to the envelope's own, as done further down.
CategoryTarget goal(CategoryTargetKind kind, std::int64_t amount,
                    std::optional<YearMonth> by = std::nullopt) {
  return {Uuid::random(), Uuid::random(), kind, eur(amount), by};
}

TEST(TargetProgress, ByKind) {
  using K = CategoryTargetKind;
  using S = TargetStatus;
  // The five numbers in a row are the sum achieved, the sum remaining, what is needed this month,
  // the overshoot and the progress in basis points.
  struct Case {
    std::string name;
    CategoryTarget target;
    BudgetCategoryState state;
    YearMonth month;
    S status;
    std::int64_t achieved, remaining, needed, overshoot, points;
  };
  // The same sums get another status once the month is over: 15000 of 20000 is behind in June but
  // missed in May, and a cap spent exactly goes from onTrack to met.
  const YearMonth past{2026, 5};
  // By-date shares count both the current and the target month, so June 2026 to May 2027 is twelve
  // months and 120000 / 12 = 10000. Money assigned this month counts towards this month's share,
  // so assigning 10000 leaves nothing needed now although 110000 remains. Shares round up, 100000
  // / 3 to 33334. Spending lowers what is achieved: 20000 - 5000 = 15000 leaves 85000, or 42500
  // for each of two months.
  const std::vector<Case> cases = {
      {"by date, twelve months from nothing", goal(K::byDate, 120000, YearMonth{2027, 5}),
       envelope(0, 0, 0), kThisMonth, S::behind, 0, 120000, 10000, 0, 0},
      {"by date, this month's share assigned", goal(K::byDate, 120000, YearMonth{2027, 5}),
       envelope(0, 10000, 0), kThisMonth, S::onTrack, 10000, 110000, 0, 0, 833},
      {"by date, share rounded up", goal(K::byDate, 100000, YearMonth{2026, 8}), envelope(0, 0, 0),
       kThisMonth, S::behind, 0, 100000, 33334, 0, 0},
      {"by date, spending adds to what is left to put in",
       goal(K::byDate, 100000, YearMonth{2026, 7}), envelope(20000, 0, 5000), kThisMonth, S::behind,
       15000, 85000, 42500, 0, 1500},
      {"by date, past its month and short", goal(K::byDate, 100000, YearMonth{2026, 5}),
       envelope(50000, 0, 0), kThisMonth, S::missed, 50000, 50000, 0, 0, 5000},
      {"by date, past its month and reached", goal(K::byDate, 100000, YearMonth{2026, 5}),
       envelope(90000, 20000, 0), kThisMonth, S::met, 110000, 0, 0, 0, 10000},
      {"monthly, short this month", goal(K::monthlyContribution, 20000), envelope(0, 15000, 0),
       kThisMonth, S::behind, 15000, 5000, 5000, 0, 7500},
      {"monthly, short in a past month", goal(K::monthlyContribution, 20000), envelope(0, 15000, 0),
       past, S::missed, 15000, 5000, 0, 0, 7500},
      {"monthly, more than asked", goal(K::monthlyContribution, 20000), envelope(0, 25000, 0),
       kThisMonth, S::met, 25000, 0, 0, 0, 10000},
      {"cap, spent exactly, this month", goal(K::spendingCap, 30000), envelope(0, 0, 30000),
       kThisMonth, S::onTrack, 30000, 0, 0, 0, 10000},
      {"cap, spent exactly, past month", goal(K::spendingCap, 30000), envelope(0, 0, 30000), past,
       S::met, 30000, 0, 0, 0, 10000},
      {"cap, half again", goal(K::spendingCap, 30000), envelope(0, 0, 45000), kThisMonth,
       S::exceeded, 45000, 0, 0, 15000, 15000},
      {"cap, refunded below zero", goal(K::spendingCap, 30000), envelope(0, 0, -2000), kThisMonth,
       S::onTrack, -2000, 32000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TargetProgress progress(c.target, c.state, c.month, kThisMonth);
    EXPECT_EQ(progress.status, c.status) << c.name;
    EXPECT_EQ(progress.achieved, eur(c.achieved)) << c.name;
    // Stops at zero once a goal is passed. A refund widens a cap's room: 30000 + 2000 = 32000.
    EXPECT_EQ(progress.remaining, eur(c.remaining)) << c.name;
    EXPECT_EQ(progress.neededThisMonth, eur(c.needed)) << c.name;
    // Only a cap can overshoot, 45000 - 30000 = 15000; a savings goal passed by 10000 still shows
    // zero.
    EXPECT_EQ(progress.overshoot, eur(c.overshoot)) << c.name;
    // Fractions are cut off, so 10000 of 120000 gives 833. Savings goals stop at 10000 points, a
    // cap goes on to 15000 at half again, and negative spending gives 0.
    EXPECT_EQ(progress.progressBasisPoints, c.points) << c.name;
    EXPECT_EQ(progress.month, c.month) << c.name;
  }
}

TEST(TargetProgress, GoalInAnotherCurrencyHasNoProgress) {
  const CurrencyCode usd("USD");
  CategoryTarget target = goal(CategoryTargetKind::spendingCap, 30000);
  try {
    (void)TargetProgress(target, envelope(0, 100, 0, usd), kThisMonth, kThisMonth);
    FAIL() << "no mismatch";
  } catch (const BudgetError& error) {
    // The envelope's currency comes first and the target's second.
    EXPECT_EQ(error, BudgetError(BudgetError::CurrencyMismatch{usd, EUR}));
  }

  BudgetCategoryState kept = envelope(0, 100, 0);
  BudgetCategoryState archived = envelope(0, 100, 0);
  archived.isArchived = true;
  BudgetCategoryState dollars = envelope(0, 100, 0, usd);
  BudgetMonthSummary summary{kThisMonth, EUR, {kept, archived, dollars}, eur(0), {}};
  std::unordered_map<Uuid, CategoryTarget> targets;
  // All three envelopes get a target of their own, so a missing entry in the result is due to the
  // envelope and not to a missing target.
  for (const auto* state : {&kept, &archived, &dollars}) {
    CategoryTarget own = target;
    own.categoryID = state->categoryID;
    targets.emplace(state->categoryID, own);
  }
  targets.emplace(Uuid::random(), target);  // a category not in the month
  auto progress = summary.targetProgress(targets, kThisMonth);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress.at(kept.categoryID).status, TargetStatus::onTrack);
}

TEST(TargetStatus, RawValues) {
  for (TargetStatus status : targetStatusAllCases)
    EXPECT_EQ(targetStatusFromText(toText(status)), status);
  EXPECT_EQ(targetStatusFromText("onTrack"), TargetStatus::onTrack);
  // Matching is exact: case, a hyphen or a trailing space each give no status.
  for (const char* text : {"on-track", "ontrack", "met ", "", "Met"})
    EXPECT_EQ(targetStatusFromText(text), std::nullopt) << text;
}

}  // namespace
}  // namespace target_progress_test
}  // namespace coffer
