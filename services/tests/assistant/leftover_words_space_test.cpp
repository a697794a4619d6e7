// A word of a question that nothing reads and that could name something is
// refused by that word, wherever it stands and in whatever case it is
// written; a question of known words only is still answered. Asked of the
// example ledgers as the program seeds them in a real encrypted space.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/folded_form.h"
#include "services/tests/assistant/example_ledger_space.h"
#include "services/tests/assistant/question_cases.h"

namespace coffer {
namespace leftover_words_space_test {
namespace {

using question_cases::capitals;
using question_cases::replaced;
using question_cases::titled;
using Ledger = question_cases::ExampleLedgerSpace;

// Each form with "{}" for a name the ledger lacks (a shop, a person, a
// product), alone and beside a shop it has, in the three cases: refused by
// that name or asked about.
void expectLeftoversRefused(bool spanish, const std::vector<const char*>& forms,
                            const std::vector<const char*>& missing, const char* known,
                            std::uint8_t seed) {
  const Ledger ledger(spanish, seed);
  const std::string both = spanish ? " y " : " and ";
  for (const char* form : forms)
    for (const char* name : missing)
      for (const std::string& names : {std::string(name), std::string(known) + both + name}) {
        const std::string lower = replaced(form, names);
        for (const std::string& question : {lower, titled(lower), capitals(lower)}) {
          const AssistantOutcome outcome = ledger.ask(question);
          if (outcome.is<AssistantOutcome::AmbiguousName>()) continue;
          const auto* unknown = outcome.get<AssistantOutcome::UnknownName>();
          ASSERT_NE(unknown, nullptr) << question << "\n  outcome " << outcome.caseIndex();
          // The refusal names it, alone or with a word beside it.
          const std::string term = " " + AssistantText::foldedForm(unknown->term) + " ";
          EXPECT_NE(term.find(" " + AssistantText::foldedForm(name) + " "), std::string::npos)
              << question << "\n  refused " << unknown->term;
        }
      }
}

TEST(LeftoverWords, EnglishWordsNoListNamesAreRefused) {
  expectLeftoversRefused(
      false,
      {"{} spending this month", "spending {} this year", "how much {} this year",
       "how much did I pay {} last month", "how much have I given {} this year", "total {} 2025",
       "my {} spending this year", "how much did {} charge me this year",
       "how much is {} costing me", "{} purchases this year",
       "how much have I earned from {} this year"},
      {"zorblax", "primark", "bob", "avocado"}, "lidl", 83);
}

TEST(LeftoverWords, SpanishWordsNoListNamesAreRefused) {
  expectLeftoversRefused(
      true,
      {"gastos {} este mes", "cuánto {} este año", "cuánto me costó {} este año",
       "cuánto le pagué a {} el mes pasado", "total {} 2025", "mis gastos de {} este año",
       "cuánto me cobró {} este año", "compras {} este año", "cuánto he ganado de {} este año"},
      {"zorblax", "primark", "pepe", "aguacate"}, "lidl", 84);
}

// Questions whose every word is a period, a measure, a name of the ledger
// or a filler are answered with a figure, in the three cases.
TEST(LeftoverWords, QuestionsOfKnownWordsOnlyAreAnswered) {
  struct Case {
    bool spanish;
    const char* question;
  };
  const Case cases[] = {
      {false, "how much did I spend this month"},
      {false, "what did I spend at lidl last month"},
      {false, "how much came in and went out in may"},
      {false, "how much do I spend on weekends"},
      {false, "what is my balance"},
      {false, "how much did I spend this month roughly thanks"},
      {true, "cuánto gasté este mes"},
      {true, "cuánto gasté en mercadona el mes pasado"},
      {true, "qué entró y qué salió en abril"},
      {true, "cuánto gasto de media por visita en lidl"},
      {true, "cuál es mi saldo"},
      {true, "cuánto gasté en julio exactamente gracias"},
  };
  for (const bool spanish : {false, true}) {
    const Ledger ledger(spanish, spanish ? 86 : 85);
    for (const Case& c : cases) {
      if (c.spanish != spanish) continue;
      for (const std::string& question :
           {std::string(c.question), titled(c.question), capitals(c.question)}) {
        const AssistantOutcome outcome = ledger.ask(question);
        EXPECT_TRUE(outcome.is<AssistantOutcome::Plan>())
            << question << "\n  outcome " << outcome.caseIndex();
      }
    }
  }
}

}  // namespace
}  // namespace leftover_words_space_test
}  // namespace coffer
