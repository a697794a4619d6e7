#include "core/assistant/question_resolving.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/assistant/names_written.h"

namespace coffer {
namespace question_resolving_test {
namespace {

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;
using F = AssistantFunction;
using Outcome = AssistantOutcome;
using Terms = std::vector<std::string>;

CalendarDate day(std::string_view text) { return *CalendarDate::fromISOString(text); }
Entry entry(const std::string& name) { return Entry{Uuid::random(), name, std::nullopt, {}}; }

struct ResolveQuestion : ::testing::Test {
  AssistantCatalogue catalogue;
  Entry comida = entry("Comida");
  Entry luz = entry("Mercado Luz");
  Entry sol = entry("Mercado Sol");
  CalendarDate today = day("2025-03-10");

  ResolveQuestion() {
    catalogue.categories = {comida, entry("Ropa")};
    catalogue.payees = {luz, sol, entry("Panaderia")};
    catalogue.accounts = {entry("Tarjeta")};
  }

  Outcome resolve(const AssistantReading& reading, std::optional<std::string> question,
                  std::optional<AssistantPrevious> previous = std::nullopt,
                  const std::vector<AssistantPin>& pins = {}) const {
    return resolveQuestion(reading, question, previous, catalogue, pins, CurrencyCode::eur(),
                           today);
  }

  static const AssistantPlan& plan(const Outcome& outcome) {
    const auto* p = outcome.get<Outcome::Plan>();
    if (!p) throw std::logic_error("no plan");
    return p->plan;
  }

  static std::vector<std::string> namesFiltered(const AssistantPlan& plan, K kind) {
    for (const AssistantNamedFilter& f : plan.interpretation.filters)
      if (f.kind == kind && !f.excluded) return f.names;
    return {};
  }
};

TEST_F(ResolveQuestion, RefusalsByPhraseComeBeforeNames) {
  struct Case {
    const char* question;
    Outcome outcome;
  };
  const Case cases[] = {
      {"a que hora pague en Supermercado Nube", Outcome::Unsupported{}},
      {"what time is it", Outcome::Unsupported{}},  // time of day is tested first
      {"how much do doctors earn", Outcome::NotAboutLedger{}},
      {"cuanto gasta mi vecino en Nube", Outcome::NotAboutLedger{}},
      {"tell me a joke", Outcome::NotAboutLedger{}},
      {"how do I add an account", Outcome::HowTo{"newAccount"}},
      // Words of no sentence are not understood; a sentence off the ledger
      // is not about it.
      {"qwer zxcv", Outcome::NotUnderstood{}},
      {"asdf ghjk lkj", Outcome::NotUnderstood{}},
      {"who painted the mona lisa", Outcome::NotAboutLedger{}},
      {"quien gano el mundial", Outcome::NotAboutLedger{}},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve({}, c.question), c.outcome) << c.question;
}

TEST_F(ResolveQuestion, FollowUpsReadOnlyTheirOwnWordsForRefusals) {
  AssistantPrevious previous;
  previous.question = "a que hora gaste en comida";
  previous.reading.function = "total";
  previous.reading.categories = Terms{"comida"};

  // The previous question's time-of-day phrase does not refuse the follow-up,
  // which takes its period from its own words and keeps the previous names.
  const Outcome outcome = resolve({}, "y el mes pasado", previous);
  const AssistantPlan& p = plan(outcome);
  EXPECT_EQ(p.interpretation.earliest, day("2025-02-01"));
  EXPECT_EQ(p.interpretation.latest, day("2025-02-28"));
  EXPECT_EQ(namesFiltered(p, K::category), Terms{"Comida"});

  // A follow-up asking how to do something gets the help topic of its own words.
  EXPECT_EQ(resolve({}, "y como anado una cuenta", previous),
            Outcome(Outcome::HowTo{"newAccount"}));
}

TEST_F(ResolveQuestion, FollowUpsMergeThePreviousPins) {
  AssistantPrevious previous;
  previous.question = "cuanto gaste en mercado";
  previous.reading.function = "total";
  previous.reading.payees = Terms{"mercado"};
  EXPECT_TRUE(resolve({}, "y el mes pasado", previous).is<Outcome::AmbiguousName>());

  previous.pins = {AssistantPin{K::payee, "mercado", luz.id}};
  EXPECT_EQ(namesFiltered(plan(resolve({}, "y el mes pasado", previous)), K::payee),
            Terms{"Mercado Luz"});
  // A given pin of the same kind and term replaces the previous one.
  const std::vector<AssistantPin> given = {AssistantPin{K::payee, "mercado", sol.id}};
  EXPECT_EQ(namesFiltered(plan(resolve({}, "y el mes pasado", previous, given)), K::payee),
            Terms{"Mercado Sol"});
}

TEST_F(ResolveQuestion, WithoutAQuestionTheReadingDecides) {
  AssistantReading reading;
  reading.function = "total";
  reading.figure = "perDay";
  // "a que hora" in the reading's text is no question: no phrase test runs.
  reading.text = "a que hora";
  const AssistantPlan p = plan(resolve(reading, std::nullopt));
  EXPECT_EQ(p.function, F::total);
  EXPECT_EQ(p.figure, "perDay");
}

TEST_F(ResolveQuestion, AnUnknownFunctionFallsBackOnTheReading) {
  AssistantReading reading;
  reading.function = "horoscope";
  reading.groupBy = "payee";
  const AssistantPlan p = plan(resolve(reading, std::nullopt));
  EXPECT_EQ(p.function, F::breakdown);
  EXPECT_EQ(p.query.dimension, GroupDimension::payee);
}

TEST_F(ResolveQuestion, ANameTheLedgerLacksIsRefusedOnEveryRoad) {
  struct Case {
    const char* question;
    Outcome outcome;
  };
  const Case cases[] = {
      // The statistics road, in both languages.
      {"how much did I spend at Nowhere Café", Outcome::UnknownName{K::payee, "Nowhere Café"}},
      {"cuanto gaste en Casa de Pepe el mes pasado",
       Outcome::UnknownName{K::payee, "Casa de Pepe"}},
      {"how much did I spend on Gadgets?", Outcome::UnknownName{K::category, "Gadgets"}},
      // A builder's road.
      {"what was my largest purchase at Nowhere Café",
       Outcome::UnknownName{K::payee, "Nowhere Café"}},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve({}, c.question), c.outcome) << c.question;

  // Known names, periods and currencies are no unknown names.
  EXPECT_EQ(namesFiltered(plan(resolve({}, "how much did I spend at Mercado Luz")), K::payee),
            Terms{"Mercado Luz"});
  for (const char* question :
       {"how much did I spend in March", "cuanto gaste en Enero", "how much did I spend in USD"}) {
    const Outcome outcome = resolve({}, question);
    EXPECT_TRUE(outcome.is<Outcome::Plan>()) << question;
  }
  // Quarters, days of the week and occasions written with a capital read as
  // before, not as names.
  const AssistantPlan quarter = plan(resolve({}, "how much did I spend in Q3 2024"));
  EXPECT_EQ(quarter.interpretation.earliest, day("2024-07-01"));
  EXPECT_EQ(quarter.interpretation.latest, day("2024-09-30"));
  const AssistantPlan trimestre = plan(resolve({}, "cuanto gaste en el T1"));
  EXPECT_EQ(trimestre.interpretation.earliest, day("2025-01-01"));
  EXPECT_EQ(trimestre.interpretation.latest, day("2025-03-31"));
  for (const char* question : {"how much do I spend on Sundays", "cuanto gaste en Navidad",
                               "what did I spend for Our Anniversary"})
    EXPECT_FALSE(resolve({}, question).is<Outcome::UnknownName>()) << question;
  // A follow-up keeps the name of the question it follows.
  AssistantPrevious previous;
  previous.question = "cuanto gaste en Casa de Pepe";
  EXPECT_EQ(resolve({}, "y el mes pasado", previous),
            Outcome(Outcome::UnknownName{K::payee, "Casa de Pepe"}));
  // A name near one of the ledger's is still offered as that one.
  EXPECT_TRUE(resolve({}, "how much did I spend at Mercado").is<Outcome::AmbiguousName>());
  // "when did I last" searches the memos for a name the catalogue lacks.
  const AssistantPlan search = plan(resolve({}, "when did I last pay at Nowhere Café"));
  EXPECT_EQ(search.function, F::whenLast);
}

// A number with a currency sign against it reads as with the currency's
// word: an amount, never a year.
TEST_F(ResolveQuestion, ANumberBesideACurrencySignIsNoYear) {
  const struct {
    const char* signed_;
    const char* worded;
  } cases[] = {
      {"gasté 2024 € en ropa", "gasté 2024 euros en ropa"},
      {"gasté €2024 en ropa", "gasté eur 2024 en ropa"},
      {"how much did I spend in transactions of more than 2024 €",
       "how much did I spend in transactions of more than 2024 euros"},
  };
  for (const auto& c : cases) {
    const Outcome signed_ = resolve({}, c.signed_);
    EXPECT_EQ(signed_, resolve({}, c.worded)) << c.signed_;
    ASSERT_TRUE(signed_.is<Outcome::Plan>()) << c.signed_;
    EXPECT_NE(plan(signed_).interpretation.earliest, day("2024-01-01")) << c.signed_;
  }
  EXPECT_EQ(plan(resolve({}, "gasté en ropa en 2024")).interpretation.earliest, day("2024-01-01"));
}

TEST_F(ResolveQuestion, TheCatalogueIsScannedForNamesOncePerQuestion) {
  for (const char* question :
       {"how much did I spend at Nowhere Café", "cuanto gaste en comida el mes pasado",
        "what was my largest purchase at Mercado Luz", "gastos por categoria",
        "how often did I go to Mercado Sol"}) {
    const std::uint64_t before = AssistantCues::nameScans();
    (void)resolve({}, question);
    EXPECT_EQ(AssistantCues::nameScans() - before, 1u) << question;
  }
}

}  // namespace
}  // namespace question_resolving_test
}  // namespace coffer
