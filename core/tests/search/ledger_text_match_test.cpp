/*
 * Covers the step from a search reading to the match applied to ledger transactions. The reading
 * supplies terms, possible amounts and a date window, the choice says which of these to use, and
 * the catalogue resolves words to ids. The result is a list of alternatives: an amount together
 * with the remaining words, and the same input taken as plain words. A result of nullopt means
 * nothing is left to search by, which differs from a result with no alternatives but a window.
 */
#include "core/search/ledger_text_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace ledger_text_match_test {
namespace {

using Words = TransactionTextMatch::Words;
using Terms = std::vector<std::string>;

const SearchChoice kAll{true, true, true};

struct Fixture {
  SearchCatalogue catalogue;
  SearchCatalogue::Named pizzeria{Uuid::random(), "Pizza Roma", {}, {}, false, {}};
  // The catalogue receives a copy, so the member stays available for comparing ids.
  Fixture() { catalogue.payees = {pizzeria}; }

  // The window stays unset here; a test that needs one assigns it afterwards.
  SearchReading reading(Terms terms, std::vector<Money> amounts = {}, Terms amountWords = {}) {
    SearchReading r;
    r.terms = std::move(terms);
    r.amounts = std::move(amounts);
    r.amountWords = std::move(amountWords);
    return r;
  }
};

// Describes words that matched no catalogue entry: the id sets stay empty, while searching the
// lines stays on.
Words literal(Terms terms) {
  Words words;
  words.terms = std::move(terms);
  words.searchesLines = true;
  return words;
}

TEST(LedgerTextMatchTest, TypicalQueries) {
  Fixture f;
  const Money twelve(1200, CurrencyCode("EUR"));

  auto pizza = LedgerSearch::textMatch(f.reading({"pizza"}), kAll, f.catalogue);
  ASSERT_TRUE(pizza.has_value());
  ASSERT_EQ(pizza->alternatives.size(), 1u);
  EXPECT_EQ(pizza->alternatives[0].words->payeeIDs, (std::set<Uuid>{f.pizzeria.id}));

  auto amountOnly =
      LedgerSearch::textMatch(f.reading({"12", "50"}, {twelve}, {"12", "50"}), kAll, f.catalogue);
  ASSERT_EQ(amountOnly->alternatives.size(), 2u);
  // Both terms were used up by the amount, so this alternative has no words at all instead of an
  // empty word list.
  EXPECT_EQ(amountOnly->alternatives[0],
            (TransactionTextMatch::Alternative{std::nullopt, {twelve}}));
  EXPECT_EQ(amountOnly->alternatives[1].words->terms, (Terms{"12", "50"}));

  auto both =
      LedgerSearch::textMatch(f.reading({"pizza", "12"}, {twelve}, {"12"}), kAll, f.catalogue);
  ASSERT_EQ(both->alternatives.size(), 2u);
  // The amount alternative drops "12" from the terms, so "pizza" alone still finds the payee. In
  // the second alternative both terms must match, "Pizza Roma" lacks "12", and no payee id
  // remains.
  EXPECT_EQ(both->alternatives[0].words->terms, (Terms{"pizza"}));
  EXPECT_EQ(both->alternatives[0].words->payeeIDs, (std::set<Uuid>{f.pizzeria.id}));
  EXPECT_EQ(both->alternatives[0].amounts, (std::vector<Money>{twelve}));
  EXPECT_EQ(both->alternatives[1],
            (TransactionTextMatch::Alternative{literal({"pizza", "12"}), {}}));
}

TEST(LedgerTextMatchTest, ChoiceFlags) {
  Fixture f;
  const Money twelve(1200, CurrencyCode("EUR"));
  // Clearing every flag still searches the plain words.
  auto plain = LedgerSearch::textMatch(f.reading({"pizza"}), SearchChoice{}, f.catalogue);
  ASSERT_EQ(plain->alternatives.size(), 1u);
  // With amounts and neither amount nor words chosen there is nothing.
  EXPECT_EQ(LedgerSearch::textMatch(f.reading({"pizza", "12"}, {twelve}, {"12"}), SearchChoice{},
                                    f.catalogue),
            std::nullopt);
  // Words cleared with an amount: only the amount alternative.
  auto amount = LedgerSearch::textMatch(f.reading({"pizza", "12"}, {twelve}, {"12"}),
                                        SearchChoice{.amount = true}, f.catalogue);
  ASSERT_EQ(amount->alternatives.size(), 1u);
  EXPECT_EQ(amount->alternatives[0].amounts, (std::vector<Money>{twelve}));

  auto windowOnly = f.reading({});
  windowOnly.window = DateWindow::month(YearMonth{2026, 3});
  auto chosen = LedgerSearch::textMatch(windowOnly, kAll, f.catalogue);
  ASSERT_TRUE(chosen.has_value());
  // The window alone is enough for a result. With the third flag off, as in the last check, the
  // same reading gives nullopt.
  EXPECT_TRUE(chosen->alternatives.empty());
  EXPECT_EQ(chosen->window, windowOnly.window);
  EXPECT_EQ(LedgerSearch::textMatch(windowOnly, SearchChoice{true, true, false}, f.catalogue),
            std::nullopt);
}

}  // namespace
}  // namespace ledger_text_match_test
}  // namespace coffer
