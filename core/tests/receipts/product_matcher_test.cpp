/*
 * Exercises the text rules and the lookup order that turn a printed receipt line into a product.
 * The first tests cover the building blocks: normalising, folding, quantity figures, word
 * similarity and the keys under which declined suggestions are stored. The later ones build a
 * ProductMatcher from products, printed names and declines, and check which product and tier comes
 * back. Tiers are tried as alias, name, normalized and similar, and a declined product gives way
 * to the next candidate. One test recomputes the similar tier by brute force over the matcher's
 * own index.
 */
#include "core/receipts/product_matcher.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/receipts/receipt_text_internal.h"
#include "core/receipts/receipt_words.h"
#include "core/support/unicode_text.h"

namespace coffer {
namespace product_matcher_test {
namespace {

Uuid id(const char* text) { return *Uuid::parse(text); }

const Uuid kShop = id("00000000-0000-0000-0000-0000000000AA");
const Uuid kOtherShop = id("00000000-0000-0000-0000-0000000000BB");

// Leaves category and package empty, since these tests tell products apart by id and name.
Product product(const char* uuid, const char* name) { return Product{id(uuid), name, {}, {}, {}}; }

TEST(ProductMatcherTest, NormalizesSizesCountsAndNumbersAway) {
  // Sizes, counts and bare whole numbers disappear, but a decimal figure without an attached unit
  // stays: "Tomate 15" becomes "TOMATE", whereas "Tomate 1,5" keeps its figure. In "Queso 0.5 kg"
  // the space separates the two, so just the unit goes. A comma between letters splits words, and
  // a text made of nothing but sizes ends up empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Leche entera 1L", "LECHE ENTERA"},
      {"LECHE ENTERA", "LECHE ENTERA"},
      {"2x500g Arroz", "ARROZ"},
      {"Agua 6x1,5L", "AGUA"},
      {"YOGUR NAT. 4UDS", "YOGUR NAT"},
      {"BOL 1L", "BOL"},
      {"Tomate 15", "TOMATE"},
      {"Tomate 1,5", "TOMATE 1,5"},
      {"Queso 0.5 kg", "QUESO 0.5"},
      {"ML", ""},
      {"1L 500G", ""},
      {"Café,molido.", "CAFE MOLIDO"},
      {"\u0422\u041E\u041C\u0410\u0422\u0415 1L", "TOMATE"},  // Cyrillic look-alikes
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ProductMatcher::normalized(text), expected) << text;
  }
  // The name key trims, joins runs of white space into one blank, and drops accents and letter
  // case.
  EXPECT_EQ(ProductMatcher::nameKey("  Café \n molido "), "CAFE MOLIDO");
}

// Plain ASCII texts fold as the full route folds them: look-alikes, folding
// and upper-casing, every character from 1 to 127 included.
TEST(ProductMatcherTest, AsciiTextsFoldAsTheFullRouteFoldsThem) {
  // Starts at 1 because a zero byte is left out of the comparison. The text holds each remaining
  // ASCII character once, control characters included.
  std::string every;
  for (int c = 1; c < 128; ++c) every += static_cast<char>(c);
  for (const std::string& text :
       {every, std::string("Leche entera 1L"), std::string("aZ@[`{~"), std::string("")}) {
    // The right-hand side spells out the three general steps in order, and foldedUpper has to give
    // the same bytes.
    EXPECT_EQ(ReceiptText::detail::foldedUpper(text),
              text::upperCased(text::folded(ReceiptText::latinizeLookalikes(text))))
        << text;
  }
  // Texts beyond ASCII must be folded too: the accented letter and the barred D both come out as
  // plain capitals.
  EXPECT_EQ(ReceiptText::detail::foldedUpper("Caf\u00E9 \u0110"), "CAFE D");
}

TEST(ProductMatcherTest, QuantityFiguresAndSimilarity) {
  // A figure is a number, with a decimal comma or point if need be, or two such numbers joined by
  // a single X.
  for (auto figure : {U"500", U"1,5", U"2X500", U"6X1.5"}) {
    EXPECT_TRUE(ProductMatcher::isQuantityFigure(figure));
  }
  // These fail because a side of the X is missing, there is a second X, there is no digit at all,
  // or a letter is present.
  for (auto figure : {U"X2", U"2X", U"1X2X3", U"", U".", U"A1"}) {
    EXPECT_FALSE(ProductMatcher::isQuantityFigure(figure));
  }
  // The score is the shared words in percent of the larger word count, rounded down: 1 of 2 gives
  // 50, and 1 of 3 gives 33. Sharing just the short word "PAN" gives 0, since otherwise any two
  // kinds of bread would reach 50.
  EXPECT_EQ(ProductMatcher::similarity({"LECHE", "ENTERA"}, {"LECHE", "DESNATADA"}), 50);
  EXPECT_EQ(ProductMatcher::similarity({"PAN", "BARRA"}, {"PAN", "MOLDE"}), 0);
  EXPECT_EQ(ProductMatcher::similarity({"LECHE", "ENTERA", "BIO"}, {"LECHE"}), 33);
}

TEST(ProductMatcherTest, SuggestionKeysHaveTheStoredForm) {
  const Uuid milk = id("11111111-2222-3333-4444-555555555555");
  // The key for a declined product uses the normalised text, so the "1L" is gone and one decline
  // covers other sizes of the same article.
  auto product = SuggestionKey::receiptLineProduct("Leche entera 1L", kShop, milk);
  EXPECT_EQ(product.kind, SuggestionKind::productForReceiptLine);
  EXPECT_EQ(product.subject, "00000000-0000-0000-0000-0000000000AA|LECHE ENTERA");
  EXPECT_EQ(product.proposal, "11111111-2222-3333-4444-555555555555");
  // The key for "no product" keeps the size and merely tidies spacing and case. A missing shop is
  // written as "-", and the proposal is the fixed text "none" in place of a product id.
  auto none = SuggestionKey::receiptLineDeclined("Leche  entera 1L", std::nullopt);
  EXPECT_EQ(none.subject, "-|LECHE ENTERA 1L");
  EXPECT_EQ(none.proposal, "none");
}

TEST(ProductMatcherTest, MatchesByTierInOrder) {
  const Uuid milk = id("00000000-0000-0000-0000-000000000001");
  const Uuid bread = id("00000000-0000-0000-0000-000000000002");
  // The printed name is padded with blanks, yet the trimmed "LCH ENT" below must still hit it at
  // the alias tier.
  ProductMatcher matcher(
      {product("00000000-0000-0000-0000-000000000001", "Leche entera"),
       product("00000000-0000-0000-0000-000000000002", "Pan barra")},
      {ProductAlias{id("00000000-0000-0000-0000-0000000000F1"), kShop, " LCH ENT ", bread}}, {});
  // Each row stops at the first tier that answers. "LECHE  ENTERA" reaches the name tier because
  // the name key closes the double space. "PAN MOLDE" shares only the short word "PAN" and scores
  // 0, and "1L" normalises to an empty text, so neither finds anything.
  const std::vector<std::tuple<std::string, std::optional<Uuid>, std::optional<ProductMatch>>>
      cases = {
          {"LCH ENT", kShop, ProductMatch{bread, ProductMatchTier::alias}},
          // Printed names keep case and need the shop; the index still finds them.
          {"lch ent", kShop, ProductMatch{bread, ProductMatchTier::normalized}},
          {"LCH ENT", std::nullopt, ProductMatch{bread, ProductMatchTier::normalized}},
          {"LECHE  ENTERA", kShop, ProductMatch{milk, ProductMatchTier::name}},
          {"Leche entera 1L", kShop, ProductMatch{milk, ProductMatchTier::normalized}},
          {"LECHE DESNATADA", kShop, ProductMatch{milk, ProductMatchTier::similar}},
          {"PAN MOLDE", kShop, std::nullopt},
          {"1L", kShop, std::nullopt},
      };
  for (const auto& [text, payee, expected] : cases) {
    EXPECT_EQ(matcher.match(text, payee), expected) << text;
  }
  // "LECHE" is one of the two words of "Leche entera", which scores 50. That is enough for a
  // proposal but not for a sure match.
  EXPECT_TRUE(matcher.match("LECHE", kShop)->isSure() == false);
}

TEST(ProductMatcherTest, DeclinedProductsAreSkippedPerShopAndNormalizedText) {
  const Uuid plain = id("00000000-0000-0000-0000-000000000001");
  const Uuid accented = id("00000000-0000-0000-0000-000000000002");
  // The accented product comes first in the list although its id is larger, so a result that
  // followed list order would fail the next check.
  const std::vector<Product> products = {product("00000000-0000-0000-0000-000000000002", "Café"),
                                         product("00000000-0000-0000-0000-000000000001", "Cafe")};
  ProductMatcher open(products, {}, {});
  EXPECT_EQ(open.match("CAFE", kShop), (ProductMatch{plain, ProductMatchTier::name}));

  // The decline was made on "cafe 250g", which normalises to "CAFE" and therefore also covers the
  // line "CAFE".
  ProductMatcher declinedPlain(products, {},
                               {SuggestionKey::receiptLineProduct("cafe 250g", kShop, plain)});
  // The remaining product has the same name key, yet it is found one tier lower, as normalized.
  // With the better candidate declined, the match is no longer reported as an equal name.
  EXPECT_EQ(declinedPlain.match("CAFE", kShop),
            (ProductMatch{accented, ProductMatchTier::normalized}));
  // The shop is part of the key, so the other shop still gets the plain product.
  EXPECT_EQ(declinedPlain.match("CAFE", kOtherShop), (ProductMatch{plain, ProductMatchTier::name}));

  ProductMatcher declinedBoth(products, {},
                              {SuggestionKey::receiptLineProduct("CAFE", kShop, plain),
                               SuggestionKey::receiptLineProduct("CAFE", kShop, accented)});
  // Once both candidates are declined the result is empty, and the accented spelling of the line
  // does not get round the declines.
  EXPECT_EQ(declinedBoth.match("Café", kShop), std::nullopt);
}

TEST(ProductMatcherTest, EveryEntryOfAnEqualNormalizedTextIsACandidate) {
  const Uuid juice = id("00000000-0000-0000-0000-000000000001");
  const Uuid water = id("00000000-0000-0000-0000-000000000002");
  const Uuid bigJuice = id("00000000-0000-0000-0000-000000000003");
  // Three entries normalise to "ZUMO": two names and a printed name of water.
  ProductMatcher matcher(
      {product("00000000-0000-0000-0000-000000000001", "Zumo 1L"),
       product("00000000-0000-0000-0000-000000000003", "Zumo 2L"),
       product("00000000-0000-0000-0000-000000000002", "Agua")},
      {ProductAlias{id("00000000-0000-0000-0000-0000000000F1"), kShop, "ZUMO 500ML", water}}, {});
  // The printed name's product has the smallest name, though its entry comes last.
  EXPECT_EQ(matcher.match("ZUMO 330ML", kOtherShop),
            (ProductMatch{water, ProductMatchTier::normalized}));

  // Each declined candidate leaves the next smallest name.
  const auto declined = [&](std::initializer_list<Uuid> products) {
    // The declines are stored for the same text and shop that are asked for below, as the key has
    // to agree in both.
    std::unordered_set<SuggestionKey> keys;
    for (const auto& product : products)
      keys.insert(SuggestionKey::receiptLineProduct("ZUMO 330ML", kOtherShop, product));
    // Builds a fresh matcher from the same products and printed name, so that the declines are the
    // only difference from the first one.
    return ProductMatcher(
        matcher.products(),
        {ProductAlias{id("00000000-0000-0000-0000-0000000000F1"), kShop, "ZUMO 500ML", water}},
        std::move(keys));
  };
  EXPECT_EQ(declined({water}).match("ZUMO 330ML", kOtherShop),
            (ProductMatch{juice, ProductMatchTier::normalized}));
  EXPECT_EQ(declined({water, juice}).match("ZUMO 330ML", kOtherShop),
            (ProductMatch{bigJuice, ProductMatchTier::normalized}));
}

TEST(ProductMatcherTest, AliasesAndNoProductDecline) {
  const Uuid milk = id("00000000-0000-0000-0000-000000000001");
  // With no products listed, only the alias can lead to a product id, and the matcher returns that
  // id without needing the product itself.
  ProductMatcher noProducts(
      {}, {ProductAlias{id("00000000-0000-0000-0000-0000000000F1"), kShop, "LCH", milk}},
      {SuggestionKey::receiptLineDeclined("bolsa", kShop)});
  // White space around the line text is ignored when it is compared with the printed name.
  EXPECT_EQ(noProducts.match(" LCH\n", kShop), (ProductMatch{milk, ProductMatchTier::alias}));
  // The alias matches the whole text only, so a longer line that starts with "LCH" finds nothing.
  EXPECT_EQ(noProducts.match("LCH ENTERA", kShop), std::nullopt);
  // The decline was recorded in lower case and is found in upper case, but it stays tied to its
  // shop.
  EXPECT_TRUE(noProducts.isDeclinedAsNoProduct("BOLSA", kShop));
  EXPECT_FALSE(noProducts.isDeclinedAsNoProduct("BOLSA", kOtherShop));
  // An alias of an unlisted product stays out of the normalised index.
  EXPECT_TRUE(noProducts.normalizedIndex().empty());
}

TEST(ProductMatcherTest, SimilarCandidatesRankByNameNotScore) {
  // The line shares 2 of 3 words with the first name and 1 of 2 with the second. Both pass the
  // threshold of 50, and from there "Naranja malla" wins because it sorts first.
  ProductMatcher matcher({product("00000000-0000-0000-0000-000000000001", "Zumo naranja natural"),
                          product("00000000-0000-0000-0000-000000000002", "Naranja malla")},
                         {}, {});
  // Scores 66 against the first and 50 against the second; the name decides.
  EXPECT_EQ(matcher.match("ZUMO NARANJA", std::nullopt),
            (ProductMatch{id("00000000-0000-0000-0000-000000000002"), ProductMatchTier::similar}));
}

// The similar tier against every index entry scored with similarity: short
// words count towards the score but never make it alone, and an entry held
// twice (name and printed name) is one candidate per entry.
TEST(ProductMatcherTest, TheSimilarTierIsEveryEntryScoringFiftyOrMore) {
  const std::vector<Product> products = {
      product("00000000-0000-0000-0000-000000000001", "Zumo bio uva"),
      product("00000000-0000-0000-0000-000000000002", "Pan bio"),
      product("00000000-0000-0000-0000-000000000003", "Leche entera grande bio"),
      product("00000000-0000-0000-0000-000000000004", "Agua con gas"),
      product("00000000-0000-0000-0000-000000000005", "Gas"),
      product("00000000-0000-0000-0000-000000000006", "Naranja zumo"),
  };
  // The second printed name gives product 1 the same normalised text that product 6 has as its
  // name, so one text leads to two products and ranking has to choose between them.
  const std::vector<ProductAlias> aliases = {
      {id("00000000-0000-0000-0000-0000000000F1"), kShop, "ZUMO UVA TINTA",
       id("00000000-0000-0000-0000-000000000006")},
      {id("00000000-0000-0000-0000-0000000000F2"), kShop, "NARANJA ZUMO",
       id("00000000-0000-0000-0000-000000000001")},
  };
  const ProductMatcher matcher(products, aliases, {});
  // Uses a set so that a repeated word counts once: "NARANJA ZUMO ZUMO" is scored as two words.
  const auto words = [](const std::string& normalized) {
    std::set<std::string> set;
    for (auto& word : splitAtWhitespace(normalized)) set.insert(word);
    return set;
  };
  // By brute force: every entry scoring 50 or more; the smallest name wins.
  const auto expected = [&](const std::string& text) -> std::optional<Uuid> {
    std::optional<Uuid> best;
    std::string bestName;
    for (const auto& entry : matcher.normalizedIndex()) {
      // Anything below 50 is no candidate. "ZUMO BIO PERA" shares 2 of 3 words with "Zumo bio uva"
      // and scores 66, while "AGUA" shares 1 of 3 with "Agua con gas" and stays out at 33.
      if (ProductMatcher::similarity(words(ProductMatcher::normalized(text)), words(entry.text)) <
          50)
        continue;
      // The index entry holds only the product id, and an entry from a printed name has a
      // different text, so the name to rank by is looked up in the product list.
      std::string name;
      for (const auto& p : products)
        if (p.id == entry.productID) name = p.name;
      // The smaller name wins, and equal names fall back to the smaller id, which makes the answer
      // independent of the order of the index.
      if (!best || name < bestName || (name == bestName && entry.productID < *best)) {
        best = entry.productID;
        bestName = name;
      }
    }
    return best;
  };
  for (const char* text :
       {"ZUMO BIO PERA", "BIO PAN UVA", "PAN BIO GAS", "AGUA GAS", "AGUA", "UVA TINTA ZUMO ROSADA",
        "LECHE BIO", "LECHE ENTERA BIO", "GAS CON", "NARANJA ZUMO ZUMO", "ZUMO", "TINTA UVA"}) {
    // Asks at the other shop so that the printed names, which belong to kShop, cannot answer at
    // the alias tier.
    const auto match = matcher.match(text, kOtherShop);
    const auto similar = expected(text);
    // An earlier tier would bypass the scoring, so a text that hits one is reported as a badly
    // chosen case instead of being compared.
    if (match && match->tier != ProductMatchTier::similar) {
      ADD_FAILURE() << text << " matched before the similar tier";
    } else {
      EXPECT_EQ(match ? std::optional<Uuid>(match->productID) : std::nullopt, similar) << text;
    }
  }
}

}  // namespace
}  // namespace product_matcher_test
}  // namespace coffer
