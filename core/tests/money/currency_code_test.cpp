/*
 * Exercises currency codes as values, the ISO catalogue, and the registry of scales for codes
 * outside ISO. A code's scale comes from the ISO table first, then from the registry, and is 2
 * when neither knows it. The registry is static state shared by the tests in the process, so each
 * test that registers a scale uses codes of its own (REGA, REGB and so on), and a leftover entry
 * cannot change another test's result.
 */
#include "core/money/currency_code.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/support/json_support.h"

namespace coffer {
namespace currency_code_test {
namespace {

TEST(CurrencyCode, ConstructionUpperCasesButDecodingKeepsStoredText) {
  EXPECT_EQ(CurrencyCode("usd").code(), "USD");
  EXPECT_EQ(CurrencyCode("straße").code(), "STRASSE");  // full mapping, not per letter

  // Decoding does not normalise: stored "usd" stays lower case, so it differs from USD, is not an
  // ISO code, and gets its scale of 2 from the default instead of the table.
  auto decoded = json::parse(R"({"code":"usd"})").get<CurrencyCode>();
  EXPECT_EQ(decoded.code(), "usd");
  EXPECT_NE(decoded, CurrencyCode::usd());
  EXPECT_FALSE(CurrencyCatalogue::isISOCode(decoded.code()));
  EXPECT_EQ(decoded.minorUnitScale(), 2);
  EXPECT_EQ(CurrencyCode::usd().toJson().dump(), R"({"code":"USD"})");
}

// The literals are split because a hex escape takes every hex digit after it: unsplit, the C of
// "CU" would become part of \x89. The fromStored pair shows that equality itself handles the two
// spellings, not only the constructor.
TEST(CurrencyCode, CanonicallyEquivalentTextsAreOneCode) {
  // "É" precomposed and as E + combining acute.
  EXPECT_EQ(CurrencyCode("\xC3\x89"
                         "CU"),
            CurrencyCode("E\xCC\x81"
                         "CU"));
  EXPECT_EQ(CurrencyCode::fromStored("\xC3\x89"
                                     "CU"),
            CurrencyCode::fromStored("E\xCC\x81"
                                     "CU"));
}

TEST(CurrencyCode, ScalesAndFactors) {
  struct Row {
    const char* code;
    std::int64_t scale, factor;
  };
  // The factor is ten to the power of the scale, so KWD with scale 3 gives 1000. ABQ is neither in
  // the table nor registered and shows the default.
  for (auto row : {Row{"JPY", 0, 1}, Row{"KWD", 3, 1000}, Row{"EUR", 2, 100}, Row{"ABQ", 2, 100}}) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(CurrencyCode(row.code).minorUnitScale(), row.scale);
    EXPECT_EQ(CurrencyCode(row.code).minorUnitFactor(), row.factor);
  }
}

TEST(CurrencyCode, RegistryNeverOverridesIsoAndLastRegistrationWins) {
  CustomCurrencyScales::registerScale(CurrencyCode::eur(), 4);
  EXPECT_EQ(CurrencyCode::eur().minorUnitScale(), 2);
  EXPECT_FALSE(CustomCurrencyScales::scale("EUR"));

  CurrencyCode abc("REGA");
  CustomCurrencyScales::registerScale(abc, 8);
  EXPECT_EQ(abc.minorUnitScale(), 8);
  CustomCurrencyScales::registerScale(abc, 0);
  EXPECT_EQ(abc.minorUnitScale(), 0);
  EXPECT_EQ(abc.minorUnitFactor(), 1);
}

// 10^18 is the largest power of ten an int64 holds, so a scale of 19 has no usable factor. A
// refused scale leaves no entry behind, and the code keeps the default.
TEST(CurrencyCode, RegistryIgnoresScalesNoArithmeticCanUse) {
  CurrencyCode code("REGB");
  CustomCurrencyScales::registerScale(code, 19);
  CustomCurrencyScales::registerScale(code, -1);
  EXPECT_FALSE(CustomCurrencyScales::scale("REGB"));
  EXPECT_EQ(code.minorUnitScale(), 2);
}

TEST(CurrencyCatalogue, HoldsTheSortedIsoTable) {
  const auto& codes = CurrencyCatalogue::isoCodes();
  ASSERT_EQ(codes.size(), 156u);
  EXPECT_EQ(codes.front().code(), "AED");
  EXPECT_EQ(codes.back().code(), "ZWG");
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end(),
                             [](const auto& a, const auto& b) { return a.code() < b.code(); }));
  EXPECT_TRUE(CurrencyCatalogue::isISOCode("XCG"));
  EXPECT_FALSE(CurrencyCatalogue::isISOCode("xcg"));
  std::size_t scale0 = 0, scale3 = 0;
  for (const auto& c : codes) {
    scale0 += c.minorUnitScale() == 0;
    scale3 += c.minorUnitScale() == 3;
  }
  EXPECT_EQ(scale0, 16u);
  EXPECT_EQ(scale3, 7u);
}

}  // namespace
}  // namespace currency_code_test
}  // namespace coffer

namespace coffer {
namespace currency_code_test {
namespace {

// replaceAll drops what was registered before, so REGD falls from 0 back to 2. It filters its
// input as registerScale does: EUR is ISO and 40 is too large, yet the valid REGC entry beside
// them is kept.
TEST(CurrencyCode, ReplacingTheRegistryForgetsAnotherSpacesCurrencies) {
  CurrencyCode kept("REGC"), dropped("REGD");
  CustomCurrencyScales::registerScale(dropped, 0);
  CustomCurrencyScales::replaceAll(
      {{kept, 3}, {CurrencyCode::eur(), 5}, {CurrencyCode("REGE"), 40}});
  EXPECT_EQ(kept.minorUnitScale(), 3);
  EXPECT_EQ(dropped.minorUnitScale(), 2);
  EXPECT_FALSE(CustomCurrencyScales::scale("EUR"));
  EXPECT_FALSE(CustomCurrencyScales::scale("REGE"));
}

}  // namespace
}  // namespace currency_code_test
}  // namespace coffer
