/*
 * Runs the store's receipt and product operations against a seeded database and checks each one
 * twice: by the result it gives and by the rows it leaves. The fixture stores one account,
 * category and payee with two transactions, and its helpers add receipt lines and products by
 * direct writes, so a test decides exactly what an operation will find. Operations answer with
 * futures, which waitFor completes before the next check. A refused or failed write also has to
 * show in writeFailure, so most tests read that beside the returned value.
 */
#include <gtest/gtest.h>

#include "app/model/product_screen_reads.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/repositories/sql_receipt_repository.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_receipts_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;

// Both transactions have the same account, category and payee, so a test that keeps their lines
// apart can do so only by transaction.
class ReceiptOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    // One test compares a failure message word for word, so the language is fixed before anything
    // can word one.
    publishLanguage(AppLanguage::english);
    // The payees are set here because the transactions are built without one; it must happen
    // before the write below stores them.
    bought.payeeID = shop.id;
    other.payeeID = shop.id;
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedPayee(db, shop);
      testing::seedTransaction(db, bought);
      testing::seedTransaction(db, other);
    });
  }

  // Seeds a line of quantity 1 (1000 thousandths) that is on no paper yet. Without a product the
  // line is stored unlinked, which is what the backfill works on.
  Uuid line(const LedgerTransaction& on, const std::string& text,
            std::optional<Uuid> product = std::nullopt) {
    return s.space.write([&](Connection& db) {
      return testing::seedReceiptLine(
          db, on.id, food.id,
          testing::SeedLine{.product = product, .text = text, .quantityMilli = 1000, .total = 300});
    });
  }
  Uuid product(const std::string& name) {
    const Uuid id = Uuid::random();
    s.space.write([&](Connection& db) { testing::seedProduct(db, id, name); });
    return id;
  }
  // Builds the paper in memory only; a claim or the repository has to store it. The total of 1200
  // equals what was spent in bought, and another currency makes a paper that the store refuses.
  Receipt paper(const LedgerTransaction& of, const char* currency = "EUR") {
    return Receipt(Uuid::random(), of.id, "SHOP", Money(1200, CurrencyCode(currency)), std::nullopt,
                   std::nullopt, std::nullopt);
  }
  // Reads the column by plain SQL, so the check does not pass through the operation it is
  // checking. An SQL null comes back as the text NULL.
  std::string column(const char* name, const Uuid& lineID) {
    return s.space.text(std::string("SELECT ") + name + " FROM receiptLineItem WHERE id = '" +
                        lineID.uuidString() + "'");
  }
  std::int64_t papers() { return s.space.count("SELECT COUNT(*) FROM receipt"); }

  StoreSpace s;
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  // Members are initialised in the order they are declared, so account and food must stay above
  // the transactions that take their ids.
  LedgerTransaction bought = testing::makeCategorised(account.id, food.id, -1200, {2026, 3, 2});
  LedgerTransaction other = testing::makeCategorised(account.id, food.id, -300, {2026, 3, 3});
};

// Having no ledger open is an ordinary state and not an error: each future still finishes, with
// false, zero or nothing, and no failure is raised for the user to see.
TEST_F(ReceiptOperations, WithoutASpaceEveryOperationGivesItsEmptyResultSilently) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  const Uuid id = Uuid::random();
  waitFor(closed.receipts().attachReceiptPapers({PaperClaim{paper(bought), {}}}));
  EXPECT_EQ(waitFor(closed.receipts().backfillProductLinks()), 0);
  // The member call above gives 0 both here and when nothing matches; this function gives no count
  // at all, so its caller can tell the two apart.
  EXPECT_EQ(waitFor(linkPastItemsToProducts(closed)), std::nullopt);
  EXPECT_FALSE(waitFor(productListing(closed)));
  EXPECT_FALSE(waitFor(productDetail(closed, id)));
  EXPECT_FALSE(waitFor(saveProductAlias(
      closed, ProductAlias{.id = id, .payeeID = id, .rawText = "MILK", .productID = id})));
  EXPECT_FALSE(waitFor(forgetProductAlias(closed, id)));
  EXPECT_FALSE(waitFor(closed.receipts().saveProduct(Product{.id = id, .name = "Milk"})));
  EXPECT_FALSE(waitFor(closed.receipts().productUsage(id)));
  EXPECT_FALSE(waitFor(closed.receipts().deleteProduct(id, std::nullopt)));
  EXPECT_FALSE(closed.writeFailure());
}

// The three lines are the ways a claim can meet a line: free, already on a paper, and on another
// transaction. Only the free one is linked. The others are passed over without failing the claim,
// so its paper is still stored.
TEST_F(ReceiptOperations, APaperLinksOnlyItsTransactionsLinesThatHaveNoPaperYet) {
  const Uuid free = line(bought, "MILK");
  const Uuid taken = line(bought, "BREAD");
  const Uuid elsewhere = line(other, "EGGS");
  const Receipt first = paper(bought);
  SqlReceiptRepository(s.space.database).addReceipt(first, {taken});

  waitFor(s.store.receipts().attachReceiptPapers({}));
  EXPECT_EQ(papers(), 1);

  const Receipt second = paper(bought);
  waitFor(s.store.receipts().attachReceiptPapers({PaperClaim{second, {free, taken, elsewhere}}}));
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_EQ(papers(), 2);
  EXPECT_EQ(column("receiptId", free), second.id.uuidString());
  EXPECT_EQ(column("receiptId", taken), first.id.uuidString());
  EXPECT_EQ(column("receiptId", elsewhere), "NULL");
}

// Claims succeed or fail one by one. The dollar paper clashes with its transaction's currency and
// leaves no row, while the second is stored and linked, hence one paper in all.
TEST_F(ReceiptOperations, AFailedClaimIsShownAndTheNextIsStillAttached) {
  const Uuid milk = line(other, "MILK");
  const Receipt second = paper(other);
  waitFor(s.store.receipts().attachReceiptPapers(
      {PaperClaim{paper(bought, "USD"), {}}, PaperClaim{second, {milk}}}));
  // The failure of the first claim stays set although a later claim in the same call succeeded.
  EXPECT_EQ(s.store.writeFailure(), "Those amounts are in different currencies.");
  EXPECT_EQ(papers(), 1);
  EXPECT_EQ(column("receiptId", milk), second.id.uuidString());
}

// The names differ only in case, so matching has to ignore it. A linked line is no longer open to
// the backfill, which is why the second run counts 0.
TEST_F(ReceiptOperations, TheBackfillLinksWhatMatchesAndFindsNothingTheSecondTime) {
  const Uuid milk = product("Leche entera");
  const Uuid printed = line(bought, "LECHE ENTERA");
  EXPECT_EQ(waitFor(s.store.receipts().backfillProductLinks()), 1);
  EXPECT_EQ(column("productId", printed), milk.uuidString());
  EXPECT_EQ(waitFor(s.store.receipts().backfillProductLinks()), 0);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(ReceiptOperations, AFailedBackfillIsToldFromOneThatFoundNothing) {
  line(bought, "LECHE ENTERA");
  // Takes the product table away, so the backfill fails in the database itself and not through a
  // substitute repository.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE product RENAME TO productAway"); });
  EXPECT_EQ(waitFor(linkPastItemsToProducts(s.store)), std::nullopt);
  EXPECT_TRUE(s.store.writeFailure());
}

// Milk is on two lines and Bread on none, though both have an alias. The listing therefore has two
// products but one summary: an alias alone is not a purchase.
TEST_F(ReceiptOperations, TheListingAndTheDetailReadWhatNamesTheProduct) {
  const Uuid milk = product("Milk"), bread = product("Bread");
  line(bought, "MILK", milk);
  line(other, "MILK", milk);
  const ProductAlias printed{
      .id = Uuid::random(), .payeeID = shop.id, .rawText = "MILK", .productID = milk};
  EXPECT_TRUE(waitFor(saveProductAlias(s.store, printed)));
  EXPECT_TRUE(waitFor(saveProductAlias(
      s.store,
      {.id = Uuid::random(), .payeeID = shop.id, .rawText = "BREAD", .productID = bread})));

  const std::optional<ProductListing> listing = waitFor(productListing(s.store));
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->products.size(), 2u);
  // Asserted and not just expected, because the next lines index the first element.
  ASSERT_EQ(listing->summaries.size(), 1u);
  EXPECT_EQ(listing->summaries[0].productID, milk);
  EXPECT_EQ(listing->summaries[0].timesBought, 2);

  std::optional<ProductDetailReading> detail = waitFor(productDetail(s.store, milk));
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->printedNames, (std::vector<ProductAlias>{printed}));
  EXPECT_EQ(detail->points.size(), 2u);

  EXPECT_TRUE(waitFor(forgetProductAlias(s.store, printed.id)));
  // The detail is a value read earlier, so it must be read again to show that the alias is gone.
  detail = waitFor(productDetail(s.store, milk));
  ASSERT_TRUE(detail);
  EXPECT_TRUE(detail->printedNames.empty());
  EXPECT_FALSE(s.store.writeFailure());
}

// The products matter more than their summaries: when the report fails, the listing still comes
// with the products, and since nothing was being written no write failure is set.
TEST_F(ReceiptOperations, AFailedSummaryReadLeavesTheProductsAndIsNoWriteFailure) {
  product("Milk");
  AppEnvironment broken = s.environment;
  broken.reports = std::make_shared<testing::FailingReports>();
  s.store.setEnvironment(broken);
  const std::optional<ProductListing> listing = waitFor(productListing(s.store));
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->products.size(), 1u);
  EXPECT_TRUE(listing->summaries.empty());
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(ReceiptOperations, ABlankPrintedNameIsRefusedAndShown) {
  // The product exists, so only the blank text can cause the refusal. A space and a newline count
  // as blank.
  const Uuid milk = product("Milk");
  EXPECT_FALSE(waitFor(saveProductAlias(
      s.store, {.id = Uuid::random(), .payeeID = shop.id, .rawText = " \n", .productID = milk})));
  EXPECT_TRUE(s.store.writeFailure());
}

TEST_F(ReceiptOperations, AProductWithoutANameIsRefusedAndOneWithIsSaved) {
  Product milk{.id = Uuid::random(), .name = " \n"};
  EXPECT_FALSE(waitFor(s.store.receipts().saveProduct(milk)));
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_TRUE(s.environment.products->products().empty());
  // The same product is accepted once it has a name. Comparing whole values below also checks that
  // the package, 1000 thousandths of a litre, is stored and read back.
  milk.name = "Milk";
  milk.packageSizeMilli = 1000;
  milk.packageUnit = PackageUnit::litre;
  EXPECT_TRUE(waitFor(s.store.receipts().saveProduct(milk)));
  EXPECT_EQ(s.environment.products->products(), (std::vector<Product>{milk}));
}

// The old product is named by one line and one alias. Both move to the replacement, so the usage
// of 1 and 1 reappears under the kept id.
TEST_F(ReceiptOperations, DeletingAProductForAReplacementLeavesNothingNamingIt) {
  const Uuid old = product("Milk 1L"), kept = product("Milk");
  const Uuid printed = line(bought, "MILK 1L", old);
  s.environment.products->saveAlias(ProductAlias{
      .id = Uuid::random(), .payeeID = shop.id, .rawText = "MILK 1L", .productID = old});
  EXPECT_EQ(waitFor(s.store.receipts().productUsage(old)),
            (ProductUsage{.items = 1, .aliases = 1}));

  EXPECT_TRUE(waitFor(s.store.receipts().deleteProduct(old, kept)));
  EXPECT_EQ(column("productId", printed), kept.uuidString());
  EXPECT_EQ(waitFor(s.store.receipts().productUsage(kept)),
            (ProductUsage{.items = 1, .aliases = 1}));
  // The usage above shows what arrived at the kept product; this shows that no alias stayed behind
  // with the old id.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM productAlias WHERE productId = '" +
                          old.uuidString() + "'"),
            0);
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM product WHERE id = '" + old.uuidString() + "'"), 0);
}

}  // namespace
}  // namespace coffer_store_receipts_test
}  // namespace coffer
