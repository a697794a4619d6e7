/*
 * Runs the assistant's model over a seeded ledger and checks what each question leaves in its list
 * of exchanges. Sending or asking gives back a future; a test waits on it and then reads the
 * exchange's state, which holds an answer or a refusal. Choosing a candidate, taking a suggestion
 * and answering again find their exchange by id, so a test needs that id before it can go on. The
 * draft is separate state: asking consumes it, while sending a question directly leaves it alone.
 */
#include "app/assistant/assistant_model.h"

#include <gtest/gtest.h>

#include "app/model/coffer_store.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "db/access/connection.h"

namespace coffer {
namespace {

using testing::LogRecorder;
using testing::PoolHold;
using testing::StoreSpace;
using testing::waitFor;

// The example ledger of the app, in English, over a real encrypted space.
class AssistantModelTest : public ::testing::Test {
 protected:
  // Seeding with the store's own today keeps the example transactions on the same calendar as the
  // questions; the first test needs a count above zero for the current month.
  AssistantModelTest() {
    AppEnvironment::seedExample(s.space.database, false, CurrencyCode::eur(), s.store.today());
  }

  // The size check does not stop the test, and front() on an empty list is undefined, so call this
  // where an exchange is known to exist. The reference points into the model's list.
  const AssistantModel::Exchange& only() {
    EXPECT_EQ(model.exchanges().size(), 1u);
    return model.exchanges().front();
  }

  // Declared before the model, so it is destroyed after it and the store outlives the model that
  // worked with it.
  StoreSpace s;
  AssistantModel model;
};

TEST_F(AssistantModelTest, AnswersATypedQuestionFromTheLedger) {
  model.setDraft("  How much did I spend this month?\n");
  waitFor(model.ask(s.store));

  EXPECT_EQ(model.draft(), "");
  const auto& exchange = only();
  // The two leading spaces and the newline of the draft are gone: the question is stored trimmed.
  EXPECT_EQ(exchange.question, "How much did I spend this month?");
  const auto* answered = std::get_if<AssistantModel::Answered>(&exchange.state);
  ASSERT_NE(answered, nullptr);
  EXPECT_GT(answered->answer.whole.n, 0);
  EXPECT_FALSE(exchange.previous.has_value());
  EXPECT_FALSE(model.isThinking());
}

TEST_F(AssistantModelTest, AskIgnoresABlankDraftAndADraftWhileThinking) {
  model.setDraft(" \n\t ");
  waitFor(model.ask(s.store));
  EXPECT_TRUE(model.exchanges().empty());
  EXPECT_EQ(model.draft(), " \n\t ");

  QFuture<void> first;
  {
    // With the pool held the first answer cannot finish, so the thinking state below is certain
    // and not a matter of timing.
    PoolHold hold(s.store.pool());
    first = model.send("How much did I spend this month?", s.store);
    ASSERT_TRUE(model.isThinking());
    model.setDraft("And last month?");
    // The pool is still held, so this wait can end only if an ignored ask returns a future that
    // needs no work from it.
    waitFor(model.ask(s.store));
    EXPECT_EQ(model.exchanges().size(), 1u);
    EXPECT_EQ(model.draft(), "And last month?");
    // An example question does not wait for the first.
    QFuture<void> second = model.send("How much money do I have?", s.store);
    EXPECT_EQ(model.exchanges().size(), 2u);
    EXPECT_TRUE(model.exchanges()[1].isThinking());
    // Clearing does nothing while an exchange is thinking: both stay. The same call empties the
    // list further down, once both have finished.
    model.clear();
    EXPECT_EQ(model.exchanges().size(), 2u);
    // Must come before the wait, which would otherwise block on work the hold keeps back.
    hold.release();
    waitFor(second);
  }
  waitFor(first);
  EXPECT_FALSE(model.isThinking());
  model.clear();
  EXPECT_TRUE(model.exchanges().empty());
  EXPECT_EQ(model.draft(), "And last month?");
}

TEST_F(AssistantModelTest, AFollowUpCarriesThePreviousExchangeEvenWhenItWasDeclined) {
  waitFor(model.send("What is the weather tomorrow?", s.store));
  const auto& first = model.exchanges().front();
  ASSERT_TRUE(std::holds_alternative<AssistantModel::Declined>(first.state));
  // Copied because first refers into the model's list, which the calls below may change.
  const Uuid firstID = first.id;
  const Uuid candidate = Uuid::random();
  waitFor(model.choose(AssistantCandidate{candidate, "Food", std::nullopt},
                       AssistantNameKind::category, "food", firstID, s.store));

  waitFor(model.send("And last month?", s.store));
  ASSERT_EQ(model.exchanges().size(), 2u);
  const auto& second = model.exchanges()[1];
  ASSERT_TRUE(second.previous.has_value());
  EXPECT_EQ(second.previous->question, "What is the weather tomorrow?");
  // A declined question was never understood, so its reading equals a default one. The pin chosen
  // afterwards still travels with it.
  EXPECT_EQ(second.previous->reading, AssistantReading{});
  ASSERT_EQ(second.previous->pins.size(), 1u);
  EXPECT_EQ(second.previous->pins[0].id, candidate);
}

TEST_F(AssistantModelTest, ARefusalKeepsItsSuggestionsAndTakingOneAsksAgain) {
  waitFor(model.send("What is the weather tomorrow?", s.store));
  const auto& declined = only();
  const auto* refusal = std::get_if<AssistantModel::Declined>(&declined.state);
  ASSERT_NE(refusal, nullptr);
  EXPECT_TRUE(refusal->outcome.isRefusal());
  ASSERT_FALSE(declined.suggestions.empty()) << refusal->outcome.caseIndex();

  // Copied before the call: taking a suggestion empties the exchange's list, as the last check
  // shows, and a reference into it would dangle.
  AssistantSuggestion suggestion = declined.suggestions.front();
  waitFor(model.take(suggestion, declined.id, s.store));
  // Taking a suggestion reworks the exchange in place, so there is still exactly one and its
  // question is unchanged.
  const auto& taken = only();
  EXPECT_EQ(taken.question, "What is the weather tomorrow?");
  EXPECT_EQ(taken.reading, suggestion.reading);
  EXPECT_EQ(taken.pins, suggestion.pins);
  EXPECT_EQ(taken.resolvesAsItStands, !suggestion.withQuestion);
  EXPECT_EQ(taken.taken, suggestion);
  EXPECT_FALSE(taken.isThinking());
  // The offer of help stands without the question: it resolves as it is.
  EXPECT_TRUE(taken.resolvesAsItStands);
  const auto* answered = std::get_if<AssistantModel::Answered>(&taken.state);
  ASSERT_NE(answered, nullptr);
  EXPECT_TRUE(answered->answer.facts.is<AssistantFacts::Help>());
  EXPECT_TRUE(taken.suggestions.empty());
}

TEST_F(AssistantModelTest, ChoosingTwoCandidatesKeepsBothPinsInOrder) {
  waitFor(model.send("How much did I spend this month?", s.store));
  const Uuid id = only().id;
  const Uuid a = Uuid::random();
  const Uuid b = Uuid::random();
  // Both choices are for the same kind and the same term, so this shows that a second pin is added
  // after the first and does not replace it.
  waitFor(model.choose({a, "A", std::nullopt}, AssistantNameKind::payee, "shop", id, s.store));
  waitFor(model.choose({b, "B", std::nullopt}, AssistantNameKind::payee, "shop", id, s.store));
  ASSERT_EQ(only().pins.size(), 2u);
  EXPECT_EQ(only().pins[0].id, a);
  EXPECT_EQ(only().pins[1].id, b);
  EXPECT_EQ(only().pins[1].term, "shop");
}

TEST_F(AssistantModelTest, AnUnreadableCatalogueDeclinesAsUnsupportedAndLogsTheErrorType) {
  // Without this table the names of the ledger cannot be read, which makes the answer fail before
  // any figure is computed.
  s.space.write([](Connection& db) { db.exec("DROP TABLE tag"); });
  LogRecorder log;
  waitFor(model.send("How much did I spend this month?", s.store));
  const auto* refusal = std::get_if<AssistantModel::Declined>(&only().state);
  ASSERT_NE(refusal, nullptr);
  EXPECT_TRUE(refusal->outcome.is<AssistantOutcome::Unsupported>());
  const auto lines = log.lines("assistant");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, SystemLog::Level::error);
  EXPECT_EQ(lines[0].message.rfind("assistant answer failed: ", 0), 0u);
  // The log line carries the type of the error and not its text, which could name the table and,
  // with other errors, words from the ledger.
  EXPECT_EQ(lines[0].message.find("tag"), std::string::npos);
}

TEST(AssistantModelWithoutSpace, DeclinesAsUnsupportedInsteadOfThinkingForEver) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  AssistantModel model;
  LogRecorder log;
  model.setDraft("How much did I spend this month?");
  // The wait itself is part of the test: with no space open the future must still finish, with a
  // refusal in place of an answer.
  waitFor(model.ask(store));
  ASSERT_EQ(model.exchanges().size(), 1u);
  const auto* refusal = std::get_if<AssistantModel::Declined>(&model.exchanges()[0].state);
  ASSERT_NE(refusal, nullptr);
  EXPECT_TRUE(refusal->outcome.is<AssistantOutcome::Unsupported>());
  EXPECT_FALSE(model.isThinking());
  EXPECT_EQ(log.messages("assistant"),
            std::vector<std::string>{"assistant answer failed: NoOpenSpaceError"});
}

TEST_F(AssistantModelTest, AResultForAClearedExchangeIsDropped) {
  waitFor(model.send("How much did I spend this month?", s.store));
  const Uuid gone = only().id;
  model.clear();
  // Both calls name an exchange that no longer exists. Each future must finish, and neither may
  // bring the exchange back.
  waitFor(model.answer(gone, s.store));
  waitFor(model.take(AssistantSuggestion{}, gone, s.store));
  EXPECT_TRUE(model.exchanges().empty());
}

}  // namespace
}  // namespace coffer
