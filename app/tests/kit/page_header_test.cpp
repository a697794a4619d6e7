#include "app/kit/page_header.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"

namespace page_header_test {
namespace {

using namespace coffer::kit;

TEST(PageHeaderTest, WithoutTrailingContentTheTitleSitsThirtyTwoIn) {
  PageHeader header(QStringLiteral("Accounts"));
  header.resize(1240, header.sizeHint().height());
  header.show();
  EXPECT_EQ(header.titleLabel()->x(), 32);
  EXPECT_EQ(header.titleLabel()->y(), PageHeader::kTopPadding);
  EXPECT_EQ(header.height(), header.titleLabel()->height() + 4 + 16);
  EXPECT_EQ(header.titleLabel()->font(), TypeRamp::font(TypeRamp::Step::hero));
  EXPECT_EQ(header.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST(PageHeaderTest, ALongTitleIsCutBeforeTheTrailingControlsOnTheirBaseline) {
  auto* done = new PillButton(QStringLiteral("Done"), PillButton::Kind::glass);
  PageHeader header(QString(200, QLatin1Char('W')), done);
  header.resize(800, header.sizeHint().height());
  header.show();
  const QRect title = header.titleLabel()->geometry();
  EXPECT_EQ(title.left(), 32);
  EXPECT_EQ(done->geometry().right() + 1, 800 - 32);
  // Row spacing either side of a flexible space of at least 16.
  EXPECT_GE(done->x() - (title.right() + 1), 16 + 16 + 16);
  const int titleBaseline = title.top() + header.titleLabel()->fontMetrics().ascent();
  const int doneBaseline = done->y() + textBaselineOf(done, done->height());
  EXPECT_EQ(titleBaseline, doneBaseline);
  EXPECT_LT(header.minimumSizeHint().width(), 800);
}

TEST(PageHeaderTest, TheTitleIsAnnouncedAsAHeading) {
  installKit();
  PageHeader header(QStringLiteral("Budget"));
  header.show();
  QAccessibleInterface* title = QAccessible::queryAccessibleInterface(header.titleLabel());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->role(), QAccessible::Heading);
  EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Budget"));
  EXPECT_EQ(header.titleLabel()->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace page_header_test
