/*
 * Checks how CofferStore::rowItem turns one ledger transaction into the values a list row shows:
 * amount, payee, category, symbol, tint, date label and movement per account. The fixture fills
 * the store's name, symbol and colour tables by hand and gives it no database environment, so each
 * expectation follows from those tables and the entries passed in. Entries without a category
 * carry the account side, and entries with one carry the purpose. The tests go through the
 * fallbacks taken when a table has no answer.
 */
#include <gtest/gtest.h>

#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_rows_test {
namespace {

using testing::makeEntry;

class RowItems : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected labels are English words, so the language has to be published before a row is
    // built.
    publishLanguage(AppLanguage::english);
    store.categoriesArea().setCategoryNames(
        {{food, "Food"}, {home, "Home"}, {market, "Market change"}});
    store.categoriesArea().setCategorySymbols({{food, "cart"}, {home, "house"}});
    store.categoriesArea().setCategoryColorIndex({{food, 4}, {home, 7}});
    store.categoriesArea().setPayeeNames({{bakery, "Bakery"}});
    // Marking market as a valuation category lets a row without payee or memo take the account's
    // name, as the Brokerage case below expects.
    store.categoriesArea().setValuationCategoryIDs({market});
    Account account = testing::makeAccount("Brokerage");
    account.id = brokerage;
    store.accountsArea().setAccounts({account});
  }

  // Leaves payeeID and memo unset, so a test that doesn't fill them sees the payee fallbacks. The
  // default date lies in the same year as the store's fixed clock.
  LedgerTransaction transaction(std::vector<Entry> entries, CalendarDate date = {2026, 3, 2}) {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = date;
    t.entries = std::move(entries);
    return t;
  }

  // The fixed clock makes 2026 the current year, which decides whether a date label has to carry
  // its year.
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
  Uuid checking = Uuid::random();
  Uuid savings = Uuid::random();
  Uuid brokerage = Uuid::random();
  Uuid food = Uuid::random();
  Uuid home = Uuid::random();
  Uuid market = Uuid::random();
  Uuid bakery = Uuid::random();
};

TEST_F(RowItems, APlainExpense) {
  const auto t =
      transaction({makeEntry(checking, -1250, "EUR"), makeEntry(checking, 1250, "EUR", food)});
  const TransactionRowItem row = store.rowItem(t, {});
  EXPECT_EQ(row.amount, Money(-1250, CurrencyCode::eur()));
  EXPECT_EQ(row.accountIDs, std::set<Uuid>{checking});
  EXPECT_EQ(row.categoryIDs, std::set<Uuid>{food});
  EXPECT_EQ(row.category, "Food");
  EXPECT_EQ(row.symbolName, "cart");
  EXPECT_EQ(row.tint, KitColor::palette(4));
  EXPECT_EQ(row.payee, "Unknown");
  EXPECT_EQ(row.dateLabel, shortLabel(t.date, interfaceLocale(), 2026));
  // Both entries name the checking account and would add up to zero. The movement is -1250 because
  // the categorised entry isn't counted.
  EXPECT_EQ(row.accountMovement.at(checking), Money(-1250, CurrencyCode::eur()));
  EXPECT_FALSE(row.isTransfer);
  EXPECT_FALSE(row.isSplit);
}

TEST_F(RowItems, Transfers) {
  auto t = transaction({makeEntry(checking, -500, "EUR"), makeEntry(savings, 500, "EUR")});
  TransactionRowItem row = store.rowItem(t, {});
  EXPECT_EQ(row.payee, "Transfer");
  EXPECT_EQ(row.category, "Transfer");
  EXPECT_EQ(row.symbolName, "arrow.left.arrow.right");
  EXPECT_EQ(row.amount, Money(-500, CurrencyCode::eur()));
  EXPECT_TRUE(row.isTransfer);
  EXPECT_EQ(row.accountMovement.size(), 2u);
  EXPECT_EQ(row.tint, KitColor::named(CofferStore::kCategoryFallbackToken));
  t.payeeID = bakery;
  // A known payee replaces the word Transfer in the payee column.
  EXPECT_EQ(store.rowItem(t, {}).payee, "Bakery");
}

TEST_F(RowItems, SplitsAndTheirAmounts) {
  const auto oneAccount =
      transaction({makeEntry(checking, -3000, "EUR"), makeEntry(checking, 1000, "EUR", food),
                   makeEntry(checking, 2000, "EUR", home)});
  TransactionRowItem row = store.rowItem(oneAccount, {});
  EXPECT_EQ(row.category, "Split");
  EXPECT_TRUE(row.isSplit);
  EXPECT_EQ(row.symbolName, "square.split.2x2");
  // The account side is one entry of -3000; the categorised 1000 and 2000 explain it and add
  // nothing to the amount.
  EXPECT_EQ(row.amount, Money(-3000, CurrencyCode::eur()));
  EXPECT_EQ(row.categoryIDs, (std::set<Uuid>{food, home}));
  // Of several categories the tint follows the first categorised entry: food has colour index 4,
  // home has 7.
  EXPECT_EQ(row.tint, KitColor::palette(4));

  const auto twoAccounts =
      transaction({makeEntry(checking, -1000, "EUR"), makeEntry(savings, -2000, "EUR"),
                   makeEntry(checking, 3000, "EUR", food)});
  // Account entries in one currency are summed over accounts: -1000 and -2000 give -3000.
  EXPECT_EQ(store.rowItem(twoAccounts, {}).amount, Money(-3000, CurrencyCode::eur()));

  const auto twoCurrencies =
      transaction({makeEntry(checking, -1000, "EUR"), makeEntry(savings, -2000, "USD"),
                   makeEntry(checking, 3000, "EUR", food)});
  // The account entries are in EUR and USD and can't be summed, so the amount is the categorised
  // 3000 EUR with its sign turned.
  row = store.rowItem(twoCurrencies, {});
  EXPECT_EQ(row.amount, Money(-3000, CurrencyCode::eur()));
  EXPECT_EQ(row.accountMovement.size(), 2u);

  const auto noCategory =
      transaction({makeEntry(checking, 700, "EUR"), makeEntry(savings, -300, "USD"),
                   makeEntry(brokerage, -100, "GBP")});
  // With mixed currencies and no category to fall back on, the 700 EUR of the first entry is shown
  // as it stands.
  EXPECT_EQ(store.rowItem(noCategory, {}).amount, Money(700, CurrencyCode::eur()));
}

TEST_F(RowItems, PayeeLabelsFallBackInOrder) {
  auto t = transaction({makeEntry(checking, -100, "EUR"), makeEntry(checking, 100, "EUR", food)});
  // An id missing from the payee names must not leave the label blank; the memo is used next,
  // trimmed of tabs and spaces.
  t.payeeID = Uuid::random();  // not loaded yet
  t.memo = " \tcoffee with Ana\t ";
  EXPECT_EQ(store.rowItem(t, {}).payee, "coffee with Ana");
  // A memo of nothing but spaces counts as no memo, so the last fallback applies.
  t.memo = "   ";
  EXPECT_EQ(store.rowItem(t, {}).payee, "Unknown");

  const auto valuation =
      transaction({makeEntry(brokerage, 900, "EUR"), makeEntry(brokerage, -900, "EUR", market)});
  const TransactionRowItem row = store.rowItem(valuation, {});
  EXPECT_EQ(row.payee, "Brokerage");
  EXPECT_EQ(row.category, "Market change");
}

TEST_F(RowItems, DeletedCategoriesEmptyTransactionsTagsAndOtherYears) {
  const Uuid gone = Uuid::random();
  const auto deleted = transaction(
      {makeEntry(checking, -100, "EUR"), makeEntry(checking, 100, "EUR", gone)}, {2025, 12, 30});
  // The tags are passed as b, a and expected back in that order: the row doesn't sort them.
  Tag b{.id = Uuid::random(), .name = "b"};
  Tag a{.id = Uuid::random(), .name = "a"};
  const TransactionRowItem row = store.rowItem(deleted, {b, a});
  EXPECT_EQ(row.category, "Uncategorized");
  EXPECT_EQ(row.symbolName, "arrow.left.arrow.right");
  EXPECT_EQ(row.tags, (std::vector<std::string>{"b", "a"}));
  EXPECT_NE(row.dateLabel.find("2025"), std::string::npos);

  // A transaction without entries has no currency of its own, and the row must still give a zero
  // amount, here in EUR.
  const TransactionRowItem empty = store.rowItem(transaction({}), {});
  EXPECT_EQ(empty.amount, Money::zero(CurrencyCode::eur()));
  EXPECT_TRUE(empty.accountIDs.empty());
  EXPECT_EQ(empty.category, "Uncategorized");
  EXPECT_EQ(empty.symbolName, "arrow.left.arrow.right");
}

}  // namespace
}  // namespace coffer_store_rows_test
}  // namespace coffer
