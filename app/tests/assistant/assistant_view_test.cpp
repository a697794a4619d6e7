// The Ask window over the example ledger in a real encrypted space: the
// welcome, the question bar's rules, the exchanges as they are answered and
// the routes out of the window.
#include "app/assistant/assistant_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "app/assistant/assistant_header.h"
#include "app/kit/amount_text.h"
#include "app/kit/disabled_look.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/scale_effect.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/tests/assistant/phrasing_support.h"
#include "app/tests/support/waiting.h"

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

// The bar: "Done" at the side, the mark and "Ask Tallyfern" at the centre as
// one heading, "New conversation" with its symbol.
TEST_F(AssistantViewTest, TheBarCentresTheMarkedTitle) {
  AssistantView view(model, space.store, routes);
  view.resize(600, 700);
  view.show();
  AssistantTitle* title = view.title();
  ASSERT_NE(title, nullptr);
  const QWidget* bar = title->parentWidget();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(title->isVisibleTo(&view));
  EXPECT_NEAR(title->geometry().center().x(), bar->rect().center().x(), 1);
  EXPECT_EQ(title->markRect().size(), QSize(24, 24));
  EXPECT_EQ(title->contentsRect().left(), 24 + 8);
  EXPECT_GE(title->width(), title->sizeHint().width());
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(title);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Ask Tallyfern"));
  EXPECT_EQ(accessible->childCount(), 0);
  EXPECT_TRUE(title->isHeading());
  // "Done" stands left of the title, clear of it.
  const QRect done(view.doneButton()->mapTo(bar, QPoint()), view.doneButton()->size());
  EXPECT_LT(done.right(), title->geometry().left());
  EXPECT_EQ(view.doneButton()->kind(), kit::PillButton::Kind::ink);
  auto* fresh = qobject_cast<SymbolPillButton*>(view.newConversation());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->symbol(), "square.and.pencil");
  EXPECT_EQ(fresh->accessibleName(), QStringLiteral("New conversation"));

  // With "New conversation" shown on a narrow window the title moves aside
  // rather than under either button.
  type(view, "How much did I spend this month?");
  QTest::keyClick(view.field(), Qt::Key_Return);
  ASSERT_TRUE(fresh->isVisibleTo(&view));
  view.resize(440, 700);
  QApplication::processEvents();
  for (const QWidget* button :
       {static_cast<QWidget*>(view.doneButton()), static_cast<QWidget*>(fresh)}) {
    const QRect at(button->mapTo(bar, QPoint()), button->size());
    EXPECT_FALSE(at.intersects(title->geometry())) << button->accessibleName().toStdString();
  }
}

// "New conversation" hides with the exchanges it clears: the keyboard goes
// back to the question field, so what is typed next is the next question.
TEST_F(AssistantViewTest, NewConversationGivesTheKeyboardBackToTheField) {
  AssistantView view(model, space.store, routes);
  view.resize(600, 700);
  view.show();
  QApplication::setActiveWindow(&view);
  type(view, "How much did I spend this month?");
  QTest::keyClick(view.field(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(!model.isThinking(), 20000);
  QAbstractButton* fresh = view.newConversation();
  ASSERT_TRUE(fresh->isVisibleTo(&view));
  fresh->setFocus(Qt::TabFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), fresh);
  QTest::keyClick(fresh, Qt::Key_Space);
  EXPECT_TRUE(model.exchanges().empty());
  EXPECT_FALSE(fresh->isVisibleTo(&view));
  EXPECT_EQ(QApplication::focusWidget(), view.field());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("rent"));
  EXPECT_EQ(model.draft(), "rent");
}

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

// A new exchange fades in growing from 96 % about its centre; under reduced
// motion it is at full size from the start and only fades. Its row built
// again when the answer comes carries the insertion on, never restarting it.
TEST_F(AssistantViewTest, ANewExchangeFadesInGrowingUnlessMotionIsReduced) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    kit::ThemeController theme;
    theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = reduce});
    AssistantView view(model, space.store, routes);
    view.resize(600, 700);
    view.show();
    type(view, "How much did I spend this month?");
    QTest::keyClick(view.field(), Qt::Key_Return);
    const auto effect = [&]() -> kit::ScaleEffect* {
      const auto views = view.exchangeViews();
      if (views.empty()) return nullptr;
      return qobject_cast<kit::ScaleEffect*>(views.back()->parentWidget()->graphicsEffect());
    };
    kit::ScaleEffect* first = effect();
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->scale(), reduce ? 1.0 : 0.96);
    EXPECT_LT(first->opacity(), 1.0);

    double lastScale = first->scale();
    double lastOpacity = first->opacity();
    bool steady = true;
    EXPECT_TRUE(testing::spinUntil([&] {
      kit::ScaleEffect* now = effect();
      if (now == nullptr) return true;
      steady = steady && now->scale() >= lastScale && now->opacity() >= lastOpacity;
      lastScale = now->scale();
      lastOpacity = now->opacity();
      return false;
    }));
    EXPECT_TRUE(steady) << "the insertion only goes forward";
    if (reduce) {
      EXPECT_EQ(lastScale, 1.0);
    }
    // Drawn directly at full size once it ends, and not again when answered.
    QTRY_VERIFY_WITH_TIMEOUT(!model.isThinking(), 20000);
    ASSERT_EQ(view.exchangeViews().size(), 1u);
    EXPECT_EQ(view.exchangeViews()[0]->parentWidget()->graphicsEffect(), nullptr);
    view.newConversation()->click();
  }
  kit::ThemeController().setChoice({.appearance = AppAppearance::light});
}

TEST_F(AssistantViewTest, AWelcomeQuestionIsSentAsShownAndLeavesTheDraft) {
  AssistantView view(model, space.store, routes);
  view.resize(600, 700);
  view.show();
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

// Hide amounts pressed while the window is open: the flag changes where the
// view already stands, and the conversation is worded again at once.
TEST_F(AssistantViewTest, AmountsHiddenWhileOpenRewordTheConversation) {
  testing::waitFor(model.send("How much did I spend this month?", space.store));
  QWidget holder;
  auto* view = new AssistantView(model, space.store, routes);
  view->setParent(&holder);
  ASSERT_EQ(view->exchangeViews().size(), 1u);
  const QPointer<kit::KitLabel> shown = view->exchangeViews()[0]->answerCard()->figureLines()[0];
  const auto& answer = std::get<AssistantModel::Answered>(model.exchanges()[0].state).answer;
  EXPECT_EQ(shown->text().toStdString(), phrasing.figure(answer));

  kit::setHidesAmounts(&holder, true);
  kit::refreshAmountFigures(&holder);
  EXPECT_FALSE(shown) << "the card showing the amount was kept";
  ASSERT_EQ(view->exchangeViews().size(), 1u);
  EXPECT_EQ(view->exchangeViews()[0]->answerCard()->figureLines()[0]->text().toStdString(),
            hiding.figure(answer));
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
  // Shown again, the figure rolls up to its amount.
  kit::setHidesAmounts(&holder, false);
  ASSERT_EQ(view->exchangeViews().size(), 1u);
  const kit::KitLabel* figure = view->exchangeViews()[0]->answerCard()->figureLines()[0];
  const QString amount = QString::fromStdString(
      phrasing.figure(std::get<AssistantModel::Answered>(model.exchanges()[0].state).answer));
  EXPECT_NE(figure->text(), amount);
  EXPECT_TRUE(testing::spinUntil([&] { return figure->text() == amount; }));
  delete view;

  // The window keeps nothing: a new one shows the same conversation.
  AssistantView again(model, space.store, routes);
  EXPECT_EQ(again.exchangeViews().size(), 1u);
  EXPECT_FALSE(again.welcome()->isVisibleTo(&again));
}

// The widgets of a row that Tab stops at, in the row's order.
std::vector<QWidget*> tabStops(QWidget* row) {
  std::vector<QWidget*> stops;
  for (QWidget* child : row->findChildren<QWidget*>()) {
    if (child->focusPolicy() & Qt::TabFocus) stops.push_back(child);
  }
  return stops;
}

bool onScreen(AssistantConversation* list, QWidget* widget) {
  const QRect shown(widget->mapTo(list->viewport(), QPoint(0, 0)), widget->size());
  return widget->isVisible() && list->viewport()->rect().intersects(shown);
}

TEST_F(AssistantViewTest, ALongConversationBuildsOnlyTheRowsNearTheScreenAndScrollsToTheNewest) {
  constexpr int kExchanges = 24;
  for (int i = 0; i < kExchanges - 1; ++i) {
    testing::waitFor(
        model.send(i % 2 == 0 ? "How much did I spend this month?" : "Where do I spend the most?",
                   space.store));
  }
  AssistantView view(model, space.store, routes);
  view.resize(600, 700);
  view.show();
  QApplication::setActiveWindow(&view);
  AssistantConversation* list = view.conversation();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(list->accessibleName(), "Conversation");
  EXPECT_EQ(view.exchangeList()->rowCount(), kExchanges - 1);

  // The newest question is scrolled to; its view is built and on screen.
  type(view, "How much did I save this year?");
  QTest::keyClick(view.field(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(!model.isThinking(), 20000);
  QTRY_VERIFY(!list->isScrolling());
  const auto newestBuilt = [&] {
    const auto views = view.exchangeViews();
    return !views.empty() && views.back()->exchangeID() == model.exchanges().back().id;
  };
  // Rows measured late may move it; it ends on screen.
  QTRY_VERIFY(newestBuilt() && onScreen(list, view.exchangeViews().back()));
  EXPECT_GT(list->verticalScrollBar()->value(), 0);
  const std::size_t built = view.exchangeViews().size();
  EXPECT_GE(built, 1u);
  EXPECT_LT(built, static_cast<std::size_t>(kExchanges)) << "only the rows near the screen";

  // Back at the top: the first rows are built, the newest no longer.
  list->verticalScrollBar()->setValue(0);
  const auto views = view.exchangeViews();
  ASSERT_GE(views.size(), 2u);
  EXPECT_EQ(views[0]->exchangeID(), model.exchanges()[0].id);
  EXPECT_EQ(views[1]->exchangeID(), model.exchanges()[1].id);
  EXPECT_LT(views.size(), static_cast<std::size_t>(kExchanges));
  EXPECT_FALSE(newestBuilt());
  // Each row as tall as its view needs.
  EXPECT_GE(list->visualRect(view.exchangeList()->index(0)).height(),
            views[0]->sizeHint().height());

  // Tab walks from the first row's last control into the second row's
  // first, though the rows were built bottom up.
  const auto first = tabStops(views[0]);
  const auto second = tabStops(views[1]);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  first.back()->setFocus(Qt::TabFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), first.back());
  QTest::keyClick(first.back(), Qt::Key_Tab);
  QTRY_COMPARE(QApplication::focusWidget(), second.front());
  EXPECT_TRUE(onScreen(list, second.front())) << "the focused control is scrolled to";

  // Its card's link still leaves through the window's route.
  ASSERT_NE(views[0]->answerCard(), nullptr);
  views[0]->answerCard()->seeTransactions()->click();
  EXPECT_EQ(opened.size(), 1u);
}

TEST(AssistantViewDraft, OnlySpacesAndTabsAreTrimmed) {
  EXPECT_FALSE(AssistantView::draftHasText(""));
  EXPECT_FALSE(AssistantView::draftHasText(" \t\t "));
  EXPECT_TRUE(AssistantView::draftHasText("\n"));
  EXPECT_TRUE(AssistantView::draftHasText("  a "));
}

// Disabled while an answer is on its way, "New conversation" fades as the
// kit's pills do: as one layer, no further than lets its label read.
TEST(SymbolPillButtonTest, DisabledItFadesAsOneLayer) {
  SymbolPillButton enabled(QStringLiteral("New conversation"), "square.and.pencil",
                           kit::PillButton::Kind::glass);
  SymbolPillButton disabled(QStringLiteral("New conversation"), "square.and.pencil",
                            kit::PillButton::Kind::glass);
  disabled.setEnabled(false);
  const auto drawn = [](SymbolPillButton& pill) {
    pill.resize(pill.sizeHint());
    QImage image(pill.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  };
  const QImage full = drawn(enabled);
  const QImage faded = drawn(disabled);
  const double opacity = kit::disabledOpacity({{disabled.labelColor(), disabled.fillColor()}},
                                              kit::appearanceFor(&disabled));
  int inked = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) {
      const QColor want = full.pixelColor(x, y);
      const QColor got = faded.pixelColor(x, y);
      ASSERT_NEAR(got.alpha(), want.alpha() * opacity, 2) << x << "," << y;
      if (want.alpha() == 255 && want != full.pixelColor(full.width() / 2, 2)) {
        ++inked;
        EXPECT_NEAR(got.red(), want.red(), 3) << x << "," << y;
        EXPECT_NEAR(got.green(), want.green(), 3) << x << "," << y;
        EXPECT_NEAR(got.blue(), want.blue(), 3) << x << "," << y;
      }
    }
  EXPECT_GT(inked, 0);  // the symbol and the label were drawn over the fill
}

}  // namespace
}  // namespace assistant_view_test
}  // namespace coffer
