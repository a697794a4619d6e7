// Search answers over the full-text index of a real encrypted space, and
// hostile question text that must stay a bound value.
#include "services/assistant/search_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/movement_facts.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/transaction_filter_sql.h"
#include "services/search/search_catalogue_cache.h"
#include "services/search/search_catalogue_loader.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer {
namespace search_facts_test {
namespace {

using testing::eur;
using testing::factsPlan;

// A fixed day keeps the tests independent of the clock.
const CalendarDate kToday{2026, 4, 20};

// Ledger for the search tests: movements are stored through note or bought, then ask runs the
// search over what has been written so far.
struct SearchSpace : testing::FactsSpace {
  Account current = account("Current", "EUR", AccountType::checking, 1'000'000);
  Account savings = account("Savings", "EUR", AccountType::savings, 0);
  Category other = category("Other");

  // Takes the transaction by value, sets its memo before storing, and returns the stored copy so
  // that a test can compare its identifier.
  LedgerTransaction note(LedgerTransaction t, std::string memo) {
    t.memo = std::move(memo);
    store(t);
    return t;
  }
  // The amount is given as a positive expense and posted negated: 100 takes 1.00 EUR out of the
  // current account.
  LedgerTransaction bought(std::int64_t minor, CalendarDate date, std::string memo) {
    return note(testing::makeCategorised(current.id, other.id, -minor, date), std::move(memo));
  }
  // `top` limits the movements listed, not those counted: 30 matches with a top of 10 give n = 30
  // and 20 hidden rows.
  AssistantAnswer ask(const std::string& text, std::int64_t top = 10) {
    return searchFacts(answerer, factsPlan(kToday, "", top), text);
  }
};

const AssistantMovements& movementsOf(const AssistantAnswer& answer) {
  return testing::factsOf<AssistantMovements>(answer);
}

TEST(SearchFacts, NewestMatchesFirstAndTheRestCounted) {
  SearchSpace s;
  // Day and amount rise together, so a row's amount reveals its date: 30 March costs 3000, and the
  // tenth newest is 21 March.
  for (int day = 1; day <= 30; ++day) s.bought(100 * day, {2026, 3, day}, "coffee beans");
  // Newer than every coffee purchase, so it would head the list if the text did not filter.
  s.bought(999, {2026, 4, 1}, "tea leaves");
  const auto answer = s.ask("coffee");
  const auto& facts = movementsOf(answer);
  EXPECT_EQ(facts.n, 30);
  EXPECT_EQ(answer.hiddenRows, 20);
  EXPECT_EQ(facts.text, "coffee");
  ASSERT_EQ(facts.movements.size(), 10u);
  EXPECT_EQ(facts.movements.front().date, (CalendarDate{2026, 3, 30}));
  EXPECT_EQ(facts.movements.front().amount, eur(3000));
  EXPECT_EQ(facts.movements.back().date, (CalendarDate{2026, 3, 21}));
}

TEST(SearchFacts, OneLetterSearchesNothing) {
  SearchSpace s;
  // The memo is exactly the question, so the zero matches come from the length of the text and not
  // from a lack of candidates.
  s.bought(100, {2026, 3, 1}, "a");
  const auto answer = s.ask("a");
  EXPECT_EQ(movementsOf(answer).n, 0);
  EXPECT_TRUE(movementsOf(answer).movements.empty());
  EXPECT_EQ(movementsOf(answer).text, "a");
}

// Amounts are seen from the spending side: an expense is positive, an income negative, and a
// transfer shows the amount moved as positive. The dates run from 1 to 3 March, so the results
// come back in the reverse of the order stored.
TEST(SearchFacts, MovementAmountsBySide) {
  SearchSpace s;
  Category salary = s.category("Salary");
  const auto income =
      s.note(testing::makeCategorised(s.current.id, salary.id, 1200, {2026, 3, 1}), "zeta");
  const auto transfer =
      s.note(testing::makeTransfer(s.current.id, s.savings.id, 5000, {2026, 3, 2}), "zeta");
  Account dollars = s.account("Dollars", "USD");
  LedgerTransaction mixed = testing::makeCategorised(s.current.id, s.other.id, -700, {2026, 3, 3});
  // The two USD entries, -900 and 900, join a 700 EUR expense; the movement must still report 700
  // EUR alone.
  mixed.entries.push_back(testing::makeEntry(dollars.id, -900, "USD"));
  mixed.entries.push_back(testing::makeEntry(dollars.id, 900, "USD", s.other.id));
  s.note(mixed, "zeta");
  // Copies the list, because the answer is a temporary that is gone after this statement.
  const auto movements = movementsOf(s.ask("zeta")).movements;
  ASSERT_EQ(movements.size(), 3u);
  EXPECT_EQ(movements[0].amount, eur(700));
  EXPECT_EQ(movements[1].id, transfer.id);
  EXPECT_EQ(movements[1].amount, eur(5000));
  EXPECT_EQ(movements[2].id, income.id);
  EXPECT_EQ(movements[2].amount, eur(-1200));
}

TEST(SearchFacts, SameDayMatchesByIdentifierText) {
  SearchSpace s;
  Payee shop = s.payee("Shop");
  std::vector<std::string> ids;
  for (int i = 0; i < 4; ++i) {
    LedgerTransaction t = testing::makeCategorised(s.current.id, s.other.id, -100, {2026, 3, 5});
    t.payeeID = shop.id;
    ids.push_back(s.note(t, "omega").id.uuidString());
  }
  // All four share a date, so only the identifiers can order them; sorting their text gives the
  // expected sequence whatever order they were stored in.
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> seen;
  const auto answer = s.ask("omega");
  for (const auto& m : movementsOf(answer).movements) {
    seen.push_back(m.id.uuidString());
    EXPECT_EQ(m.payeeName, "Shop");
  }
  EXPECT_EQ(seen, ids);
}

// With the answerer's kept catalogue, a question reads no catalogue again
// until a write changes one of its tables, and the next question after a
// payee is renamed finds it by its new name and names its movements so.
TEST(SearchFacts, KeptCatalogueSeesARenamedPayeeOnTheNextQuestion) {
  SearchSpace s;
  Payee shop = s.payee("Bakery Ortiz");
  s.spend(s.current, s.other, 300, {2026, 3, 1}, shop.id);
  s.spend(s.current, s.other, 400, {2026, 3, 2}, shop.id);
  // The test holds the same cache as the answerer, which lets it read the number of loads.
  const auto cache = std::make_shared<SearchCatalogueCache>(s.space.database);
  const AssistantAnswerer kept(s.space.database, GroupedStatistics(s.space.database), cache);
  auto ask = [&](const std::string& text) {
    return movementsOf(searchFacts(kept, factsPlan(kToday, "", 10), text));
  };

  EXPECT_EQ(ask("ortiz").n, 2);
  // The new movement is found at once through its memo, yet storing it changes no catalogue table,
  // so the load count below stays at 1.
  s.bought(500, {2026, 3, 3}, "ortiz cake");
  EXPECT_EQ(ask("ortiz").n, 3);
  EXPECT_EQ(cache->loads(), 1u);

  shop.name = "Patisserie Lune";
  // The payee keeps its identifier, so the two stored movements follow the new name without being
  // rewritten.
  SqlPayeeRepository(s.space.database).savePayee(shop);
  const auto renamed = ask("lune");
  EXPECT_EQ(renamed.n, 2);
  ASSERT_EQ(renamed.movements.size(), 2u);
  EXPECT_EQ(renamed.movements.front().payeeName, "Patisserie Lune");
  // Only the memo "ortiz cake" still holds the word; the two purchases matched through the old
  // payee name.
  EXPECT_EQ(ask("ortiz").n, 1);
  // The question for "lune" caused the second load, and the one after it reused that catalogue.
  EXPECT_EQ(cache->loads(), 2u);
}

// Full-text operators, quotes and SQL punctuation in a question are words to
// look for, nothing more: the statement is the one a plain word gives, the
// text only ever a bound value, and nothing fails.
TEST(SearchFacts, HostileTextNeverChangesTheStatement) {
  SearchSpace s;
  s.bought(100, {2026, 3, 1}, "plain");
  // Holds a word for each piece of the first hostile text: busca, OR and NEAR as they stand, alpha
  // for a, beta for b, xylophone for x and yak for y.
  s.bought(200, {2026, 3, 2}, "busca alpha OR beta NEAR xylophone yak");
  const SearchCatalogue catalogue = SearchCatalogueLoader::load(s.space.database);

  // Builds the SQL conditions without running them. The text filter must be present, or the
  // comparison with the plain word would say nothing about how text is handled.
  auto conditions = [&](const std::string& text) {
    TransactionFilter filter;
    filter.text = searchTextMatch(catalogue, text, kToday);
    EXPECT_TRUE(filter.text.has_value()) << text;
    return sqlConditions(filter, kToday, std::nullopt, "t");
  };
  const SqlConditions plain = conditions("hello");
  // The first finds the one memo holding every word as a word prefix.
  const std::vector<std::pair<std::string, std::int64_t>> hostile = {
      {R"(busca "a* OR b* NEAR(x y)*)", 1},
      {R"(zz' OR 1=1 --)", 0},
      {R"("); DROP TABLE entry; --)", 0},
      {R"(col:value ^start {q b} NOT c AND d)", 0},
      {R"(q"b "q" ""  "*)", 0},
  };
  for (const auto& [text, n] : hostile) {
    SCOPED_TRACE(text);
    const SqlConditions built = conditions(text);
    // Equal condition text and an equal number of arguments show that the question changed only
    // bound values.
    EXPECT_EQ(built.conditions, plain.conditions);
    ASSERT_EQ(built.arguments.size(), plain.arguments.size());
    // Every piece of the full-text query is one quoted prefix.
    const auto* query = std::get_if<std::string>(&built.arguments.front());
    // get_if gives null when the first argument is not a string, so this must hold before the loop
    // dereferences it.
    ASSERT_NE(query, nullptr);
    // Splits the query at single spaces; the last piece ends at the end of the string, which also
    // ends the loop. Two words would read "busca"* "a"*.
    std::size_t start = 0;
    while (start < query->size()) {
      std::size_t end = query->find(' ', start);
      if (end == std::string::npos) end = query->size();
      const std::string piece = query->substr(start, end - start);
      // Stops on an empty piece, where front() and the subtraction below would be invalid, and on
      // a bare "* of two characters, which would pass both of the next checks.
      ASSERT_GE(piece.size(), 3u);
      EXPECT_EQ(piece.front(), '"');
      EXPECT_EQ(piece.substr(piece.size() - 2), "\"*");
      start = end + 1;
    }
    // Runs the search for real, since matching statement text alone would not show that the
    // full-text engine accepts the bound query.
    EXPECT_NO_THROW((void)s.ask(text));
    EXPECT_EQ(movementsOf(s.ask(text)).n, n);
  }
}

}  // namespace
}  // namespace search_facts_test
}  // namespace coffer
