/*
 * Checks that a TimeField shows its time as zero-padded hours and minutes with no spin arrows,
 * while the Up key still steps the section that is current.
 */
#include "app/kit/time_field.h"

#include <gtest/gtest.h>

#include <QTest>

namespace time_field_test {
namespace {

using namespace coffer::kit;

TEST(TimeFieldTest, ShowsHoursAndMinutesWithoutArrowsAndStepsByKey) {
  TimeField field;
  field.setTime(QTime(9, 0));
  field.show();
  EXPECT_EQ(field.text(), QStringLiteral("09:00"));
  EXPECT_EQ(field.buttonSymbols(), QAbstractSpinBox::NoButtons);
  field.setFocus();
  field.setCurrentSection(QDateTimeEdit::HourSection);
  QTest::keyClick(&field, Qt::Key_Up);
  EXPECT_EQ(field.time(), QTime(10, 0));
}

}  // namespace
}  // namespace time_field_test
