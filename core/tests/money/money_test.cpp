/*
 * Checks integer money arithmetic, where an amount is a 64-bit count of a currency's minor units.
 * Sums and differences must be exact, while multiplying, splitting and allocating follow fixed
 * rules for the fraction or the units left over. Mixed currencies, results outside the 64-bit
 * range and unusable arguments are expected to throw MoneyError, and many tests compare the
 * error's case and payload as well as its type. Rescaling differs: it answers nullopt when the
 * amount has no exact form in the target currency.
 */
#include "core/money/money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/support/json_support.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace money_test {
namespace {

const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& JPY = CurrencyCode::jpy();
const CurrencyCode& KWD = CurrencyCode::kwd();

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::vector<std::int64_t> units(const std::vector<Money>& amounts) {
  std::vector<std::int64_t> out;
  for (const auto& m : amounts) out.push_back(m.minorUnits);
  return out;
}

// Ties go to the even neighbour: 5/2 is 2.5 and gives 2, 7/2 is 3.5 and gives 4. The sign comes
// from both operands, so -7/-2 gives 4 again. 11/4 is 2.75, no tie, and rounds to the nearer 3.
TEST(RoundedQuotient, RoundsHalfToEvenSymmetrically) {
  struct Row {
    __int128 n, d, q;
  };
  for (auto r : {Row{5, 2, 2}, Row{7, 2, 4}, Row{-5, 2, -2}, Row{-7, 2, -4}, Row{5, -2, -2},
                 Row{-7, -2, 4}, Row{10, 4, 2}, Row{11, 4, 3}, Row{1, 3, 0}, Row{2, 3, 1}}) {
    EXPECT_EQ(roundedQuotient(r.n, r.d), r.q) << decimalText(r.n) << "/" << decimalText(r.d);
  }
}

TEST(Money, AddingAndSubtractingNeedOneCurrency) {
  EXPECT_EQ(Money(150, EUR).adding(Money(-50, EUR)), Money(100, EUR));
  EXPECT_EQ(Money(150, EUR).subtracting(Money(200, EUR)), Money(-50, EUR));
  try {
    (void)Money(1, EUR).adding(Money(1, USD));
    FAIL();
  } catch (const MoneyError& e) {
    // The payload order matters: the currency of the amount being added to comes first, then the
    // foreign one.
    EXPECT_EQ(e, MoneyError(MoneyError::CurrencyMismatch{EUR, USD}));
  }
  EXPECT_THROW((void)Money(1, EUR).subtracting(Money(1, USD)), MoneyError);
}

TEST(Money, OverflowIsRefusedNotWrapped) {
  // The payload carries the left operand, kMax, because the sum itself has no 64-bit value to
  // report.
  EXPECT_EQ(
      testing::thrownFailure<MoneyError>([] { (void)Money(kMax, EUR).adding(Money(1, EUR)); }),
      MoneyError(MoneyError::AmountOutOfBounds{std::to_string(kMax)}));
  EXPECT_THROW((void)Money(kMin, EUR).subtracting(Money(1, EUR)), MoneyError);
}

TEST(Money, SumIsZeroForNothingAndStopsAtForeignCurrency) {
  // The currency argument gives an empty list its zero, and it is also what each element is
  // checked against.
  EXPECT_EQ(Money::sum({}, EUR), Money(0, EUR));
  EXPECT_EQ(Money::sum({Money(5, EUR), Money(7, EUR)}, EUR), Money(12, EUR));
  try {
    (void)Money::sum({Money(5, EUR), Money(5, USD)}, EUR);
    FAIL();
  } catch (const MoneyError& e) {
    EXPECT_EQ(e, MoneyError(MoneyError::CurrencyMismatch{EUR, USD}));
  }
}

TEST(Money, Rescaled) {
  // EUR counts hundredths and JPY whole units, so 1250 would be 12.5 yen and has no exact form,
  // while 1200 divides evenly into 12. Going to KWD, with three decimals, multiplies by 1000.
  EXPECT_EQ(Money(1250, EUR).rescaled(JPY), std::nullopt);
  EXPECT_EQ(Money(1200, EUR).rescaled(JPY), Money(12, JPY));
  EXPECT_EQ(Money(12, JPY).rescaled(KWD), Money(12000, KWD));
  EXPECT_EQ(Money(-1200, EUR).rescaled(JPY), Money(-12, JPY));
  EXPECT_EQ(Money(7, EUR).rescaled(EUR), Money(7, EUR));
  // Rescaling changes the unit and applies no exchange rate, so two currencies with two decimals
  // keep the number.
  EXPECT_EQ(Money(5, EUR).rescaled(USD), Money(5, USD));
  EXPECT_EQ(Money(kMax / 10, JPY).rescaled(EUR), std::nullopt);  // does not fit
}

TEST(Money, MultipliedRoundsHalfToEven) {
  // Half of 1001 is 500.5 and goes to the even 500; half of 1003 is 501.5 and goes to the even
  // 502.
  EXPECT_EQ(Money(1001, EUR).multiplied(1, 2), Money(500, EUR));
  EXPECT_EQ(Money(1003, EUR).multiplied(1, 2), Money(502, EUR));
  EXPECT_EQ(Money(-1001, EUR).multiplied(1, 2), Money(-500, EUR));
  EXPECT_EQ(Money(kMax, EUR).multiplied(kMax, kMax), Money(kMax, EUR));  // 128-bit product
  try {
    (void)Money(-1250, EUR).multiplied(3, 0);
    FAIL();
  } catch (const MoneyError& e) {
    // A zero divisor is reported as an amount out of bounds, with the original amount as text.
    EXPECT_EQ(e, MoneyError(MoneyError::AmountOutOfBounds{"-1250"}));
  }
  EXPECT_THROW((void)Money(kMax, EUR).multiplied(2, 1), MoneyError);
}

TEST(Money, SplitGivesTheFirstPartsTheExtraUnits) {
  // 1000 is 3 x 333 with 1 left over, which goes to the first part. Negative amounts mirror this,
  // so the parts still add up to the whole.
  EXPECT_EQ(units(Money(1000, EUR).split(3)), (std::vector<std::int64_t>{334, 333, 333}));
  EXPECT_EQ(units(Money(-1000, EUR).split(3)), (std::vector<std::int64_t>{-334, -333, -333}));
  EXPECT_EQ(Money(1000, EUR).split(1), std::vector<Money>{Money(1000, EUR)});
  try {
    (void)Money(1000, EUR).split(0);
    FAIL();
  } catch (const MoneyError& e) {
    EXPECT_EQ(e, MoneyError(MoneyError::InvalidSplitCount{0}));
  }
}

TEST(Money, AllocatedByLargestRemainder) {
  struct Row {
    std::int64_t amount;
    std::vector<std::int64_t> weights, expected;
  };
  // Shares are first cut down to whole units, then leftover units go to the largest fractions,
  // earlier parts first on a tie. 100 by {1, 2} is 33.33 and 66.67: 33 and 66 leave one unit,
  // which goes to the second. 7 in four equal parts is 1.75 each, so three leftover units go to
  // the first three.
  for (const auto& r : {Row{100, {1, 1, 1}, {34, 33, 33}}, Row{-100, {1, 1, 1}, {-34, -33, -33}},
                        Row{10, {0, 1}, {0, 10}}, Row{100, {1, 2}, {33, 67}},
                        Row{7, {1, 1, 1, 1}, {2, 2, 2, 1}}, Row{0, {3, 5}, {0, 0}}}) {
    auto shares = Money(r.amount, EUR).allocated(r.weights);
    EXPECT_EQ(units(shares), r.expected) << r.amount;
  }
  // An empty list, a negative weight and weights adding up to zero leave nothing to divide by in
  // proportion.
  for (const auto& weights : {std::vector<std::int64_t>{}, std::vector<std::int64_t>{1, -1},
                              std::vector<std::int64_t>{0, 0}}) {
    try {
      (void)Money(100, EUR).allocated(weights);
      FAIL();
    } catch (const MoneyError& e) {
      EXPECT_EQ(e, MoneyError(MoneyError::InvalidAllocationWeights{}));
    }
  }
}

TEST(Money, OrdersByCurrencyCodeThenAmount) {
  std::vector<Money> amounts{Money(1, USD), Money(5000, EUR), Money(-3, USD), Money(2, EUR)};
  std::sort(amounts.begin(), amounts.end());
  EXPECT_EQ(amounts,
            (std::vector<Money>{Money(2, EUR), Money(5000, EUR), Money(-3, USD), Money(1, USD)}));
  EXPECT_EQ(Money(1234, EUR).description(), "1234 EUR");
}

TEST(Money, JsonForm) {
  Money m = json::parse(R"({"minorUnits":7,"currency":{"code":"JPY"}})").get<Money>();
  EXPECT_EQ(m, Money(7, JPY));
  // The default nlohmann object sorts its keys, so "currency" is written before "minorUnits"
  // whatever the input order.
  EXPECT_EQ(nlohmann::json(m).dump(), R"({"currency":{"code":"JPY"},"minorUnits":7})");
  EXPECT_EQ(Money(-1250, EUR).toJson(),
            json::parse(R"({"minorUnits":-1250,"currency":{"code":"EUR"}})"));
  // Fractions and numbers in quotes are refused, not converted. 9223372036854775808 is one above
  // the 64-bit maximum and must not wrap to a negative amount.
  for (const char* bad : {R"({"minorUnits":7})", R"({"currency":{"code":"JPY"}})",
                          R"({"minorUnits":7.5,"currency":{"code":"JPY"}})",
                          R"({"minorUnits":9223372036854775808,"currency":{"code":"JPY"}})",
                          R"({"minorUnits":"7","currency":{"code":"JPY"}})", "[]"}) {
    EXPECT_THROW((void)json::parse(bad).get<Money>(), DecodingError) << bad;
  }
}

TEST(Money, ErrorsCompareByCaseAndPayloadAndLogNoPayload) {
  MoneyError a(MoneyError::InvalidAmountFormat{"12,50 secret"});
  EXPECT_EQ(a, MoneyError(MoneyError::InvalidAmountFormat{"12,50 secret"}));
  EXPECT_FALSE(a == MoneyError(MoneyError::InvalidAmountFormat{"other"}));
  EXPECT_FALSE(a == MoneyError(MoneyError::AmbiguousAmountFormat{"12,50 secret"}));
  // The message names the case and leaves out the typed text, so logging what() does not reveal
  // user input.
  EXPECT_STREQ(a.what(), "invalid amount format");
}

}  // namespace
}  // namespace money_test
}  // namespace coffer
