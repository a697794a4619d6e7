/*
 * Covers user-defined currencies: which codes are well formed, which single problem validation
 * reports, and the JSON form. Validation stops at the first failing check, so rows with several
 * faults pin the order of the checks.
 */
#include "core/money/custom_currency.h"

#include <gtest/gtest.h>

#include "core/support/json_support.h"

namespace coffer {
namespace custom_currency_test {
namespace {

// A code has three to five characters, ASCII capitals or digits, and starts with a letter. Lower
// case fails here, but btc1 passes once CurrencyCode has upper-cased it.
TEST(CustomCurrency, WellFormedCodes) {
  for (const char* good : {"BTC1", "ABCDE", "XPT1", "ABC"})
    EXPECT_TRUE(CustomCurrency::isWellFormedCode(good)) << good;
  for (const char* bad : {"AB", "ABCDEF", "1ABC", "AB-C", "A C", "abc", "ÉCU", ""})
    EXPECT_FALSE(CustomCurrency::isWellFormedCode(bad)) << bad;
  EXPECT_TRUE(CustomCurrency::isWellFormedCode(CurrencyCode("btc1").code()));
}

TEST(CustomCurrency, ValidationReportsTheFirstProblem) {
  auto make = [](const char* code, const char* name, std::int64_t scale) {
    return CustomCurrency{Uuid::random(), CurrencyCode(code), name, scale};
  };
  struct Row {
    CustomCurrency currency;
    std::optional<CurrencyError> error;
  };
  // JPY with an empty name reports the ISO clash, and 1AB with a blank name and scale 12 reports
  // the malformed code, so code problems come before the others. Scales 0 to 8 are accepted, a
  // narrower range than the registry's.
  Row rows[] = {
      {make("XPT1", "Points", 0), std::nullopt},
      {make("PTS", " Points ", 8), std::nullopt},
      {make("EUR", "Euro", 2), CurrencyError(CurrencyError::IsoCode{"EUR"})},
      {make("JPY", "", 2), CurrencyError(CurrencyError::IsoCode{"JPY"})},
      {make("PTS", " \n\t", 2), CurrencyError(CurrencyError::EmptyName{})},
      {make("PTS", "Points", -1), CurrencyError(CurrencyError::ScaleOutOfRange{-1})},
      {make("PTS", "Points", 9), CurrencyError(CurrencyError::ScaleOutOfRange{9})},
      {make("1AB", " ", 12), CurrencyError(CurrencyError::MalformedCode{"1AB"})},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.currency.validationError(), row.error) << row.currency.code.code();
    EXPECT_EQ(row.currency.isValid(), !row.error.has_value());
  }
  // The name is trimmed only to judge whether it is empty; the stored text keeps its blanks.
  EXPECT_EQ(make("PTS", " Points ", 8).name, " Points ");
}

TEST(CustomCurrency, JsonForm) {
  CustomCurrency c{*Uuid::parse("00000000-0000-4000-8000-000000000009"), CurrencyCode("PTS"),
                   "Points", 0};
  auto text =
      R"({"code":{"code":"PTS"},"id":"00000000-0000-4000-8000-000000000009","minorUnitScale":0,"name":"Points"})";
  EXPECT_EQ(c.toJson().dump(), text);
  EXPECT_EQ(json::parse(text).get<CustomCurrency>(), c);
  // A missing minorUnitScale is an error, not a silent default.
  EXPECT_THROW(
      (void)json::parse(
          R"({"code":{"code":"PTS"},"id":"00000000-0000-4000-8000-000000000009","name":"P"})")
          .get<CustomCurrency>(),
      DecodingError);
}

}  // namespace
}  // namespace custom_currency_test
}  // namespace coffer
