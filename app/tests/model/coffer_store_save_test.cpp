/*
 * Checks what saveTransaction stores along with a transaction, and what happens when one of its
 * parts fails. Products and the transaction stand or fall together: a refusal of either leaves
 * neither behind and sets writeFailure(). What is learned from a receipt (printed names, line
 * kinds and declined suggestions) is secondary, so a failure there is logged while the save still
 * succeeds. Repositories that fail on purpose are swapped in for that case. The results are read
 * back from the repositories and not from the store.
 */
#include <gtest/gtest.h>

#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_save_test {
namespace {

using testing::LogRecorder;
using testing::StoreSpace;
using testing::waitFor;

// The real products, except that printed names are refused.
class AliasRefusingProducts final : public ProductRepository {
 public:
  explicit AliasRefusingProducts(std::shared_ptr<ProductRepository> real)
      : real_(std::move(real)) {}
  std::vector<Product> products() override { return real_->products(); }
  void saveProduct(const Product& p) override { real_->saveProduct(p); }
  void deleteProductRow(const Uuid& id) override { real_->deleteProductRow(id); }
  ProductUsage usage(const Uuid& id) override { return real_->usage(id); }
  void deleteProduct(const Uuid& id, const std::optional<Uuid>& r) override {
    real_->deleteProduct(id, r);
  }
  std::vector<ProductAlias> aliases() override { return real_->aliases(); }
  void saveAlias(const ProductAlias&) override { testing::failAsStorage(); }
  void deleteAlias(const Uuid& id) override { real_->deleteAlias(id); }

 private:
  std::shared_ptr<ProductRepository> real_;
};

// Both methods fail, so learning the kinds breaks whether the store reads first or writes at once.
// failAsStorage has to leave by throwing, as kindAliases returns no value after it.
class FailingKinds final : public ReceiptKindRepository {
 public:
  std::map<std::string, ReceiptLineKind> kindAliases(const Uuid&) override {
    testing::failAsStorage();
  }
  void rememberKinds(const Uuid&, const std::vector<ReceiptLineItem>&) override {
    testing::failAsStorage();
  }
};

class SavingTransactions : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedAccount(db, savings);
      testing::seedCategory(db, food);
      testing::seedPayee(db, bakery);
      testing::seedPayee(db, market);
    });
  }

  // The line belongs to `expense`; a test that saves another transaction must replace
  // transactionID. With no receiptID set, the line counts as coming from the shop passed to
  // saveTransaction as the receipt's payee.
  ReceiptLineItem line(const std::string& text, std::optional<Uuid> product, std::int64_t minor,
                       ReceiptLineKind kind = ReceiptLineKind::product) {
    return {.id = Uuid::random(),
            .transactionID = expense.id,
            .receiptID = std::nullopt,
            .productID = product,
            .categoryID = food.id,
            .rawText = text,
            .quantityMilli = 1000,
            .quantityUnit = std::nullopt,
            .unitPrice = std::nullopt,
            .lineTotal = Money(minor, CurrencyCode::eur()),
            .kind = kind};
  }
  Product product(std::string name) { return {Uuid::random(), std::move(name)}; }
  // Each call makes a receipt with a new id, so a test that refers to one from a line has to keep
  // it.
  Receipt paper() {
    return Receipt(Uuid::random(), expense.id, "Bakery", Money(1000, CurrencyCode::eur()),
                   std::nullopt, std::nullopt, std::nullopt);
  }
  // The same key every time, so a test can expect exactly one stored decline.
  SuggestionKey declined() { return {SuggestionKind::productForReceiptLine, "MILK", "none"}; }
  std::set<Uuid> productIDs() {
    std::set<Uuid> ids;
    for (const auto& p : s.environment.products->products()) ids.insert(p.id);
    return ids;
  }
  bool isStored(const Uuid& id) { return s.environment.transactions->transaction(id).has_value(); }

  StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Account savings = testing::makeAccount("Savings");
  Category food = testing::makeCategory("Food");
  Payee bakery{Uuid::random(), "Bakery", std::nullopt};
  Payee market{Uuid::random(), "Market", std::nullopt};
  // Entries of 1000 in the account and in Food; its id is the one line() and paper() use, so it is
  // declared with the fixture.
  LedgerTransaction expense = testing::makeCategorised(account.id, food.id, -1000, {2026, 3, 1});
};

TEST_F(SavingTransactions, WithoutLinesOnlyTheTransactionIsStored) {
  const Product milk = product("Milk");
  // Passing nullopt for the lines means that no receipt was edited. The product, the decline and
  // the receipt are then ignored, although they are handed in. An empty vector is different: the
  // products are processed, as the failing cases below rely on.
  EXPECT_TRUE(waitFor(
      s.store.saveTransaction(expense, std::nullopt, {milk}, {declined()}, {paper()}, bakery.id)));
  EXPECT_TRUE(isStored(expense.id));
  EXPECT_TRUE(productIDs().empty());
  EXPECT_TRUE(s.environment.suggestions->declinedSuggestions().empty());
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM receipt"), 0);
}

TEST_F(SavingTransactions, ReceiptLinesTeachAliasesKindsAndDeclines) {
  const Product milk = product("Milk");
  // A line without a product that is an adjustment: it teaches a kind but no alias.
  const auto bag = line("BAG", std::nullopt, 100, ReceiptLineKind::adjustment);
  // " Milk " and "MILK" are the same printed name once trimmed and compared without case, so one
  // alias results. It keeps the trimmed text of the first line, "Milk".
  const std::vector<ReceiptLineItem> lines = {line(" Milk ", milk.id, 500),
                                              line("MILK", milk.id, 400), bag};
  EXPECT_TRUE(
      waitFor(s.store.saveTransaction(expense, lines, {milk}, {declined()}, {paper()}, bakery.id)));
  EXPECT_EQ(s.environment.receiptLines->lines(expense.id).size(), 3u);
  const auto aliases = s.environment.products->aliases();
  ASSERT_EQ(aliases.size(), 1u);
  EXPECT_EQ(aliases.front().rawText, "Milk");
  EXPECT_EQ(aliases.front().payeeID, bakery.id);
  // Only BAG is remembered. The two ordinary product lines add no entry to the map.
  EXPECT_EQ(s.environment.receiptKinds->kindAliases(bakery.id),
            (std::map<std::string, ReceiptLineKind>{{"BAG", ReceiptLineKind::adjustment}}));
  EXPECT_EQ(s.environment.suggestions->declinedSuggestions().size(), 1u);
  // The stored receipt must carry the account the expense was made from.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM receipt WHERE accountId = '" +
                          account.id.uuidString() + "'"),
            1);
}

TEST_F(SavingTransactions, WithoutAReceiptPayeeNothingIsLearnedButDeclines) {
  const Product milk = product("Milk");
  // Aliases are kept per shop, and nullopt as the payee leaves no shop to file them under. A
  // decline isn't tied to a shop and is stored regardless.
  EXPECT_TRUE(waitFor(s.store.saveTransaction(expense, std::vector{line("Milk", milk.id, 1000)},
                                              {milk}, {declined()}, {}, std::nullopt)));
  EXPECT_TRUE(s.environment.products->aliases().empty());
  EXPECT_EQ(s.environment.suggestions->declinedSuggestions().size(), 1u);
}

TEST_F(SavingTransactions, LinesOfAnotherShopsPaperAreLearnedUnderThatShop) {
  const Product milk = product("Milk");
  const Product bread = product("Bread");
  const Receipt fromMarket = paper();
  auto marketLine = line("BREAD", bread.id, 400);
  // Ties this line to the second receipt. The map in the call below says that receipt is from
  // Market, so bread is learned there, while the milk line has no receipt and falls back to
  // Bakery.
  marketLine.receiptID = fromMarket.id;
  EXPECT_TRUE(waitFor(s.store.saveTransaction(
      expense, std::vector{line("MILK", milk.id, 600), marketLine}, {milk, bread}, {},
      {paper(), fromMarket}, bakery.id, {{fromMarket.id, market.id}})));
  std::map<Uuid, Uuid> shopOfProduct;
  for (const auto& alias : s.environment.products->aliases()) {
    shopOfProduct[alias.productID] = alias.payeeID;
  }
  EXPECT_EQ(shopOfProduct, (std::map<Uuid, Uuid>{{milk.id, bakery.id}, {bread.id, market.id}}));
}

TEST_F(SavingTransactions, AFailedProductStoresNoProductAndNoTransaction) {
  const Product first = product("Oats");
  // A blank name is refused. It stands between two good products, so the test covers one already
  // handled before the failure and one still to come.
  const Product refused = product("   ");
  const Product third = product("Rice");
  LogRecorder log;
  EXPECT_FALSE(waitFor(s.store.saveTransaction(expense, std::vector<ReceiptLineItem>{},
                                               {first, refused, third}, {}, {}, bakery.id)));
  // Oats was acceptable and came first, so its absence shows that the earlier work was taken back.
  EXPECT_TRUE(productIDs().empty());
  EXPECT_FALSE(isStored(expense.id));
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(log.messages("writes"), std::vector<std::string>{"write failed: ProductError"});
}

TEST_F(SavingTransactions, AFailedTransactionStoresNoNewProductAndKeepsExistingOnesAsTheyWere) {
  Product existing = product("Milk");
  // Stored under its old name first; the rename below exists only in the object handed to the
  // save.
  s.environment.products->saveProduct(existing);
  existing.name = "Whole milk";
  const Product created = product("Oats");
  LedgerTransaction unbalanced = expense;
  // The expense was made for 1000, so with 999 here its entries no longer cancel and the ledger
  // refuses it.
  unbalanced.entries.back().amount = Money(999, CurrencyCode::eur());
  LogRecorder log;
  EXPECT_FALSE(waitFor(s.store.saveTransaction(unbalanced, std::vector<ReceiptLineItem>{},
                                               {existing, created}, {}, {}, bakery.id)));
  // The new product is gone, but the one that existed before must not be deleted with it.
  EXPECT_EQ(productIDs(), std::set<Uuid>{existing.id});
  EXPECT_EQ(s.environment.products->products().front().name, "Milk");  // the rename went too
  EXPECT_EQ(s.store.writeFailure(),
            "This transaction could not be saved because its amounts do not match. Check the "
            "amounts and try again.");
  EXPECT_EQ(log.messages("writes").size(), 1u);
}

TEST_F(SavingTransactions, FailingSideStepsStillSucceedSilently) {
  s.environment.products = std::make_shared<AliasRefusingProducts>(s.environment.products);
  s.environment.suggestions = std::make_shared<testing::FailingSuggestions>();
  s.environment.receiptKinds = std::make_shared<FailingKinds>();
  // The store has its own environment to work from; the replaced repositories take effect only
  // once it is handed over again.
  s.store.setEnvironment(s.environment);
  const Product milk = product("Milk");
  LogRecorder log;
  EXPECT_TRUE(waitFor(s.store.saveTransaction(expense, std::vector{line("Milk", milk.id, 1000)},
                                              {milk}, {declined()}, {}, bakery.id)));
  EXPECT_FALSE(s.store.writeFailure());
  // Three messages show that each step fails on its own and the next one still runs. The list also
  // fixes their order: alias, decline, kinds.
  EXPECT_EQ(log.messages("store"),
            (std::vector<std::string>{"alias not recorded: CofferDBError",
                                      "declined suggestion not recorded: CofferDBError",
                                      "receipt kinds not recorded: CofferDBError"}));
}

TEST_F(SavingTransactions, ASecondReceiptOfTheSameShopRelearnsItsPrintedNames) {
  // Both rounds print MILK at the same shop but link it to different products, "Milk 0" and "Milk
  // 1". The second save must replace the known alias; adding another or failing on the duplicate
  // would break the test.
  for (int round = 0; round < 2; ++round) {
    LedgerTransaction t = testing::makeCategorised(account.id, food.id, -1000, {2026, 3, 2});
    const Product milk = product("Milk " + std::to_string(round));
    auto milkLine = line("MILK", milk.id, 1000);
    // line() filled in the id of `expense`, which isn't the transaction saved here.
    milkLine.transactionID = t.id;
    EXPECT_TRUE(
        waitFor(s.store.saveTransaction(t, std::vector{milkLine}, {milk}, {}, {}, bakery.id)))
        << s.store.writeFailure().value_or("");
  }
  ASSERT_EQ(s.environment.products->aliases().size(), 1u);
}

}  // namespace
}  // namespace coffer_store_save_test
}  // namespace coffer
