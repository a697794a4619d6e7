// Saving a transaction with receipt lines over a real encrypted space: one
// write for products and transaction, so a failure leaves nothing of either.
#include "services/receipts/receipt_saving.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_receipt_kind_repository.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace receipt_saving_test {
namespace {

// Fixture for saves over a real test database. Its account, category and payee are stored before
// each test, while the expense and the product milk exist only in memory, so any row of theirs
// found later was written by the save or by the test itself.
class ReceiptSavingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedPayee(db, bakery);
    });
  }

  // The line carries the id of the transaction passed in, so a case with another transaction gets
  // lines that belong to it. The product need not be stored yet: milk reaches the database only
  // through the request's newProducts.
  ReceiptLineItem line(const LedgerTransaction& of, const Product& product, std::int64_t minor) {
    return {.id = Uuid::random(),
            .transactionID = of.id,
            .productID = product.id,
            .categoryID = food.id,
            .rawText = "MILK",
            .quantityMilli = 1000,
            .lineTotal = Money(minor, CurrencyCode::eur()),
            .kind = ReceiptLineKind::product};
  }
  // The paper names no account, so an account found on its stored row was filled in by the save.
  Receipt paper(const LedgerTransaction& of) {
    return Receipt(Uuid::random(), of.id, "Bakery", Money(1000, CurrencyCode::eur()), std::nullopt,
                   std::nullopt, std::nullopt);
  }
  std::vector<ReceiptSaving::Unlearned> save(const ReceiptSaving::Request& request) {
    return ReceiptSaving::save(space.database, {products, suggestions, kinds}, request);
  }
  // The table name is joined into the SQL as it stands, so pass only fixed names.
  std::int64_t rows(const std::string& table) {
    return space.count("SELECT COUNT(*) FROM " + table);
  }

  // Must stay declared before the repositories: members are built in order of declaration and each
  // repository is given this space's database. In the same way expense needs account and food
  // before it.
  testing::TestSpace space;
  SqlProductRepository products{space.database};
  SqlSuggestionRepository suggestions{space.database};
  SqlReceiptKindRepository kinds{space.database};
  SqlTransactionRepository transactions{space.database};
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  Payee bakery{Uuid::random(), "Bakery", std::nullopt};
  LedgerTransaction expense = testing::makeCategorised(account.id, food.id, -1000, {2026, 3, 1});
  Product milk{Uuid::random(), "Milk"};
};

TEST_F(ReceiptSavingTest, ProductsTransactionLinesAndPaperAreStoredThenTheLessons) {
  const ReceiptSaving::Request request{
      .transaction = expense,
      .lines = {line(expense, milk, 1000)},
      .newProducts = {milk},
      .declines = {{SuggestionKind::productForReceiptLine, "BAG", "none"}},
      .papers = {paper(expense)},
      .receiptPayeeID = bakery.id};
  EXPECT_TRUE(save(request).empty());
  EXPECT_TRUE(transactions.transaction(expense.id));
  ASSERT_EQ(products.products().size(), 1u);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineItem WHERE productId = '" +
                        milk.id.uuidString() + "'"),
            1);
  // paper() left the account empty. A match here means the expense's one account was put on the
  // paper before it was stored.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receipt WHERE accountId = '" +
                        account.id.uuidString() + "'"),
            1);
  ASSERT_EQ(products.aliases().size(), 1u);
  EXPECT_EQ(products.aliases().front().payeeID, bakery.id);
  EXPECT_EQ(suggestions.declinedSuggestions().size(), 1u);
}

// Each failure comes after the new product is written, inside the same write.
TEST_F(ReceiptSavingTest, AFailureAfterTheProductsLeavesNothingStored) {
  Product stored{Uuid::random(), "Bread"};
  products.saveProduct(stored);
  // Keeps the id of the stored product, so a write that is not undone would show as the name "Rye
  // bread", and milk as a second row.
  Product renamed = stored;
  renamed.name = "Rye bread";
  LedgerTransaction reconciled = expense;
  reconciled.status = TransactionStatus::reconciled;
  LedgerTransaction unknownAccount =
      testing::makeCategorised(Uuid::random(), food.id, -1000, {2026, 3, 1});

  struct Case {
    const char* name;
    std::function<void()> arrange;
    LedgerTransaction transaction;
    bool withPaper;
  };
  // The trigger fires only when more than one product is stored. Bread alone makes 1 and milk
  // makes 2, so the insert is refused only if the products went in earlier in the same write. Were
  // the transaction written first, nothing would be thrown and the case would fail.
  const std::vector<Case> cases = {
      {"a write refused by the database once products are in",
       [&] {
         space.write([](Connection& db) {
           db.exec(
               "CREATE TRIGGER injectedFailure BEFORE INSERT ON ledgerTransaction "
               "WHEN (SELECT COUNT(*) FROM product) > 1 BEGIN SELECT RAISE(ABORT, 'injected'); "
               "END");
         });
       },
       expense, true},
      {"an account not stored", [] {}, unknownAccount, false},
      {"a reconciled transaction",
       [&] { space.write([&](Connection& db) { testing::seedTransaction(db, reconciled); }); },
       expense, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Counted after arrange, because the reconciled case stores a transaction itself: the count is
    // 0 for the first two cases and 1 for the third.
    const std::int64_t transactionsBefore = rows("ledgerTransaction");
    ReceiptSaving::Request request{.transaction = c.transaction,
                                   .lines = {line(c.transaction, milk, 1000)},
                                   .newProducts = {renamed, milk},
                                   .receiptPayeeID = bakery.id};
    if (c.withPaper) request.papers = {paper(c.transaction)};
    EXPECT_THROW(save(request), std::exception);
    const std::vector<Product> left = products.products();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().name, "Bread");
    EXPECT_EQ(rows("ledgerTransaction"), transactionsBefore);
    EXPECT_EQ(rows("receiptLineItem"), 0);
    EXPECT_EQ(rows("receipt"), 0);
    EXPECT_TRUE(products.aliases().empty());
    // Without this the trigger would still be there for the next case, which could then fail
    // because of it and not because of its unknown account. Only the first case creates it, hence
    // IF EXISTS.
    space.write([](Connection& db) { db.exec("DROP TRIGGER IF EXISTS injectedFailure"); });
  }
}

TEST(FillingPaperAccounts, OneAccountSideFillsPapersWithoutOneAndSeveralLeaveThem) {
  const Uuid everyday = Uuid::random();
  const Uuid savings = Uuid::random();
  const Uuid named = Uuid::random();
  const Uuid food = Uuid::random();
  std::vector<Receipt> papers;
  // One paper without an account and one with an account that neither transaction uses, so
  // overwriting a named account would show.
  for (const std::optional<Uuid>& at : {std::optional<Uuid>(), std::optional<Uuid>(named)}) {
    papers.emplace_back(Uuid::random(), Uuid::random(), std::nullopt, Money(1, CurrencyCode::eur()),
                        std::nullopt, at, std::nullopt);
  }
  const auto accountsOf = [](const std::vector<Receipt>& list) {
    std::vector<std::optional<Uuid>> ids;
    for (const auto& p : list) ids.push_back(p.accountID);
    return ids;
  };
  const auto expense = testing::makeCategorised(everyday, food, -100, {2026, 3, 1});
  EXPECT_EQ(accountsOf(ReceiptSaving::fillPaperAccounts(papers, expense)),
            (std::vector<std::optional<Uuid>>{everyday, named}));
  // A transfer has two account sides, everyday and savings, so neither is chosen and the first
  // paper stays without one. The same list is passed again, so this also relies on the first call
  // having left it unchanged.
  const auto transfer = testing::makeTransfer(everyday, savings, 100, {2026, 3, 1});
  EXPECT_EQ(accountsOf(ReceiptSaving::fillPaperAccounts(papers, transfer)),
            (std::vector<std::optional<Uuid>>{std::nullopt, named}));
}

}  // namespace
}  // namespace receipt_saving_test
}  // namespace coffer
