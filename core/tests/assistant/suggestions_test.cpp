/*
 * Resolves a question to a known outcome, then passes that outcome with the same reading and
 * question to makeSuggestions and checks what is offered instead. The outcome is asserted first in
 * these tests, because the suggestions depend on its case. The catalogue is arranged so that one
 * word is unknown, one fits two payees and one is close to four. The last test checks
 * sanitisedReading by itself, without the catalogue.
 */
#include "core/assistant/suggestions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/assistant/question_resolving.h"

namespace coffer {
namespace suggestions_test {
namespace {

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;
using Outcome = AssistantOutcome;
using S = AssistantSuggestion;
using Terms = std::vector<std::string>;

Entry entry(const std::string& name) { return Entry{Uuid::random(), name, std::nullopt, {}}; }

// Entries whose ids appear in expected pins are kept as members, since their ids are random. The
// four cafes are only counted, so they are built in place.
struct Suggestions : ::testing::Test {
  AssistantCatalogue catalogue;
  Entry comida = entry("Comida");
  Entry ocio = entry("Ocio");
  Entry luz = entry("Mercado Luz");
  Entry sol = entry("Mercado Sol");
  CalendarDate today = *CalendarDate::fromISOString("2025-03-10");

  Suggestions() {
    catalogue.categories = {comida, ocio};
    catalogue.payees = {
        luz, sol, entry("Cafe Luna"), entry("Cafe Lune"), entry("Cafe Lina"), entry("Cafe Lena")};
    catalogue.accounts = {entry("Tarjeta")};
  }

  Outcome resolve(const AssistantReading& reading, const std::string& question) const {
    return resolveQuestion(reading, question, std::nullopt, catalogue, {}, CurrencyCode::eur(),
                           today);
  }
  // Uses the same catalogue, currency and day as resolve, so a suggested plan is made under the
  // conditions in which the question was refused.
  std::vector<S> suggest(const Outcome& outcome, const std::optional<AssistantReading>& reading,
                         const std::optional<std::string>& question) const {
    return makeSuggestions(outcome, reading, question, std::nullopt, catalogue, {},
                           CurrencyCode::eur(), today);
  }
};

AssistantReading payees(Terms names) {
  AssistantReading r;
  r.function = "total";
  r.payees = std::move(names);
  return r;
}

TEST_F(Suggestions, ARelatedCategoryForAPayeeNotFound) {
  // Nothing in the catalogue is spelled like "cine". Ocio is reached by meaning, and as a category
  // although the reading asked for a payee.
  const AssistantReading reading = payees({"cine"});
  const std::string question = "cuanto gaste en cine";
  const Outcome outcome = resolve(reading, question);
  ASSERT_EQ(outcome, Outcome(Outcome::UnknownName{K::payee, "cine"}));
  const std::vector<S> got = suggest(outcome, reading, question);
  // Asserted, not just expected, because the lines below index the first element.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, S::Kind(S::Name{K::category, catalogue.candidate(ocio, K::category)}));
  EXPECT_EQ(got[0].term, "cine");
  // The pin ties the word as written to the id of the chosen entry, so the same question can be
  // resolved again with that name settled.
  EXPECT_EQ(got[0].pins, (std::vector<AssistantPin>{{K::category, "cine", ocio.id}}));
  EXPECT_TRUE(got[0].withQuestion);
  ASSERT_TRUE(got[0].plan.has_value());
  EXPECT_EQ(got[0].id(), "name|category|" + ocio.id.uuidString());
}

TEST_F(Suggestions, AtMostThreeNearNames) {
  // One letter away from Luna and Lune and two from Lina and Lena, so four names are near and the
  // limit of three has something to cut.
  const AssistantReading reading = payees({"cafe lunz"});
  const std::string question = "cuanto gaste en cafe lunz";
  const Outcome outcome = resolve(reading, question);
  ASSERT_TRUE(outcome.is<Outcome::UnknownName>()) << outcome.caseIndex();
  const std::vector<S> got = suggest(outcome, reading, question);
  EXPECT_EQ(got.size(), 3u);
  for (const S& s : got) EXPECT_TRUE(std::holds_alternative<S::Name>(s.kind));
  // Without a reading there is nothing to resolve.
  EXPECT_TRUE(suggest(outcome, std::nullopt, question).empty());
}

TEST_F(Suggestions, EveryCandidateOfAnAmbiguousName) {
  // The first word of both Mercado Luz and Mercado Sol, so the name fits two payees equally.
  const AssistantReading reading = payees({"mercado"});
  const std::string question = "cuanto gaste en mercado";
  const Outcome outcome = resolve(reading, question);
  const auto* ambiguous = outcome.get<Outcome::AmbiguousName>();
  ASSERT_NE(ambiguous, nullptr);
  ASSERT_EQ(ambiguous->candidates.size(), 2u);
  const std::vector<S> got = suggest(outcome, reading, question);
  // Both candidates come in one suggestion that takes them together, not in one suggestion each.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, S::Kind(S::AllOf{K::payee, ambiguous->candidates}));
  // One pin for each candidate, all with the same term and in the order of the candidates. The id
  // joins the uuids in that order too, so reordering the candidates changes it.
  EXPECT_EQ(got[0].pins,
            (std::vector<AssistantPin>{{K::payee, "mercado", ambiguous->candidates[0].id},
                                       {K::payee, "mercado", ambiguous->candidates[1].id}}));
  EXPECT_EQ(got[0].id(), "all|payee|" + ambiguous->candidates[0].id.uuidString() + "," +
                             ambiguous->candidates[1].id.uuidString());

  // Works on a copy, as the outcome is const. With one candidate left there is no group to offer,
  // so nothing is suggested.
  Outcome::AmbiguousName single = *ambiguous;
  single.candidates.resize(1);
  EXPECT_TRUE(suggest(single, reading, question).empty());
}

TEST_F(Suggestions, HelpForQuestionsNotAboutTheLedger) {
  const std::vector<S> got = suggest(Outcome::NotAboutLedger{}, std::nullopt, "tell me a joke");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, S::Kind(S::Help{}));
  // Help carries a reading of its own and no plan, because there are no figures to compute.
  EXPECT_EQ(got[0].reading.function, "help");
  EXPECT_FALSE(got[0].plan.has_value());
  EXPECT_FALSE(got[0].withQuestion);
  EXPECT_EQ(got[0].id(), "help");
  // Neither a question that was not understood nor a how-to gets this fallback.
  EXPECT_TRUE(suggest(Outcome::NotUnderstood{}, std::nullopt, "x").empty());
  EXPECT_TRUE(suggest(Outcome::HowTo{"newAccount"}, AssistantReading{}, "x").empty());
}

TEST_F(Suggestions, RephrasedQuestionsForATimeOfDayQuestion) {
  const std::string question = "a que hora gasto mas";
  const Outcome outcome = resolve({}, question);
  ASSERT_EQ(outcome, Outcome(Outcome::Unsupported{}));
  const std::vector<S> got = suggest(outcome, AssistantReading{}, question);
  ASSERT_EQ(got.size(), 3u);
  // By weekday from the reading alone, since the question is refused again.
  EXPECT_EQ(got[0].id(), "question|breakdown|total|weekday");
  EXPECT_FALSE(got[0].withQuestion);
  // The sanitised reading and the plain total give the same plan: once.
  EXPECT_EQ(got[1].id(), "question|total|total|none");
  EXPECT_EQ(got[2].id(), "question|breakdown|total|category");
  for (const S& s : got) EXPECT_EQ(s.kind, S::Kind(S::Question{}));
}

TEST_F(Suggestions, SanitisedReadingKeepsWhatCanBeTrusted) {
  // Nearly every field is filled, with unknown values beside valid ones, to show that bad fields
  // are dropped singly and do not spoil the rest.
  AssistantReading r;
  r.function = "total";
  r.figure = "cheapestShop";  // a figure of price, not of total
  r.subject = "gifts";
  r.groupBy = "colour";
  r.measure = "median";
  r.order = "random";
  r.top = 21;
  r.period = AssistantReadingPeriod{"fortnight"};
  r.offTopic = false;
  r.minimumAmount = "5";
  // Comida stays because the question mentions it. Ocio goes because the question does not, and
  // "la tienda" goes although it is there, being a generic word for a shop.
  r.categories = Terms{"Comida", "Ocio", "la tienda"};
  r.text = "kept";
  const AssistantReading s =
      AssistantSuggestions::sanitisedReading(r, "comida y la tienda el mes pasado");
  AssistantReading want;
  want.function = "total";
  want.measure = "median";
  want.categories = Terms{"Comida"};
  want.text = "kept";
  // Compares the whole reading, so a field that wrongly survives fails the test even if no line
  // here names it.
  EXPECT_EQ(s, want);

  // An unknown function is removed without taking the figure along, and a top of 20 passes where
  // 21 did not.
  r.function = "nonsense";
  r.figure = "";
  r.top = 20;
  r.period = AssistantReadingPeriod{"lastMonth"};
  const AssistantReading t = AssistantSuggestions::sanitisedReading(r, std::nullopt);
  EXPECT_EQ(t.function, std::nullopt);
  EXPECT_EQ(t.figure, "");
  EXPECT_EQ(t.top, 20);
  EXPECT_EQ(t.period, r.period);
  // Without a question no term can be confirmed, so the list is emptied but stays present. Payees
  // were never set and stay missing, which is a different state.
  EXPECT_EQ(t.categories, Terms{});
  EXPECT_EQ(t.payees, std::nullopt);
}

}  // namespace
}  // namespace suggestions_test
}  // namespace coffer
