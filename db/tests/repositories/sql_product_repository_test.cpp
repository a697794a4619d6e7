/*
 * Runs product storage and the reports built on receipt lines against a database that a fresh
 * fixture sets up for each test. Products and aliases mostly go in through the product repository,
 * so its trimming and naming rules apply to them, while payees, transactions and receipt lines are
 * seeded directly. States that saving does not give, such as a soft deletion, an old creation time
 * or an unreadable value, are then set with plain SQL. Results are read back through the
 * repositories, or with SQL where a repository leaves the row out.
 */
#include "db/repositories/sql_product_repository.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/figures/sql_report_repository.h"
#include "db/records/reference_records.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
namespace sql_product_repository_test {
namespace {

using testing::ReceiptSpace;
using testing::SeedLine;
using testing::thrownFailure;

// The base is built before these members, so both repositories can take its database. They share
// it: what one test step saves through the product repository is what the reports then read.
struct ProductSpace : ReceiptSpace {
  SqlProductRepository repository{database};
  SqlReportRepository reports{database};
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  Payee market{.id = Uuid::random(), .name = "Market"};

  // The payees must be stored before a test saves an alias or a transaction for them, as an alias
  // of an unknown payee is refused.
  ProductSpace() {
    write([&](Connection& db) {
      testing::seedPayee(db, shop);
      testing::seedPayee(db, market);
    });
  }

  // Saves under the repository's own rules, so a name already taken throws here. The returned copy
  // keeps the name as given; it equals the stored product only when the name needs no trimming.
  Product product(std::string name) {
    Product p{.id = Uuid::random(), .name = std::move(name)};
    repository.saveProduct(p);
    return p;
  }

  // An expense of `minor` in category a on `date` at `payee`.
  LedgerTransaction bought(CalendarDate date, std::int64_t minor,
                           std::optional<Uuid> payee = std::nullopt, bool trashed = false) {
    // Callers give the price as a positive number and the transaction holds it as money going out:
    // 300 becomes -300.
    LedgerTransaction t = testing::makeCategorised(account.id, a.id, -minor, date);
    t.payeeID = payee;
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t;
  }

  // The line's total is independent of the transaction's amount and keeps its sign, so an
  // adjustment of -20 can sit on a purchase of 250. The quantity is 1500 for every line, which the
  // report tests rely on.
  Uuid line(const LedgerTransaction& t, const std::optional<Uuid>& product, std::int64_t minor,
            std::string kind = "product", std::optional<std::string> unit = std::nullopt) {
    return write([&](Connection& db) {
      return testing::seedReceiptLine(db, t.id, a.id,
                                      SeedLine{.product = product,
                                               .text = "Line",
                                               .quantityMilli = 1500,
                                               .unit = std::move(unit),
                                               .total = minor,
                                               .kind = std::move(kind)});
    });
  }

  // Gives nullopt when the line is there but has no product. Callers pass ids that line()
  // returned, so there is a row to read.
  std::optional<std::string> lineProduct(const Uuid& line) {
    return read([&](Connection& db) {
      Statement row = db.prepare("SELECT productId FROM receiptLineItem WHERE id = ?");
      row.bind(1, line.uuidString());
      row.step();
      return row.optionalText(0);
    });
  }
};

// Also false when nothing was thrown, so a save that wrongly goes through fails the expectation
// instead of reading an empty optional.
bool isUniquenessError(const std::optional<CofferDBError>& failure) {
  return failure && failure->isConstraint(ConstraintKind::unique);
}

TEST(SqlProductRepository, SavesTrimmedAndKeepsCreationAndDeletion) {
  ProductSpace space;
  Product milk{.id = Uuid::random(),
               .name = "  Milk \n",
               .packageSizeMilli = 1000,
               .packageUnit = PackageUnit::litre};
  space.repository.saveProduct(milk);
  // A creation time far in the past makes it visible if the second save, which has the same id,
  // writes the column anew.
  space.write([&](Connection& db) {
    db.prepare("UPDATE product SET createdAt = '2020-01-01 00:00:00.000'").run();
  });
  milk.packageSizeMilli = 500;
  space.repository.saveProduct(milk);

  // The caller's copy still has the untrimmed name, so the expected product needs its own.
  // Comparing whole products also checks that the size went from 1000 to 500 and the unit stayed.
  Product stored = milk;
  stored.name = "Milk";
  EXPECT_EQ(space.repository.products(), std::vector<Product>{stored});
  EXPECT_EQ(space.text("SELECT createdAt FROM product"), "2020-01-01 00:00:00.000");

  // A soft-deleted product takes the new columns and stays deleted.
  space.write([](Connection& db) { db.exec("UPDATE product SET deletedAt = createdAt"); });
  milk.name = "Whole milk";
  space.repository.saveProduct(milk);
  // The list leaves out deleted products, so the new name and the kept deletion time have to be
  // read with SQL.
  EXPECT_TRUE(space.repository.products().empty());
  EXPECT_EQ(space.text("SELECT name FROM product"), "Whole milk");
  EXPECT_EQ(space.text("SELECT deletedAt FROM product"), "2020-01-01 00:00:00.000");
}

TEST(SqlProductRepository, RefusesInvalidProductsBeforeWriting) {
  ProductSpace space;
  // The name is not empty as given; it is refused because nothing is left of it after trimming.
  EXPECT_EQ(thrownFailure<ProductError>(
                [&] { space.repository.saveProduct({.id = Uuid::random(), .name = " \t\n"}); }),
            ProductError(ProductError::EmptyName{}));
  EXPECT_EQ(
      thrownFailure<ProductError>([&] {
        space.repository.saveProduct({.id = Uuid::random(), .name = "Milk", .packageSizeMilli = 0});
      }),
      ProductError(ProductError::InvalidPackageSize{0}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product"), 0);
}

TEST(SqlProductRepository, OneNamePerProductIgnoringCase) {
  ProductSpace space;
  Product milk = space.product("Milk");
  Product apples = space.product("äpfel");
  Product gone = space.product("Flour");
  // A soft-deleted product keeps its name reserved: "flour" below is refused although "Flour" is
  // no longer listed.
  space.write([&](Connection& db) {
    db.prepare("UPDATE product SET deletedAt = createdAt WHERE id = ?")
        .bind(1, gone.id.uuidString())
        .run();
  });

  // Each name clashes in its own way: plain letter case, case outside ASCII ("ÄPFEL" against
  // "äpfel"), a deleted holder, and spaces that are trimmed before comparing.
  for (const char* taken : {"MILK", "ÄPFEL", "flour", " milk "}) {
    SCOPED_TRACE(taken);
    EXPECT_TRUE(isUniquenessError(thrownFailure<CofferDBError>(
        [&] { space.repository.saveProduct({.id = Uuid::random(), .name = taken}); })));
  }
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product"), 3);

  // A product may change the case of its own name.
  milk.name = "MILK";
  space.repository.saveProduct(milk);
  // Two names stored alike before the rule do not block saving either.
  const Uuid twin = Uuid::random();
  // Seeded directly, as saveProduct would refuse this name beside "äpfel". The save that follows
  // leaves the name of apples alone and changes only the category, so the twin must not stop it.
  space.write([&](Connection& db) { testing::seedProduct(db, twin, "ÄPFEL"); });
  apples.defaultCategoryID = space.a.id;
  space.repository.saveProduct(apples);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product WHERE defaultCategoryId IS NOT NULL"), 1);
}

TEST(SqlProductRepository, ListsLiveProductsByNameBytes) {
  ProductSpace space;
  const Product banana = space.product("banana");
  const Product cherry = space.product("Cherry");
  space.write([&](Connection& db) {
    // Readings that are no error: an unknown unit and a category that is not a UUID.
    CategoryRecord odd = CategoryRecord::fromCategory(testing::makeCategory("Odd"), timestampNow());
    // The category row is stored under "x" before the product is pointed at it.
    odd.id = "x";
    odd.insert(db);
    db.prepare("UPDATE product SET packageUnit = 'gallon', defaultCategoryId = 'x' WHERE id = ?")
        .bind(1, banana.id.uuidString())
        .run();
  });
  // Capitals come first in byte order, so "Cherry" precedes "banana". Banana equals the product as
  // created, which had no unit and no category: both odd values read as unset.
  EXPECT_EQ(space.repository.products(), (std::vector<Product>{cherry, banana}));

  space.write([](Connection& db) {
    // Unlike the odd unit and category, a product id that is not a UUID fails the whole read, and
    // the error carries the stored id text.
    db.exec(
        "INSERT INTO product (id, name, createdAt, updatedAt) "
        "VALUES ('nope', 'Apple', '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
  });
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.products(); }),
            CofferDBError(CofferDBError::CorruptRow{"product", "nope", "id"}));
}

TEST(SqlProductRepository, DeletingWithReplacementMovesLinesAndAliases) {
  ProductSpace space;
  const Product milk = space.product("Milk");
  const Product dairy = space.product("Dairy");
  const Product retired = space.product("Retired");
  space.write([&](Connection& db) {
    db.prepare("UPDATE product SET deletedAt = createdAt WHERE id = ?")
        .bind(1, retired.id.uuidString())
        .run();
  });
  const Uuid live = space.line(space.bought({2025, 1, 2}, 300), milk.id, 300);
  const Uuid trashed = space.line(space.bought({2025, 1, 3}, 200, {}, true), milk.id, 200);
  space.repository.saveAlias(
      {.id = Uuid::random(), .payeeID = space.shop.id, .rawText = "MLK", .productID = milk.id});
  // Two lines name the product, but the one in the trash is not counted, which leaves one item.
  EXPECT_EQ(space.repository.usage(milk.id), (ProductUsage{.items = 1, .aliases = 1}));

  // A replacement must be another product that is stored and not deleted. The three cases are the
  // product itself, a soft-deleted one and an id that was never stored.
  for (const Uuid& refused : {milk.id, retired.id, Uuid::random()}) {
    EXPECT_EQ(
        thrownFailure<CofferDBError>([&] { space.repository.deleteProduct(milk.id, refused); }),
        CofferDBError(CofferDBError::UnknownProduct{refused}));
  }
  // The refusals came before any line was moved.
  EXPECT_EQ(space.lineProduct(live), milk.id.uuidString());

  space.repository.deleteProduct(milk.id, dairy.id);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM product WHERE id = '" + milk.id.uuidString() + "'"),
            0);
  EXPECT_EQ(space.lineProduct(live), dairy.id.uuidString());
  // The trashed line moves too, though usage does not count it; otherwise it would still name a
  // product whose row is gone.
  EXPECT_EQ(space.lineProduct(trashed), dairy.id.uuidString());
  EXPECT_EQ(space.repository.aliases().at(0).productID, dairy.id);
  EXPECT_EQ(space.repository.usage(dairy.id), (ProductUsage{.items = 1, .aliases = 1}));

  // Without a replacement the lines lose their product and the aliases go.
  space.repository.deleteProduct(dairy.id, std::nullopt);
  EXPECT_EQ(space.lineProduct(live), std::nullopt);
  EXPECT_TRUE(space.repository.aliases().empty());
  EXPECT_EQ(space.repository.products(), std::vector<Product>{});
}

TEST(SqlProductRepository, DeletingTheRowAloneIsRefusedWhileAnAliasNamesIt) {
  ProductSpace space;
  const Product milk = space.product("Milk");
  const Uuid line = space.line(space.bought({2025, 1, 2}, 300), milk.id, 300);
  const ProductAlias alias{
      .id = Uuid::random(), .payeeID = space.shop.id, .rawText = "MLK", .productID = milk.id};
  space.repository.saveAlias(alias);

  // Unlike deleteProduct, this call does not clear the aliases first, so the foreign key refuses
  // it and the product stays.
  const auto refused =
      thrownFailure<CofferDBError>([&] { space.repository.deleteProductRow(milk.id); });
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->isConstraint(ConstraintKind::foreignKey));
  EXPECT_EQ(space.repository.products().size(), 1u);

  // Each delete is made twice to show that an id no longer stored is no error.
  space.repository.deleteAlias(alias.id);
  space.repository.deleteAlias(alias.id);
  space.repository.deleteProductRow(milk.id);
  space.repository.deleteProductRow(milk.id);
  EXPECT_TRUE(space.repository.products().empty());
  // A receipt line does not block the deletion as an alias does: it stays and loses its product.
  EXPECT_EQ(space.lineProduct(line), std::nullopt);
}

TEST(SqlProductRepository, TheLatestAliasOfAPayeeAndTextWins) {
  ProductSpace space;
  const Product milk = space.product("Milk");
  const Product oat = space.product("Oat drink");
  const ProductAlias first{
      .id = Uuid::random(), .payeeID = space.shop.id, .rawText = "DRINK", .productID = milk.id};
  const ProductAlias market{
      .id = Uuid::random(), .payeeID = space.market.id, .rawText = "DRINK", .productID = milk.id};
  space.repository.saveAlias(first);
  space.repository.saveAlias(market);
  // It has a new id and extra spaces, yet it replaces the first alias, because payee and trimmed
  // text decide what counts as the same. The market's alias has the same text but another payee,
  // so it stays.
  ProductAlias second{
      .id = Uuid::random(), .payeeID = space.shop.id, .rawText = "  DRINK ", .productID = oat.id};
  space.repository.saveAlias(second);

  second.rawText = "DRINK";
  // By payee id text.
  std::vector<ProductAlias> expected{second, market};
  // The ids are random, so which payee comes first changes from run to run.
  if (space.market.id.uuidString() < space.shop.id.uuidString())
    std::swap(expected[0], expected[1]);
  EXPECT_EQ(space.repository.aliases(), expected);

  EXPECT_EQ(thrownFailure<ProductError>([&] {
              space.repository.saveAlias({.id = Uuid::random(),
                                          .payeeID = space.shop.id,
                                          .rawText = " \n",
                                          .productID = milk.id});
            }),
            ProductError(ProductError::EmptyName{}));
  // The schema's references refuse an alias of an unknown payee.
  EXPECT_TRUE(thrownFailure<CofferDBError>([&] {
    space.repository.saveAlias(
        {.id = Uuid::random(), .payeeID = Uuid::random(), .rawText = "X", .productID = milk.id});
  }));
  // Neither refused save added an alias or removed one.
  EXPECT_EQ(space.repository.aliases().size(), 2u);
}

TEST(SqlReportRepository, PricePointsLeaveOutTheTrashAndAdjustments) {
  ProductSpace space;
  const Product milk = space.product("Milk");
  // The later purchase is stored first, so the order of the points cannot come from the order of
  // insertion.
  const auto later = space.bought({2025, 2, 1}, 250, space.shop.id);
  const auto earlier = space.bought({2025, 1, 5}, 240);
  space.line(later, milk.id, 250, "product", "litre");
  space.line(earlier, milk.id, 240, "product", "gallon");
  space.line(later, milk.id, -20, "adjustment");
  space.line(space.bought({2025, 3, 1}, 260, space.shop.id, true), milk.id, 260);

  const auto points = space.reports.pricePoints(milk.id);
  ASSERT_EQ(points.size(), 2u);
  // The fields not named here are expected to be unset: this purchase had no payee, and the
  // unknown unit "gallon" reads as none.
  EXPECT_EQ(points[0], (ProductPricePoint{.productID = milk.id,
                                          .date = {2025, 1, 5},
                                          .quantityMilli = 1500,
                                          .lineTotal = Money(240, CurrencyCode("EUR"))}));
  EXPECT_EQ(points[1].payeeID, space.shop.id);
  EXPECT_EQ(points[1].quantityUnit, PackageUnit::litre);
  EXPECT_EQ(points[1].lineTotal, Money(250, CurrencyCode("EUR")));
}

TEST(SqlReportRepository, ProductSummariesTakeEachProductsLatestLine) {
  ProductSpace space;
  const Product milk = space.product("Milk");
  const Product bread = space.product("Bread");
  const Product unused = space.product("Unused");
  space.line(space.bought({2025, 1, 5}, 240), milk.id, 240);
  const auto latest = space.bought({2025, 2, 1}, 500);
  const Uuid low = space.line(latest, milk.id, 230);
  const Uuid high = space.line(latest, milk.id, 270);
  // Both lines are from the same day, so the position decides: the line at 2 is the latest, which
  // makes 270 the last total rather than 230.
  space.write([&](Connection& db) {
    db.prepare("UPDATE receiptLineItem SET sortOrder = 2 WHERE id = ?")
        .bind(1, high.uuidString())
        .run();
    db.prepare("UPDATE receiptLineItem SET sortOrder = 1 WHERE id = ?")
        .bind(1, low.uuidString())
        .run();
  });
  space.line(space.bought({2025, 1, 9}, 120), bread.id, 120);
  // Neither of these March lines counts, one being in the trash and the other an adjustment, so
  // bread stays at one purchase, last on 9 January.
  space.line(space.bought({2025, 3, 9}, 130, {}, true), bread.id, 130);
  space.line(space.bought({2025, 3, 9}, 10), bread.id, 10, "adjustment");
  // A deleted product still has its summary.
  space.repository.deleteProductRow(unused.id);
  space.write([&](Connection& db) {
    db.prepare("UPDATE product SET deletedAt = createdAt WHERE id = ?")
        .bind(1, bread.id.uuidString())
        .run();
  });

  // Same day and position: the greater line id is the latest; products
  // bought last on one day follow their id text.
  const Product eggs = space.product("Eggs");
  const Uuid egg1 = space.line(latest, eggs.id, 310);
  const Uuid egg2 = space.line(latest, eggs.id, 320);
  // The ids are random, so the expected total has to follow whichever is greater in this run.
  const std::int64_t eggTotal = egg1.uuidString() > egg2.uuidString() ? 310 : 320;

  // The product bought most recently comes first, which puts bread last. Lines are counted, not
  // transactions: milk has one in January and two on the same purchase in February, so three.
  std::vector<ProductSummary> expected{{.productID = milk.id,
                                        .timesBought = 3,
                                        .lastBought = {2025, 2, 1},
                                        .lastLineTotal = Money(270, CurrencyCode("EUR")),
                                        .lastQuantityMilli = 1500},
                                       {.productID = eggs.id,
                                        .timesBought = 2,
                                        .lastBought = {2025, 2, 1},
                                        .lastLineTotal = Money(eggTotal, CurrencyCode("EUR")),
                                        .lastQuantityMilli = 1500},
                                       {.productID = bread.id,
                                        .timesBought = 1,
                                        .lastBought = {2025, 1, 9},
                                        .lastLineTotal = Money(120, CurrencyCode("EUR")),
                                        .lastQuantityMilli = 1500}};
  if (eggs.id.uuidString() < milk.id.uuidString()) std::swap(expected[0], expected[1]);
  EXPECT_EQ(space.reports.productSummaries(), expected);

  // There is no month 13, so no transaction has a readable date. The error names the table that
  // holds the date, not the line or product being summarised.
  space.write([](Connection& db) { db.exec("UPDATE ledgerTransaction SET date = '2025-13-01'"); });
  const auto failure = thrownFailure<CofferDBError>([&] { space.reports.productSummaries(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->get<CofferDBError::CorruptRow>()->table, "ledgerTransaction");
}

}  // namespace
}  // namespace sql_product_repository_test
}  // namespace coffer
