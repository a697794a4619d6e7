#include "app/kit/pressable.h"

#include <gtest/gtest.h>

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <cmath>

#include "app/tests/support/waiting.h"

namespace pressable_test {
namespace {

using namespace coffer::kit;

TEST(PressableTest, ARowDimsWhilePressedAndTakesPressesAnywhereInItsRectangle) {
  PressableArea row;
  auto* layout = new QHBoxLayout(&row);
  layout->addWidget(new QLabel(QStringLiteral("Groceries")));
  layout->addStretch(1);
  row.resize(300, 44);
  row.show();
  int clicks = 0;
  QObject::connect(&row, &QAbstractButton::clicked, [&] { ++clicks; });

  // At rest nothing draws the row through an effect (X11 misplaces rows drawn
  // through an effect inside a scrolled, faded page).
  EXPECT_FALSE(row.graphicsEffect()->isEnabled());
  QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(290, 40));  // empty part of the row
  EXPECT_TRUE(
      coffer::testing::spinUntil([&] { return std::abs(row.drawnOpacity() - 0.6) < 1e-9; }));
  EXPECT_TRUE(row.graphicsEffect()->isEnabled());
  QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(290, 40));
  EXPECT_TRUE(
      coffer::testing::spinUntil([&] { return std::abs(row.drawnOpacity() - 1.0) < 1e-9; }));
  EXPECT_FALSE(row.graphicsEffect()->isEnabled());
  EXPECT_EQ(clicks, 1);

  row.setEnabled(false);
  EXPECT_NEAR(row.drawnOpacity(), 0.45, 1e-9);
  QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(290, 40));
  EXPECT_EQ(clicks, 1);
  row.setEnabled(true);
  EXPECT_NEAR(row.drawnOpacity(), 1.0, 1e-9);
}

}  // namespace
}  // namespace pressable_test
