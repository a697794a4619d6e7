#include "core/receipts/product_auto_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace {

Uuid id(const char* text) { return *Uuid::parse(text); }

const Uuid kShop = id("00000000-0000-0000-0000-0000000000AA");
const Uuid kMilk = id("00000000-0000-0000-0000-000000000001");

ReceiptLineItem line(const char* text, ReceiptLineKind kind = ReceiptLineKind::product) {
  return ReceiptLineItem{.id = Uuid::random(),
                         .rawText = text,
                         .quantityMilli = 1000,
                         .lineTotal = Money(100, CurrencyCode("EUR")),
                         .kind = kind};
}

const std::vector<Product> kProducts = {Product{kMilk, "Leche entera", {}, {}, {}}};

TEST(ProductAutoLinkTest, SureMatchesLinkAndUnknownLinesShareOneNewProduct) {
  ProductMatcher matcher(kProducts, {}, {});
  auto result = ProductAutoLink::proposeLinks(
      {line("LECHE ENTERA"), line(" PAN BARRA \n"), line("pan  barra"), line("Leche entera 1L")},
      matcher, kProducts, kShop, {});
  ASSERT_EQ(result.newProducts.size(), 1u);
  EXPECT_EQ(result.newProducts[0].name, "PAN BARRA");
  EXPECT_FALSE(result.newProducts[0].defaultCategoryID.has_value());
  ASSERT_EQ(result.lines.size(), 4u);
  EXPECT_EQ(result.lines[0].productID, kMilk);
  EXPECT_EQ(result.lines[1].productID, result.newProducts[0].id);
  EXPECT_EQ(result.lines[2].productID, result.newProducts[0].id);
  // Normalised only: unsure, left for the user, and no product is made.
  EXPECT_FALSE(result.lines[3].productID.has_value());
}

TEST(ProductAutoLinkTest, LinesThatMustNotBeTouchedPassThroughInPlace) {
  const Uuid other = id("00000000-0000-0000-0000-000000000009");
  auto linked = line("ARROZ");
  linked.productID = other;
  const std::vector<ReceiptLineItem> lines = {line("DESCUENTO", ReceiptLineKind::adjustment),
                                              linked,
                                              line("   "),
                                              line("Bolsa"),
                                              line("Caja"),
                                              line("LECHE DESNATADA")};
  ProductMatcher matcher(kProducts, {}, {SuggestionKey::receiptLineDeclined("BOLSA", kShop)});
  auto result = ProductAutoLink::proposeLinks(lines, matcher, kProducts, kShop,
                                              {SuggestionKey::receiptLineDeclined("caja", kShop)});
  EXPECT_TRUE(result.newProducts.empty());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(result.lines[i], lines[i]) << i;
}

TEST(ProductAutoLinkTest, DeclinedNameTierMakesNoDuplicateProduct) {
  ProductMatcher matcher(kProducts, {},
                         {SuggestionKey::receiptLineProduct("LECHE ENTERA", kShop, kMilk)});
  auto result =
      ProductAutoLink::proposeLinks({line("LECHE ENTERA")}, matcher, kProducts, kShop, {});
  EXPECT_TRUE(result.newProducts.empty());
  EXPECT_FALSE(result.lines[0].productID.has_value());
  // At another shop the decline does not hold.
  auto elsewhere =
      ProductAutoLink::proposeLinks({line("LECHE ENTERA")}, matcher, kProducts, std::nullopt, {});
  EXPECT_EQ(elsewhere.lines[0].productID, kMilk);
}

}  // namespace
}  // namespace coffer
