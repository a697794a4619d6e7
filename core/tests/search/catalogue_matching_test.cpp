/*
 * Checks how a search catalogue turns terms into ranked entries and into sets of ids. Names are
 * scored first, printed names stand in where they score better, and archived entries lose points.
 * The same scoring feeds textMatchWords, which also takes in the descendants of a matching
 * category.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search/search_catalogue.h"

namespace coffer {
namespace catalogue_matching_test {
namespace {

using Named = SearchCatalogue::Named;
using Terms = std::vector<std::string>;

// Every call draws a new random id, so two entries with the same name stay distinguishable in the
// ranking checks.
Named named(std::string name, bool archived = false, std::optional<Uuid> parent = std::nullopt) {
  return Named{Uuid::random(), std::move(name), {}, {}, archived, parent};
}

TEST(CatalogueMatchingTest, RanksByScoreThenNameThenListOrder) {
  Named archived = named("Bar", true);
  Named active = named("Bar", false);
  Named later = named("Bar Pepe");
  Named same = named("Bar Pepe");
  Named early = named("Asador bar");
  // An exact name scores 1000, and being archived costs 200. The score outranks the name: "Asador
  // bar" sorts first by name but comes last with 600. The two "Bar Pepe" entries tie on both and
  // keep their list order, later before same.
  auto matches = SearchCatalogue::matches({archived, later, same, active, early}, {"bar"});
  ASSERT_EQ(matches.size(), 5u);
  EXPECT_EQ(matches[0].entry, active);
  EXPECT_EQ(matches[0].score, 1000);
  // 800 each: the archived exact name and two prefixes, by name then order.
  EXPECT_EQ(matches[1].entry, archived);
  EXPECT_EQ(matches[2].entry, later);
  EXPECT_EQ(matches[3].entry, same);
  EXPECT_EQ(matches[4].entry, early);
  EXPECT_EQ(matches[4].score, 600);
  EXPECT_TRUE(SearchCatalogue::matches({active}, {}).empty());
}

TEST(CatalogueMatchingTest, PrintedNamesOfPayeesAndProducts) {
  Named payee = named("Otro");
  payee.printed = {"CARD COMPRA", "COMPRA BAR PEPE"};
  // The cleaned forms run parallel to printed: a match at index 1 reports the raw text at index 1.
  // The whole cleaned form matches for 1000, less 100 for being a printed name.
  payee.printedForMatching = {"", "bar pepe"};
  auto matches = SearchCatalogue::matches({payee}, {"bar", "pepe"});
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].score, 900);
  EXPECT_EQ(matches[0].printed, "COMPRA BAR PEPE");
  // The empty cleaned form never matches and the raw text is not tried.
  EXPECT_TRUE(SearchCatalogue::matches({payee}, {"card"}).empty());

  Named product = named("Leche");
  // With no cleaned forms set, the printed text itself is matched, regardless of case.
  product.printed = {"LCH ENT 1L"};
  EXPECT_EQ(SearchCatalogue::matchingIDs({product}, {"lch"}), (std::set<Uuid>{product.id}));
}

TEST(CatalogueMatchingTest, TextMatchWords) {
  SearchCatalogue catalogue;
  Named a = named("Ocio");
  Named b = named("Cine", false, a.id);
  Named c = named("Estrenos", true, b.id);
  Named weak = named("Superocio");
  // Cine and Estrenos do not contain the term; they come in as child and grandchild of Ocio, even
  // though Estrenos is archived. Superocio matches merely inside a word, for 400, which is too
  // weak for a category.
  catalogue.categories = {a, b, c, weak};
  Named payee = named("Superocio SL");
  catalogue.payees = {payee};
  Named tag = named("ocio", false);
  tag.isArchived = true;
  catalogue.tags = {tag};

  auto words = catalogue.textMatchWords({"ocio"});
  EXPECT_EQ(words.terms, (Terms{"ocio"}));
  EXPECT_EQ(words.categoryIDs, (std::set<Uuid>{a.id, b.id, c.id}));
  EXPECT_EQ(words.payeeIDs, (std::set<Uuid>{payee.id}));  // 400 is enough for payees
  EXPECT_EQ(words.tagIDs, (std::set<Uuid>{tag.id}));      // archived still counts
  EXPECT_TRUE(words.searchesLines);
  // Expansion runs downwards only: matching the leaf does not bring in its parents.
  EXPECT_EQ(catalogue.textMatchWords({"estrenos"}).categoryIDs, (std::set<Uuid>{c.id}));

  auto empty = catalogue.textMatchWords({});
  EXPECT_TRUE(empty.payeeIDs.empty() && empty.categoryIDs.empty() && empty.terms.empty());
  EXPECT_TRUE(empty.searchesLines);

  // A parent cycle ends.
  SearchCatalogue cyclic;
  Named x = named("X");
  Named y = named("Y", false, x.id);
  // The cycle has to be closed before the entries are copied into the catalogue on the next line.
  x.parentID = y.id;
  cyclic.categories = {x, y};
  EXPECT_EQ(cyclic.withDescendants({x.id}), (std::set<Uuid>{x.id, y.id}));
}

}  // namespace
}  // namespace catalogue_matching_test
}  // namespace coffer
