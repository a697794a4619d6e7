#include "services/receipts/product_backfill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/receipts/product_matcher.h"
#include "core/support/unicode_text.h"
#include "db/repositories/sql_product_linking.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
namespace product_backfill_test {
namespace {

struct BackfillSpace : testing::ReceiptSpace {
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  LedgerTransaction bought = testing::makeCategorised(account.id, a.id, -900, {2025, 1, 2});

  BackfillSpace() {
    bought.payeeID = shop.id;
    write([&](Connection& db) {
      testing::seedPayee(db, shop);
      testing::seedTransaction(db, bought, {});
    });
  }

  Uuid line(const std::string& text, std::optional<Uuid> product = std::nullopt) {
    return write([&](Connection& db) {
      return testing::seedReceiptLine(
          db, bought.id, a.id,
          testing::SeedLine{.product = product, .text = text, .quantityMilli = 1000, .total = 300});
    });
  }

  std::string productOf(const Uuid& line) {
    return text("SELECT productId FROM receiptLineItem WHERE id = '" + line.uuidString() + "'");
  }
};

TEST(ProductBackfillTest, LinksSureMatchesAndCreatesProductsForUnknownLines) {
  BackfillSpace space;
  const Uuid milk = Uuid::random();
  space.write([&](Connection& db) { testing::seedProduct(db, milk, "Leche entera"); });
  const Uuid named = space.line("LECHE ENTERA");
  const Uuid first = space.line("PAN BARRA");
  const Uuid second = space.line("pan  barra");
  const Uuid similar = space.line("LECHE DESNATADA");
  const Uuid bag = space.line("Bolsa");
  SqlSuggestionRepository(space.database)
      .decline(SuggestionKey::receiptLineDeclined("BOLSA", space.shop.id));

  EXPECT_EQ(ProductBackfill::run(space.database), 3);
  EXPECT_EQ(space.productOf(named), milk.uuidString());
  const std::string bread = space.productOf(first);
  EXPECT_EQ(space.productOf(second), bread);
  // Named after the first of the two lines as stored (seeded lines share one
  // position, so either may come first).
  const std::string name = space.text("SELECT name FROM product WHERE id = '" + bread + "'");
  EXPECT_TRUE(name == "PAN BARRA" || name == "pan  barra") << name;
  EXPECT_EQ(space.productOf(similar), "NULL");
  EXPECT_EQ(space.productOf(bag), "NULL");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product"), 2);

  // A second run finds nothing more to link.
  EXPECT_EQ(ProductBackfill::run(space.database), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product"), 2);
}

// A deleted product keeps its name: a line printed with it (in any letter
// case) stays unlinked instead of failing the whole run, and the others link.
TEST(ProductBackfillTest, ALineNamedAsADeletedProductStaysUnlinked) {
  BackfillSpace space;
  const Uuid gone = Uuid::random();
  space.write([&](Connection& db) {
    testing::seedProduct(db, gone, "Pan viejo");
    db.exec("UPDATE product SET deletedAt = '2025-01-01T00:00:00.000Z' WHERE id = '" +
            gone.uuidString() + "'");
  });
  const Uuid old = space.line("PAN VIEJO");
  const Uuid fresh = space.line("PAN BARRA");

  EXPECT_EQ(ProductBackfill::run(space.database), 1);
  EXPECT_EQ(space.productOf(old), "NULL");
  EXPECT_NE(space.productOf(fresh), "NULL");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product"), 2);
}

TEST(ProductBackfillTest, NothingUnlinkedGivesZero) {
  BackfillSpace space;
  EXPECT_EQ(ProductBackfill::run(space.database), 0);
}

// Runs the backfill and expects every line to end with what matching it
// alone gives, in the order the backfill reads the lines: a sure match's
// product; else, for a name key no product holds, one new product per key
// named after its first line; else nothing. Returns the new products' count.
std::size_t expectEachLineAsMatchedAlone(BackfillSpace& space) {
  const auto lines = SqlProductLinking(space.database).unlinkedProductLines();
  SqlProductRepository products(space.database);
  const auto known = products.products();
  const ProductMatcher matcher(known, products.aliases(),
                               SqlSuggestionRepository(space.database).declinedSuggestions());
  std::set<std::string> knownKeys;
  for (const auto& product : known) knownKeys.insert(ProductMatcher::nameKey(product.name));
  std::vector<std::optional<Uuid>> sure(lines.size());
  std::vector<std::string> newKey(lines.size());
  std::map<std::string, std::string> firstText;
  std::int64_t linked = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text(text::trimmed(lines[i].first.rawText));
    if (text.empty() || matcher.isDeclinedAsNoProduct(text, lines[i].second)) continue;
    if (auto match = matcher.match(text, lines[i].second)) {
      if (match->isSure()) sure[i] = match->productID;
    } else if (const auto key = ProductMatcher::nameKey(text); knownKeys.count(key) == 0) {
      newKey[i] = key;
      firstText.emplace(key, text);
    }
    linked += sure[i] || !newKey[i].empty() ? 1 : 0;
  }

  EXPECT_EQ(ProductBackfill::run(space.database), linked);
  std::map<std::string, std::string> productOfKey;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string stored = space.productOf(lines[i].first.id);
    if (sure[i]) {
      EXPECT_EQ(stored, sure[i]->uuidString()) << i << " " << lines[i].first.rawText;
    } else if (newKey[i].empty()) {
      EXPECT_EQ(stored, "NULL") << i << " " << lines[i].first.rawText;
    } else {
      const auto [at, first] = productOfKey.emplace(newKey[i], stored);
      EXPECT_EQ(stored, at->second) << i << " " << lines[i].first.rawText;
      if (first) {
        EXPECT_EQ(space.text("SELECT name FROM product WHERE id = '" + stored + "'"),
                  firstText[newKey[i]]);
      }
    }
  }
  EXPECT_EQ(productOfKey.size(), firstText.size());
  return productOfKey.size();
}

// Texts repeated at two shops and without one, with a printed name at one
// shop: every line ends with what matching it alone gives, and lines of one
// unknown name key share one new product.
TEST(ProductBackfillTest, EveryLineTakesWhatMatchingItAloneGives) {
  BackfillSpace space;
  const Payee other{.id = Uuid::random(), .name = "Other"};
  const Uuid milk = Uuid::random();
  const Uuid bread = Uuid::random();
  std::vector<LedgerTransaction> bought = {space.bought};
  space.write([&](Connection& db) {
    testing::seedPayee(db, other);
    testing::seedProduct(db, milk, "Leche entera");
    testing::seedProduct(db, bread, "Pan barra");
    for (const std::optional<Uuid>& payee :
         {std::optional<Uuid>(other.id), std::optional<Uuid>()}) {
      bought.push_back(testing::makeCategorised(space.account.id, space.a.id, -500, {2025, 1, 3}));
      bought.back().payeeID = payee;
      testing::seedTransaction(db, bought.back(), {});
    }
  });
  SqlProductRepository(space.database)
      .saveAlias(ProductAlias{Uuid::random(), space.shop.id, "LCH ENT", milk});
  for (int round = 0; round < 2; ++round)
    for (const auto& t : bought)
      for (const char* text : {"LCH ENT", "LECHE ENTERA", "Leche entera 1L", "PAN BARRA",
                               "ARROZ LARGO", "arroz  largo", "LECHE DESNATADA", "HUEVOS"})
        space.write([&](Connection& db) {
          testing::seedReceiptLine(
              db, t.id, space.a.id,
              testing::SeedLine{.text = text, .quantityMilli = 1000, .total = 200});
        });

  EXPECT_EQ(expectEachLineAsMatchedAlone(space), 2u);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product"), 4);
}

// Accents, letter case, look-alike letters, white space, two products whose
// names share a name key, a deleted product with a printed name, printed
// names at one shop, and declines at one shop: each line still takes what
// matching it alone gives, whether or not some product is declined for a
// shop's lines (which makes matching depend on the payee).
TEST(ProductBackfillTest, AwkwardTextsLinkAsEachLineMatchedAlone) {
  for (const bool declineProduct : {false, true}) {
    BackfillSpace space;
    const Payee other{.id = Uuid::random(), .name = "Other"};
    const Uuid coffee = Uuid::random();
    const Uuid rice = Uuid::random();
    const Uuid accented = Uuid::random();
    const Uuid plain = Uuid::random();
    const Uuid gone = Uuid::random();
    std::vector<LedgerTransaction> bought = {space.bought};
    space.write([&](Connection& db) {
      testing::seedPayee(db, other);
      testing::seedProduct(db, coffee, "Café con leche");
      testing::seedProduct(db, rice, "Arroz largo");
      testing::seedProduct(db, accented, "Té verde");
      testing::seedProduct(db, plain, "Te verde");
      testing::seedProduct(db, gone, "Pan viejo");
      db.exec("UPDATE product SET deletedAt = '2025-01-01T00:00:00.000Z' WHERE id = '" +
              gone.uuidString() + "'");
      for (const std::optional<Uuid>& payee :
           {std::optional<Uuid>(other.id), std::optional<Uuid>()}) {
        bought.push_back(
            testing::makeCategorised(space.account.id, space.a.id, -500, {2025, 1, 3}));
        bought.back().payeeID = payee;
        testing::seedTransaction(db, bought.back(), {});
      }
    });
    SqlProductRepository products(space.database);
    products.saveAlias(ProductAlias{Uuid::random(), space.shop.id, "CF LCH", coffee});
    products.saveAlias(ProductAlias{Uuid::random(), space.shop.id, "PAN VJ", gone});
    SqlSuggestionRepository suggestions(space.database);
    suggestions.decline(SuggestionKey::receiptLineDeclined("BOLSA", space.shop.id));
    if (declineProduct)
      suggestions.decline(
          SuggestionKey::receiptLineProduct("CAFE CON LECHE", space.shop.id, coffee));
    for (int round = 0; round < 2; ++round)
      for (const auto& t : bought)
        for (const char* text :
             {"CF LCH", " CF LCH ", "PAN VJ", "CAFÉ CON LECHE", "cafe\u0301 con leche",
              "CAFE CON LECHE", "\u0410RROZ LARGO", "arroz\tLARGO ", "ARROZ LARGO 1KG", "TE VERDE",
              "Té  verde", "Bolsa", "PANECILLO", "Panecíllo", "panecillo  ", "HUEVOS 12", "   "})
          space.write([&](Connection& db) {
            testing::seedReceiptLine(
                db, t.id, space.a.id,
                testing::SeedLine{.text = text, .quantityMilli = 1000, .total = 200});
          });

    EXPECT_EQ(expectEachLineAsMatchedAlone(space), 4u) << declineProduct;
  }
}

}  // namespace
}  // namespace product_backfill_test
}  // namespace coffer
