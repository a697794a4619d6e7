// The question corpus guard: every question of both parts asked of the
// example ledger of its language, as the program seeds it, in a real
// encrypted space. A question read otherwise than expected fails unless it
// was read otherwise when last measured; a question with a truth fails when
// its answer's figure differs from the sum of the ledger's rows.
#include "services/tests/support/question_corpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/question_resolving.h"
#include "db/tests/support/test_space.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/assistant_catalogue_loader.h"
#include "services/demo/example_ledger.h"

namespace coffer {
namespace question_corpus_test {
namespace {

using question_corpus::Case;
using question_corpus::kToday;

void expectCorpus(bool spanish, std::uint8_t keySeed) {
  testing::TestSpace space{keySeed};
  ExampleLedger::seed(space.database, spanish, CurrencyCode::eur(), kToday);
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
  const AssistantAnswerer answerer(space.database);
  for (const bool held : {false, true})
    for (const Case& c : held ? question_corpus::heldOut() : question_corpus::tuned()) {
      if (c.spanish != spanish) continue;
      const AssistantOutcome outcome = resolveQuestion({}, std::string(c.question), std::nullopt,
                                                       catalogue, {}, CurrencyCode::eur(), kToday);
      const std::string reading = question_corpus::readingOf(outcome);
      if (!question_corpus::readAsExpected(c, reading) &&
          !question_corpus::readOtherwise().contains(c.question))
        ADD_FAILURE() << (held ? "held out: " : "tuned: ") << c.question << "\n  expected "
                      << c.expected << " " << (c.from ? c.from : "") << ".." << (c.to ? c.to : "")
                      << "\n  read " << reading;
      if (c.truth == question_corpus::Truth::none) continue;
      const auto* planned = outcome.get<AssistantOutcome::Plan>();
      ASSERT_NE(planned, nullptr) << c.question;
      const AssistantAnswer answer = answerer.answer(planned->plan);
      EXPECT_EQ(question_corpus::figureOf(answer, c.truth), space.count(c.sql)) << c.question;
    }
}

TEST(QuestionCorpus, EnglishQuestionsReadNoWorseThanMeasured) { expectCorpus(false, 91); }

TEST(QuestionCorpus, SpanishQuestionsReadNoWorseThanMeasured) { expectCorpus(true, 92); }

}  // namespace
}  // namespace question_corpus_test
}  // namespace coffer
