/*
 * Drives one row through clicks and keys and checks after each step that its open state, its
 * chevron and its accessible state agree. The same row and accessible interface serve all the
 * steps, so each step starts from the state the last one left.
 */
#include "app/kit/disclosure_row.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <cstring>

namespace disclosure_row_test {
namespace {

using namespace coffer::kit;

// Mouse and keyboard open and close it; the chevron and what assistive
// tools hear follow.
TEST(DisclosureRowTest, OpensAndClosesAndSaysWhetherItIsExpanded) {
  DisclosureRow row(QStringLiteral("I already have an application"));
  row.resize(360, 40);
  row.show();
  QSignalSpy toggled(&row, &QAbstractButton::toggled);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&row);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Button);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("I already have an application"));
  EXPECT_EQ(accessible->childCount(), 0);

  struct Step {
    const char* how;
    bool open;
  };
  // The row starts closed and each step flips it, so the expected states alternate.
  const Step steps[] = {{"click", true}, {"return", false}, {"space", true}, {"click", false}};
  for (const Step& step : steps) {
    if (std::strcmp(step.how, "click") == 0)
      QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(300, 20));  // beside the title
    else
      QTest::keyClick(&row, std::strcmp(step.how, "return") == 0 ? Qt::Key_Return : Qt::Key_Space);
    EXPECT_EQ(row.isOpen(), step.open) << step.how;
    EXPECT_STREQ(row.chevronSymbol(), step.open ? "chevron.down" : "chevron.right");
    EXPECT_TRUE(accessible->state().expandable);
    EXPECT_EQ(accessible->state().expanded, step.open) << step.how;
    EXPECT_EQ(accessible->state().collapsed, !step.open) << step.how;
  }
  // One signal a step: a press that toggled three times would leave the right state but raise this
  // count.
  EXPECT_EQ(toggled.count(), 4);
}

}  // namespace
}  // namespace disclosure_row_test
