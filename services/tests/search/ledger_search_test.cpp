// The search palette over a real encrypted space.
#include "services/search/ledger_search.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace ledger_search_test {
namespace {

// All three seeded dates lie before this day, and a fixed day keeps results the same whenever the
// tests run.
const CalendarDate kToday{2026, 3, 10};
const SearchChoice kAll{true, true, true};

// Amounts are in minor units, so -1250 is the 12,50 that a query can ask for. Members initialise
// in declaration order, so the account, category and payee must stay above the transactions that
// use their ids.
struct SearchSpace : testing::TestSpace {
  Account account = testing::makeAccount("Cuenta");
  Category food = testing::makeCategory("Comida");
  Payee bakery{.id = Uuid::random(), .name = "Panaderia Sol"};
  LedgerTransaction bread = testing::makeCategorised(account.id, food.id, -1250, {2026, 3, 1});
  LedgerTransaction cake = testing::makeCategorised(account.id, food.id, -900, {2026, 3, 5});
  LedgerTransaction market = testing::makeCategorised(account.id, food.id, -3000, {2026, 2, 1});

  // The payees and the memo are set before the write, because the rows are seeded from these
  // objects. The market gets no payee, so a search for "pan" can reach it only through its receipt
  // line.
  SearchSpace() : TestSpace(91) {
    bread.payeeID = bakery.id;
    cake.payeeID = bakery.id;
    cake.memo = "tarta de cumple";
    write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedPayee(db, bakery);
      // The account, category and payee go in before the transactions that name them, and the
      // market before its receipt line.
      for (const auto* t : {&bread, &cake, &market}) testing::seedTransaction(db, *t, {});
      testing::seedReceiptLine(
          db, market.id, food.id,
          testing::SeedLine{.text = "PAN INTEGRAL", .quantityMilli = 1000, .total = 180});
    });
  }

  // The default of five hits is above the three seeded transactions, so no test cuts that group
  // unless it passes a smaller number.
  SearchAnswer search(std::string_view query, SearchChoice choice = kAll,
                      std::int64_t hitsPerGroup = 5) {
    return LedgerSearch::search(database, query, choice, kToday, {}, hitsPerGroup, 5);
  }
};

// Gives a pointer into the answer's own groups, or null when the kind has no group. The answer
// must be a named variable that outlives the pointer; a temporary would leave it dangling.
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
  // The reading of the query comes back even when nothing matches.
  EXPECT_EQ(nothing.reading.terms, (std::vector<std::string>{"zzzz"}));
}

TEST(LedgerSearchTest, PayeesTransactionsAndReceiptLines) {
  SearchSpace space;
  auto answer = space.search("pan");
  EXPECT_EQ(answer.outcome, SearchOutcome::results);
  ASSERT_NE(group(answer, SearchKind::payee), nullptr);
  // Bread and cake name the bakery; the market does not, so the payee counts 2 where the
  // transaction group below counts 3.
  EXPECT_EQ(group(answer, SearchKind::payee)->hits[0].count, 2);

  const SearchGroup* transactions = group(answer, SearchKind::transaction);
  ASSERT_NE(transactions, nullptr);
  // The bakery's two, and the market through its receipt line.
  ASSERT_EQ(transactions->total, 3);
  // Newest first, showing the payee it matched through.
  EXPECT_EQ(transactions->hits[0].id, space.cake.id.uuidString());
  // The cake's memo, "tarta de cumple", has no "pan" in it, so the snippet has to come from the
  // payee.
  EXPECT_EQ(transactions->hits[0].snippet->field, SearchField::payee);
  // The range covers "Pan" in "Panaderia Sol". As it starts at 0, its 3 is both a length and an
  // end.
  EXPECT_EQ(transactions->hits[0].snippet->highlights, (std::vector<SearchRange>{{0, 3}}));

  const SearchGroup* items = group(answer, SearchKind::item);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->hits[0].score, 500);
  EXPECT_EQ(items->hits[0].transactionID, space.market.id);
  // An item hit carries the amount of its line, 180, and not the market's 3000.
  EXPECT_EQ(items->hits[0].amount, Money(180, CurrencyCode("EUR")));
  // The line's transaction is on the page already and is not listed twice.
  EXPECT_EQ(answer.transactions.size(), 3u);

  // Group order: place, payee, transaction, ..., item.
  std::vector<SearchKind> kinds;
  for (const auto& g : answer.groups) kinds.push_back(g.kind);
  // Kinds are compared by their position in searchGroupOrder, not by their enum values. A kind
  // missing from that list would compare as last.
  EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end(), [](SearchKind a, SearchKind b) {
    const auto& order = LedgerSearch::searchGroupOrder();
    return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
  }));
}

TEST(LedgerSearchTest, MemoSnippetNeedsEveryTerm) {
  SearchSpace space;
  // The memo has "de" between the two words, so the terms are looked for one by one and not as a
  // phrase.
  auto memo = space.search("tarta cumple");
  const SearchGroup* transactions = group(memo, SearchKind::transaction);
  ASSERT_NE(transactions, nullptr);
  EXPECT_EQ(transactions->hits[0].snippet->field, SearchField::memo);
  EXPECT_EQ(transactions->hits[0].snippet->text, "tarta de cumple");
}

TEST(LedgerSearchTest, AmountOnlyWithWordsCleared) {
  SearchSpace space;
  // Words are left out of the choice, so the query can be read only as an amount. The comma is the
  // decimal mark: "12,50" becomes 1250 and finds the bread's -1250, so the sign does not count.
  auto answer = space.search("12,50", SearchChoice{.amount = true, .window = true});
  ASSERT_EQ(answer.groups.size(), 1u);
  const SearchGroup& transactions = answer.groups[0];
  EXPECT_EQ(transactions.kind, SearchKind::transaction);
  ASSERT_EQ(transactions.hits.size(), 1u);
  EXPECT_EQ(transactions.hits[0].id, space.bread.id.uuidString());
  EXPECT_EQ(transactions.hits[0].snippet, (SearchSnippet{SearchField::amount, "12,50", {}}));
}

// A few matches among many transactions (read by their candidates) and
// matches that are most of the ledger (read by the walk) both give the count
// and the newest page that the filter itself gives.
TEST(LedgerSearchTest, MatchingTransactionsAgreeWithTheFilter) {
  SearchSpace space;
  SqlTransactionRepository transactions(space.database);
  space.write([&](Connection& db) {
    // Because 27 is a multiple of 3, i and i + 27 fall on the same date. The newest rows are 27
    // March (i = 26 and 53) and then 24 March (i = 23 and 50), so a page of three cuts through a
    // tie and both reads must break it alike. Some dates lie after kToday and still count towards
    // the 60.
    for (int i = 0; i < 60; ++i) {
      LedgerTransaction filler = testing::makeCategorised(space.account.id, space.food.id, -700,
                                                          {2026, 1 + i % 3, 1 + i % 27});
      filler.memo = "otro gasto";
      testing::seedTransaction(db, filler, {});
    }
  });
  using Words = TransactionTextMatch::Words;
  // Bread is found by the first alternative, with the bakery's id and 12,50, and cake by "tarta"
  // in its memo, which makes 2. The fillers have neither payee nor that memo, and cost 7,00.
  const TransactionTextMatch few{
      .alternatives = {{Words{.terms = {"sol"}, .payeeIDs = {space.bakery.id}},
                        {Money(1250, CurrencyCode("EUR"))}},
                       {Words{.terms = {"tarta"}}, {}}}};
  const TransactionTextMatch many{.alternatives = {{Words{.terms = {"otro"}}, {}}}};
  for (const auto& [text, total] : {std::pair{few, 2}, std::pair{many, 60}}) {
    TransactionFilter filter;
    filter.text = text;
    const auto matching = LedgerSearch::matchingTransactions(space.database, filter, kToday, 3);
    EXPECT_EQ(matching.total, total);
    // The limit is set only now: the search takes its page size as an argument, while the
    // repository takes it from the filter.
    filter.limit = 3;
    std::vector<Uuid> expected, read;
    for (const auto& t : transactions.filteredTransactionsAsOf(filter, kToday))
      expected.push_back(t.id);
    for (const auto& t : matching.newest) read.push_back(t.id);
    // Ids are compared in order, so the same rows in another order would fail.
    EXPECT_EQ(read, expected);
    ASSERT_FALSE(matching.newest.empty());
    EXPECT_FALSE(matching.newest.front().entries.empty());
  }
  EXPECT_TRUE(LedgerSearch::matchingTransactions(space.database, {}, kToday, 0).newest.empty());
}

TEST(LedgerSearchTest, GroupsAreCutButCounted) {
  SearchSpace space;
  // "panaderia" is not in "PAN INTEGRAL", so the market drops out and the total is 2. One hit is
  // listed, but the total still counts both.
  auto answer = LedgerSearch::search(space.database, "panaderia", kAll, kToday, {}, 1, 1);
  const SearchGroup* transactions = group(answer, SearchKind::transaction);
  ASSERT_NE(transactions, nullptr);
  EXPECT_EQ(transactions->hits.size(), 1u);
  EXPECT_EQ(transactions->total, 2);
  // The account is called "Cuenta" too, but only the help group is looked at, where more than one
  // entry matches.
  const auto helpAnswer = space.search("cuenta", kAll, 1);
  const SearchGroup* help = group(helpAnswer, SearchKind::help);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->hits.size(), 1u);
  EXPECT_GT(help->total, 1);
}

}  // namespace
}  // namespace ledger_search_test
}  // namespace coffer
