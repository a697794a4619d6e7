/*
 * Tests the calculator sheet for amounts from its swipe arithmetic up to the button that opens it
 * beside a field. The first group checks the swipe and spring without widgets. The second presents
 * the sheet over a window, feeds it by mouse, keyboard and accessibility action, and collects in
 * used_ each amount it hands back. The last opens the sheet through the button and checks when the
 * field changes. A sheet goes away asynchronously, so tests spin until its pointer is null, or the
 * button stops calculating, before they go on.
 */
#include "app/kit/amount_keypad.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/amount_keypad_button.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/readout_swipe.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/tests/support/contrast.h"
#include "app/tests/support/waiting.h"
#include "core/money/custom_currency.h"
#include "core/tests/support/interface_scope.h"

namespace amount_keypad_test {
namespace {

using namespace coffer;
using namespace coffer::kit;
using Axis = Motion::Gesture::Axis;

TEST(ReadoutSwipeTest, APullIsFreeToTheLeftForSixtyFourPointsAndResistsElsewhere) {
  EXPECT_DOUBLE_EQ(resistedReadoutPull(0), 0);
  EXPECT_DOUBLE_EQ(resistedReadoutPull(-30), -30);
  EXPECT_DOUBLE_EQ(resistedReadoutPull(-64), -64);
  // Pulling the wrong way moves less than the pointer: 64 points give about 22.71.
  EXPECT_NEAR(resistedReadoutPull(64), 22.71, 0.01);
  // The first 64 points are free and the other 64 meet the same resistance as above: 64 + 22.71 =
  // 86.71 to the left.
  EXPECT_NEAR(resistedReadoutPull(-128), -86.71, 0.01);
  // However far the pull, the resisted part stays below 64.
  EXPECT_LT(resistedReadoutPull(10'000), 64);
  EXPECT_EQ(readoutDeleteHint(12).opacity, 0);
  // The hint grows with the pull to the left, is half there at 32 points and stops at full
  // opacity. A pull to the right shows none.
  EXPECT_DOUBLE_EQ(readoutDeleteHint(-32).opacity, 0.5);
  EXPECT_DOUBLE_EQ(readoutDeleteHint(-32).scale, 0.985);
  EXPECT_DOUBLE_EQ(readoutDeleteHint(-200).opacity, 1);
}

TEST(ReadoutSwipeTest, OnlyAHorizontalSwipeFarEnoughLeftDeletes) {
  struct Move {
    // Offsets from where the press began, not steps from the move before.
    double dx, dy;
  };
  struct Case {
    const char* name;
    std::vector<Move> moves;
    double predictedDx;  // where the release would have carried the drag
    // Unset until the drag has gone ten points along either direction. From then on it stays
    // fixed, whichever way the pointer turns.
    std::optional<Axis> axis;
    double drag;  // after the last move
    bool deletes;
    bool springsBack;
  };
  // The drag counts from the offset at which the axis locked. Locked at -12 and moved to -52 it is
  // -40, past 32, so it deletes. At -30 it is -18, too short, unless the release would have
  // carried it to -60, which makes -48. The move to (-9, 9) locks nothing because neither
  // direction reaches ten by itself. A vertical drag leaves the readout at 0, so it has nothing to
  // spring back from.
  const Case cases[] = {
      {"under ten points locks nothing", {{3, 2}, {-9, 9}}, -60, std::nullopt, 0, false, false},
      {"left past 32 from where it locked",
       {{-12, 3}, {-52, 5}},
       -52,
       Axis::horizontal,
       -40,
       true,
       true},
      {"left short of 32", {{-12, 3}, {-30, 4}}, -30, Axis::horizontal, -18, false, true},
      {"a short flick carries past 32",
       {{-12, 3}, {-30, 4}},
       -60,
       Axis::horizontal,
       -18,
       true,
       true},
      {"to the right never deletes",
       {{12, 0}, {80, 0}},
       300,
       Axis::horizontal,
       resistedReadoutPull(68),
       false,
       true},
      {"mainly vertical moves nothing",
       {{3, -12}, {-80, -20}},
       -120,
       Axis::vertical,
       0,
       false,
       false},
      {"a tie locks vertical", {{10, 10}, {-60, 10}}, -60, Axis::vertical, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadoutSwipe swipe;
    for (const Move& move : c.moves) swipe.change(move.dx, move.dy);
    EXPECT_EQ(swipe.axis(), c.axis);
    EXPECT_DOUBLE_EQ(swipe.drag(), c.drag);
    // Takes the last offset and the predicted one, since either being far enough to the left is
    // enough to delete.
    const ReadoutSwipe::Release release = swipe.end(c.moves.back().dx, c.predictedDx);
    EXPECT_EQ(release.deletes, c.deletes);
    EXPECT_EQ(release.springsBack, c.springsBack);
    // Ending clears the axis and the origin, so the same object can take the next swipe.
    EXPECT_EQ(swipe.axis(), std::nullopt);
    EXPECT_EQ(swipe.origin(), 0);
  }
}

TEST(ReadoutSwipeTest, TheReadoutSpringsBackToRest) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    // The speed is given relative to the distance left to travel: -2.0 over the 40 points back to
    // rest is -80, negative because it still goes left.
    const ReadoutSpring spring = readoutSpring(-40, -2.0, reduced);
    EXPECT_DOUBLE_EQ(spring.offsetAt(-40, 0), -40);
    const double seconds = spring.seconds(-40);
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.0);
    // The time seconds() gives is when the readout lies within a hundredth of a point of rest, so
    // stopping there shows no jump.
    EXPECT_NEAR(spring.offsetAt(-40, seconds), 0, 0.01);
    // Reduced motion lets go without the flick's speed.
    EXPECT_EQ(spring.velocity, reduced ? 0 : -80);
  }
  // A flick still moving left carries the readout further before it returns.
  const ReadoutSpring flicked = readoutSpring(-40, -2.0, false);
  // Two milliseconds in, the speed to the left still outweighs the pull back.
  EXPECT_LT(flicked.offsetAt(-40, 0.002), -40);
}

// A window the keypad sheet is presented over.
class AmountKeypadTest : public ::testing::Test {
 protected:
  AmountKeypadTest() {
    window_.resize(900, 700);
    window_.show();
  }
  // Closes a sheet a failed or unfinished test left open while the members are still alive: the
  // sheet's callback holds this object and writes to used_, which is the first member to be
  // destroyed.
  ~AmountKeypadTest() override {
    if (sheet_) sheet_->reject();
    QApplication::processEvents();
  }

  AmountKeypadView* open(const QString& text, CurrencyCode currency = CurrencyCode::eur(),
                         std::optional<bool> hidden = std::nullopt,
                         Density density = Density::comfortable) {
    // Each amount the sheet hands back is appended, so a test can tell a cancel, which adds
    // nothing, from a use.
    sheet_ = presentAmountKeypad(
        &window_, currency, text, [this](const Money& m) { used_.push_back(m); }, density, hidden);
    auto* view = sheet_->findChild<AmountKeypadView*>();
    EXPECT_NE(view, nullptr);
    QApplication::processEvents();
    return view;
  }

  // Presses the keys named in a text separated by spaces. A label without a key ends this helper
  // alone, not the test that called it.
  static void tap(AmountKeypadView* view, const QString& labels) {
    for (const QString& label : labels.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      KeypadKey* key = view->keyLabelled(label);
      ASSERT_NE(key, nullptr) << label.toStdString();
      QTest::mouseClick(key, Qt::LeftButton);
    }
  }

  // Declared first, so the language is set before the window is built and put back after the
  // window is gone.
  coffer::testing::InterfaceScope locale_{"en_US", AppLanguage::english};
  QWidget window_;
  // Becomes null by itself when the sheet is deleted, which is what the tests wait for after a use
  // or a cancel.
  QPointer<SheetHost> sheet_;
  std::vector<Money> used_;
};

TEST_F(AmountKeypadTest, AnEmptyKeypadShowsZeroDimmedAndOffersNothingToUse) {
  AmountKeypadView* view = open(QString());
  EXPECT_EQ(view->stack()->title(), QStringLiteral("Calculator"));
  EXPECT_EQ(sheetSize(view), SheetSize::managing);
  EXPECT_GE(sheet_->width(), AmountKeypadView::kMinimumWidth);
  EXPECT_GE(sheet_->height(), AmountKeypadView::kMinimumHeight);
  EXPECT_EQ(view->typedLine()->text(), QStringLiteral(" "));
  EXPECT_EQ(view->resultLine()->text(), QStringLiteral("\u20AC0.00"));
  EXPECT_EQ(view->resultLine()->figureColor(), ColorToken::inkTertiary);
  EXPECT_EQ(view->noteLine()->text(), QStringLiteral("What is saved is the result, not the sum."));
  EXPECT_EQ(view->noteLine()->token(), ColorToken::inkTertiary);
  EXPECT_FALSE(view->useButton()->isEnabled());
  // With no value there is nothing to divide, so the split counts are off together with the use
  // button.
  for (KeypadSplitButton* split : view->splitButtons()) {
    EXPECT_FALSE(split->isEnabled());
    EXPECT_EQ(split->digitColor(), ColorToken::inkTertiary);
  }
  EXPECT_EQ(view->keys().size(), 20u);
  EXPECT_EQ(view->cancelButton()->text(), QStringLiteral("Cancel"));
}

TEST_F(AmountKeypadTest, KeysBuildASumThatIsReadAtOnceSplitAndUsedRounded) {
  AmountKeypadView* view = open(QString());
  tap(view, QStringLiteral("1 0 0 \u00F7 3"));
  EXPECT_EQ(view->typedLine()->text(), QStringLiteral("100 \u00F7 3"));
  EXPECT_EQ(view->resultLine()->text(), QStringLiteral("\u20AC33.33"));
  EXPECT_EQ(view->resultLine()->figureColor(), ColorToken::ink);
  // The shares must add up to the whole, so the cent left over goes to the first: 33.34 + 33.33 +
  // 33.33 = 100.00.
  EXPECT_EQ(view->noteLine()->text(),
            QStringLiteral("Split 3 ways: 33.34 \u00B7 33.33 \u00B7 33.33"));
  EXPECT_EQ(view->noteLine()->token(), ColorToken::blue);
  EXPECT_TRUE(view->useButton()->isEnabled());
  EXPECT_EQ(view->splitButtons().front()->digitColor(), ColorToken::accent);

  QTest::mouseClick(view->splitButtons().front(), Qt::LeftButton);
  // Splitting acts on the whole sum, so what was typed is put in brackets before the division is
  // added.
  EXPECT_EQ(view->keypad().text(), "(100 \u00F7 3) \u00F7 2");
  EXPECT_EQ(view->noteLine()->token(), ColorToken::inkSecondary);  // rounded

  // The whole sum, rounded, goes to the presenter, and the sheet closes.
  QTest::mouseClick(view->useButton(), Qt::LeftButton);
  ASSERT_EQ(used_.size(), 1u);
  // 100 ÷ 3 ÷ 2 is 16.666..., which is handed over as 16.67.
  EXPECT_EQ(used_.front(), Money(1667, CurrencyCode::eur()));
  ASSERT_TRUE(coffer::testing::spinUntil([&] { return sheet_.isNull(); }));
}

TEST_F(AmountKeypadTest, AnUnreadableSumKeepsTheLastAnswerDimmedAndItsSentence) {
  AmountKeypadView* view = open(QStringLiteral("12"));
  EXPECT_EQ(view->resultLine()->text(), QStringLiteral("\u20AC12.00"));
  // A closing bracket with no opening one makes the sum unreadable. The last answer stays visible
  // but dimmed, and nothing can be used or split.
  tap(view, QStringLiteral(")"));
  EXPECT_EQ(view->noteLine()->text(), QStringLiteral("Check your brackets."));
  EXPECT_EQ(view->noteLine()->token(), ColorToken::caution);
  EXPECT_EQ(view->resultLine()->text(), QStringLiteral("\u20AC12.00"));
  EXPECT_EQ(view->resultLine()->figureColor(), ColorToken::inkTertiary);
  EXPECT_FALSE(view->useButton()->isEnabled());
  EXPECT_FALSE(view->splitButtons().back()->isEnabled());
  // Return does nothing while the sum does not read; a blank sum says nothing.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_TRUE(used_.empty());
  tap(view, QStringLiteral("C"));
  EXPECT_EQ(view->noteLine()->text(), QStringLiteral("What is saved is the result, not the sum."));
  // Clearing the sum does not clear the last answer shown.
  EXPECT_EQ(view->resultLine()->text(), QStringLiteral("\u20AC12.00"));
  // Pressing a split count on a blank sum adds nothing, not even empty brackets.
  QTest::mouseClick(view->splitButtons().front(), Qt::LeftButton);
  EXPECT_EQ(view->keypad().text(), "");
}

TEST_F(AmountKeypadTest, TheResultIsShownWhileAmountsAreHidden) {
  // The flag reaches the view, yet the figure is still written out: a calculator with a hidden
  // result could not be used.
  AmountKeypadView* view = open(QStringLiteral("7.50"), CurrencyCode::eur(), true);
  EXPECT_TRUE(hidesAmounts(view));
  EXPECT_EQ(view->resultLine()->text(), QStringLiteral("\u20AC7.50"));
}

TEST_F(AmountKeypadTest, TheKeyboardTypesUsesAndCancels) {
  AmountKeypadView* view = open(QString());
  // The second point in the same number and the letter are ignored, and x is taken as the
  // multiplication sign.
  QTest::keyClicks(view, QStringLiteral("12.5.+(3x2)a"));
  EXPECT_EQ(view->keypad().text(), "12.5 + (3 \u00D7 2)");
  QTest::keyClick(view, Qt::Key_Backspace);
  QTest::keyClick(view, Qt::Key_Backspace);
  // Each press takes one piece off the end: first the bracket, then the 2. The spaces around the
  // signs are formatting and need no press of their own.
  EXPECT_EQ(view->keypad().text(), "12.5 + (3 \u00D7");
  QTest::keyClicks(view, QStringLiteral("4)"));
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_EQ(used_.size(), 1u);
  // 12.5 + (3 × 4) is 24.5, so 2450 cents. The sum ended readable, which is what lets Return use
  // it.
  EXPECT_EQ(used_.front(), Money(2450, CurrencyCode::eur()));
  ASSERT_TRUE(coffer::testing::spinUntil([&] { return sheet_.isNull(); }));

  view = open(QStringLiteral("5"));
  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_TRUE(coffer::testing::spinUntil([&] { return sheet_.isNull(); }));
  // Still the one amount from the first sheet: Escape hands nothing over.
  EXPECT_EQ(used_.size(), 1u);

  view = open(QStringLiteral("5"));
  QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(coffer::testing::spinUntil([&] { return sheet_.isNull(); }));
  EXPECT_EQ(used_.size(), 1u);

  // Return on the button in focus presses that button.
  view = open(QStringLiteral("5"));
  view->cancelButton()->setFocus();
  QTest::keyClick(view->cancelButton(), Qt::Key_Return);
  ASSERT_TRUE(coffer::testing::spinUntil([&] { return sheet_.isNull(); }));
  // Return would otherwise use the 5 and add a second amount; with Cancel in focus it cancels.
  EXPECT_EQ(used_.size(), 1u);
}

TEST_F(AmountKeypadTest, TabGoesFromTheToolbarOverTheSplitCountsAndTheKeys) {
  AmountKeypadView* view = open(QStringLiteral("5"));
  view->cancelButton()->setFocus();
  std::vector<QWidget*> order;
  // The widget in focus is noted before each Tab, so the list starts with the Cancel button and
  // seven turns take it to the first key.
  for (int i = 0; i < 7; ++i) {
    order.push_back(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  const std::vector<QWidget*> expected = {view->cancelButton(),    view->useButton(),
                                          view->splitButtons()[0], view->splitButtons()[1],
                                          view->splitButtons()[2], view->splitButtons()[3],
                                          view->keys()[0]};
  EXPECT_EQ(order, expected);
  // Space presses the key in focus; typed digits still reach the sum.
  QTest::keyClick(view->keys()[0], Qt::Key_Space);
  // The first key is the opening bracket, which Space adds to the 5. The digit is then typed into
  // the same focused key and still ends up in the sum.
  QTest::keyClick(view->keys()[0], Qt::Key_1);
  EXPECT_EQ(view->keypad().text(), "5(1");
}

TEST_F(AmountKeypadTest, EveryKeysLabelReadsOnItsFillAtRestAndPressedInEveryLook) {
  AmountKeypadView* view = open(QStringLiteral("12"));
  for (const KitAppearance look :
       {KitAppearance{ColorScheme::light}, KitAppearance{ColorScheme::light, true},
        KitAppearance{ColorScheme::dark, false, DarkTone::midnight},
        KitAppearance{ColorScheme::dark, false, DarkTone::night},
        KitAppearance{ColorScheme::dark, true}}) {
    for (const KeypadKey* key : view->keys()) {
      // 4.5 to 1 is the contrast WCAG asks of normal text. Label and fill can both change when a
      // key is pressed, so the pressed pair is measured separately in every look.
      for (bool pressed : {false, true}) {
        EXPECT_GE(coffer::testing::contrast(tokenColor(key->labelColor(pressed), look),
                                            tokenColor(key->fillColor(pressed), look)),
                  4.5)
            << key->text().toStdString() << (pressed ? " pressed" : "");
      }
    }
  }
}

TEST_F(AmountKeypadTest, KeysReadoutAndButtonsHaveSpokenNames) {
  AmountKeypadView* view = open(QStringLiteral("12"));
  tap(view, QStringLiteral("+ 3"));
  // The key shows a symbol, so its spoken name has to be a word; a digit key is simply spoken as
  // its digit.
  EXPECT_EQ(view->keyLabelled(QStringLiteral("\u232B"))->accessibleName(),
            QStringLiteral("Delete"));
  EXPECT_EQ(view->keyLabelled(QStringLiteral("C"))->accessibleName(), QStringLiteral("Clear"));
  EXPECT_EQ(view->keyLabelled(QStringLiteral("."))->accessibleName(),
            QStringLiteral("Decimal separator"));
  EXPECT_EQ(view->keyLabelled(QStringLiteral("7"))->accessibleName(), QStringLiteral("7"));
  EXPECT_EQ(view->keyLabelled(QStringLiteral("\u00D7"))->labelColor(), ColorToken::accent);
  EXPECT_EQ(view->keyLabelled(QStringLiteral("C"))->labelColor(), ColorToken::inkSecondary);
  EXPECT_EQ(view->keyLabelled(QStringLiteral("7"))->fillColor(false), ColorToken::surface2);
  EXPECT_EQ(view->keyLabelled(QStringLiteral("+"))->fillColor(true), ColorToken::surface4);

  // A swipe cannot be made through a screen reader, so the readout offers the same deletion as a
  // named action.
  QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(view->readout());
  ASSERT_NE(readout, nullptr);
  ASSERT_NE(readout->actionInterface(), nullptr);
  EXPECT_EQ(readout->actionInterface()->actionNames(), QStringList{QStringLiteral("Delete")});
  EXPECT_EQ(view->keypad().text(), "12 + 3");
  readout->actionInterface()->doAction(QStringLiteral("Delete"));
  // One action removes one piece, as a swipe does: the 3 goes and the plus stays.
  EXPECT_EQ(view->keypad().text(), "12 +");
  // Labels showing the sum are plain text.
  EXPECT_EQ(view->typedLine()->textFormat(), Qt::PlainText);
  EXPECT_EQ(view->noteLine()->textFormat(), Qt::PlainText);
}

TEST_F(AmountKeypadTest, ASwipeLeftOnTheReadoutDeletesAndSpringsBack) {
  AmountKeypadView* view = open(QStringLiteral("12"));
  tap(view, QStringLiteral("+ 3"));
  KeypadReadout* readout = view->readout();
  // Near the right edge, so that there is room to drag left across the readout.
  const QPoint start(readout->width() - 40, readout->height() / 2);
  QTest::mousePress(readout, Qt::LeftButton, {}, start);
  QTest::mouseMove(readout, start + QPoint(-5, 0));
  EXPECT_EQ(readout->drag(), 0);
  // The axis locks here, at -20, after the first 5 points were too few. The drag is measured from
  // this point, which is why the pointer at -70 gives -50.
  QTest::mouseMove(readout, start + QPoint(-20, 1));
  QTest::mouseMove(readout, start + QPoint(-70, 2));
  EXPECT_DOUBLE_EQ(readout->drag(), -50);
  // The front layer moves by the same distance as the drag and uncovers what lies behind it.
  EXPECT_EQ(readout->front()->x(), -50);
  QTest::mouseRelease(readout, Qt::LeftButton, {}, start + QPoint(-70, 2));
  EXPECT_EQ(view->keypad().text(), "12 +");
  // The deletion has already happened at release; just the movement back takes time.
  ASSERT_TRUE(coffer::testing::spinUntil([&] { return readout->drag() == 0.0; }));
  EXPECT_EQ(readout->front()->x(), 0);

  // A short swipe and one to the right delete nothing.
  for (const QPoint& end : {QPoint(-30, 0), QPoint(120, 0), QPoint(-60, -90)}) {
    QTest::mousePress(readout, Qt::LeftButton, {}, start);
    // A first move of a quarter of the way decides the axis. For (-60, -90) it goes further up
    // than left, so the swipe locks vertical and its 60 points to the left delete nothing.
    QTest::mouseMove(readout, start + end / 4);
    QTest::mouseMove(readout, start + end);
    QTest::mouseRelease(readout, Qt::LeftButton, {}, start + end);
  }
  EXPECT_EQ(view->keypad().text(), "12 +");
}

TEST_F(AmountKeypadTest, SpanishTextsAndTheCommaOfTheLocale) {
  // Lies over the fixture's English for this test and ends before it, which puts the English back.
  const coffer::testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  // In Spanish the point groups thousands and the comma marks decimals, so this reads as 1234.5.
  AmountKeypadView* view = open(QStringLiteral("1.234,5"));
  EXPECT_EQ(view->stack()->title(), QStringLiteral("Calculadora"));
  EXPECT_EQ(view->useButton()->text(), QStringLiteral("Usar el resultado"));
  ASSERT_NE(view->keyLabelled(QStringLiteral(",")), nullptr);
  EXPECT_EQ(view->keyLabelled(QStringLiteral(","))->key().kind, AmountKeypad::Key::Kind::separator);
  // The separator key follows the locale: there is one, labelled with the comma, and none with a
  // point.
  EXPECT_EQ(view->keyLabelled(QStringLiteral(".")), nullptr);
  EXPECT_EQ(view->resultLine()->text(), QStringLiteral("1234,50\u00A0\u20AC"));
  EXPECT_EQ(view->noteLine()->text(), QStringLiteral("Se guarda el resultado, no la suma."));
}

// ---- The calculator button -------------------------------------------------

class AmountKeypadButtonTest : public ::testing::Test {
 protected:
  AmountKeypadButtonTest() {
    auto* row = new QVBoxLayout(&window_);
    field_ = new NumberTextField;
    // The layout makes the window the parent of the field, so the window deletes it and the plain
    // pointer needs no clean-up.
    row->addWidget(field_);
    window_.resize(600, 400);
  }
  ~AmountKeypadButtonTest() override {
    // Sheets opened by the button are children of the window and are closed before it is
    // destroyed.
    for (auto* sheet : window_.findChildren<SheetHost*>()) sheet->reject();
    QApplication::processEvents();
  }

  // Adds a button below what is already there, so a test may call it more than once; earlier
  // buttons stay in the window.
  AmountKeypadButton* place(CurrencyCode currency, Density density = Density::comfortable) {
    auto* button = new AmountKeypadButton(field_, std::move(currency), density);
    window_.layout()->addWidget(button);
    window_.show();
    return button;
  }

  coffer::testing::InterfaceScope locale_{"es_ES", AppLanguage::spanish};
  QWidget window_;
  NumberTextField* field_;
};

TEST_F(AmountKeypadButtonTest, TheSheetStartsFromTheFieldAndOnlyUseWritesBack) {
  // Letters and signs around the figure: the keypad starts from the digits, the comma and the
  // space before them, and the field keeps its text as it was.
  field_->setText(QStringLiteral("EUR 12,50+x"));
  AmountKeypadButton* button = place(CurrencyCode::eur());
  EXPECT_EQ(button->accessibleName(), QStringLiteral("Calculadora"));
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(button->isCalculating());
  auto* view = button->sheet()->findChild<AmountKeypadView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->keypad().text(), " 12,50");
  EXPECT_EQ(field_->text(), QStringLiteral("EUR 12,50+x"));
  // A second press while open opens nothing more.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(window_.findChildren<SheetHost*>().size(), 1);

  view->press(AmountKeypad::Key::clear());
  view->press(AmountKeypad::Key::digit("9"));
  QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(coffer::testing::spinUntil([&] { return !button->isCalculating(); }));
  // What was typed in the sheet is dropped on Cancel, and the field still holds even the
  // characters the keypad left out.
  EXPECT_EQ(field_->text(), QStringLiteral("EUR 12,50+x"));

  QTest::mouseClick(button, Qt::LeftButton);
  view = button->sheet()->findChild<AmountKeypadView*>();
  // Delete empties the whole sum, unlike Backspace. Had it taken one piece, the keys typed next
  // would have joined what was left and given another result.
  QTest::keyClick(view, Qt::Key_Delete);
  QTest::keyClicks(view, QStringLiteral("100/3"));
  QTest::mouseClick(view->useButton(), Qt::LeftButton);
  ASSERT_TRUE(coffer::testing::spinUntil([&] { return !button->isCalculating(); }));
  // The result is written the way the field reads it back, with the decimal comma and no currency
  // sign.
  EXPECT_EQ(field_->text(), QStringLiteral("33,33"));
}

TEST_F(AmountKeypadButtonTest, ResultsTakeTheCurrencysDecimalsAndTheHiddenFlagIsHandedIn) {
  // Set on the window, not on the button or the sheet; the keypad must still end up with it.
  setHidesAmounts(&window_, true);
  field_->setText(QStringLiteral("10"));
  AmountKeypadButton* button = place(CurrencyCode::jpy());
  button->openKeypad();
  auto* view = button->sheet()->findChild<AmountKeypadView*>();
  EXPECT_TRUE(hidesAmounts(view));
  // Yen have no decimals, so the result shows none.
  EXPECT_EQ(view->resultLine()->text(), QStringLiteral("10\u00A0JPY"));
  // Typed after the 10 taken from the field, so the sum becomes 100/3. The result of 33.33... is
  // cut down to the whole 33 that yen allow.
  QTest::keyClicks(view, QStringLiteral("0/3"));
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(coffer::testing::spinUntil([&] { return !button->isCalculating(); }));
  EXPECT_EQ(field_->text(), QStringLiteral("33"));
}

TEST_F(AmountKeypadButtonTest, ACompactTileStillTakesPressesOverFortyFourPoints) {
  for (Density density : {Density::compact, Density::comfortable}) {
    AmountKeypadButton* button = place(CurrencyCode::eur(), density);
    QApplication::processEvents();
    // However small the tile drawn, the target stays at least 44 × 44.
    EXPECT_GE(button->width(), 44);
    EXPECT_GE(button->height(), 44);
    // The drawn tile may be smaller than the widget that takes the presses, but never larger.
    EXPECT_LE(AmountKeypadButton::tileSide(density), button->width());
    // A corner of the frame, outside a compact tile.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(button->isCalculating());
    button->sheet()->reject();
    // The sheet has to be gone before the next density is tried, so each turn starts with none
    // open.
    ASSERT_TRUE(coffer::testing::spinUntil([&] { return !button->isCalculating(); }));
  }
}

}  // namespace
}  // namespace amount_keypad_test
