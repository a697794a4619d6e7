#include "core/money/currency_choices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace coffer {
namespace currency_choices_test {
namespace {

const icu::Locale kEnglish("en_US");
const icu::Locale kSpanish("es_ES");

CustomCurrency custom(const char* code, const char* name) {
  return CustomCurrency{Uuid::random(), CurrencyCode(code), name, 2};
}

TEST(CurrencyNames, OfficialNamesComeFromICUInTheLocaleAndOnlyForThreeLetters) {
  EXPECT_EQ(officialCurrencyName("USD", kEnglish), "US Dollar");
  EXPECT_EQ(officialCurrencyName("EUR", kSpanish), "euro");
  EXPECT_EQ(officialCurrencyName("usd", kEnglish), "US Dollar");
  // ICU would read these as USD, or past their end.
  for (const char* code : {"USDT", "USD1", "US", "U", "", "ÚSD", "US D"}) {
    EXPECT_EQ(officialCurrencyName(code, kEnglish), std::nullopt) << code;
  }
  // Three letters ICU has no name for.
  EXPECT_EQ(officialCurrencyName("QQQ", kEnglish), std::nullopt);
}

TEST(CurrencyNames, DisplayNamePrefersTheCustomNameThenICUThenTheCode) {
  const std::vector<CustomCurrency> customs = {custom("MLC", "Moneda libremente convertible"),
                                               custom("USDT", "Tether"),
                                               custom("USDT", "Second of the same code")};
  struct Row {
    const char* code;
    std::string name;
  };
  const Row rows[] = {
      {"MLC", "Moneda libremente convertible"},
      {"USDT", "Tether"},  // the first of the code
      {"mlc", "mlc"},      // the custom code is matched with its letter case
      {"GBP", "British Pound"},
      {"ZZZZ", "ZZZZ"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(currencyDisplayName(row.code, customs, kEnglish), row.name) << row.code;
  }
}

std::vector<std::string> codesOf(const std::vector<CurrencyChoice>& list,
                                 const std::vector<std::size_t>& positions) {
  std::vector<std::string> codes;
  for (std::size_t at : positions) codes.push_back(list.at(at).code);
  return codes;
}

TEST(CurrencyChoices, ListsTheCustomCurrenciesAsGivenAndEveryISOCodeInOrder) {
  const CurrencyChoices choices({custom("USDT", "Tether"), custom("MLC", "Moneda")}, kSpanish);
  EXPECT_EQ(choices.custom(), (std::vector<CurrencyChoice>{{"USDT", "Tether"}, {"MLC", "Moneda"}}));
  ASSERT_EQ(choices.official().size(), CurrencyCatalogue::isoCodes().size());
  for (std::size_t i = 0; i < choices.official().size(); ++i) {
    EXPECT_EQ(choices.official()[i].code, CurrencyCatalogue::isoCodes()[i].code());
  }
  EXPECT_EQ(choices.official().front(),
            (CurrencyChoice{"AED", "dírham de los Emiratos Árabes Unidos"}));
}

TEST(CurrencyChoices, SearchTrimsBlanksAndIgnoresCaseAndDiacriticsInCodesAndNames) {
  const CurrencyChoices choices(
      {custom("MLC", "Crédito cubano"), custom("PTS", "Points"), custom("XUS", "Puntos")},
      kEnglish);
  struct Row {
    const char* query;
    std::vector<std::string> custom;
    std::vector<std::string> official;
  };
  const Row rows[] = {
      {"  usd \t", {}, {"USD"}}, {"UsD", {}, {"USD"}},
      {"credito", {"MLC"}, {}},  // a plain e finds the accented one
      {"CRÉDITO", {"MLC"}, {}},  // and the other way round
      {"Point", {"PTS"}, {}},    // a name holds it, the code does not
      {"zzzz", {}, {}},          // nothing matches
      {"usd\n", {}, {}},         // line breaks are not trimmed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.query);
    const auto matches = choices.matching(row.query);
    EXPECT_EQ(codesOf(choices.custom(), matches.custom), row.custom);
    EXPECT_EQ(codesOf(choices.official(), matches.official), row.official);
  }
  // "us" is in a custom code and in many official codes and names, which
  // keep their order.
  const auto us = choices.matching("us");
  EXPECT_EQ(codesOf(choices.custom(), us.custom), std::vector<std::string>{"XUS"});
  const auto official = codesOf(choices.official(), us.official);
  EXPECT_GT(official.size(), 3u);
  EXPECT_TRUE(std::is_sorted(official.begin(), official.end()));
  EXPECT_NE(std::find(official.begin(), official.end(), "AUD"), official.end());
  EXPECT_NE(std::find(official.begin(), official.end(), "USD"), official.end());
  // Blank queries pass everything.
  for (const char* blank : {"", "   ", "\t"}) {
    const auto all = choices.matching(blank);
    EXPECT_EQ(all.custom.size(), 3u) << '"' << blank << '"';
    EXPECT_EQ(all.official.size(), choices.official().size()) << '"' << blank << '"';
  }
}

}  // namespace
}  // namespace currency_choices_test
}  // namespace coffer
