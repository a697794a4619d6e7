// The search palette over a real encrypted space.
#include "services/search/ledger_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace ledger_search_test {
namespace {

const CalendarDate kToday{2026, 3, 10};
const SearchChoice kAll{true, true, true};

struct SearchSpace : testing::TestSpace {
  Account account = testing::makeAccount("Cuenta");
  Category food = testing::makeCategory("Comida");
  Payee bakery{.id = Uuid::random(), .name = "Panaderia Sol"};
  LedgerTransaction bread = testing::makeCategorised(account.id, food.id, -1250, {2026, 3, 1});
  LedgerTransaction cake = testing::makeCategorised(account.id, food.id, -900, {2026, 3, 5});
  LedgerTransaction market = testing::makeCategorised(account.id, food.id, -3000, {2026, 2, 1});

  SearchSpace() : TestSpace(91) {
    bread.payeeID = bakery.id;
    cake.payeeID = bakery.id;
    cake.memo = "tarta de cumple";
    write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedPayee(db, bakery);
      for (const auto* t : {&bread, &cake, &market}) testing::seedTransaction(db, *t, {});
      testing::seedReceiptLine(
          db, market.id, food.id,
          testing::SeedLine{.text = "PAN INTEGRAL", .quantityMilli = 1000, .total = 180});
    });
  }

  SearchAnswer search(std::string_view query, SearchChoice choice = kAll,
                      std::int64_t hitsPerGroup = 5) {
    return LedgerSearch::search(database, query, choice, kToday, {}, hitsPerGroup, 5);
  }
};

const SearchGroup* group(const SearchAnswer& answer, SearchKind kind) {
  for (const auto& g : answer.groups) {
    if (g.kind == kind) return &g;
  }
  return nullptr;
}

TEST(LedgerSearchTest, TooShortAndNothingFound) {
  SearchSpace space;
  auto tooShort = space.search("a");
  EXPECT_EQ(tooShort.outcome, SearchOutcome::tooShort);
  EXPECT_TRUE(tooShort.groups.empty());
  auto nothing = space.search("zzzz");
  EXPECT_EQ(nothing.outcome, SearchOutcome::nothingFound);
  EXPECT_TRUE(nothing.groups.empty());
  EXPECT_EQ(nothing.reading.terms, (std::vector<std::string>{"zzzz"}));
}

TEST(LedgerSearchTest, PayeesTransactionsAndReceiptLines) {
  SearchSpace space;
  auto answer = space.search("pan");
  EXPECT_EQ(answer.outcome, SearchOutcome::results);
  ASSERT_NE(group(answer, SearchKind::payee), nullptr);
  EXPECT_EQ(group(answer, SearchKind::payee)->hits[0].count, 2);

  const SearchGroup* transactions = group(answer, SearchKind::transaction);
  ASSERT_NE(transactions, nullptr);
  // The bakery's two, and the market through its receipt line.
  ASSERT_EQ(transactions->total, 3);
  // Newest first, showing the payee it matched through.
  EXPECT_EQ(transactions->hits[0].id, space.cake.id.uuidString());
  EXPECT_EQ(transactions->hits[0].snippet->field, SearchField::payee);
  EXPECT_EQ(transactions->hits[0].snippet->highlights, (std::vector<SearchRange>{{0, 3}}));

  const SearchGroup* items = group(answer, SearchKind::item);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->hits[0].score, 500);
  EXPECT_EQ(items->hits[0].transactionID, space.market.id);
  EXPECT_EQ(items->hits[0].amount, Money(180, CurrencyCode("EUR")));
  // The line's transaction is on the page already and is not listed twice.
  EXPECT_EQ(answer.transactions.size(), 3u);

  // Group order: place, payee, transaction, ..., item.
  std::vector<SearchKind> kinds;
  for (const auto& g : answer.groups) kinds.push_back(g.kind);
  EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end(), [](SearchKind a, SearchKind b) {
    const auto& order = LedgerSearch::searchGroupOrder();
    return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
  }));
}

TEST(LedgerSearchTest, MemoSnippetNeedsEveryTerm) {
  SearchSpace space;
  auto memo = space.search("tarta cumple");
  const SearchGroup* transactions = group(memo, SearchKind::transaction);
  ASSERT_NE(transactions, nullptr);
  EXPECT_EQ(transactions->hits[0].snippet->field, SearchField::memo);
  EXPECT_EQ(transactions->hits[0].snippet->text, "tarta de cumple");
}

TEST(LedgerSearchTest, AmountOnlyWithWordsCleared) {
  SearchSpace space;
  auto answer = space.search("12,50", SearchChoice{.amount = true, .window = true});
  ASSERT_EQ(answer.groups.size(), 1u);
  const SearchGroup& transactions = answer.groups[0];
  EXPECT_EQ(transactions.kind, SearchKind::transaction);
  ASSERT_EQ(transactions.hits.size(), 1u);
  EXPECT_EQ(transactions.hits[0].id, space.bread.id.uuidString());
  EXPECT_EQ(transactions.hits[0].snippet, (SearchSnippet{SearchField::amount, "12,50", {}}));
}

TEST(LedgerSearchTest, GroupsAreCutButCounted) {
  SearchSpace space;
  auto answer = LedgerSearch::search(space.database, "panaderia", kAll, kToday, {}, 1, 1);
  const SearchGroup* transactions = group(answer, SearchKind::transaction);
  ASSERT_NE(transactions, nullptr);
  EXPECT_EQ(transactions->hits.size(), 1u);
  EXPECT_EQ(transactions->total, 2);
  const auto helpAnswer = space.search("cuenta", kAll, 1);
  const SearchGroup* help = group(helpAnswer, SearchKind::help);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->hits.size(), 1u);
  EXPECT_GT(help->total, 1);
}

}  // namespace
}  // namespace ledger_search_test
}  // namespace coffer
