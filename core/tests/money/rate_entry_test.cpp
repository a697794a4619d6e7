/*
 * Checks how a typed exchange rate becomes a scaled integer: digits without a separator, plus a
 * count of decimals. The typed text may use a point or a comma as decimal mark, group separators
 * and a currency sign, and a text that cannot be read one way is refused with a reason.
 * RateEntry::rate answers with a variant of FXRate or Refusal, so nothing is thrown for bad input.
 * The same reading serves scaledValue, and text goes the other way, from scaled integer to
 * localised text.
 */
#include "core/money/rate_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace rate_entry_test {
namespace {

using Refusal = RateEntry::Refusal;
const CalendarDate kDay{2025, 3, 14};

struct Scaled {
  std::int64_t rateMinor, scale;
  // Equality is needed because the tests compare whole variants of Scaled and Refusal.
  bool operator==(const Scaled&) const = default;
};

// The rate read from `typed` between USD and EUR, or its refusal.
std::variant<Scaled, Refusal> typedRate(std::string_view typed) {
  auto answer = RateEntry::rate("USD", "EUR", typed, kDay);
  if (auto* refusal = std::get_if<Refusal>(&answer)) return *refusal;
  const FXRate& r = std::get<FXRate>(answer);
  return Scaled{r.rateMinor, r.scale};
}

TEST(RateEntry, ReadsTypedRates) {
  struct Case {
    std::string typed;
    std::variant<Scaled, Refusal> expected;
  };
  const Refusal ambiguous(Refusal::Ambiguous{}), notANumber(Refusal::NotANumber{}),
      notPositive(Refusal::NotPositive{}), empty(Refusal::Empty{});
  // A lone separator before exactly three digits is ambiguous: "1.500" may be 1.5 or 1500. "0.500"
  // and "1500.000" are not, since a group neither starts with a lone zero nor has four digits.
  // Trailing zeros are dropped, so "1.5000" gives 15 at scale 1. The size limit applies to the
  // value at eight decimals: 92233720369 fits 64 bits as a whole number but is still TooLarge.
  const std::vector<Case> cases = {
      {"1,5", Scaled{15, 1}},
      {"1.5", Scaled{15, 1}},
      {"+1.5", Scaled{15, 1}},
      {"\u20AC 1,5", Scaled{15, 1}},
      {" 1.5\n", Scaled{15, 1}},
      {"1.234,5678", Scaled{12345678, 4}},
      {"1,234.5678", Scaled{12345678, 4}},
      {"1 234,5", Scaled{12345, 1}},
      {"1'234.5", Scaled{12345, 1}},
      {"1\u202F234\u2019567", Scaled{1234567, 0}},
      {"1.500", ambiguous},
      {"1,500", ambiguous},
      {"12.345", ambiguous},
      {"0.500", Scaled{5, 1}},
      {"1500.000", Scaled{1500, 0}},
      {"1234.567", Scaled{1234567, 3}},
      {"1.5000", Scaled{15, 1}},
      {".5", Scaled{5, 1}},
      {"2", Scaled{2, 0}},
      {"1.234.567", Scaled{1234567, 0}},
      {"12.34.56", notANumber},
      {"1,23.4", notANumber},
      {"1.234,5.6", notANumber},
      {"-1", notPositive},
      {"(1)", notPositive},
      {"0", notPositive},
      {"0,00", notPositive},
      {"", empty},
      {"  \t", empty},
      {"\u20AC", empty},
      {"1.123456789", Refusal(Refusal::TooManyDecimals{8})},
      {"1.12345678", Scaled{112345678, 8}},
      {"1.12345670", Scaled{11234567, 7}},
      {"1e5", notANumber},
      {"1/2", notANumber},
      {"abc", notANumber},
      {".", notANumber},
      {"\u0661\u0662", notANumber},  // Arabic-Indic digits
      {"92233720368.54775807", Scaled{INT64_MAX, 8}},
      {"92233720368.54775808", Refusal(Refusal::TooLarge{})},
      {"92233720369", Refusal(Refusal::TooLarge{})},
      {"00000000000000000000001", Scaled{1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(typedRate(c.typed), c.expected) << c.typed;
}

TEST(RateEntry, MakesATypedRateFromTheCodes) {
  auto answer = RateEntry::rate(" usd\t", "eur ", "1,5", kDay);
  ASSERT_TRUE(std::holds_alternative<FXRate>(answer));
  const FXRate& r = std::get<FXRate>(answer);
  // The identifier is generated per call, so the expected rate borrows it from the answer.
  EXPECT_EQ(r, FXRate(r.id, CurrencyCode("USD"), CurrencyCode("EUR"), 15, 1, kDay,
                      FXRate::Source::typed));
  EXPECT_NE(std::get<FXRate>(RateEntry::rate("USD", "EUR", "1,5", kDay)).id, r.id);

  // The codes are refused before anything about the number.
  const Refusal currencies(Refusal::Currencies{});
  // Tabs and spaces around a code are trimmed, but a line break is not, so "USD\n" is refused.
  // "usd" becomes USD before the two codes are compared, which makes the first pair equal.
  for (auto [base, quote] : std::vector<std::pair<std::string, std::string>>{
           {"USD", "usd"}, {"US", "EUR"}, {"USD", "1EU"}, {"USD", "EURO12"}, {"USD\n", "EUR"}}) {
    auto refused = RateEntry::rate(base, quote, "abc", kDay);
    ASSERT_TRUE(std::holds_alternative<Refusal>(refused)) << base << " " << quote;
    EXPECT_EQ(std::get<Refusal>(refused), currencies) << base << " " << quote;
  }
}

TEST(RateEntry, ScaledValueTakesTheDecimalsAsked) {
  // The value is padded to the decimals asked: "1,5" at two decimals gives 150. A text with more
  // decimals is refused, not rounded, and the refusal carries the limit.
  EXPECT_EQ(std::get<std::int64_t>(RateEntry::scaledValue("1,5", 2)), 150);
  EXPECT_EQ(std::get<std::int64_t>(RateEntry::scaledValue("3", 0)), 3);
  EXPECT_EQ(std::get<Refusal>(RateEntry::scaledValue("1,55", 1)),
            Refusal(Refusal::TooManyDecimals{1}));
}

TEST(RateEntry, FormatsARateForTheLocale) {
  EXPECT_EQ(RateEntry::text(10765, 4, "en_US"), "1.0765");
  EXPECT_EQ(RateEntry::text(10765, 4, "es_ES"), "1,0765");
  EXPECT_EQ(RateEntry::text(2, 0, "en_US"), "2");
  // 123456789 at scale 2 is 1234567.89, written with the locale's grouping. A value shorter than
  // its scale gets leading zeros, so 5 at scale 3 is 0.005.
  EXPECT_EQ(RateEntry::text(123456789, 2, "en_US"), "1,234,567.89");
  EXPECT_EQ(RateEntry::text(5, 3, "en_US"), "0.005");
}

}  // namespace
}  // namespace rate_entry_test
}  // namespace coffer
