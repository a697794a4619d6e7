/*
 * Checks how the kind of a receipt line is remembered per payee and text, using a test database.
 * Each test builds its own KindSpace with two stored payees, writes through rememberKinds or raw
 * SQL, and reads back through kindAliases. The expected maps go from text to kind, and the row
 * counts show what a map would hide, such as two rows for one text.
 */
#include "db/repositories/sql_receipt_kind_repository.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/access/engine_failure.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_receipt_kind_repository_test {
namespace {

using testing::thrownFailure;
using Kinds = std::map<std::string, ReceiptLineKind>;
constexpr auto product = ReceiptLineKind::product;
constexpr auto adjustment = ReceiptLineKind::adjustment;

// The base is built first, so `database` exists when the repository takes it. Both payees have
// their ids before the constructor body stores them, which must happen before a kind is remembered
// for either, because alias rows refer to a payee by foreign key.
struct KindSpace : testing::TestSpace {
  SqlReceiptKindRepository repository{database};
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  Payee market{.id = Uuid::random(), .name = "Market"};

  KindSpace() {
    write([&](Connection& db) {
      testing::seedPayee(db, shop);
      testing::seedPayee(db, market);
    });
  }

  // The transaction and category ids are random and name no stored row, so these lines suit only
  // calls that don't look those up.
  static ReceiptLineItem line(std::string text, ReceiptLineKind kind) {
    return ReceiptLineItem{.id = Uuid::random(),
                           .transactionID = Uuid::random(),
                           .categoryID = Uuid::random(),
                           .rawText = std::move(text),
                           .quantityMilli = 1000,
                           .lineTotal = Money(100, CurrencyCode("EUR")),
                           .kind = kind};
  }
};

TEST(SqlReceiptKindRepository, TheLastLineOfATextDecides) {
  KindSpace space;
  // BAG comes as an adjustment and then as a product, so it ends without a row. DEPOSIT is trimmed
  // from " DEPOSIT\n", first a product and then an adjustment, so it keeps one. The text of two
  // blanks trims to nothing and is skipped.
  space.repository.rememberKinds(
      space.shop.id, {KindSpace::line("BAG", adjustment), KindSpace::line(" DEPOSIT\n", product),
                      KindSpace::line("BAG", product), KindSpace::line("DEPOSIT", adjustment),
                      KindSpace::line("  ", adjustment)});
  EXPECT_EQ(space.repository.kindAliases(space.shop.id), (Kinds{{"DEPOSIT", adjustment}}));
  EXPECT_EQ(space.repository.kindAliases(space.market.id), Kinds{});

  // Re-remembering replaces the row; a product forgets the text; texts not
  // among the lines stay.
  space.repository.rememberKinds(space.shop.id, {KindSpace::line("Bag", adjustment)});
  space.repository.rememberKinds(space.shop.id, {KindSpace::line("DEPOSIT", adjustment)});
  EXPECT_EQ(space.repository.kindAliases(space.shop.id),
            (Kinds{{"Bag", adjustment}, {"DEPOSIT", adjustment}}));
  // DEPOSIT was remembered twice, so a count of 3 would mean that the second write added a row
  // instead of replacing the first.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptKindAlias"), 2);
  space.repository.rememberKinds(space.shop.id, {KindSpace::line("Bag", product)});
  EXPECT_EQ(space.repository.kindAliases(space.shop.id), (Kinds{{"DEPOSIT", adjustment}}));
}

TEST(SqlReceiptKindRepository, ReadsStoredProductsAndSkipsUnknownKinds) {
  KindSpace space;
  // Raw SQL is needed because rememberKinds leaves no row for a product and takes kinds only as
  // enum values.
  space.write([&](Connection& db) {
    for (const auto& [text, kind] :
         {std::pair{"A", "product"}, std::pair{"B", "discount"}, std::pair{"C", "adjustment"}})
      db.prepare(
            "INSERT INTO receiptKindAlias (id, payeeId, rawText, kind, createdAt, updatedAt) "
            "VALUES (?, ?, ?, ?, '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')")
          .bindAll(Uuid::random().uuidString(), space.shop.id.uuidString(), text, kind)
          .run();
  });
  // B is left out without failing the read of its neighbours.
  EXPECT_EQ(space.repository.kindAliases(space.shop.id),
            (Kinds{{"A", product}, {"C", adjustment}}));
}

TEST(SqlReceiptKindRepository, BlankTextsWriteNothingAndAnUnknownPayeeChangesNothing) {
  KindSpace space;
  // Nothing to write: not even an unknown payee is noticed.
  space.repository.rememberKinds(Uuid::random(), {KindSpace::line(" \t", adjustment)});
  space.repository.rememberKinds(space.shop.id, {KindSpace::line("BAG", adjustment)});

  const auto failure = thrownFailure<CofferDBError>([&] {
    space.repository.rememberKinds(Uuid::random(), {KindSpace::line("BAG", adjustment)});
  });
  ASSERT_TRUE(failure);
  // The refusal comes from the foreign key on the payee, so it appears only when there is a row to
  // write.
  EXPECT_TRUE(failure->isConstraint(ConstraintKind::foreignKey));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptKindAlias"), 1);
}

}  // namespace
}  // namespace sql_receipt_kind_repository_test
}  // namespace coffer
