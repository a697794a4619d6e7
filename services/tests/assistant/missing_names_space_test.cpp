// Every name a question writes that the ledger lacks is refused by that
// name, or asked about, in every form: lower case, title case and capitals,
// alone and in lists of two and three joined by "and", "y", "or", "o" and
// commas, in English and Spanish, asked of the example ledgers as the
// program seeds them in a real encrypted space.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/folded_form.h"
#include "core/assistant/question_resolving.h"
#include "core/assistant/suggestions.h"
#include "db/tests/support/test_space.h"
#include "services/assistant/assistant_catalogue_loader.h"
#include "services/demo/example_ledger.h"
#include "services/tests/assistant/question_cases.h"

namespace coffer {
namespace missing_names_space_test {
namespace {

constexpr CalendarDate kToday{2026, 9, 29};

// A question with "{}" where its names go, the name the ledger lacks and
// two names of the same kind it has, or lacks too where it has none: then
// the refusal may name either.
struct Form {
  const char* question;
  const char* missing;
  const char* first;
  const char* second;
  bool othersMissing = false;
};

using question_cases::capitals;
using question_cases::replaced;
using question_cases::titled;

// The name lists of a form: alone, two and three, the missing name first,
// inside and last.
std::vector<std::string> lists(const Form& form, bool spanish) {
  const std::string m = form.missing, a = form.first, b = form.second;
  const std::string both = spanish ? " y " : " and ";
  const std::string either = spanish ? " o " : " or ";
  return {m,
          m + both + a,
          a + both + m,
          a + either + m,
          m + either + a,
          a + ", " + m + both + b,
          a + ", " + b + either + m,
          m + ", " + a + both + b,
          a + ", " + m + ", " + b};
}

// Refused naming the missing name, or asked which is meant.
bool refusesMissing(const AssistantOutcome& outcome, const Form& form) {
  if (outcome.is<AssistantOutcome::AmbiguousName>()) return true;
  const auto* unknown = outcome.get<AssistantOutcome::UnknownName>();
  if (!unknown) return false;
  const std::string term = AssistantText::foldedForm(unknown->term);
  if (term == AssistantText::foldedForm(form.missing)) return true;
  return form.othersMissing && (term == AssistantText::foldedForm(form.first) ||
                                term == AssistantText::foldedForm(form.second));
}

void expectEveryFormRefused(bool spanish, const std::vector<Form>& forms, std::uint8_t keySeed) {
  testing::TestSpace space{keySeed};
  ExampleLedger::seed(space.database, spanish, CurrencyCode::eur(), kToday);
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
  std::size_t asked = 0;
  for (const Form& form : forms)
    for (const std::string& names : lists(form, spanish)) {
      const std::string lower = replaced(form.question, names);
      for (const std::string& question : {lower, titled(lower), capitals(lower)}) {
        ++asked;
        const AssistantOutcome outcome =
            resolveQuestion({}, question, std::nullopt, catalogue, {}, CurrencyCode::eur(), kToday);
        EXPECT_TRUE(refusesMissing(outcome, form))
            << question << "\n  outcome " << outcome.caseIndex();
      }
    }
  EXPECT_EQ(asked, forms.size() * 27);
}

TEST(MissingNames, EnglishQuestionsRefuseEveryNameTheLedgerLacks) {
  expectEveryFormRefused(false,
                         {
                             {"how much did I spend at {} this year", "ikea", "lidl", "mercadona"},
                             {"how much does {} owe me", "bob", "lirae", "tovin"},
                             {"how much does the {} cost", "avocado", "kiwi", "mango", true},
                             {"how much do I pay for the {}", "gym", "pool", "club", true},
                             {"what's the balance of my {} account", "revolut", "checking", "cash"},
                             {"how much did I spend tagged {}", "holiday", "work", "trip", true},
                         },
                         93);
}

TEST(MissingNames, SpanishQuestionsRefuseEveryNameTheLedgerLacks) {
  expectEveryFormRefused(
      true,
      {
          {"cuánto gasté en {} este año", "ikea", "lidl", "mercadona"},
          {"cuánto me debe {}", "pepe", "lirae", "tovin"},
          {"cuánto le debo a {}", "pepe", "lirae", "tovin"},
          {"cuánto cuesta el {}", "aguacate", "pan", "queso"},
          {"cuánto pago al {}", "club de tenis", "gimnasio", "alquiler"},
          {"cuál es el saldo de mi {}", "revolut", "efectivo", "ahorro"},
          {"cuánto gasté con la etiqueta {}", "verano", "vacaciones", "trabajo", true},
      },
      94);
}

// A name written with a slip is refused and offered the ledger's near name,
// whatever its case.
TEST(MissingNames, AMistypedShopIsOfferedItsNearNameInEveryCase) {
  struct Case {
    bool spanish;
    const char* question;
    const char* offered;
  };
  const Case cases[] = {
      {false, "how much did i spend at mercadonna this year", "Mercadona"},
      {false, "how much did i spend at lidll this year", "Lidl"},
      {true, "cuánto gasté en mercadonna este año", "Mercadona"},
      {true, "cuánto gasté en lidll este año", "Lidl"},
  };
  for (const bool spanish : {false, true}) {
    testing::TestSpace space{static_cast<std::uint8_t>(spanish ? 96 : 95)};
    ExampleLedger::seed(space.database, spanish, CurrencyCode::eur(), kToday);
    const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
    for (const Case& c : cases) {
      if (c.spanish != spanish) continue;
      for (const std::string& question :
           {std::string(c.question), titled(c.question), capitals(c.question)}) {
        const AssistantOutcome outcome =
            resolveQuestion({}, question, std::nullopt, catalogue, {}, CurrencyCode::eur(), kToday);
        ASSERT_TRUE(outcome.is<AssistantOutcome::UnknownName>()) << question;
        const std::vector<AssistantSuggestion> offered =
            makeSuggestions(outcome, AssistantReading{}, question, std::nullopt, catalogue, {},
                            CurrencyCode::eur(), kToday);
        ASSERT_FALSE(offered.empty()) << question;
        const auto* name = std::get_if<AssistantSuggestion::Name>(&offered.front().kind);
        ASSERT_NE(name, nullptr) << question;
        EXPECT_EQ(name->candidate.name, c.offered) << question;
      }
    }
  }
}

}  // namespace
}  // namespace missing_names_space_test
}  // namespace coffer
