/*
 * Runs tables of typed amounts through AmountExpression::evaluate and compares each outcome with
 * an expected value or failure. A Case row holds the text and its settings, and check() turns the
 * row into a call, renders both sides with describe() and compares the strings. Amounts and shares
 * are in minor units of the row's currency, so 2450 is 24.50 in EUR. Currency mismatches and the
 * failure codes have tests of their own, since a row's starting amount always takes the row's
 * currency.
 */
#include "core/money/amount_expression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace coffer {
namespace amount_expression_test {
namespace {

using AmountExpression::evaluate;
using AmountExpression::Failure;
using AmountExpression::Result;

// Kept at namespace scope because Case stores a currency by address, which has to stay valid while
// the rows are checked.
const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& JPY = CurrencyCode::jpy();
const CurrencyCode& KWD = CurrencyCode::kwd();

// Leaving shares unset is itself an expectation: a result that does carry shares then fails,
// because describe() prints them.
struct Value {
  std::int64_t minorUnits;
  bool isExact = true;
  std::optional<std::vector<std::int64_t>> shares = std::nullopt;
};

// Only text and expected are needed in a row. To set a separator or currency without a starting
// amount, a row passes {} for start, which leaves it empty.
struct Case {
  std::string text;
  std::variant<Value, Failure> expected;
  std::optional<std::int64_t> start = std::nullopt;  // in the row's currency
  char32_t separator = U'.';
  const CurrencyCode* currency = &EUR;
};

Failure unexpected(std::string text) { return Failure::UnexpectedInput{std::move(text)}; }
Failure malformed(std::string text) { return Failure::MalformedNumber{std::move(text)}; }
const Failure kEmpty = Failure::Empty{};
const Failure kIncomplete = Failure::Incomplete{};
const Failure kUnbalanced = Failure::UnbalancedParenthesis{};
const Failure kDivisionByZero = Failure::DivisionByZero{};
const Failure kOverflow = Failure::Overflow{};
const Failure kTooComplex = Failure::TooComplex{};

// The count is in copies, not bytes, so a piece may be a multi-byte character such as the euro
// sign.
std::string repeated(std::string_view piece, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s += piece;
  return s;
}

Result expectedResult(const Value& v, const CurrencyCode& currency) {
  Result r{Money(v.minorUnits, currency), v.isExact, std::nullopt};
  if (v.shares) {
    // Creates an empty list first, since an unset optional has nothing to append to.
    r.shares.emplace();
    for (auto units : *v.shares) r.shares->emplace_back(units, currency);
  }
  return r;
}

// Gives a readable form for test output: 100 / 3 in EUR ends in "inexact shares 3334 3333 3333".
std::string describe(const Result& r) {
  std::string s = r.amount.description() + (r.isExact ? " exact" : " inexact");
  if (r.shares) {
    s += " shares";
    for (const auto& share : *r.shares) s += " " + std::to_string(share.minorUnits);
  }
  return s;
}

// A failure without detail shows a dash, as in "overflow -".
std::string describe(const Failure& f) { return f.code() + " " + f.detail().value_or("-"); }

// Mismatches are recorded without stopping, so one bad row doesn't hide the rows after it. The
// trace adds the row's text to each message, as the rows share the same source lines.
void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("text: \"" + c.text + "\"");
    const CurrencyCode& currency = *c.currency;
    std::optional<Money> start;
    if (c.start) start = Money(*c.start, currency);
    if (const auto* value = std::get_if<Value>(&c.expected)) {
      try {
        Result r = evaluate(c.text, currency, start, c.separator);
        EXPECT_EQ(describe(r), describe(expectedResult(*value, currency)));
      } catch (const Failure& f) {
        ADD_FAILURE() << "failed with " << describe(f);
      }
    } else {
      const auto& failure = std::get<Failure>(c.expected);
      try {
        Result r = evaluate(c.text, currency, start, c.separator);
        ADD_FAILURE() << "gave " << describe(r) << ", expected " << describe(failure);
      } catch (const Failure& f) {
        // The strings give a readable message on a mismatch; the equality check below then
        // compares the failures themselves.
        EXPECT_EQ(describe(f), describe(failure));
        EXPECT_TRUE(f == failure);
      }
    }
  }
}

// Intermediate results aren't rounded to cents: 1 / 3 * 3 is exactly 1.00. Shares appear only when
// a division comes last, so 2 * 3 / 4 splits 6.00 into four parts of 1.50, while adding + 0
// removes them. In 12 / 2 / 3 the last division counts, which gives three shares of 2.00.
TEST(AmountExpressionTest, Arithmetic) {
  check({
      {"12.50 + 3 x 4", Value{2450}},
      {"7 X 2", Value{1400}},
      {"2 \u00D7 3 \u00F7 4", Value{150, true, std::vector<std::int64_t>{150, 150, 150, 150}}},
      {"2 * 3 / 4 + 0", Value{150}},
      {"10 \u2212 2 - 3", Value{500}},
      {"12 / 2 / 3", Value{200, true, std::vector<std::int64_t>{200, 200, 200}}},
      {"1 + 2 * 3", Value{700}},
      {"(1 + 2) * 3", Value{900}},
      {"\u2212 \u2212 5", Value{500}},
      {"+-+5", Value{-500}},
      {"5 \u2212 \u2212 3", Value{800}},
      {"2 \u00D7 \u22123", Value{-600}},
      {"1\n+\t2\r\n", Value{300}},
      {"0.1 + 0.2 - 0.3", Value{0}},
      {"1 / 3 * 3", Value{100}},
  });
}

// After plus or minus, a percentage is taken of the left side: 200 + 10% is 220.00, also with the
// percentage in parentheses. Elsewhere it is a plain fraction, so 10% + 1 is 1.10. A sign in front
// makes it plain too: 100 + -10% is 100 - 0.10 = 99.90, not 90.00.
TEST(AmountExpressionTest, Percentages) {
  check({
      {"200 + 10%", Value{22000}},
      {"80 \u2212 25%", Value{6000}},
      {"200 + (10%)", Value{22000}},
      {"200 \u00D7 10%", Value{2000}},
      {"10% + 1", Value{110}},
      {"100 + \u221210%", Value{9990}},
      {"\u22125%", Value{-5}},
      {"(50 + 50)%", Value{100}},
      {"200 \u2212 (10 + 5)%", Value{17000}},
      {"5%%", Value{0, false}},
      {"100 + 10%%", Value{10010}},
  });
}

// A tie goes to the even neighbour: 0.125 is 12.5 cents and gives 12, 0.135 is 13.5 and gives 14.
// KWD has three decimals, so its ties sit one place further right. The last rows mark the ends of
// the 64-bit range, where the negative side reaches one cent further.
TEST(AmountExpressionTest, RoundingIsHalfToEvenInTheCurrencysScale) {
  check({
      {"0.125", Value{12, false}},
      {"0.135", Value{14, false}},
      {"\u22120.125", Value{-12, false}},
      {"2 / 3 + 0", Value{67, false}},
      {"10 / 4", Value{2, false, std::vector<std::int64_t>{3, 3, 2, 2}}, {}, U'.', &JPY},
      {"1.0005", Value{1000, false}, {}, U'.', &KWD},
      {"1.0015", Value{1002, false}, {}, U'.', &KWD},
      {"92233720368547758.07", Value{std::numeric_limits<std::int64_t>::max()}},
      {"-92233720368547758.08", Value{std::numeric_limits<std::int64_t>::min()}},
      {"92233720368547758.08", kOverflow},
      {"100000000000000000", kOverflow},
  });
}

// Shares add up to the divided amount, with leftover units going to the first ones: 10000 cents
// over 3 is 3333 with 1 left, hence 3334, 3333, 3333. The divisor must be a positive whole number
// written as such: 3.0 and (3) count, but (1 + 2), 3% and 1.5 don't, and 1001 is too large. The
// dividend must be whole cents, which 100.005 is not.
TEST(AmountExpressionTest, SharesOfADivisionByAWholeNumber) {
  check({
      {"100 / 3", Value{3333, false, std::vector<std::int64_t>{3334, 3333, 3333}}},
      {"(100) / (3)", Value{3333, false, std::vector<std::int64_t>{3334, 3333, 3333}}},
      {"100 / 3.0", Value{3333, false, std::vector<std::int64_t>{3334, 3333, 3333}}},
      {"-1 / 3", Value{-33, false, std::vector<std::int64_t>{-34, -33, -33}}},
      {"7 / 1", Value{700, true, std::vector<std::int64_t>{700}}},
      {"0.03 / 2", Value{2, false, std::vector<std::int64_t>{2, 1}}},
      {"100 / 1001", Value{10, false}},
      {"100 / \u22124", Value{-2500}},
      {"100 / 3%", Value{333333, false}},
      {"100 / (1 + 2)", Value{3333, false}},
      {"100 / 1.5", Value{6667, false}},
      {"(100 / 4) + 0", Value{2500}},
      {"100.005 / 2", Value{5000, false}},
      // The amount being shared must itself fit.
      {"100000000000000000 / 1000", kOverflow},
  });
}

// The starting amount acts as the left operand, so the text has to open with an operator, and a
// bare 5 is rejected. Text with nothing to evaluate returns the starting amount unchanged.
// Percentages refer to it as well: 50.00 followed by + 10% is 55.00.
TEST(AmountExpressionTest, StartingAmount) {
  check({
      {"   ", Value{5000}, 5000},
      {"\u20AC", Value{5000}, 5000},
      {"+ 5", Value{5500}, 5000},
      {"\u00D7 2 + 1", Value{10100}, 5000},
      {"+ 10%", Value{5500}, 5000},
      {"/ 4 + 1", Value{1350}, 5000},
      {"/ 3", Value{3333, false, std::vector<std::int64_t>{3334, 3333, 3333}}, 10000},
      {"* 0.5", Value{2, false}, 3, U'.', &JPY},
      {"5", unexpected("5"), 5000},
      {"(5)", unexpected("("), 5000},
  });
}

TEST(AmountExpressionTest, StartingAmountInAnotherCurrencyFailsBeforeTheTextIsRead) {
  // The last two texts are invalid on their own, so getting the mismatch for them shows that the
  // currency check comes first.
  for (std::string text : {"+ 5", "((", "EUR"}) {
    try {
      evaluate(text, EUR, Money(5000, USD), U'.');
      ADD_FAILURE() << text;
    } catch (const Failure& f) {
      EXPECT_TRUE(f == Failure(Failure::CurrencyMismatch{EUR, USD})) << describe(f);
      // The detail names the starting amount's currency, not the requested one.
      EXPECT_EQ(f.detail(), "USD");
    }
  }
}

// Currency signs, apostrophes and no-break spaces are dropped before numbers are read, so 1'2,34
// is reported as 12,34. A plain space still ends a number. Whichever of dot and comma isn't the
// decimal separator groups digits and needs exactly three after it: 1,234.50 is fine, 1,23 is
// malformed.
TEST(AmountExpressionTest, NumbersSeparatorsAndIgnoredCharacters) {
  check({
      {"$1'000.50", Value{100050}},
      {"\u00A31\u2019000", Value{100000}},
      {"1\u00A0000", Value{100000}},
      {"1\u202F000,5", Value{100050}, {}, U','},
      {"1 000", unexpected("000")},
      {"1,234.50", Value{123450}},
      {"12,345,678", Value{1234567800}},
      {".5", Value{50}},
      {"5.", Value{500}},
      {"007.10", Value{710}},
      {"1,23", malformed("1,23")},
      {",5", malformed(",5")},
      {"1.2.3", malformed("1.2.3")},
      {"1.234,5", malformed("1.234,5")},
      {"1,2345", malformed("1,2345")},
      {"12,50", malformed("12,50")},
      {"1'2,34", malformed("12,34")},
      {".", malformed(".")},
      {"5 + ,", malformed(",")},
      {"12,50", Value{1250}, {}, U','},
      {"1.234,5", Value{123450}, {}, U','},
      {"1,5", Value{150}, {}, U','},
      {"1.5", malformed("1.5"), {}, U','},
      // A separator that is neither mark leaves both as grouping marks.
      {"1.234", Value{123400}, {}, U'\u066B'},
      {"1,234", Value{123400}, {}, U'\u066B'},
  });
}

// Values may reach 2^127 - 1 in size on either side of zero, and even -2^127 overflows. A number
// may have 38 decimal places; a 39th overflows even if it is zero, while leading zeros cost
// nothing. A product too small to hold also overflows instead of becoming zero.
TEST(AmountExpressionTest, NumberLimits) {
  const std::string int128Max = "170141183460469231731687303715884105727";
  check({
      {"0." + repeated("0", 37) + "1", Value{0, false}},
      {"0." + repeated("0", 38) + "1", kOverflow},
      {"0." + repeated("0", 39), kOverflow},
      {repeated("0", 60) + "1", Value{100}},
      {int128Max + " / " + int128Max, Value{100}},
      {"170141183460469231731687303715884105728", kOverflow},
      {int128Max + " + 1", kOverflow},
      {"-" + int128Max + " - 1", kOverflow},
      {"99999999999999999999 \u00D7 99999999999999999999", kOverflow},
      {"0.00000000000000000001 \u00D7 0.00000000000000000001", kOverflow},
      {"1 / 0.00000000000000000000000000000000000001", kOverflow},
  });
}

// Only the first offending character is quoted, but as a whole: a digit keeps its combining
// accent, and an invalid byte shows as U+FFFD. Text that stops too early, including at an unclosed
// parenthesis, is incomplete; a closing one with no partner or no content is unbalanced.
// Multiplication is never implied, so 2(3) fails at the parenthesis.
TEST(AmountExpressionTest, BadInput) {
  check({
      {"", kEmpty},
      {"   ", kEmpty},
      {"\u20AC", kEmpty},
      {"EUR 5", unexpected("E")},
      {"5 \u00D7 / 2", unexpected("/")},
      // The sign is quoted as typed.
      {"x5", unexpected("x")},
      {" \u00D7 3", unexpected("\u00D7")},
      {"5 \u00F7 \u00F7 2", unexpected("\u00F7")},
      {"\u2212", kIncomplete},
      {"% 5", unexpected("%")},
      {"5 5", unexpected("5")},
      {"5%3", unexpected("3")},
      {"2(3)", unexpected("(")},
      {"\uFF15", unexpected("\uFF15")},
      {"5\u0301", unexpected("5\u0301")},
      {"5\xff", unexpected("\uFFFD")},
      {"5 +", kIncomplete},
      {"(5 + 3", kIncomplete},
      {"((5)", kIncomplete},
      {")", kUnbalanced},
      {"5)", kUnbalanced},
      {"()", kUnbalanced},
      {"(5))", kUnbalanced},
      {"5 / (2 \u2212 2)", kDivisionByZero},
      {"5 / 0%", kDivisionByZero},
  });
}

// Limits are inclusive: 32 nested parentheses, 512 tokens and 1024 characters pass, one more of
// each fails. With 511 minus signs the count is odd, so the result is -5.00.
TEST(AmountExpressionTest, SizeLimits) {
  check({
      {repeated("(", 32) + "5" + repeated(")", 32), Value{500}},
      {repeated("(", 33) + "5" + repeated(")", 33), kTooComplex},
      {repeated("(", 33), kTooComplex},
      // 512 and 513 tokens.
      {repeated("-", 511) + "5", Value{-500}},
      {repeated("-", 512) + "5", kTooComplex},
      // Characters are counted before the ignored ones are removed.
      {"5" + repeated(" ", 1023), Value{500}},
      {"5" + repeated(" ", 1024), kTooComplex},
      {repeated(" ", 1024), kEmpty},
      {repeated(" ", 1025), kTooComplex},
      {repeated("\u20AC", 1024), kEmpty},
      {repeated("\u20AC", 1025), kTooComplex},
      // One character however many code points it has.
      {"e" + repeated("\u0301", 2000), unexpected("e" + repeated("\u0301", 2000))},
  });
}

TEST(AmountExpressionTest, FailureCodeAndDetail) {
  struct Row {
    Failure failure;
    std::string code;
    // Unset means the failure has no detail, which differs from an empty string.
    std::optional<std::string> detail;
  };
  const std::vector<Row> rows = {
      {unexpected("E"), "unexpectedInput", "E"},
      {malformed("1,2"), "malformedNumber", "1,2"},
      {Failure::CurrencyMismatch{EUR, USD}, "currencyMismatch", "USD"},
      {kEmpty, "empty", std::nullopt},
      {kIncomplete, "incomplete", std::nullopt},
      {kUnbalanced, "unbalancedParenthesis", std::nullopt},
      {kDivisionByZero, "divisionByZero", std::nullopt},
      {kOverflow, "overflow", std::nullopt},
      {kTooComplex, "tooComplex", std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.failure.code(), row.code);
    EXPECT_EQ(row.failure.detail(), row.detail);
  }
  // what() never carries the typed text.
  EXPECT_STREQ(unexpected("secret").what(), "unexpected input");
}

}  // namespace
}  // namespace amount_expression_test
}  // namespace coffer
