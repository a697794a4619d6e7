/*
 * Tests the two directions between amounts and text. Parsing turns typed or pasted text into a
 * count of minor units or a specific error, and formatting turns that count into localised, plain,
 * hidden or split-up text. The parsing tests feed rows to one shared checker, while the formatting
 * tests compare exact strings, including no-break spaces and the U+2212 minus. Round-trip tests
 * tie the directions together by reading formatted text back. Custom currencies depend on a shared
 * scale registry, so a code has to be registered before its amounts are read or shown.
 */
#include "core/money/amount_text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace coffer {
namespace amount_text_test {
namespace {

const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& JPY = CurrencyCode::jpy();
const CurrencyCode& KWD = CurrencyCode::kwd();

// The int64 limits are also the limits of an amount in minor units, so for a currency with two
// decimals kMax is 92233720368547758.07.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Custom codes ICU's currency formatter does not take.
const CurrencyCode& btc1() {
  // Registers the scale once, on first use, and before any caller can see the code. With 8
  // decimals, one minor unit is 0.00000001. Callers may keep the address, since the static lasts
  // until the program ends.
  static const CurrencyCode code = [] {
    CurrencyCode c("BTC1");
    CustomCurrencyScales::registerScale(c, 8);
    return c;
  }();
  return code;
}
const CurrencyCode& point() {
  // Same pattern with scale 0, so minor units are whole units and 12 reads as 12.
  static const CurrencyCode code = [] {
    CurrencyCode c("POINT");
    CustomCurrencyScales::registerScale(c, 0);
    return c;
  }();
  return code;
}

// What a parse should end in: a number, or one of four errors that each carry the text.
enum class Outcome { value, invalid, ambiguous, outOfBounds, tooManyDecimals };

// Builds the complete error, text included, so that comparing it checks the payload as well as the
// kind.
MoneyError expectedError(Outcome outcome, const std::string& text) {
  switch (outcome) {
    case Outcome::invalid:
      return MoneyError::InvalidAmountFormat{text};
    case Outcome::ambiguous:
      return MoneyError::AmbiguousAmountFormat{text};
    case Outcome::outOfBounds:
      return MoneyError::AmountOutOfBounds{text};
    case Outcome::tooManyDecimals:
      return MoneyError::TooManyDecimals{text};
    case Outcome::value:
      break;
  }
  // Reached for Outcome::value. This differs from the four errors above, so if one of them is
  // thrown where a number was expected, the comparison fails.
  return MoneyError::EmptySum{};
}

// Makes failure messages readable. The requires test is decided for each error type at compile
// time, so types without a text member still compile and print their description alone.
std::string describe(const MoneyError& e) {
  return std::visit(
      [](const auto& c) {
        std::string out = c.description;
        if constexpr (requires { c.text; }) out += " [" + c.text + "]";
        return out;
      },
      e.errorCase());
}

// One row of a parsing table. The separator is the caller's decimal mark, or empty to let the
// parser work it out; strict refuses extra decimals instead of rounding them. The field minorUnits
// counts just when the outcome is value, and the currency is held by pointer, so it must outlive
// the row.
struct ParseCase {
  std::string text;
  std::optional<char> separator;
  bool strict;
  Outcome outcome;
  std::int64_t minorUnits = 0;
  const CurrencyCode* currency = &EUR;
};

// Checks one row by either route. If parsing returns, the outcome must be value and the amount
// must match; if it throws, the error must equal the expected one. A wrong success therefore fails
// at the outcome check and shows the number that was read.
void checkParse(const ParseCase& c) {
  SCOPED_TRACE("text [" + c.text + "] separator " +
               (c.separator ? std::string(1, *c.separator) : "none") + (c.strict ? " strict" : "") +
               " in " + c.currency->code());
  try {
    Money m = parsingMoney(c.text, *c.currency, c.separator, c.strict);
    EXPECT_EQ(c.outcome, Outcome::value) << "read as " << m.minorUnits;
    EXPECT_EQ(m, Money(c.minorUnits, *c.currency));
  } catch (const MoneyError& e) {
    // The payload is the caller's text, untrimmed.
    EXPECT_TRUE(e == expectedError(c.outcome, c.text)) << "failed with " << describe(e);
  }
}

// The same text can change meaning with its arguments. "1.234" alone is ambiguous, but with a
// comma as decimal mark the stop must group, giving 1234.00. "1,234" with that mark is 1.234,
// which rounds to 123 cents, or is refused when strict. "0,001" needs no hint, as a group cannot
// start with 0.
TEST(ParsingMoney, ReadsTheFixedSeparatorRules) {
  using O = Outcome;
  const std::vector<ParseCase> cases = {
      {"12,50 €", {}, false, O::value, 1250},
      {"€ 1 234,56", {}, false, O::value, 123456},
      {"1'234.56", {}, false, O::value, 123456},
      {"1.234.567", {}, false, O::value, 123456700},
      {"1,234.56", {}, false, O::value, 123456},
      {"1.234,56", {}, false, O::value, 123456},
      {"1.234", {}, false, O::ambiguous},
      {"12,345", {}, false, O::ambiguous},
      {"1.234", ',', false, O::value, 123400},
      {"1,234", ',', false, O::value, 123},
      {"1,234", ',', true, O::tooManyDecimals},
      {"(12.50)", {}, false, O::value, -1250},
      {"12.50-", {}, false, O::value, -1250},
      {"- 12.50", {}, false, O::value, -1250},
      {"+12.50", {}, false, O::value, 1250},
      {"€-5", {}, false, O::invalid},
      {"+-5", {}, false, O::invalid},
      {"12,34,567.89", {}, false, O::invalid},
      {"1.2,3", {}, false, O::invalid},
      {"0,001", {}, false, O::value, 0},
      {"0,001", {}, true, O::tooManyDecimals},
      {"EUR 5", {}, false, O::invalid},
      {"-", {}, false, O::invalid},
      {"92233720368547758.07", {}, false, O::value, kMax},
      {"92233720368547758.08", {}, false, O::outOfBounds},
  };
  for (const auto& c : cases) checkParse(c);
}

// Signs do not cancel out: brackets, a leading minus and a trailing minus may be combined, and
// "(-5)" or "-5-" is still minus five. What is not accepted is a second leading minus, a bracket
// without its partner, or signs with no number.
TEST(ParsingMoney, SignsOnlyEverMakeNegative) {
  using O = Outcome;
  for (std::string text : {"(5-)", "-5-", "(-5)", "-5", "5-", "(5)"}) {
    checkParse({text, {}, false, O::value, -500});
  }
  checkParse({"+5", {}, false, O::value, 500});
  // The minus sign U+2212 of shown amounts reads as the hyphen-minus, once.
  for (std::string text : {"\u22125", "5\u2212", "\u2212€5.00", "(\u22125)"}) {
    checkParse({text, {}, false, O::value, -500});
  }
  checkParse({"\u2212\u22125", {}, false, O::invalid});
  checkParse({"-\u22125", {}, false, O::invalid});
  checkParse({"\u2212", {}, false, O::invalid});
  checkParse({"()", {}, false, O::invalid});
  checkParse({"(5", {}, false, O::invalid});
  checkParse({"--5", {}, false, O::invalid});  // one leading minus is removed
  // The limit applies to the size of the number before its sign, so the lowest amount that can be
  // read is -kMax. The next one down would fit in an int64 as kMin, yet it is out of bounds here.
  checkParse({"-92233720368547758.07", {}, false, O::value, -kMax});
  checkParse({"-92233720368547758.08", {}, false, O::outOfBounds});
}

// Outer white space is dropped for reading, including line breaks, the paragraph separator and the
// ideographic space. Errors still quote the untrimmed text, so a row with spaces round it expects
// them in the payload. Text that is blank after trimming is invalid, not zero.
TEST(ParsingMoney, TrimsUnicodeSpaceButReportsTheTextAsGiven) {
  using O = Outcome;
  checkParse({"\n\t 12.50\u2029\u3000", {}, false, O::value, 1250});
  checkParse({"  1.234 ", {}, false, O::ambiguous});
  checkParse({" \n ", {}, false, O::invalid});
  checkParse({"", {}, false, O::invalid});
  checkParse({" 1,255 ", ',', true, O::tooManyDecimals});
  checkParse({" 99999999999999999999 ", {}, false, O::outOfBounds});
}

// Removal works from a fixed set of characters, so several currency signs in a row are fine, while
// letters and signs outside the set make the text invalid. No-break spaces and both apostrophes
// may stand between digits. Digits must be ASCII, although the grouping check further down accepts
// other number characters.
TEST(ParsingMoney, RemovesSignsSpacesAndApostrophesOnly) {
  using O = Outcome;
  checkParse({"1\u202F234,56", {}, false, O::value, 123456});
  checkParse({"1\u00A0234,56\u00A0₪", {}, false, O::value, 123456});
  checkParse({"1’234.56 £", {}, false, O::value, 123456});
  checkParse({"¥₩$5", {}, false, O::value, 500});
  checkParse({"5 zł", {}, false, O::invalid});
  checkParse({"₹5", {}, false, O::invalid});
  checkParse({"\u0661\u0662", {}, false, O::invalid});  // Arabic-Indic digits
  checkParse({"\uFF11\uFF12", {}, false, O::invalid});  // full-width digits
  checkParse({"1\t234", {}, false, O::invalid});        // only the plain space goes
  checkParse({".,", {}, false, O::invalid});
  checkParse({"5\xFF", {}, false, O::invalid});  // not UTF-8
}

// With no separator given, a lone mark followed by three digits is ambiguous after one to three
// digits, as in "123.456". It is decimal when four digits come first, when none do, or when the
// number starts with 0. A mark that repeats has to group, so its groups must be valid: "1,234,567"
// passes and "1,23,456" does not.
TEST(ParsingMoney, ChoosesTheDecimalSeparator) {
  using O = Outcome;
  const std::vector<ParseCase> cases = {
      // A lone mark is decimal unless it could be a thousands grouping.
      {"0.500", {}, false, O::value, 50},
      {"1234.567", {}, false, O::value, 123457},
      {".123", {}, false, O::value, 12},
      {".5", {}, false, O::value, 50},
      {"5.", {}, false, O::value, 500},
      {"1,5", {}, false, O::value, 150},
      {"123.456", {}, false, O::ambiguous},
      {"1,234,567", {}, false, O::value, 123456700},
      {"1,23,456", {}, false, O::invalid},
      {",123,456", {}, false, O::invalid},
      // A given separator that the text lacks: both marks may group.
      {"1,234", '.', false, O::value, 123400},
      {"1,5", '.', false, O::invalid},
      {"1.234.567,8", ',', false, O::value, 123456780},
      {"1,234.5", ',', false, O::invalid},  // a mark after the decimal separator
      {"1,2,3", ',', false, O::invalid},
      {"12,50", ',', false, O::value, 1250},
      {"1234", 'x', false, O::value, 123400},
  };
  for (const auto& c : cases) checkParse(c);
}

// Halves go to the even neighbour: 1.255 is 125.5 cents and becomes 126, 1.245 is 124.5 and
// becomes 124. A single 1 far down the decimals lifts 1.245 above the half, so the result is 125;
// a double would lose that digit. Strict mode objects to nonzero digits beyond the scale, not to
// trailing zeros.
TEST(ParsingMoney, RoundsHalfToEvenOnTheExactDecimal) {
  using O = Outcome;
  const std::vector<ParseCase> cases = {
      {"1.250", '.', true, O::value, 125},  // trailing zeros are no extra decimals
      {"1.255", '.', true, O::tooManyDecimals},
      {"1.255", '.', false, O::value, 126},
      {"1.245", '.', false, O::value, 124},
      {"1.2450000000000000000000000000000000000000001", '.', false, O::value, 125},
      {"1.2500000000000000000000000000000000000000000", '.', true, O::value, 125},
      {"0.0000000000000000000000000000000000000000001", '.', true, O::tooManyDecimals},
      {"1234.5", '.', false, O::value, 1234, &JPY},
      {"1235.5", '.', false, O::value, 1236, &JPY},
      {"1234.5", '.', true, O::tooManyDecimals, 0, &JPY},
      {"1.234.567", {}, false, O::value, 1234567, &JPY},
      {"1.2345", '.', false, O::value, 1234, &KWD},
      {"1.2355", '.', false, O::value, 1236, &KWD},
      {"0.00000001", '.', true, O::value, 1, &btc1()},
      {"12", {}, true, O::value, 12, &point()},
  };
  for (const auto& c : cases) checkParse(c);
}

// Range is judged after rounding: 92233720368547758.075 ends in a half, goes to the even
// 9223372036854775808 and is one too many, while .065 rounds down to kMax - 1. In strict mode the
// extra decimal is reported first. For BTC1, 100000000000 times 10^8 is 10^19, above the limit of
// about 9.22 times 10^18. Leading zeros do not count towards the size.
TEST(ParsingMoney, NeverOverflowsOnLongOrLargeAmounts) {
  using O = Outcome;
  // Far longer than any built-in integer can hold. After "0." it rounds up to 1.00.
  const std::string longDigits(5000, '9');
  const std::vector<ParseCase> cases = {
      {"9223372036854775807", {}, false, O::value, kMax, &JPY},
      {"9223372036854775808", {}, false, O::outOfBounds, 0, &JPY},
      {"92233720368547758.075", '.', false, O::outOfBounds},  // rounds up past the limit
      {"92233720368547758.065", '.', false, O::value, kMax - 1},
      {"92233720368547758.075", '.', true, O::tooManyDecimals},
      {"000000000000000000000000000000012.34", {}, false, O::value, 1234},
      {longDigits, {}, false, O::outOfBounds},
      {"0." + longDigits, '.', false, O::value, 100},
      {"0." + longDigits, '.', true, O::tooManyDecimals},
      {"92233720368.54775807", '.', false, O::value, kMax, &btc1()},
      {"100000000000", '.', false, O::outOfBounds, 0, &btc1()},
  };
  for (const auto& c : cases) checkParse(c);
}

// The second argument is the decimal mark, which cannot group; that is why "1,234" fails with a
// comma and "1,234,567" passes with a full stop. With no mark given, grouping by either one is
// enough. Text without marks, even empty text, counts as grouped.
TEST(DigitGrouping, IsGrouped) {
  EXPECT_TRUE(DigitGrouping::isGrouped("1.234.567", ','));
  EXPECT_FALSE(DigitGrouping::isGrouped("1,234", ','));
  EXPECT_FALSE(DigitGrouping::isGrouped("12.34", std::nullopt));
  EXPECT_TRUE(DigitGrouping::isGrouped("1,234,567", '.'));
  EXPECT_TRUE(DigitGrouping::isGrouped("1234567", std::nullopt));
  EXPECT_TRUE(DigitGrouping::isGrouped("1.234", std::nullopt));
  EXPECT_FALSE(DigitGrouping::isGrouped(
      "1,234.567", std::nullopt));  // the mixed text groups wrongly for each mark
  EXPECT_TRUE(DigitGrouping::isGrouped("", std::nullopt));
}

// The first group needs one to three number characters and each later group exactly three. Groups
// are counted in characters, not bytes: the Arabic-Indic digits take two bytes each in UTF-8. The
// rules apply once the separator occurs in the text.
TEST(DigitGrouping, HasValidGroups) {
  struct Row {
    std::string text;
    char32_t separator;
    bool valid;
  };
  // The last row splits its literal because a hex escape takes in all the hex digits that follow,
  // so the 4 would otherwise become part of it.
  const std::vector<Row> rows = {
      {"1,234,567", U',', true},
      {"123,456", U',', true},
      {"1234", U',', true},       // no separator
      {"12a4", U',', true},       // no separator: nothing else is checked
      {"1234,567", U',', false},  // first group of 4
      {"1,23", U',', false},
      {",123", U',', false},    // empty first group
      {"1,234,", U',', false},  // empty last group
      {"1,,234", U',', false},
      {"1,2a4", U',', false},
      {"1,234.5", U',', false},                   // the other mark is not a number character
      {"\u0661,\u0662\u0663\u0664", U',', true},  // Arabic-Indic digits are numbers
      {"\u00BD,234", U',', true},                 // so is a vulgar fraction (No)
      {"1\u00A0234\u00A0567", 0x00A0, true},      // any one character may separate
      {"1\u00A023", 0x00A0, false},
      {"1,2\xFF"
       "4",
       U',', false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(DigitGrouping::hasValidGroups(r.text, r.separator), r.valid) << r.text;
}

// A stricter reader than parsingMoney: it returns nothing instead of throwing, never rounds, and
// accepts neither signs nor currency. The result is the number times ten to the power of decimals,
// so "1,5" with 2 decimals is 150. "1,234" with a full stop as decimal mark and 3 decimals is 1234
// grouped, giving 1234000. A huge scale is fine for 0, but 1 would overflow. Negative decimals, or
// a separator such as ';', give no value.
TEST(ParseScaledDecimal, ReadsFixedDecimals) {
  struct Row {
    std::string text;
    std::int64_t decimals;
    char separator;
    std::optional<std::int64_t> value;
  };
  const std::vector<Row> rows = {
      {"1.234,5", 2, ',', 123450},
      {"0,500", 2, ',', std::nullopt},  // 3 decimals
      {"1,5", 2, ',', 150},
      {"1.234", 2, ',', 123400},        // stays a grouping mark
      {"0.123", 2, ',', std::nullopt},  // read as decimals: 3 of them
      {"0.123", 3, ',', 123},
      {".123", 3, ',', 123},
      {"1,5", 2, '.', 150},  // the lone grouping mark is decimal
      {"1,234", 3, '.', 1234000},
      {" 1\u00A0234 567,5\n", 2, ',', 123456750},
      {"1.234.567", 0, ',', 1234567},
      {"01.234", 2, ',', std::nullopt},  // a group may not start with 0
      {"1.23.456", 2, ',', std::nullopt},
      {"1,2,3", 2, ',', std::nullopt},
      {"1,2.3", 2, ',', std::nullopt},  // grouping inside the fraction
      {"5,", 2, ',', 500},
      {",5", 2, ',', 50},
      {",", 2, ',', std::nullopt},
      {"", 2, ',', std::nullopt},
      {"-1,5", 2, ',', std::nullopt},  // no sign
      {"+1,5", 2, ',', std::nullopt},
      {"1,5 €", 2, ',', std::nullopt},
      {"\u0661", 0, ',', std::nullopt},
      {"12", 0, ',', 12},
      {"9223372036854775807", 0, ',', kMax},
      {"9223372036854775808", 0, ',', std::nullopt},
      {"92233720368547758.07", 2, '.', kMax},
      {"92233720368547758.07", 3, '.', std::nullopt},
      {"0", 1000000000, ',', 0},
      {"1", 1000000000, ',', std::nullopt},
      {"1", -1, ',', std::nullopt},
      {"1,5", 2, ';', std::nullopt},
  };
  for (const auto& r : rows)
    EXPECT_EQ(parseScaledDecimal(r.text, r.decimals, r.separator), r.value)
        << "[" << r.text << "] d=" << r.decimals << " sep " << r.separator;
}

// The exact decimal text behind every formatter, and their fallback: never
// the bare count of minor units.
TEST(DecimalAmountText, UsesTheCurrencyScale) {
  EXPECT_EQ(decimalAmountText(Money(1234, EUR)), "12.34");
  // Small amounts are padded with zeros up to the scale, and the sign goes in front of the
  // padding.
  EXPECT_EQ(decimalAmountText(Money(-5, EUR)), "-0.05");
  EXPECT_EQ(decimalAmountText(Money(0, EUR)), "0.00");
  EXPECT_EQ(decimalAmountText(Money(7, JPY)), "7");
  EXPECT_EQ(decimalAmountText(Money(-7, JPY)), "-7");
  EXPECT_EQ(decimalAmountText(Money(5, KWD)), "0.005");
  // The size of kMin is one more than kMax, so it cannot be had by negating the int64, which would
  // overflow.
  EXPECT_EQ(decimalAmountText(Money(kMin, EUR)), "-92233720368547758.08");
  EXPECT_EQ(decimalAmountText(Money(kMax, btc1())), "92233720368.54775807");
  EXPECT_EQ(decimalAmountText(Money(12, point())), "12");
}

// Shared by the tests for localised and for plain text; the plain one does not look at plus.
struct FormatCase {
  Money amount;
  std::string locale;
  bool plus;
  std::string text;
};

// A negative amount is shown with the minus sign U+2212, wherever the locale
// puts its sign; stored, edited and exported text keeps the hyphen-minus.
TEST(Formatted, ShowsLocalisedCurrencyText) {
  // Spanish groups from five digits on, so 1234,50 has no stop while 12.341,50 does. ABC has no
  // scale registered in these tests and is shown with two decimals. The nl_NL and de_CH rows have
  // the minus between currency and number, so the sign cannot simply be put in front of the
  // finished text.
  const std::vector<FormatCase> cases = {
      {Money(123450, EUR), "en_US", false, "€1,234.50"},
      {Money(-123450, EUR), "en_US", false, "\u2212€1,234.50"},
      {Money(123450, EUR), "es_ES", false, "1234,50\u00A0€"},
      {Money(-1234150, EUR), "es_ES", false, "\u221212.341,50\u00A0€"},
      {Money(5, EUR), "es_ES", false, "0,05\u00A0€"},
      {Money(123450, USD), "en_US", false, "$1,234.50"},
      {Money(123450, USD), "es_ES", false, "1234,50\u00A0US$"},
      {Money(1234, JPY), "en_US", false, "¥1,234"},
      {Money(1234, JPY), "es_ES", false, "1234\u00A0JPY"},
      {Money(1234500, KWD), "en_US", false, "KWD\u00A01,234.500"},
      {Money(-5, KWD), "es_ES", false, "\u22120,005\u00A0KWD"},
      {Money(kMin, EUR), "en_US", false, "\u2212€92,233,720,368,547,758.08"},
      // Custom codes that ICU's currency formatter refuses stand where the
      // locale puts its code, with the custom scale.
      {Money(123456789, btc1()), "en_US", false, "BTC1\u00A01.23456789"},
      {Money(123456789, btc1()), "es_ES", false, "1,23456789\u00A0BTC1"},
      {Money(1234, point()), "en_US", false, "POINT\u00A01,234"},
      {Money(-12345, point()), "es_ES", false, "\u221212.345\u00A0POINT"},
      {Money(1234, CurrencyCode("ABC")), "en_US", false, "ABC\u00A012.34"},
      {Money(-1234, CurrencyCode::fromStored("")), "en_US", false, "\u221212.34"},
      {Money(1234, CurrencyCode::fromStored("")), "es_ES", false, "12,34"},
      // The plus sign goes before the positive prefix, only above zero.
      {Money(1234, EUR), "en_US", true, "+€12.34"},
      {Money(1234, EUR), "es_ES", true, "+12,34\u00A0€"},
      {Money(1234, EUR), "nl_NL", true, "+€\u00A012,34"},
      {Money(1234, point()), "en_US", true, "+POINT\u00A01,234"},
      {Money(0, EUR), "en_US", true, "€0.00"},
      {Money(-1234, EUR), "en_US", true, "\u2212€12.34"},
      {Money(-1234, EUR), "nl_NL", false, "€\u00A0\u221212,34"},
      {Money(-1234, EUR), "de_CH", false, "EUR\u221212.34"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatted(c.amount, c.locale, c.plus), c.text)
        << c.amount.description() << " in " << c.locale << (c.plus ? " with plus" : "");
  }
}

// What is shown with its sign in front reads back as the same amount.
TEST(Formatted, ReadsBackAsTheSameAmount) {
  for (const auto& [amount, locale] :
       std::vector<std::pair<Money, std::string>>{{Money(-123450, EUR), "en_US"},
                                                  {Money(-1234150, EUR), "es_ES"},
                                                  {Money(-5, USD), "en_US"},
                                                  {Money(1234, EUR), "en_US"}}) {
    // Strict, so a lost or extra decimal fails instead of being rounded away. No separator is
    // passed, which works because these amounts show two decimals and so cannot be ambiguous.
    EXPECT_EQ(parsingMoney(formatted(amount, locale), amount.currency, std::nullopt, true), amount)
        << amount.description() << " in " << locale;
  }
}

// The same 1234 minor units must change from 12.34 to 1.234 once the scale does. Anything kept
// between calls for this code, such as a formatter, has to notice the new scale. No other test
// here uses the code, so changing its scale does not disturb them.
TEST(Formatted, FollowsAChangedCustomScale) {
  CurrencyCode code("QZTS");
  CustomCurrencyScales::registerScale(code, 2);
  EXPECT_EQ(formatted(Money(1234, code), "en_US"), "QZTS\u00A012.34");
  EXPECT_EQ(plainAmountText(Money(1234, code), "en_US"), "12.34");
  CustomCurrencyScales::registerScale(code, 3);
  EXPECT_EQ(formatted(Money(1234, code), "en_US"), "QZTS\u00A01.234");
  EXPECT_EQ(plainAmountText(Money(1234, code), "en_US"), "1.234");
}

// Text meant for editing: it keeps the locale's decimal mark and the full number of decimals, but
// the minus is the hyphen-minus, unlike in the localised text.
TEST(PlainAmountText, HasNoGroupingOrCurrency) {
  const std::vector<FormatCase> cases = {
      {Money(123450, EUR), "en_US", false, "1234.50"},
      {Money(123450, EUR), "es_ES", false, "1234,50"},
      {Money(-123456789, EUR), "es_ES", false, "-1234567,89"},
      {Money(1234, JPY), "en_US", false, "1234"},
      {Money(-5, KWD), "en_US", false, "-0.005"},
      {Money(kMax, USD), "en_US", false, "92233720368547758.07"},
      {Money(123456789, btc1()), "es_ES", false, "1,23456789"},
      {Money(12345, point()), "en_US", false, "12345"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plainAmountText(c.amount, c.locale), c.text) << c.amount.description();
}

// The lowest amount is -kMax and not kMin, because parsing cannot read kMin back. The decimal mark
// has to be passed: with three decimals, a KWD amount such as 1.234 would otherwise be ambiguous.
TEST(PlainAmountText, ReadsBackToTheSameAmount) {
  const std::vector<Money> amounts = {Money(123450, EUR),    Money(-5, KWD),   Money(kMax, USD),
                                      Money(-kMax, JPY),     Money(1, btc1()), Money(0, EUR),
                                      Money(-12345, point())};
  for (const auto& amount : amounts) {
    EXPECT_EQ(parsingMoney(plainAmountText(amount, "en_US"), amount.currency, '.', true), amount);
    EXPECT_EQ(parsingMoney(plainAmountText(amount, "es_ES"), amount.currency, ',', true), amount);
  }
}

// Looks for number characters of any script, not just ASCII digits, because some locales write
// amounts with their own digits.
bool containsNumberCharacter(const std::string& s) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  auto length = static_cast<std::int32_t>(s.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    // Moves i past the character it reads, so the loop needs no step of its own. Ill-formed bytes
    // give a negative value and are skipped.
    U8_NEXT(bytes, i, length, c);
    if (c >= 0 && (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0) return true;
  }
  return false;
}

// The mask is four bullets whatever the currency, so its length tells nothing about the amount.
// The function is not even given an amount, just the currency and the locale that decides where
// the currency stands.
TEST(HiddenAmountText, MasksTheNumberAndKeepsTheCurrency) {
  struct Row {
    const CurrencyCode* currency;
    std::string locale;
    std::string text;
  };
  const std::vector<Row> rows = {
      {&EUR, "en_US", "€••••"},
      {&EUR, "es_ES", "••••\u00A0€"},
      {&USD, "en_US", "$••••"},
      {&USD, "es_ES", "••••\u00A0US$"},
      {&JPY, "en_US", "¥••••"},
      {&KWD, "en_US", "KWD\u00A0••••"},
      {&KWD, "es_ES", "••••\u00A0KWD"},
      {&point(), "en_US", "POINT\u00A0••••"},
      {&point(), "es_ES", "••••\u00A0POINT"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(hiddenAmountText(*r.currency, r.locale), r.text)
        << r.currency->code() << " in " << r.locale;
}

// Runs locales with other digits and writing directions against currencies with and without a
// custom scale. BTC1 is included although its code ends in a digit, so its hidden text cannot
// contain the code as written; that is why the table above has no row for it.
TEST(HiddenAmountText, NeverContainsADigit) {
  const std::vector<CurrencyCode> currencies = {
      EUR, USD, JPY, KWD, btc1(), point(), CurrencyCode("ABC")};
  for (std::string locale :
       {"en_US", "es_ES", "de_CH", "ar_EG", "fa_IR", "hi_IN", "he_IL", "ja_JP"}) {
    for (const auto& currency : currencies) {
      std::string hidden = hiddenAmountText(currency, locale);
      EXPECT_FALSE(containsNumberCharacter(hidden)) << hidden << " " << locale;
      // Without this check an empty string would pass the test for digits.
      EXPECT_NE(hidden.find("••••"), std::string::npos) << hidden << " " << locale;
    }
  }
}

using AmountParts::Kind;
using AmountRun = AmountParts::Run;

// The sign counts as part of the major run, and the decimal mark goes with the minor digits.
// Whether the sign gets a run of its own depends on its neighbour: in es_ES it touches the number
// and gives "−0" as one run, while in en_US the currency comes between them. The no-break space
// next to the currency is a literal run.
TEST(AmountParts, RunsSayWhatEachPieceOfTheFormattedTextIs) {
  struct Case {
    Money amount;
    std::string locale;
    bool explicitPlus;
    std::vector<AmountRun> runs;
  };
  const std::string nbsp = "\u00A0";
  const Case cases[] = {
      {{123456, EUR},
       "en_US",
       false,
       {{"€", Kind::currency}, {"1,234", Kind::major}, {".56", Kind::minor}}},
      {{123456, EUR},
       "de_DE",
       false,
       {{"1.234", Kind::major},
        {",56", Kind::minor},
        {nbsp, Kind::literal},
        {"€", Kind::currency}}},
      {{-5, EUR},
       "es_ES",
       false,
       {{"\u22120", Kind::major},
        {",05", Kind::minor},
        {nbsp, Kind::literal},
        {"€", Kind::currency}}},
      {{150, USD},
       "en_US",
       true,
       {{"+", Kind::major}, {"$", Kind::currency}, {"1", Kind::major}, {".50", Kind::minor}}},
      // No plus sign for zero; no fraction in a currency without decimals.
      {{0, USD}, "en_US", true, {{"$", Kind::currency}, {"0", Kind::major}, {".00", Kind::minor}}},
      {{1234, JPY}, "en_US", false, {{"¥", Kind::currency}, {"1,234", Kind::major}}},
      {{-1234567, KWD},
       "en_US",
       false,
       {{"\u2212", Kind::major},
        {"KWD", Kind::currency},
        {nbsp, Kind::literal},
        {"1,234", Kind::major},
        {".567", Kind::minor}}},
      // A code ICU does not format stands where the locale puts its code.
      {{150000000, btc1()},
       "es_ES",
       false,
       {{"1", Kind::major},
        {",50000000", Kind::minor},
        {nbsp, Kind::literal},
        {"BTC1", Kind::currency}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount.description() + " " + c.locale);
    const auto runs = AmountParts::runs(c.amount, c.locale, c.explicitPlus);
    EXPECT_EQ(runs, c.runs);
  }
}

// Callers can style the runs one by one and lose nothing: joined together they must give exactly
// what formatted returns. The amounts include both int64 limits, negative values and custom codes,
// and the locales include "xx", which names no real language.
TEST(AmountParts, RunsJoinedAreTheFormattedText) {
  const std::string locales[] = {"en_US", "es_ES", "de_CH", "fr_FR", "sv_SE",
                                 "hi_IN", "ar_EG", "ja_JP", "xx"};
  const Money amounts[] = {{kMax, EUR}, {kMin, EUR},   {-1, JPY},       {42, KWD},
                           {7, btc1()}, {-9, point()}, {123456789, USD}};
  for (const std::string& locale : locales) {
    for (const Money& amount : amounts) {
      for (bool plus : {false, true}) {
        SCOPED_TRACE(amount.description() + " " + locale);
        std::string joined;
        // Starts empty so that the first run has nothing to match: an empty optional is unequal to
        // any kind.
        std::optional<Kind> previous;
        for (const AmountRun& run : AmountParts::runs(amount, locale, plus)) {
          EXPECT_FALSE(run.text.empty());
          EXPECT_NE(previous, run.kind);  // adjacent runs differ in kind
          previous = run.kind;
          joined += run.text;
        }
        EXPECT_EQ(joined, formatted(amount, locale, plus));
      }
    }
  }
}

}  // namespace
}  // namespace amount_text_test
}  // namespace coffer
