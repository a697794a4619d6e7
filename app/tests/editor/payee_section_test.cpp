/*
 * Tests the lookup of payee suggestions by itself, then the widget section built on it. In the
 * widget tests a key typed in the field changes the draft's text, and that change both updates the
 * suggestion buttons and calls the callback, which logs the text in `suggested`. Clicking a
 * suggestion runs the same path and calls the callback once more. The section also listens to the
 * draft and the store, so tests change those directly and read the buttons again.
 */
#include "app/editor/payee_section.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/kit/kit_label.h"
#include "app/model/coffer_store.h"
#include "app/tests/editor/editor_fixture.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace payee_section_test {
namespace {

using Names = std::vector<std::string>;

Payee payeeNamed(std::string name) { return Payee{Uuid::random(), std::move(name), std::nullopt}; }

Names namesOf(const std::vector<Payee>& payees) {
  Names names;
  for (const Payee& p : payees) names.push_back(p.name);
  return names;
}

TEST(PayeeSuggestions, MatchFromTwoCharactersIgnoringCaseButNotAccents) {
  // "Arcade" holds "ca" in its middle, so five names match that text: the exact "Ca" drops out,
  // and the limit of three then drops "Arcade".
  const PayeeSuggestions suggestions({payeeNamed("Café Central"), payeeNamed("Ca"),
                                      payeeNamed("CAFETERIA"), payeeNamed("Cash machine"),
                                      payeeNamed("Arcade"), payeeNamed("Bakery")});
  struct Case {
    std::string text;
    Names expected;
  };
  // The least length counts characters: "é" is two bytes in UTF-8 and occurs in "Café Central",
  // yet finds nothing. Spaces and tabs around the text are ignored, so the padded "CA" searches
  // like the bare one.
  const std::vector<Case> cases = {
      {"", {}},
      {"c", {}},
      // The payee named exactly "Ca" is left out; three at most, in order.
      {"ca", {"Café Central", "CAFETERIA", "Cash machine"}},
      {" \tCA  ", {"Café Central", "CAFETERIA", "Cash machine"}},
      {"café", {"Café Central"}},
      {"CAFÉ", {"Café Central"}},
      {"cafe", {"CAFETERIA"}},
      {"arcade", {}},
      {"é", {}},
      {"zz", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(namesOf(suggestions.matches(c.text)), c.expected) << c.text;
  }
}

TEST(PayeeSuggestions, RecentOnlyForABlankTextAndOnlyKnownOnes) {
  const Payee bakery = payeeNamed("Bakery");
  const Payee market = payeeNamed("Market");
  const PayeeSuggestions suggestions({bakery, market});
  // Recent order wins over list order, so Market comes before Bakery here, and the random id in
  // between matches no payee and leaves no gap.
  const std::vector<Uuid> recent{market.id, Uuid::random(), bakery.id};
  EXPECT_EQ(namesOf(suggestions.recent("", recent)), (Names{"Market", "Bakery"}));
  EXPECT_EQ(namesOf(suggestions.recent(" \t ", recent)), (Names{"Market", "Bakery"}));
  EXPECT_TRUE(suggestions.recent("m", recent).empty());
  // A line break is not a blank.
  EXPECT_TRUE(suggestions.recent("\n", recent).empty());
}

class PayeeSectionTest : public testing::EditorSectionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EditorSectionTest::SetUp());
    s.store.categoriesArea().setPayees({bakery, cafe, cafeteria, market});
  }
  std::unique_ptr<PayeeSection> makeSection(std::vector<Uuid> recent = {}) {
    // The unique_ptr destroys the section at the end of the test, ahead of the fixture members it
    // was given: the draft, the store, the window and `this` in the callback.
    auto section = std::make_unique<PayeeSection>(
        draft, s.store, std::move(recent),
        [this](const std::string& text) { suggested.push_back(text); }, &window);
    // Shown after the section exists, because Qt shows a window's children with it but leaves a
    // child added to a visible window hidden.
    window.show();
    return section;
  }
  static Names shown(const PayeeSection& section) {
    Names names;
    for (PayeeSuggestionButton* button : section.suggestionButtons()) {
      names.push_back(button->text().toStdString());
    }
    return names;
  }

  Payee bakery = payeeNamed("Bakery");
  Payee cafe = payeeNamed("Café");
  Payee cafeteria = payeeNamed("Café Olé");
  Payee market = payeeNamed("Market");
  Names suggested;
};

TEST_F(PayeeSectionTest, ABlankTextShowsTheRecentPayeesAndTypingShowsMatches) {
  auto section = makeSection({market.id, Uuid::random(), bakery.id});
  EXPECT_TRUE(suggested.empty());
  EXPECT_EQ(shown(*section), (Names{"Market", "Bakery"}));
  EXPECT_FALSE(section->recentCaption()->parentWidget()->isHidden());
  EXPECT_EQ(section->recentCaption()->text(), QStringLiteral("Recently used"));

  QTest::keyClicks(section->field(), "c");
  EXPECT_EQ(draft.payeeText(), "c");
  // "c" is too short to match and no longer blank, so neither matches nor recent payees show.
  EXPECT_TRUE(shown(*section).empty());
  EXPECT_TRUE(section->recentCaption()->parentWidget()->isHidden());
  QTest::keyClicks(section->field(), "A");
  EXPECT_EQ(shown(*section), (Names{"Café", "Café Olé"}));
  EXPECT_EQ(suggested, (Names{"c", "cA"}));

  // A recent payee deleted from the store is no longer suggested.
  section->field()->clear();
  // QLineEdit::clear emits textChanged but not textEdited; this makes the draft blank whichever of
  // the two the section follows.
  draft.setPayeeText("");
  s.store.categoriesArea().setPayees({bakery, cafe, cafeteria});
  EXPECT_EQ(shown(*section), (Names{"Bakery"}));
  for (PayeeSuggestionButton* button : section->suggestionButtons()) {
    EXPECT_EQ(button->accessibleName(), button->text());
  }
}

TEST_F(PayeeSectionTest, ChoosingASuggestionFillsTheFieldAndSuggestsACategory) {
  auto section = makeSection();
  QApplication::setActiveWindow(&window);
  // Without an active window no widget has keyboard focus, and the hasFocus check below would
  // fail.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClicks(section->field(), "caf");
  ASSERT_EQ(shown(*section), (Names{"Café", "Café Olé"}));
  suggested.clear();
  section->suggestionButtons().front()->click();
  EXPECT_EQ(draft.payeeText(), "Café");
  EXPECT_EQ(section->field()->text(), QStringLiteral("Café"));
  // Once for the change of text, once for the choice itself.
  EXPECT_EQ(suggested, (Names{"Café", "Café"}));
  // The exact match is left out; the longer name still contains it.
  EXPECT_EQ(shown(*section), (Names{"Café Olé"}));
  EXPECT_TRUE(section->field()->hasFocus());

  // A text set elsewhere reaches the field.
  draft.setPayeeText("Market");
  EXPECT_EQ(section->field()->text(), QStringLiteral("Market"));
  EXPECT_EQ(suggested.back(), "Market");
}

TEST_F(PayeeSectionTest, TheFieldIsTitledByTheKindAndTheArrowKeysReachTheSuggestions) {
  auto section = makeSection({bakery.id, market.id});
  EXPECT_EQ(section->field()->placeholderText(), QStringLiteral("Shop, person or company"));
  EXPECT_EQ(section->field()->accessibleName(), QStringLiteral("Shop, person or company"));
  draft.setShape(DraftShape::income);
  EXPECT_EQ(section->field()->accessibleName(), QStringLiteral("Who paid you"));
  {
    const testing::InterfaceScope spanish{"es_ES", AppLanguage::spanish};
    EXPECT_EQ(PayeeSection::fieldTitle(DraftShape::income), QStringLiteral("Quién te pagó"));
    EXPECT_EQ(PayeeSection::fieldTitle(DraftShape::expense),
              QStringLiteral("Tienda, persona o empresa"));
  }

  // Tab passes the suggestions by; Down goes through them from the field and
  // Up goes back to it.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  section->field()->setFocus();
  const std::vector<PayeeSuggestionButton*> buttons = section->suggestionButtons();
  ASSERT_EQ(buttons.size(), 2u);
  QWidget* next = section->field()->nextInFocusChain();
  // The chain holds widgets that refuse Tab too, so the walk goes on to the first whose policy has
  // the Tab bit, which is where Tab would land.
  while (next != nullptr && (next->focusPolicy() & Qt::TabFocus) == 0) {
    next = next->nextInFocusChain();
  }
  EXPECT_NE(next, buttons[0]);
  EXPECT_NE(next, buttons[1]);
  // Sends the key to whichever widget has the focus at that moment, so a run of presses walks the
  // way a real keyboard would.
  const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
  press(Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), buttons[0]);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), buttons[1]) << "the last one keeps the focus";
  press(Qt::Key_Up);
  press(Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), section->field());
  // Two steps down reach the second recent payee, Market; Return chooses it and hands the focus
  // back to the field.
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  EXPECT_EQ(draft.payeeText(), "Market");
  EXPECT_EQ(QApplication::focusWidget(), section->field());
}

}  // namespace
}  // namespace payee_section_test
}  // namespace coffer
