/*
 * Checks the small value types that pair an amount with a date, and the aggregate result that
 * carries a value together with the currencies that could not be converted into it.
 */
#include "core/money/dated_money.h"

#include <gtest/gtest.h>

#include <string>

namespace coffer {
namespace dated_money_test {
namespace {

CalendarDate day(const char* text) { return CalendarDate::fromISOString(text).value(); }

TEST(AggregateOutcome, CompletenessAndMap) {
  AggregateOutcome<std::int64_t> complete{42, {}};
  EXPECT_TRUE(complete.isComplete());
  AggregateOutcome<std::int64_t> partial{42, {CurrencyCode::usd(), CurrencyCode::jpy()}};
  EXPECT_FALSE(partial.isComplete());
  // Both hold 42, so only the unconvertible currencies tell them apart.
  EXPECT_NE(complete, partial);

  // map changes the value and its type but carries the unconvertible currencies along, so a
  // partial result stays partial. An exception from the function passes through to the caller.
  auto text = partial.map([](std::int64_t v) { return std::to_string(v * 2); });
  EXPECT_EQ(text.value, "84");
  EXPECT_EQ(text.unconvertible, partial.unconvertible);
  EXPECT_THROW(
      (void)partial.map([](std::int64_t) -> int { throw MoneyError(MoneyError::EmptySum{}); }),
      MoneyError);
  // The currencies are given in the opposite order here, and the hash must not depend on it.
  EXPECT_EQ(std::hash<AggregateOutcome<std::int64_t>>{}(partial),
            std::hash<AggregateOutcome<std::int64_t>>{}(
                AggregateOutcome<std::int64_t>{42, {CurrencyCode::jpy(), CurrencyCode::usd()}}));
}

TEST(DatedAmounts, CompareByAmountAndDate) {
  const Money amount(450, CurrencyCode::eur());
  EXPECT_EQ((DatedMoney{amount, day("2024-03-05")}), (DatedMoney{amount, day("2024-03-05")}));
  EXPECT_NE((DatedMoney{amount, day("2024-03-05")}), (DatedMoney{amount, day("2024-03-06")}));
  EXPECT_NE((Sighting{amount, day("2024-03-05")}),
            (Sighting{Money(450, CurrencyCode::usd()), day("2024-03-05")}));
}

}  // namespace
}  // namespace dated_money_test
}  // namespace coffer
