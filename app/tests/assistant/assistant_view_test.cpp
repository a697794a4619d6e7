// The Ask window over the example ledger in a real encrypted space: the
// welcome, the question bar's rules, the exchanges as they are answered and
// the routes out of the window.
#include "app/assistant/assistant_view.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "app/kit/glass.h"
#include "app/kit/sheet_frame.h"
#include "app/tests/assistant/phrasing_support.h"

namespace coffer {
namespace assistant_view_test {
namespace {

using testing::AnsweredPhrasingTest;

class AssistantViewTest : public AnsweredPhrasingTest {
 protected:
  void type(AssistantView& view, const QString& text) { view.field()->setPlainText(text); }

  AssistantModel model;
  std::vector<TransactionFilter> opened;
  std::vector<AssistantLink> went;
  AssistantWindowRoutes routes{
      .open = [this](const TransactionFilter& filter) { opened.push_back(filter); },
      .go = [this](const AssistantLink& link) { went.push_back(link); }};
};

TEST_F(AssistantViewTest, TheFirstQuestionReplacesTheWelcomeAndIsAnswered) {
  AssistantView view(model, space.store, routes);
  view.resize(600, 700);
  view.show();
  EXPECT_TRUE(view.welcome()->isVisibleTo(&view));
  EXPECT_FALSE(view.newConversation()->isVisibleTo(&view));
  EXPECT_FALSE(view.sendButton()->isEnabled());
  EXPECT_EQ(view.sendOpacity(), 0.5);
  EXPECT_EQ(view.field()->placeholderText(), "What would you like to know?");

  // Spaces and tabs only: nothing to send. Line breaks only: the button is
  // on, and the model, trimming them, asks nothing.
  type(view, " \t ");
  EXPECT_FALSE(view.sendButton()->isEnabled());
  EXPECT_EQ(view.sendOpacity(), 0.5);
  type(view, "\n\n");
  EXPECT_TRUE(view.sendButton()->isEnabled());
  EXPECT_EQ(view.sendOpacity(), 1.0);
  view.sendButton()->click();
  EXPECT_TRUE(model.exchanges().empty());

  type(view, "How much did I spend this month?");
  EXPECT_EQ(model.draft(), "How much did I spend this month?");
  QTest::keyClick(view.field(), Qt::Key_Return);
  ASSERT_EQ(model.exchanges().size(), 1u);
  EXPECT_FALSE(view.welcome()->isVisibleTo(&view));
  ASSERT_EQ(view.exchangeViews().size(), 1u);
  EXPECT_EQ(view.exchangeViews()[0]->question(), "How much did I spend this month?");
  if (model.isThinking()) {
    EXPECT_NE(view.exchangeViews()[0]->orb(), nullptr);
    EXPECT_FALSE(view.newConversation()->isEnabled());
    type(view, "Next one");
    EXPECT_FALSE(view.sendButton()->isEnabled()) << "a draft typed while thinking waits";
    EXPECT_EQ(view.sendOpacity(), 1.0);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!model.isThinking(), 20000);
  ASSERT_EQ(view.exchangeViews().size(), 1u);
  AssistantAnswerCard* card = view.exchangeViews()[0]->answerCard();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(view.newConversation()->isVisibleTo(&view));
  EXPECT_TRUE(view.newConversation()->isEnabled());

  // Its transactions leave through the window's route.
  card->seeTransactions()->click();
  ASSERT_EQ(opened.size(), 1u);
  const auto* answered = std::get_if<AssistantModel::Answered>(&model.exchanges()[0].state);
  ASSERT_NE(answered, nullptr);
  EXPECT_EQ(opened[0], answered->answer.filter());

  // "New conversation" brings the welcome back.
  view.newConversation()->click();
  EXPECT_TRUE(model.exchanges().empty());
  EXPECT_TRUE(view.exchangeViews().empty());
  EXPECT_TRUE(view.welcome()->isVisibleTo(&view));
  EXPECT_FALSE(view.newConversation()->isVisibleTo(&view));
}

TEST_F(AssistantViewTest, AWelcomeQuestionIsSentAsShownAndLeavesTheDraft) {
  AssistantView view(model, space.store, routes);
  const auto questions = AssistantView::welcomeQuestions();
  ASSERT_EQ(view.welcomeButtons().size(), 4u);
  EXPECT_EQ(view.welcomeButtons()[1]->text().toStdString(), questions[1]);
  type(view, "half typed");
  view.welcomeButtons()[1]->click();
  // Even while that one thinks, another goes.
  view.welcomeButtons()[2]->click();
  ASSERT_EQ(model.exchanges().size(), 2u);
  EXPECT_EQ(model.exchanges()[0].question, questions[1]);
  EXPECT_EQ(model.exchanges()[1].question, questions[2]);
  EXPECT_EQ(model.draft(), "half typed");
  EXPECT_EQ(view.field()->toPlainText(), "half typed");
  QTRY_VERIFY_WITH_TIMEOUT(!model.isThinking(), 20000);
  EXPECT_EQ(view.exchangeViews().size(), 2u);

  speak(AppLanguage::spanish);
  EXPECT_EQ(AssistantView::welcomeQuestions().at(3), "¿Cuánto he ahorrado este año?");
}

TEST_F(AssistantViewTest, HiddenAmountsPhraseEveryExchangeAgainAndReopeningKeepsTheConversation) {
  testing::waitFor(model.send("How much did I spend this month?", space.store));
  QWidget holder;
  kit::setHidesAmounts(&holder, true);
  auto* view = new AssistantView(model, space.store, routes);
  EXPECT_FALSE(view->phrasing().hidesAmounts);
  const QPointer<AssistantExchangeView> before = view->exchangeViews().at(0);
  view->setParent(&holder);
  EXPECT_TRUE(view->phrasing().hidesAmounts);
  ASSERT_EQ(view->exchangeViews().size(), 1u);
  EXPECT_FALSE(before) << "the exchange was phrased again";
  const auto* card = view->exchangeViews()[0]->answerCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->figureLines()[0]->text().toStdString(),
            hiding.figure(std::get<AssistantModel::Answered>(model.exchanges()[0].state).answer));
  delete view;

  // The window keeps nothing: a new one shows the same conversation.
  AssistantView again(model, space.store, routes);
  EXPECT_EQ(again.exchangeViews().size(), 1u);
  EXPECT_FALSE(again.welcome()->isVisibleTo(&again));
}

TEST(AssistantViewDraft, OnlySpacesAndTabsAreTrimmed) {
  EXPECT_FALSE(AssistantView::draftHasText(""));
  EXPECT_FALSE(AssistantView::draftHasText(" \t\t "));
  EXPECT_TRUE(AssistantView::draftHasText("\n"));
  EXPECT_TRUE(AssistantView::draftHasText("  a "));
}

}  // namespace
}  // namespace assistant_view_test
}  // namespace coffer
