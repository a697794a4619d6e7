#include "services/receipts/product_backfill.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/receipts/product_matcher.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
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

TEST(ProductBackfillTest, NothingUnlinkedGivesZero) {
  BackfillSpace space;
  EXPECT_EQ(ProductBackfill::run(space.database), 0);
}

}  // namespace
}  // namespace coffer
