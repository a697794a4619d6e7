/*
 * Checks the texts of a product's size, price change and purchase history, and the grouping of
 * products by whether they were bought. Sizes go both ways, from typed text to stored thousandths
 * and back to a text in a given locale. The tests call free functions of product_texts with
 * literal inputs, so they share nothing but the published language.
 */
#include "app/receipts/product_texts.h"

#include <gtest/gtest.h>

#include "core/support/app_language.h"

namespace coffer {
namespace product_texts_test {
namespace {

class ProductTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }
};

// Sizes are stored in thousandths, and a comma is a decimal point, not a grouping mark: "1,500" is
// 1.5 and gives 1500. Ties go to the even neighbour: 2.0025 is 2002.5 thousandths and gives 2002,
// 2.0035 is 2003.5 and gives 2004.
TEST_F(ProductTextsTest, ATypedSizeReadsCommaAsTheDecimalSeparatorAndRoundsHalvesToEven) {
  struct Case {
    const char* typed;
    std::optional<std::int64_t> stored;
  };
  // This value tells two outcomes apart. Text that is no number, such as "1.2.3" or a lone "-",
  // gives the earlier size back, while empty text, zero, a negative or something that rounds to
  // zero (0.0004) gives no size.
  const std::optional<std::int64_t> before = 777;
  const Case cases[] = {
      {"1,500", 1500},
      {"1,5", 1500},
      {"0.25", 250},
      {"2.0025", 2002},
      {"2.0035", 2004},
      {"2.00351", 2004},
      {"0.0004", std::nullopt},
      {"0", std::nullopt},
      {"-3", std::nullopt},
      {"", std::nullopt},
      {"abc", before},
      {"1.2.3", before},
      {"-", before},
      {"12", 12000},
      {".5", 500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(product_texts::sizeFromText(c.typed, before), c.stored) << c.typed;
}

TEST_F(ProductTextsTest, ASizeReadsBackInTheInterfaceLocale) {
  // The locale is passed in and decides the decimal separator alone: 1234567 becomes 1234.567 or
  // 1234,567, with no grouping mark in the thousands and no trailing zeros.
  const icu::Locale english("en_GB"), spanish("es_ES");
  EXPECT_EQ(product_texts::sizeText(1500, english), "1.5");
  EXPECT_EQ(product_texts::sizeText(1234567, english), "1234.567");
  EXPECT_EQ(product_texts::sizeText(1234567, spanish), "1234,567");
  EXPECT_EQ(product_texts::sizeText(std::nullopt, english), "");
  EXPECT_EQ(product_texts::sizeText(1500, spanish), "1,5");
}

TEST_F(ProductTextsTest, TheChangeIsSignedWithOneFractionDigitAtMost) {
  struct Case {
    std::int64_t basisPoints;
    const char* text;
  };
  // A hundred basis points are one percent. 33 is 0.33% and shows as +0.3%, -3333 is -33.33% and
  // shows as -33.3%; zero has no sign, and a whole percentage drops its fraction.
  const Case cases[] = {{1250, "+12.5%"}, {-500, "-5%"},     {0, "0%"},
                        {33, "+0.3%"},    {-3333, "-33.3%"}, {5000, "+50%"}};
  for (const Case& c : cases) EXPECT_EQ(product_texts::changeText(c.basisPoints), c.text);
}

TEST_F(ProductTextsTest, BoughtProductsComeLatestFirstThenByNameInScalarOrder) {
  const Product apple{.id = Uuid::random(), .name = "apple"};
  const Product bread{.id = Uuid::random(), .name = "Bread"};
  const Product cheese{.id = Uuid::random(), .name = "cheese"};
  const Product never{.id = Uuid::random(), .name = "Zucchini"};
  const Product alsoNever{.id = Uuid::random(), .name = "Apricot"};
  const auto summary = [](const Product& p, CalendarDate last) {
    return ProductSummary{.productID = p.id,
                          .timesBought = 1,
                          .lastBought = last,
                          .lastLineTotal = Money(120, CurrencyCode::eur())};
  };
  // A product without an entry here counts as not bought, so "Zucchini" and "Apricot" are left out
  // on purpose.
  const std::unordered_map<Uuid, ProductSummary> summaries = {
      {apple.id, summary(apple, {2026, 3, 14})},
      {bread.id, summary(bread, {2026, 3, 14})},
      {cheese.id, summary(cheese, {2026, 3, 15})}};
  const product_texts::ProductGroups groups =
      product_texts::groupProducts({apple, never, bread, alsoNever, cheese}, summaries);
  // Cheese has the latest day. Bread and apple share a day, so the name decides, and capital B
  // (66) sorts before small a (97).
  EXPECT_EQ(groups.bought, (std::vector<Product>{cheese, bread, apple}));
  // Products never bought keep the order they were passed in; sorted by name, "Apricot" would come
  // first.
  EXPECT_EQ(groups.notBought, (std::vector<Product>{never, alsoNever}));
}

TEST_F(ProductTextsTest, TheBoughtLineCountsLinesAndShowsTheYearOnlyWhenItIsAnother) {
  const Money euro(100, CurrencyCode::eur());
  // The labeler is given 2026 as the current year, so a March 2026 date omits the year and the
  // 2025 date below shows it. A count of one reads "Once" instead of "1 times".
  ProductSummary once{.timesBought = 1, .lastBought = {2026, 3, 5}, .lastLineTotal = euro};
  EXPECT_EQ(
      product_texts::boughtLine(once, ShortDateLabeler(interfaceLocale(), 2026)).toStdString(),
      "Once, last on Mar 05");
  ProductSummary four{.timesBought = 4, .lastBought = {2025, 12, 24}, .lastLineTotal = euro};
  EXPECT_EQ(
      product_texts::boughtLine(four, ShortDateLabeler(interfaceLocale(), 2026)).toStdString(),
      "4 times, last on Dec 24, 2025");
}

}  // namespace
}  // namespace product_texts_test
}  // namespace coffer
