/*
 * Tests the page header's title: drawn whole when it fits, cut before the trailing controls when
 * it does not, and announced as a heading. What is really painted is measured through textInk,
 * which is given a size and a way to set the title's text, since a label's geometry alone would
 * not show whether the text was cut. Layout rules are then compared through the geometry of the
 * title and the button.
 */
#include "app/kit/page_header.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/tests/support/drawn_text.h"

namespace page_header_test {
namespace {

using namespace coffer::kit;

TEST(PageHeaderTest, ATitleThatFitsIsDrawnWholeInEitherLanguage) {
  for (const QString& title :
       {QStringLiteral("Accounts"), QStringLiteral("Gastos compartidos y préstamos")}) {
    SCOPED_TRACE(title.toStdString());
    PageHeader header(title);
    header.show();
    const auto setTitle = [&](const QString& text) { header.titleLabel()->setText(text); };
    const int height = header.sizeHint().height();
    const auto ink = coffer::testing::textInk(header, QSize(1240, height), title, setTitle);
    // The wider header is the reference: a title cut at 1240 would leave different ink from the
    // one drawn with 2400 to spare.
    const auto roomy = coffer::testing::textInk(header, QSize(2400, height), title, setTitle);
    ASSERT_TRUE(ink && roomy);
    EXPECT_EQ(*ink, *roomy);
    EXPECT_TRUE(header.rect().contains(header.titleLabel()->geometry()));
    EXPECT_EQ(header.titleLabel()->font(), TypeRamp::font(TypeRamp::Step::hero));
    EXPECT_EQ(header.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  }
}

TEST(PageHeaderTest, ALongTitleIsCutBeforeTheTrailingControlsOnTheirBaseline) {
  auto* done = new PillButton(QStringLiteral("Done"), PillButton::Kind::glass);
  // Two hundred wide letters are far more than 800 points can hold at the title's size, so the
  // title has to be cut.
  const QString title(200, QLatin1Char('W'));
  PageHeader header(title, done);
  header.show();
  const auto setTitle = [&](const QString& text) { header.titleLabel()->setText(text); };
  const auto ink =
      coffer::testing::textInk(header, QSize(800, header.sizeHint().height()), title, setTitle);
  ASSERT_TRUE(ink.has_value());
  EXPECT_LT(ink->last + 1, done->x());  // cut clear of the button
  const QRect titleBox = header.titleLabel()->geometry();
  // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge. The
  // space left of the title must equal the space right of the button.
  EXPECT_EQ(titleBox.left(), header.width() - (done->geometry().right() + 1));  // inset alike
  // The two boxes differ in height and font, so each baseline is worked out in the header's
  // coordinates, top plus distance to the baseline, and those sums are compared.
  const int titleBaseline = titleBox.top() + header.titleLabel()->fontMetrics().ascent();
  const int doneBaseline = done->y() + textBaselineOf(done, done->height());
  EXPECT_EQ(titleBaseline, doneBaseline);
  // The long title must not raise the header's minimum width, or the window could not be made as
  // narrow as this test makes it.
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
