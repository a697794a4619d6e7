/*
 * Checks the hits shown for each kind of search result: places, help topics, settings, currencies
 * and catalogue entries. Each function takes folded terms and returns hits with an id, a score
 * and, where a text matched, a snippet that says which field it came from. Local names supplied by
 * the caller are matched alongside the built-in tables and can raise the score of an entry that is
 * already there. The tests look hits up by id, so they mostly do not depend on the order.
 */
#include "core/search/search_hits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace coffer {
namespace search_hits_test {
namespace {

using namespace LedgerSearch;
using Terms = std::vector<std::string>;

// The pointer reaches into the vector and is valid only as long as that vector lives unchanged.
// Calls that pass a temporary must use the result within the same expression.
const SearchHit* find(const std::vector<SearchHit>& hits, std::string_view id) {
  auto it = std::find_if(hits.begin(), hits.end(), [&](const SearchHit& h) { return h.id == id; });
  return it == hits.end() ? nullptr : &*it;
}

TEST(SearchHitsTest, PlacesAndHelpFromTablesAndLocalNames) {
  auto places = placeHits({"presupuesto"}, {});
  ASSERT_NE(find(places, "budget"), nullptr);
  // A match from the built-in table scores 950 and has no snippet, since no displayed name was
  // matched.
  EXPECT_EQ(find(places, "budget")->score, 950);
  EXPECT_EQ(find(places, "budget")->snippet, std::nullopt);
  auto help = helpHits({"presupuesto"}, {});
  ASSERT_NE(find(help, "envelopes"), nullptr);
  EXPECT_EQ(find(help, "envelopes")->score, 900);

  // The id "budget" appears under two kinds, so a lookup has to compare the kind as well as the
  // id.
  const std::vector<SearchLocalName> local = {
      {SearchKind::place, "budget", "Presupuesto"},
      {SearchKind::setting, "budget", "Presupuesto"},
      {SearchKind::setting, "other", "Presupuestos mensuales"}};
  places = placeHits({"presupuesto"}, local);
  // The table and the local name both match, but they merge into one hit with the better score,
  // 1000 for the exact name. The highlight covers the 11 letters of "Presupuesto".
  ASSERT_EQ(std::count_if(places.begin(), places.end(),
                          [](const SearchHit& h) { return h.id == "budget"; }),
            1);
  EXPECT_EQ(find(places, "budget")->score, 1000);
  EXPECT_EQ(find(places, "budget")->snippet->highlights, (std::vector<SearchRange>{{0, 11}}));
  // Settings at any score, and never as places.
  auto settings = localNameHits(SearchKind::setting, {"presupuesto"}, local);
  EXPECT_EQ(settings.size(), 2u);
  EXPECT_EQ(find(placeHits({"presupuestos"}, local), "other"), nullptr);
  // There is no receipts place; the help topic stays.
  EXPECT_EQ(find(placeHits({"receipts"}, {}), "receipts"), nullptr);
  EXPECT_NE(find(helpHits({"receipts"}, {}), "receipts"), nullptr);
}

TEST(SearchHitsTest, Currencies) {
  SearchCatalogue catalogue;
  catalogue.customCurrencies = {{"EUX", "Euro points"}, {"PTS", "12 puntos"}};
  auto eu = currencyHits(catalogue, {"eu"}, {});
  ASSERT_NE(find(eu, "EUR"), nullptr);
  // The start of a code scores 700, and the complete code 1000.
  EXPECT_EQ(find(eu, "EUR")->score, 700);
  EXPECT_EQ(find(eu, "EUR")->snippet->highlights, (std::vector<SearchRange>{{0, 2}}));
  EXPECT_NE(find(eu, "EUX"), nullptr);
  EXPECT_EQ(find(currencyHits(catalogue, {"eur"}, {}), "EUR")->score, 1000);

  const std::vector<SearchLocalName> local = {{SearchKind::currency, "EUR", "Euro"},
                                              {SearchKind::currency, "XYZ", "Euro falso"},
                                              {SearchKind::currency, "GBP", "12 libras"}};
  auto euro = currencyHits(catalogue, {"euro"}, local);
  // The code "EUR" does not contain "euro", so this score comes from the local name, as the
  // snippet field confirms. "Euro points" merely starts with the term and gets 800.
  EXPECT_EQ(find(euro, "EUR")->score, 1000);
  EXPECT_EQ(find(euro, "EUR")->snippet->field, SearchField::name);
  EXPECT_EQ(find(euro, "EUX")->score, 800);
  EXPECT_EQ(find(euro, "XYZ"), nullptr);  // not a known code
  auto twelve = currencyHits(catalogue, {"12"}, local);
  // The local name "12 libras" gives no hit for GBP, although the custom currency "12 puntos" is
  // found by the same term.
  ASSERT_EQ(twelve.size(), 1u);
  EXPECT_EQ(twelve[0].id, "PTS");
}

TEST(SearchHitsTest, CatalogueKinds) {
  SearchCatalogue catalogue;
  const Uuid payee = Uuid::random();
  const Uuid other = Uuid::random();
  catalogue.payees = {{payee, "Panaderia Sol", {}, {}, false, {}},
                      {other, "Panaderia Luna", {"PAN LUNA SL"}, {"pan luna sl"}, false, {}}};
  auto payees = payeeHits(catalogue, {"pan"}, {{other, 4}});
  ASSERT_EQ(payees.size(), 2u);
  // A payee missing from the usage counts gets 0, not an absent value.
  EXPECT_EQ(find(payees, payee.uuidString())->count, 0);
  EXPECT_EQ(find(payees, other.uuidString())->count, 4);
  // "Panaderia Luna" has no "sl", so the name fails and the printed name supplies the match. The
  // snippet shows its raw text, not the cleaned form.
  auto printed = payeeHits(catalogue, {"pan", "luna", "sl"}, {});
  EXPECT_EQ(printed[0].snippet->field, SearchField::printedName);
  EXPECT_EQ(printed[0].snippet->text, "PAN LUNA SL");

  SearchCatalogue::Named archived{Uuid::random(), "Viajes", {}, {}, true, {}};
  auto named = namedHits({archived}, SearchKind::category, {"viajes"});
  // An exact match gives 1000, less 200 for the archived entry.
  EXPECT_EQ(named[0].score, 800);
  EXPECT_TRUE(named[0].isArchived);

  catalogue.rules = {{Uuid::random(), "Otra", {"Super Bar", "bar pepe"}}};
  auto rules = ruleHits(catalogue, {"bar"});
  ASSERT_EQ(rules.size(), 1u);
  // The best condition wins, not the first: "Super Bar" would give 600 and "bar pepe" 800, each
  // less 100 for not being the name.
  EXPECT_EQ(rules[0].score, 700);
  EXPECT_EQ(rules[0].snippet->field, SearchField::condition);
  EXPECT_EQ(rules[0].snippet->text, "bar pepe");

  catalogue.commitments = {{Uuid::random(), "Gimnasio", std::nullopt}};
  auto commitments = commitmentHits(catalogue, {"gim"});
  ASSERT_EQ(commitments.size(), 1u);
  EXPECT_EQ(commitments[0].score, 800);
  // A commitment without an amount is still a hit, and the amount stays empty.
  EXPECT_EQ(commitments[0].amount, std::nullopt);
}

}  // namespace
}  // namespace search_hits_test
}  // namespace coffer
