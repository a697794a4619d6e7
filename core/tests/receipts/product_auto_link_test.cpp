/*
 * Checks how receipt lines get linked to products: sure matches take the known product, unmatched
 * texts get a new product shared by equal name keys, and unsure or declined lines stay unlinked.
 * Small cases go through proposeLinks, which takes one shop for the whole receipt. A larger test
 * gives link a list where each line carries its own shop, and compares the outcome with one
 * rebuilt line by line from the same ProductMatcher. Declines can sit in the matcher or be passed
 * to the linking call.
 */
#include "core/receipts/product_auto_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/support/unicode_text.h"

namespace coffer {
namespace product_auto_link_test {
namespace {

// Dereferences the parsed optional unchecked, so the text must be a well-formed UUID.
Uuid id(const char* text) { return *Uuid::parse(text); }

const Uuid kShop = id("00000000-0000-0000-0000-0000000000AA");
const Uuid kMilk = id("00000000-0000-0000-0000-000000000001");

// Each line gets a random id, so comparing whole lines later also proves that none was swapped or
// rebuilt.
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
  // The second and third texts differ in case and spacing but share the name key "PAN BARRA", so a
  // single new product must serve both.
  auto result = ProductAutoLink::proposeLinks(
      {line("LECHE ENTERA"), line(" PAN BARRA \n"), line("pan  barra"), line("Leche entera 1L")},
      matcher, kProducts, kShop, {});
  ASSERT_EQ(result.newProducts.size(), 1u);
  // The new product takes its name from the first of the two lines, trimmed but otherwise as
  // printed.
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
  // This line already carries a product that is not among the known ones, and it must keep that
  // link.
  auto linked = line("ARROZ");
  linked.productID = other;
  // Each entry has its own reason to stay as it is: not a product line, already linked, blank,
  // declined in the matcher, declined in the call, and merely similar to "Leche entera".
  const std::vector<ReceiptLineItem> lines = {line("DESCUENTO", ReceiptLineKind::adjustment),
                                              linked,
                                              line("   "),
                                              line("Bolsa"),
                                              line("Caja"),
                                              line("LECHE DESNATADA")};
  // The decline for "BOLSA" is held by the matcher and the one for "caja" goes to proposeLinks, so
  // both sources have to be honoured. Their letter case differs from the lines on purpose.
  ProductMatcher matcher(kProducts, {}, {SuggestionKey::receiptLineDeclined("BOLSA", kShop)});
  auto result = ProductAutoLink::proposeLinks(lines, matcher, kProducts, kShop,
                                              {SuggestionKey::receiptLineDeclined("caja", kShop)});
  EXPECT_TRUE(result.newProducts.empty());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(result.lines[i], lines[i]) << i;
}

TEST(ProductAutoLinkTest, DeclinedNameTierMakesNoDuplicateProduct) {
  // With milk declined the line has no match, which would normally create a product. Its name key
  // equals that of the known "Leche entera", however, and that must hold the creation back, or the
  // list would gain a second product of the same name.
  ProductMatcher matcher(kProducts, {},
                         {SuggestionKey::receiptLineProduct("LECHE ENTERA", kShop, kMilk)});
  auto result =
      ProductAutoLink::proposeLinks({line("LECHE ENTERA")}, matcher, kProducts, kShop, {});
  EXPECT_TRUE(result.newProducts.empty());
  EXPECT_FALSE(result.lines[0].productID.has_value());
  // At another shop the decline does not hold.
  auto elsewhere =
      ProductAutoLink::proposeLinks({line("LECHE ENTERA")}, matcher, kProducts, std::nullopt, {});
  // Without a shop the suggestion key starts with "-" instead of the shop id, so the stored
  // decline does not apply.
  EXPECT_EQ(elsewhere.lines[0].productID, kMilk);
}

// Lines repeating texts at several shops, with and without declined keys,
// link as matching each line on its own gives: a printed name holds at its
// shop only, and a decline at one shop leaves the same text elsewhere.
TEST(ProductAutoLinkTest, RepeatedTextsLinkAsEachLineMatchedOnItsOwn) {
  const Uuid bread = id("00000000-0000-0000-0000-000000000002");
  const Uuid otherShop = id("00000000-0000-0000-0000-0000000000BB");
  const std::vector<Product> products = {kProducts[0], Product{bread, "Pan barra", {}, {}, {}}};
  // Each printed name belongs to one shop. Elsewhere "PAN BARRA 1" can still reach bread, because
  // it normalises to "PAN BARRA", but that match is not sure and sets no link.
  const std::vector<ProductAlias> aliases = {
      {id("00000000-0000-0000-0000-0000000000F1"), kShop, "LCH ENT", kMilk},
      {id("00000000-0000-0000-0000-0000000000F2"), otherShop, "PAN BARRA 1", bread}};
  std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>> lines;
  // Two rounds over three shop choices and nine texts give 54 lines, so each pair of text and shop
  // comes back later in the list. An answer remembered under the text alone would show up as a
  // wrong link at another shop.
  for (int round = 0; round < 2; ++round) {
    for (const std::optional<Uuid>& shop :
         {std::optional<Uuid>(kShop), std::optional<Uuid>(otherShop), std::optional<Uuid>()}) {
      for (const char* text : {"LCH ENT", "PAN BARRA 1", "LECHE ENTERA", "leche entera 1l",
                               "PAN BARRA", "ARROZ", "arroz ", "LECHE DESNATADA", "BOLSA"})
        lines.emplace_back(line(text), shop);
    }
  }
  // The first pass has no declines. The second refuses bread at two shops and declares "BOLSA" to
  // be no product at one of them.
  for (const auto& declined :
       {std::unordered_set<SuggestionKey>{},
        std::unordered_set<SuggestionKey>{
            SuggestionKey::receiptLineProduct("PAN BARRA", kShop, bread),
            SuggestionKey::receiptLineProduct("PAN BARRA 1", otherShop, bread),
            SuggestionKey::receiptLineDeclined("BOLSA", otherShop)}}) {
    const ProductMatcher matcher(products, aliases, declined);
    const auto result = ProductAutoLink::link(lines, matcher, products, {});
    // The loop below indexes both lists in step, so a different length has to end the test here.
    ASSERT_EQ(result.lines.size(), lines.size());
    // Each line matched alone; unmatched texts take the new product of
    // their name key, made from the first line of that key, unless a known
    // product has that key.
    std::vector<std::string> createdKeys;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& [item, shop] = lines[i];
      const std::string text(text::trimmed(item.rawText));
      std::optional<Uuid> expected;
      // The decline comes first: such a line expects neither a link nor a new product, whatever
      // the matcher would say.
      if (!matcher.isDeclinedAsNoProduct(text, shop)) {
        if (auto match = matcher.match(text, shop)) {
          // An unsure match leaves the expectation empty, and it also keeps the line out of the
          // branch that creates products.
          if (match->isSure()) expected = match->productID;
        } else {
          const std::string key = ProductMatcher::nameKey(text);
          const bool known = std::any_of(products.begin(), products.end(), [&](const Product& p) {
            return ProductMatcher::nameKey(p.name) == key;
          });
          if (!known) {
            // The position of a key in createdKeys doubles as the index into newProducts, so this
            // relies on new products being listed in the order their keys first appear. Without
            // declines "ARROZ" gets index 0 and "BOLSA" index 1, and "arroz " reuses index 0.
            auto at = std::find(createdKeys.begin(), createdKeys.end(), key);
            if (at == createdKeys.end()) at = createdKeys.insert(createdKeys.end(), key);
            const auto index = static_cast<std::size_t>(at - createdKeys.begin());
            ASSERT_LT(index, result.newProducts.size()) << i;
            expected = result.newProducts[index].id;
          }
        }
      }
      EXPECT_EQ(result.lines[i].productID, expected) << i << " " << text;
    }
    // Catches surplus products that no line refers to, which the checks per line would miss.
    EXPECT_EQ(result.newProducts.size(), createdKeys.size());
  }
}

}  // namespace
}  // namespace product_auto_link_test
}  // namespace coffer
