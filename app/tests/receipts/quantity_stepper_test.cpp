/*
 * Checks the stepper that shows a receipt line's quantity and asks for it to go up or down by one
 * unit. Quantities are in thousandths, so 1000 is one unit. The stepper never changes its own
 * quantity: it tells the callback the wanted value, and setQuantityMilli() is how a new one gets
 * in. The tests reach the same steps through buttons, direct calls, the accessibility interface
 * and the keyboard, and record what was told.
 */
#include "app/receipts/quantity_stepper.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTest>
#include <optional>
#include <vector>

#include "app/kit/kit_label.h"
#include "core/support/app_language.h"

namespace coffer {
namespace quantity_stepper_test {
namespace {

// One quantity with what the stepper should show and tell for it. An empty `up` or `down` means
// that direction tells nothing at all.
struct Case {
  std::int64_t quantityMilli;
  bool buttons;
  bool minusEnabled;
  bool plusEnabled;
  std::optional<std::int64_t> up;    // what plus and increment tell
  std::optional<std::int64_t> down;  // what minus and decrement tell
  const char* text;
};

class QuantityStepperTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }
};

TEST_F(QuantityStepperTest, WholeQuantitiesStepByOneUnitWithinOneTo999) {
  // A step is offered only if its result lies within 1 to 999 units. From 1000 units, down gives
  // 999 and is allowed; from 2000 it would give 1999, so both directions are off though the
  // buttons still show. Fractions and zero have no buttons.
  const Case cases[] = {
      {1000, true, false, true, 2000, std::nullopt, "x1"},
      {2000, true, true, true, 3000, 1000, "x2"},
      {999000, true, true, false, std::nullopt, 998000, "x999"},
      {1000000, true, true, false, std::nullopt, 999000, "x1000"},
      {2000000, true, false, false, std::nullopt, std::nullopt, "x2000"},
      {1500, false, false, false, std::nullopt, std::nullopt, "1.5 kg"},
      {500, false, false, false, std::nullopt, std::nullopt, "0.5 kg"},
      {0, false, false, false, std::nullopt, std::nullopt, "x0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantityMilli);
    std::vector<std::int64_t> told;
    QuantityStepper stepper(c.quantityMilli, [&](std::int64_t q) { told.push_back(q); });
    stepper.show();
    EXPECT_EQ(stepper.minusButton()->isVisible(), c.buttons);
    EXPECT_EQ(stepper.plusButton()->isVisible(), c.buttons);
    EXPECT_EQ(stepper.textLabel()->text().toStdString(), c.text);
    EXPECT_EQ(stepper.minusButton()->isEnabled(), c.minusEnabled);
    EXPECT_EQ(stepper.plusButton()->isEnabled(), c.plusEnabled);

    // Buttons (enabled or not) and the adjustable action tell the same.
    stepper.plusButton()->click();
    // increment() and decrement() run even where the buttons are disabled, so the limits must hold
    // in the step itself and not only in the button state.
    stepper.increment();
    stepper.minusButton()->click();
    stepper.decrement();
    std::vector<std::int64_t> expected;
    // click() does nothing on a disabled button. The order follows the calls above: for 2000 the
    // list is 3000, 3000, 1000, 1000, as each step starts from the unchanged 2000.
    if (c.up && c.buttons) expected.push_back(*c.up);
    if (c.up) expected.push_back(*c.up);
    if (c.down && c.buttons) expected.push_back(*c.down);
    if (c.down) expected.push_back(*c.down);
    EXPECT_EQ(told, expected);
    // The caller owns the quantity: nothing changed by itself.
    EXPECT_EQ(stepper.quantityMilli(), c.quantityMilli);
  }
}

TEST_F(QuantityStepperTest, SettingTheQuantityRedrawsAndAHugeOneDoesNotOverflow) {
  std::vector<std::int64_t> told;
  QuantityStepper stepper(3000, [&](std::int64_t q) { told.push_back(q); });
  stepper.show();
  // Going from whole to fraction and back shows that the buttons' visibility and enabled state are
  // worked out again on each set, not just on construction.
  stepper.setQuantityMilli(1250);
  EXPECT_FALSE(stepper.plusButton()->isVisible());
  EXPECT_EQ(stepper.textLabel()->text(), QStringLiteral("1.25 kg"));
  stepper.setQuantityMilli(1000);
  EXPECT_TRUE(stepper.plusButton()->isVisible());
  EXPECT_FALSE(stepper.minusButton()->isEnabled());
  // INT64_MAX ends in 807, so this is the largest whole quantity that fits, and adding 1000 would
  // overflow. The step down fits the type but is far above 999 units, so it is refused too.
  EXPECT_EQ(QuantitySteps::stepped(INT64_MAX - INT64_MAX % 1000, 1), std::nullopt);
  EXPECT_EQ(QuantitySteps::stepped(INT64_MAX - INT64_MAX % 1000, -1), std::nullopt);
  // Setting the quantity from code tells the callback nothing, so an owner that sets it from
  // inside the callback does not start a loop.
  EXPECT_TRUE(told.empty());
}

TEST_F(QuantityStepperTest, AssistiveTechnologiesSeeOneAdjustableElement) {
  std::vector<std::int64_t> told;
  QuantityStepper stepper(4000, [&](std::int64_t q) { told.push_back(q); });
  stepper.show();
  // The same interface pointer is used again after the quantity turns into a fraction, so its
  // role, value and actions must be answered from the stepper's current state.
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&stepper);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Quantity"));
  EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("x4"));
  EXPECT_EQ(element->childCount(), 0);
  EXPECT_EQ(element->role(), QAccessible::SpinBox);
  QAccessibleActionInterface* actions = element->actionInterface();
  ASSERT_NE(actions, nullptr);
  actions->doAction(QAccessibleActionInterface::increaseAction());
  actions->doAction(QAccessibleActionInterface::decreaseAction());
  QAccessibleValueInterface* value = element->valueInterface();
  ASSERT_NE(value, nullptr);
  // The value interface speaks in whole units, not thousandths: 4000 reads as 4.
  EXPECT_EQ(value->currentValue().toLongLong(), 4);
  EXPECT_EQ(value->minimumValue().toLongLong(), 1);
  EXPECT_EQ(value->maximumValue().toLongLong(), 999);
  value->setCurrentValue(5);
  value->setCurrentValue(40);  // not one step away: ignored
  // Increase and decrease both start from 4, as the quantity was never set anew, which gives 5000
  // and 3000. Setting 5 is one step up and gives 5000 again.
  EXPECT_EQ(told, (std::vector<std::int64_t>{5000, 3000, 5000}));

  // A fraction is its text alone, with nothing to adjust.
  stepper.setQuantityMilli(1500);
  EXPECT_EQ(element->role(), QAccessible::StaticText);
  EXPECT_EQ(element->valueInterface(), nullptr);
  EXPECT_TRUE(element->actionInterface()->actionNames().isEmpty());
  EXPECT_EQ(stepper.focusPolicy(), Qt::NoFocus);
}

TEST_F(QuantityStepperTest, TheKeyboardStepsAWholeQuantity) {
  std::vector<std::int64_t> told;
  QuantityStepper stepper(5000, [&](std::int64_t q) { told.push_back(q); });
  EXPECT_EQ(stepper.focusPolicy(), Qt::StrongFocus);
  // The stepper itself takes the focus and its button does not, so the keys below are handled by
  // the stepper.
  EXPECT_EQ(stepper.minusButton()->focusPolicy(), Qt::NoFocus);
  QTest::keyClick(&stepper, Qt::Key_Up);
  QTest::keyClick(&stepper, Qt::Key_Minus);
  // Up and minus each step from the unchanged 5000, hence 6000 and then 4000.
  EXPECT_EQ(told, (std::vector<std::int64_t>{6000, 4000}));
}

}  // namespace
}  // namespace quantity_stepper_test
}  // namespace coffer
