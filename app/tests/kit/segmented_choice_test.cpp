/*
 * Drives a segmented choice in a real, active window with the mouse, the keyboard and direct
 * calls, and reads back the chosen index, the checked segments and the signals sent. The signal
 * counts add up from step to step within a test, so a step put in between shifts each count after
 * it. Further tests read what assistive technologies are told, try a disabled choice and measure
 * the segments' widths.
 */
#include "app/kit/segmented_choice.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app/kit/type_ramp.h"

namespace segmented_choice_test {
namespace {

using coffer::kit::SegmentedChoice;

// A window with a field before the choice, so Tab has somewhere to come from.
struct ChoiceWindow {
  // Builds the window, shows it and waits until it is active. Without an active window no widget
  // reports hasFocus(), and the Tab and arrow key checks would fail.
  explicit ChoiceWindow(const QStringList& texts)
      : choice(new SegmentedChoice(QStringLiteral("Kind"), texts)) {
    auto* column = new QVBoxLayout(&window);
    column->addWidget(before);
    column->addWidget(choice);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
  }

  QWidget window;
  // The layout makes this field and the choice children of `window`, which deletes both, so
  // neither is deleted by hand.
  QLineEdit* before = new QLineEdit;
  SegmentedChoice* choice;
};

TEST(SegmentedChoiceTest, ClicksAndKeysChooseAndOnlyTheUsersChangesAreSignalled) {
  ChoiceWindow w({QStringLiteral("Expense"), QStringLiteral("Income"), QStringLiteral("Transfer")});
  SegmentedChoice* choice = w.choice;
  QSignalSpy spy(choice, &SegmentedChoice::chosen);

  // The spy already listens here, so the count of 0 below shows that a call from code changes the
  // choice without a signal.
  choice->setChosenIndex(1);
  EXPECT_EQ(choice->chosenIndex(), 1);
  EXPECT_TRUE(choice->segment(1)->isChecked());
  EXPECT_EQ(spy.count(), 0);

  QTest::mouseClick(choice->segment(2), Qt::LeftButton);
  QTest::mouseClick(choice->segment(2), Qt::LeftButton);  // the chosen one stays chosen
  EXPECT_EQ(choice->chosenIndex(), 2);
  EXPECT_TRUE(choice->segment(2)->isChecked());
  EXPECT_FALSE(choice->segment(1)->isChecked());
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 2);

  // Tab comes into the first segment; Right and Left move the choice and the
  // focus, stopping at either end.
  w.before->setFocus();
  QTest::keyClick(w.before, Qt::Key_Tab);
  ASSERT_TRUE(choice->segment(0)->hasFocus());
  QTest::keyClick(choice->segment(0), Qt::Key_Left);
  // Tab moved only the focus: segment 2 is still the chosen one. Left at the first segment has
  // nowhere to go, so the count stays at 1.
  EXPECT_EQ(spy.count(), 1);
  // The step is taken from the focused segment, not from the chosen one: from 0 it goes to 1,
  // although 2 was chosen.
  QTest::keyClick(choice->segment(0), Qt::Key_Right);
  EXPECT_EQ(choice->chosenIndex(), 1);
  EXPECT_TRUE(choice->segment(1)->hasFocus());
  QTest::keyClick(choice->segment(1), Qt::Key_Right);
  // Already at the last segment, so this press sends nothing. The total of 4 below is the click on
  // 2, then the keys to 1, to 2 and back to 1.
  QTest::keyClick(choice->segment(2), Qt::Key_Right);
  EXPECT_EQ(choice->chosenIndex(), 2);
  QTest::keyClick(choice->segment(2), Qt::Key_Left);
  EXPECT_EQ(choice->chosenIndex(), 1);
  ASSERT_EQ(spy.count(), 4);
  EXPECT_EQ(spy.at(3).at(0).toInt(), 1);

  // Space and Return choose the focused segment.
  choice->segment(0)->setFocus();
  QTest::keyClick(choice->segment(0), Qt::Key_Space);
  EXPECT_EQ(choice->chosenIndex(), 0);
  choice->segment(2)->setFocus();
  QTest::keyClick(choice->segment(2), Qt::Key_Return);
  EXPECT_EQ(choice->chosenIndex(), 2);
  ASSERT_EQ(spy.count(), 6);

  // Out of range shows none chosen; the next click chooses again.
  choice->setChosenIndex(7);
  // The choice has three segments, so 7 lies outside 0 to 2 and the index reads -1. The call sends
  // no signal: the click below takes the count from 6 to 7.
  EXPECT_EQ(choice->chosenIndex(), -1);
  for (QAbstractButton* segment : choice->segments()) EXPECT_FALSE(segment->isChecked());
  choice->segment(2)->click();
  EXPECT_EQ(choice->chosenIndex(), 2);
  EXPECT_EQ(spy.count(), 7);
}

TEST(SegmentedChoiceTest, NamesTheGroupAndEachSegmentWithItsCheckedState) {
  ChoiceWindow w({QStringLiteral("Equally"), QStringLiteral("By amounts")});
  SegmentedChoice* choice = w.choice;
  choice->setChosenIndex(1);
  EXPECT_EQ(choice->accessibleName(), QStringLiteral("Kind"));
  QAccessibleInterface* first = QAccessible::queryAccessibleInterface(choice->segment(0));
  QAccessibleInterface* second = QAccessible::queryAccessibleInterface(choice->segment(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Equally"));
  EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("By amounts"));
  EXPECT_TRUE(first->state().checkable);
  EXPECT_FALSE(first->state().checked);
  EXPECT_TRUE(second->state().checked);

  choice->setSegmentText(0, QStringLiteral("A partes iguales"));
  // The interface was fetched before the text changed, so it has to read the segment's present
  // text and not one kept from then.
  EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("A partes iguales"));
}

TEST(SegmentedChoiceTest, ADisabledChoiceTakesNoClickOrKey) {
  ChoiceWindow w({QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3")});
  SegmentedChoice* choice = w.choice;
  choice->setChosenIndex(1);
  QSignalSpy spy(choice, &SegmentedChoice::chosen);
  choice->setEnabled(false);
  QTest::mouseClick(choice->segment(2), Qt::LeftButton);
  // The keys go straight to the segments, without any need for focus, so it is the disabled state
  // that has to stop them.
  QTest::keyClick(choice->segment(1), Qt::Key_Right);
  QTest::keyClick(choice->segment(0), Qt::Key_Space);
  EXPECT_EQ(choice->chosenIndex(), 1);
  EXPECT_EQ(spy.count(), 0);
  for (QAbstractButton* segment : choice->segments()) EXPECT_FALSE(segment->isEnabled());
}

TEST(SegmentedChoiceTest, EachSegmentKeepsItsTextWholeInANarrowWindow) {
  ChoiceWindow w({QStringLiteral("Gasto"), QStringLiteral("Ingreso"),
                  QStringLiteral("Transferencia"), QStringLiteral("Sí")});
  SegmentedChoice* choice = w.choice;
  // The texts differ much in length, so equal shares of a narrow row would cut the longest one.
  w.window.resize(80, 200);
  // The layout follows the new size once its posted request is handled.
  QCoreApplication::processEvents();
  // Each segment is measured in the strong step, chosen or not, and must have more than 8 pixels
  // beyond that width.
  const QFontMetrics bold(coffer::kit::TypeRamp::font(coffer::kit::TypeRamp::Step::bodyStrong));
  int total = 0;
  for (QAbstractButton* segment : choice->segments()) {
    EXPECT_GT(segment->width(), bold.horizontalAdvance(segment->text()) + 8)
        << segment->text().toStdString();
    total += segment->width();
  }
  EXPECT_LE(total, choice->width());
  // With room to spare the segments share it evenly.
  w.window.resize(900, 200);
  QCoreApplication::processEvents();
  // The longer "Gasto" and the short "Sí" get the same width. One pixel is allowed for a width
  // that does not divide evenly.
  EXPECT_NEAR(choice->segment(0)->width(), choice->segment(3)->width(), 1);
}

}  // namespace
}  // namespace segmented_choice_test
