/*
 * Checks the stored and textual forms of the search result types. Enum cases travel as their exact
 * names, and the structs are read back with fromJson, where a missing or mistyped field is an
 * error and not a default. The last test covers equality and hashing of a hit with an optional
 * count.
 */
#include "core/search/search_results.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/support/json_support.h"

namespace coffer {
namespace search_results_test {
namespace {

TEST(SearchResultsTest, KindsAndFieldsRoundTripByExactName) {
  for (auto kind : searchKindAllCases) {
    nlohmann::json j = kind;
    EXPECT_EQ(j, std::string(toText(kind)));
    EXPECT_EQ(j.get<SearchKind>(), kind);
  }
  for (auto field : searchFieldAllCases) {
    EXPECT_EQ(searchFieldFromText(toText(field)), field);
  }
  EXPECT_EQ(toText(SearchKind::reportsPage), "reportsPage");
  EXPECT_EQ(toText(SearchField::itemText), "itemText");
  // Names must match to the letter: a capital, a plural or a leading space finds no case.
  for (auto text : {"Place", "places", " place", ""}) {
    EXPECT_EQ(searchKindFromText(text), std::nullopt) << text;
  }
  // The same unknown name that gives an empty optional above throws when decoded from JSON.
  EXPECT_THROW(nlohmann::json("Place").get<SearchKind>(), DecodingError);
  EXPECT_THROW(nlohmann::json("found").get<SearchOutcome>(), DecodingError);
  EXPECT_EQ(nlohmann::json("nothingFound").get<SearchOutcome>(), SearchOutcome::nothingFound);
}

TEST(SearchResultsTest, StoredForms) {
  SearchChoice choice{.window = true};
  EXPECT_EQ(choice.toJson(), json::parse(R"({"amount":false,"words":false,"window":true})"));
  EXPECT_EQ(SearchChoice::fromJson(choice.toJson()), choice);
  EXPECT_THROW(SearchChoice::fromJson(json::parse(R"({"amount":false,"window":true})")),
               DecodingError);
  // 0 is not taken for false; the field has to be a JSON boolean.
  EXPECT_THROW(SearchChoice::fromJson(json::parse(R"({"amount":0,"words":false,"window":true})")),
               DecodingError);

  EXPECT_EQ(SearchRange::fromJson(json::parse(R"({"start":3,"length":4})")), (SearchRange{3, 4}));
  EXPECT_THROW(SearchRange::fromJson(json::parse(R"({"start":3})")), DecodingError);

  SearchLocalName help{SearchKind::help, "help.budget", "Budgets"};
  EXPECT_EQ(help.toJson(), json::parse(R"({"kind":"help","id":"help.budget","name":"Budgets"})"));
  EXPECT_EQ(SearchLocalName::fromJson(help.toJson()), help);
  EXPECT_THROW(SearchLocalName::fromJson(json::parse(R"({"kind":"helps","id":"a","name":"b"})")),
               DecodingError);
}

TEST(SearchResultsTest, AbsentDiffersFromZero) {
  SearchHit a{.kind = SearchKind::payee, .id = "P"};
  SearchHit b = a;
  // A count of 0 is a value and differs from no count. After the reset the hits are equal again,
  // so their hashes must agree.
  b.count = 0;
  EXPECT_NE(a, b);
  b.count.reset();
  EXPECT_EQ(std::hash<SearchHit>{}(a), std::hash<SearchHit>{}(b));
}

}  // namespace
}  // namespace search_results_test
}  // namespace coffer
