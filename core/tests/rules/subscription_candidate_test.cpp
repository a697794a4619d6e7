/*
 * Pins down the figures a subscription candidate derives from its raw fields: the monthly cost,
 * the recurrence and the size of a price change. A shared builder fixes the fields that do not
 * affect those results, so a test passes in just frequency, interval and amount. The last test
 * covers the text form of the confidence levels and the equality and hash that let candidates live
 * in an unordered set.
 */
#include "core/rules/subscription_candidate.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "core/support/checked_int.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace subscription_candidate_test {
namespace {

using Frequency = Recurrence::Frequency;

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// The initialiser is positional, so its order must follow the field order of the struct. Both ids
// are constants, which makes two calls with the same arguments give equal candidates.
SubscriptionCandidate candidate(Frequency frequency, std::int64_t interval, Money amount) {
  return {*Uuid::parse("00000000-0000-4000-8000-0000000000AA"),
          *Uuid::parse("00000000-0000-4000-8000-0000000000BB"),
          std::nullopt,
          frequency,
          interval,
          std::move(amount),
          3,
          {2025, 1, 3},
          {2025, 3, 3},
          {2025, 4, 3},
          RecurrenceConfidence::likely,
          std::nullopt,
          false};
}

TEST(SubscriptionCandidate, MonthlyCostHalfToEven) {
  struct Case {
    Frequency frequency;
    std::int64_t interval;
    std::int64_t amount;
    std::int64_t monthly;
  };
  // The expected values follow from 365 days, 52 weeks or 12 months a year, divided by 12 and by
  // the interval. Weekly with interval 2 and amount 9 gives 9 * 52 / 24 = 19.5. The two .5 rows
  // round in opposite directions, which tells half-to-even from plain half-up.
  const std::vector<Case> cases = {
      {Frequency::daily, 1, 100, 3042},    // 3,041.67
      {Frequency::weekly, 1, 1000, 4333},  // 4,333.33
      {Frequency::weekly, 1, 6, 26},        {Frequency::weekly, 1, 3, 13},
      {Frequency::weekly, 2, 9, 20},   // 19.5 to the even 20
      {Frequency::weekly, 2, 15, 32},  // 32.5 to the even 32
      {Frequency::monthly, 3, 3000, 1000},  {Frequency::yearly, 1, 12000, 1000},
      {Frequency::monthly, 0, 3000, 3000},  // an interval below 1 counts as 1
      {Frequency::yearly, -4, 12000, 1000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(candidate(c.frequency, c.interval, eur(c.amount)).monthlyCost(), eur(c.monthly))
        << toText(c.frequency) << " every " << c.interval << " of " << c.amount;

  // Scaling a daily amount up to a month overflows here, and the error carries the original amount
  // as text, not the product.
  EXPECT_EQ(testing::thrownFailure<MoneyError>(
                [] { (void)candidate(Frequency::daily, 1, eur(kInt64Max)).monthlyCost(); }),
            MoneyError(MoneyError::AmountOutOfBounds{std::to_string(kInt64Max)}));
}

// An interval of 0 becomes 1 here too, in step with monthlyCost, while a valid 3 passes through
// unchanged.
TEST(SubscriptionCandidate, RecurrenceNeverEnds) {
  EXPECT_EQ(candidate(Frequency::weekly, 0, eur(100)).recurrence(),
            Recurrence(Frequency::weekly, 1, Recurrence::End::never()));
  EXPECT_EQ(candidate(Frequency::monthly, 3, eur(100)).recurrence().interval, 3);
}

TEST(SubscriptionCandidate, PriceChange) {
  const PriceChange rise{eur(999), eur(1099)};
  const PriceChange fall{eur(1099), eur(999)};
  EXPECT_TRUE(rise.isIncrease());
  EXPECT_FALSE(fall.isIncrease());
  EXPECT_EQ(rise.magnitude(), eur(100));
  EXPECT_EQ(fall.magnitude(), eur(100));
  // The currency of the current amount; a difference beyond int64 is held at the limit.
  EXPECT_EQ((PriceChange{eur(5), Money(8, CurrencyCode::usd())}).magnitude(),
            Money(3, CurrencyCode::usd()));
  EXPECT_EQ((PriceChange{eur(kInt64Min), eur(kInt64Max)}).magnitude(), eur(kInt64Max));
}

TEST(SubscriptionCandidate, ConfidenceTextsAndEquality) {
  for (RecurrenceConfidence c : recurrenceConfidenceAllCases)
    EXPECT_EQ(recurrenceConfidenceFromText(toText(c)), c);
  EXPECT_EQ(toText(RecurrenceConfidence::strong), "strong");
  EXPECT_EQ(toText(RecurrenceConfidence::likely), "likely");
  EXPECT_EQ(recurrenceConfidenceFromText("Strong"), std::nullopt);
  EXPECT_EQ(recurrenceConfidenceFromText(""), std::nullopt);

  // Changing one flag is enough to make the copy unequal, so the set keeps a and b and drops the
  // repeated a.
  const auto a = candidate(Frequency::monthly, 1, eur(999));
  auto b = a;
  b.isDormant = true;
  EXPECT_NE(a, b);
  EXPECT_EQ((std::unordered_set<SubscriptionCandidate>{a, b, a}).size(), 2u);
}

}  // namespace
}  // namespace subscription_candidate_test
}  // namespace coffer
