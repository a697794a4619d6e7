// The card of each kind of answer, over answers of the example ledger.
#include <gtest/gtest.h>

#include <set>

#include "app/assistant/assistant_phrasing.h"
#include "app/tests/assistant/phrasing_support.h"

namespace coffer {
namespace assistant_card_dispatch_test {
namespace {

using testing::AnsweredPhrasingTest;
using testing::PhrasingTest;

// Help is compared with a whole default card in which only the basis and the hidden-row count are
// set, so a headline, row, note or link slipping into it fails here too. Statistics must give no
// card at all, which differs from an empty one.
TEST_F(PhrasingTest, HelpHasOnlyItsBasisAndStatisticsHaveNoCard) {
  speak(AppLanguage::english);
  AssistantAnswer help = AssistantAnswer::of(testing::euroPlan(), AssistantFacts::Help{});
  help.hiddenRows = 2;
  AssistantCardContent expected;
  expected.basis = "Some of what you can ask:";
  expected.more = 2;
  EXPECT_EQ(phrasing.content(help), expected);
  EXPECT_EQ(
      phrasing.content(AssistantAnswer::of(testing::euroPlan(), AssistantFacts::Statistics{})),
      std::nullopt);
  // The same answer is worded again after the switch, so the basis has to follow the language at
  // the time of the call.
  speak(AppLanguage::spanish);
  EXPECT_EQ(phrasing.content(help)->basis, "Algo de lo que puedes preguntar:");
}

TEST_F(PhrasingTest, EveryOtherCardCountsTheAnswersHiddenRows) {
  speak(AppLanguage::english);
  AssistantPlan plan = testing::euroPlan();
  plan.figure = "deficitMonths";
  plan.interpretation.window = DateWindow::lastMonths(6);
  const AssistantFlow flow{.income = euros(100), .expense = euros(50), .net = euros(50)};
  AssistantAnswer answer = AssistantAnswer::of(plan, flow);
  answer.hiddenRows = 4;
  // The builder for flows does not know about hidden rows, so the expected card is built directly
  // and the 4 is added by hand, as content must do.
  AssistantCardContent expected = phrasing.flow(flow, "deficitMonths", DateWindow::lastMonths(6));
  expected.more = 4;
  EXPECT_EQ(phrasing.content(answer), expected);

  plan.figure = "perPackage";
  const AssistantPrice price{.productID = Uuid::random(), .name = "Rice"};
  // This answer has no hidden rows set, so the card must equal the builder's own. Both calls share
  // one price, whose random ID would otherwise differ.
  answer = AssistantAnswer::of(plan, price);
  EXPECT_EQ(phrasing.content(answer), phrasing.price(price, "perPackage"));
}

// Questions whose answers are cards of their own kinds.
const std::vector<std::string>& cardQuestions() {
  static const std::vector<std::string> questions = {
      "How much money do I have?",
      "How much is left of my budget?",
      "What bills are coming this week?",
      "What subscriptions do I have?",
      "When did I last pay at the bakery?",
      "What did I spend more on than last month?",
      "¿Cuánto gasto al día en café?",
      "¿Cuántos productos tengo?",
      "¿Llego a fin de mes?",
      "¿Qué productos han bajado?",
      "What should I look at?",
      "How much did I save last month?",
      "What is a typical month for me?",
      "¿Cuánto pago en gastos fijos al año?",
      "¿Qué parte de mi sueldo se va en alquiler?",
      "Any new places this year?",
      "¿Cuánto IVA he pagado?",
      "What can you do?",
      "How much did I spend last month?",
  };
  return questions;
}

TEST_F(AnsweredPhrasingTest, RealAnswersGetTheCardOfTheirKind) {
  std::set<std::size_t> kinds;
  for (const auto& question : cardQuestions()) {
    const AssistantAnswer answer = answerOf(question);
    const auto card = phrasing.content(answer);
    // Recorded before the Statistics branch skips ahead, so that kind counts towards the total as
    // well.
    kinds.insert(answer.facts.factsCase().index());
    if (answer.facts.is<AssistantFacts::Statistics>()) {
      EXPECT_FALSE(card) << question;
      continue;
    }
    ASSERT_TRUE(card) << question;
    EXPECT_EQ(card->more, answer.hiddenRows) << question;
    EXPECT_TRUE(card->showsHeadlineBlock() || !card->rows.empty()) << question;
    std::set<std::string> ids;
    // Insertion reports false for an ID already in the set, so two rows of one card sharing an ID
    // fail.
    for (const auto& row : card->rows) EXPECT_TRUE(ids.insert(row.id).second) << question;
    // A link title left untranslated would read the same in both languages. English is restored
    // before the next question is answered.
    if (card->linkTitle) {
      speak(AppLanguage::spanish);
      EXPECT_NE(phrasing.content(answer)->linkTitle, card->linkTitle) << question;
      speak(AppLanguage::english);
    }
  }
  // The loop alone would pass if many questions fell into one kind. With 19 questions, at most
  // four may repeat a kind already seen.
  EXPECT_GE(kinds.size(), 15u);
}

}  // namespace
}  // namespace assistant_card_dispatch_test
}  // namespace coffer
