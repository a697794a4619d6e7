// A name of the ledger written where the question's shape reads a name of
// another kind (a person, an account, a tag, a product or a commitment in a
// question of spending) is answered for that name, asked about or refused by
// it: never the period's spending over everything. Asked of the example
// ledgers as the program seeds them in a real encrypted space.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/assistant/folded_form.h"
#include "db/repositories/sql_tag_repository.h"
#include "services/assistant/assistant_catalogue_loader.h"
#include "services/tests/assistant/example_ledger_space.h"
#include "services/tests/assistant/question_cases.h"

namespace coffer {
namespace other_kind_names_space_test {
namespace {

using question_cases::capitals;
using question_cases::replaced;
using question_cases::titled;
using Ledger = question_cases::ExampleLedgerSpace;

struct Named {
  // As written in the question, and the entry it names.
  const char* written;
  const char* entry;
};

// Whether the plan keeps the entry by one of its filters.
bool filtersBy(const AssistantPlan& plan, const std::string& entry) {
  return std::any_of(plan.interpretation.filters.begin(), plan.interpretation.filters.end(),
                     [&](const AssistantNamedFilter& filter) {
                       return !filter.excluded &&
                              std::find(filter.names.begin(), filter.names.end(), entry) !=
                                  filter.names.end();
                     });
}

// Each form with "{}" for each name, in the three cases: a plan that keeps
// that entry, or a question or refusal naming it.
void expectEachNameRead(bool spanish, const std::vector<const char*>& forms,
                        const std::vector<Named>& names, std::uint8_t seed) {
  const Ledger ledger(spanish, seed);
  for (const char* form : forms)
    for (const Named& name : names) {
      const std::string lower = replaced(form, name.written);
      for (const std::string& question : {lower, titled(lower), capitals(lower)}) {
        const AssistantOutcome outcome = ledger.ask(question);
        if (const auto* planned = outcome.get<AssistantOutcome::Plan>()) {
          EXPECT_TRUE(filtersBy(planned->plan, name.entry))
              << question << "\n  answered " << toText(planned->plan.function) << " without "
              << name.entry;
          continue;
        }
        std::string term;
        if (const auto* asked = outcome.get<AssistantOutcome::AmbiguousName>()) term = asked->term;
        if (const auto* unknown = outcome.get<AssistantOutcome::UnknownName>())
          term = unknown->term;
        const std::string folded = " " + AssistantText::foldedForm(term) + " ";
        const std::string first = AssistantText::foldedForm(name.written);
        EXPECT_NE(folded.find(first.substr(0, first.find(' '))), std::string::npos)
            << question << "\n  outcome " << outcome.caseIndex() << " term '" << term << "'";
      }
    }
}

TEST(OtherKindNames, EnglishPersonsAndAccountsInSpendingQuestions) {
  expectEachNameRead(
      false,
      {"{} spending this month", "how much did I pay {} last month", "total {} 2025",
       "how much did I spend with {} this year", "how much did I spend at lidl and {} this month"},
      {{"lirae", "Lirae"},
       {"tovin", "Tovin"},
       {"checking", "Checking"},
       {"brokerage", "Brokerage"},
       {"car loan", "Car loan"},
       {"visa", "Visa Credit"}},
      91);
}

TEST(OtherKindNames, SpanishPersonsAccountsTagsProductsAndCommitments) {
  expectEachNameRead(true,
                     {"gastos {} este mes", "cuánto le pagué a {} el mes pasado", "total {} 2025",
                      "cuánto gasté de {} este año", "gastos de lidl y {} este mes"},
                     {{"lirae", "Lirae"},
                      {"tovin", "Tovin"},
                      {"efectivo", "Efectivo"},
                      {"tarjeta visa", "Tarjeta Visa"},
                      {"vacaciones", "vacaciones"},
                      {"pan", "Pan"},
                      {"jamón serrano", "Jamón serrano"},
                      {"gimnasio", "Gimnasio"},
                      {"seguro del coche", "Seguro del coche"},
                      {"seguro", "Seguro del coche"}},
                     92);
}

// A word that names entries of two kinds (a person and a tag) is asked
// about; the entry chosen is what the question is answered over.
TEST(OtherKindNames, AWordOfTwoKindsIsAskedAndTheChoiceAnswered) {
  Ledger ledger(false, 93);
  SqlTagRepository(ledger.space.database)
      .saveTag(Tag{.id = Uuid::timeOrdered(), .name = "Tovin", .colorIndex = 2});
  ledger.catalogue = AssistantCatalogueLoader::load(ledger.space.database);
  for (const std::string question : {"tovin spending this month", "TOVIN SPENDING THIS MONTH",
                                     "how much did I pay Tovin last month"}) {
    const AssistantOutcome outcome = ledger.ask(question);
    const auto* asked = outcome.get<AssistantOutcome::AmbiguousName>();
    ASSERT_NE(asked, nullptr) << question << "\n  outcome " << outcome.caseIndex();
    EXPECT_EQ(AssistantText::foldedForm(asked->term), "tovin") << question;
    ASSERT_EQ(asked->candidates.size(), 1u) << question;
    const AssistantOutcome chosen =
        ledger.ask(question, {AssistantPin{asked->kind, asked->term, asked->candidates[0].id}});
    const auto* planned = chosen.get<AssistantOutcome::Plan>();
    ASSERT_NE(planned, nullptr) << question << "\n  outcome " << chosen.caseIndex();
    EXPECT_TRUE(filtersBy(planned->plan, asked->candidates[0].name)) << question;
  }
}

}  // namespace
}  // namespace other_kind_names_space_test
}  // namespace coffer
