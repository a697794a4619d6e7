/*
 * Checks the texts shown for holdings: unit prices, gain percentages, position lines and labels.
 * Each test first opens an InterfaceScope with a locale and a language, because the formatters
 * take neither as an argument and follow the interface in force at each call. The helpers build
 * the inputs, and only the quantity and the price of a holding vary between tests.
 */
#include "core/investments/investment_texts.h"

#include <gtest/gtest.h>

#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace investment_texts_test {
namespace {

using testing::InterfaceScope;

// Micros are millionths of the currency's smallest unit: 150'000'000 in EUR is 150 cents, or
// €1.50.
UnitPrice price(std::int64_t micros, const char* code) { return {micros, CurrencyCode(code)}; }

// Quantities count hundred-millionths of a whole unit, so 250'000'000 reads as 2.5.
Holding holding(std::int64_t units, std::optional<UnitPrice> last) {
  Holding h{
      .security = Security{.id = Uuid::random(), .name = "Fund", .currency = CurrencyCode::eur()},
      .accountID = Uuid::random(),
      .quantity = Quantity{units},
      .cost = Money(0, CurrencyCode::eur()),
      .price = last,
      .realized = Money(0, CurrencyCode::eur()),
      .dividends = Money(0, CurrencyCode::eur())};
  return h;
}

TEST(InvestmentTexts, UnitPricesShowTheDecimalsTheyNeedWithinTheirBounds) {
  InterfaceScope scope("en_US", AppLanguage::english);
  struct Case {
    UnitPrice price;
    // Decimals allowed beyond the currency's own. With 2, €1.23445 is a tie that goes to the even
    // 4, and €1.23455 one that goes up to 6.
    std::int64_t extra;
    const char* shown;
  };
  const Case cases[] = {
      // Never fewer than the currency's two decimals.
      {price(150'000'000, "EUR"), 6, "€1.50"},
      // Exactly what the price needs in between.
      {price(123'456'000, "EUR"), 6, "€1.23456"},
      // At most `extra` beyond the currency's, rounded half to even.
      {price(123'456'000, "EUR"), 2, "€1.2346"},
      {price(123'455'000, "EUR"), 2, "€1.2346"},
      {price(123'445'000, "EUR"), 2, "€1.2344"},
      // A currency without decimals: whole prices plain, fractions up to six.
      {price(1'500'000'000, "JPY"), 6, "¥1,500"},
      {price(1'234'567, "JPY"), 6, "¥1.234567"},
      {price(3'333'333'333, "EUR"), 6, "€33.33333333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(formatted(c.price, c.extra), c.shown);
  }
}

TEST(InvestmentTexts, GainPercentagesAreSignedWithOneDecimalAtMost) {
  InterfaceScope scope("en_US", AppLanguage::english);
  // The argument is in hundredths of a percent: 1234 is 12.34%.
  EXPECT_EQ(gainPercentText(1234), "+12.3%");
  EXPECT_EQ(gainPercentText(-50), "\u22120.5%");
  EXPECT_EQ(gainPercentText(0), "+0%");
  EXPECT_EQ(gainPercentText(3333), "+33.3%");
  // Half to even at the one decimal kept.
  EXPECT_EQ(gainPercentText(1225), "+12.2%");
  EXPECT_EQ(gainPercentText(1235), "+12.4%");
  // U+2212 takes three bytes in UTF-8, hence the length of the prefix. The smallest int64 has no
  // positive counterpart in its type, so it is the input on which a plain negation would overflow.
  EXPECT_EQ(gainPercentText(std::numeric_limits<std::int64_t>::min()).substr(0, 3), "\u2212");
}

TEST(InvestmentTexts, TextsFollowTheInterfaceLanguageAtEachCall) {
  InterfaceScope scope("en_US", AppLanguage::english);
  EXPECT_EQ(interfaceDecimalSeparator(), '.');
  EXPECT_EQ(label(SecurityKind::stock), "Shares");
  EXPECT_EQ(mediumLabel({2026, 3, 5}), "Mar 5, 2026");
  EXPECT_EQ(positionText(holding(250'000'000, price(123'456'000, "EUR"))), "2.5 \u00D7 €1.23456");
  // Spanish with the region of the system: the United States' separator.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(label(SecurityKind::stock), "Acciones");
  EXPECT_EQ(interfaceDecimalSeparator(), '.');

  // The region changes along with the language here, and only that turns the separator into a
  // comma.
  InterfaceScope spain("es_ES", AppLanguage::spanish);
  EXPECT_EQ(interfaceDecimalSeparator(), ',');
  EXPECT_EQ(positionText(holding(250'000'000, std::nullopt)), "2,5");
  EXPECT_EQ(positionText(holding(0, price(100'000'000, "EUR"))), "Todo vendido");
  EXPECT_NE(gainPercentText(1234).find("12,3"), std::string::npos);
  EXPECT_EQ(mediumLabel({2026, 3, 5}), "5 mar 2026");
}

TEST(InvestmentTexts, ASoldOutHoldingIsAllSoldWhateverItsPrice) {
  InterfaceScope scope("en_US", AppLanguage::english);
  EXPECT_EQ(positionText(holding(0, price(100'000'000, "EUR"))), "All sold");
  // A quantity below zero reads as sold out too, while a missing price only leaves the
  // multiplication out of the text.
  EXPECT_EQ(positionText(holding(-5, std::nullopt)), "All sold");
  EXPECT_EQ(positionText(holding(300'000'000, std::nullopt)), "3");
}

}  // namespace
}  // namespace investment_texts_test
}  // namespace coffer
