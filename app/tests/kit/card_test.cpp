/*
 * Checks the layout, colours and accessibility of the kit's cards, section labels and category
 * icon circles. Layout tests show a real page and read the geometry of the content inside a card,
 * while colour tests compare computed values and then pixels painted into an image. Densities are
 * compared with each other instead of with fixed sizes, so the padding and disc sizes may change
 * as long as their order holds.
 */
#include "app/kit/card.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <vector>

#include "app/kit/category_icon_circle.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"

namespace card_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

constexpr KitAppearance kLightLook{ColorScheme::light};

TEST(CardTest, SpansTheWidthOfferedWithContentPaddedAlikeOnEverySideAndMoreWhenComfortable) {
  std::vector<int> paddings;
  for (Density density : {Density::compact, Density::comfortable}) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    // One content widget has a fixed size and the other can stretch: the first shows where content
    // is placed, the second how far it may extend.
    auto* fixed = new QWidget;
    fixed->setFixedSize(100, 40);
    auto* card = new Card(fixed, density);
    auto* flexible = new QWidget;
    flexible->setMinimumHeight(20);
    auto* wide = new Card(flexible, density);
    column->addWidget(card);
    column->addWidget(wide);
    column->addStretch(1);
    page.resize(600, 300);
    page.show();
    EXPECT_EQ(card->width(), 600);
    // Geometry is relative to the parent widget, so the left and top of the content are the card's
    // padding.
    const QRect in = fixed->geometry();
    EXPECT_EQ(in.left(), in.top());  // at the leading edge
    EXPECT_EQ(card->height() - (in.bottom() + 1), in.top());
    const QRect filled = flexible->geometry();
    EXPECT_EQ(filled.left(), in.left());
    // QRect::right() is left + width - 1, hence the + 1. With a padding of 16 in a card 600 wide,
    // the content covers 16 to 583, and 600 - 584 gives 16 again.
    EXPECT_EQ(wide->width() - (filled.right() + 1), filled.left());
    paddings.push_back(in.left());
  }
  EXPECT_GT(paddings[0], 0);
  // The loop runs compact first, so index 0 is compact and index 1 comfortable.
  EXPECT_GT(paddings[1], paddings[0]);
}

TEST(CardTest, ADensityChangeRepads) {
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  column->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  content->setMinimumHeight(20);
  auto* card = new Card(content);
  column->addWidget(card);
  page.resize(500, 100);
  page.show();
  const int compact = content->geometry().left();
  card->setDensity(Density::comfortable);
  // A layout change is carried out through a posted event; without this the content could still
  // have its old geometry.
  QCoreApplication::processEvents();
  EXPECT_GT(content->geometry().left(), compact);
  EXPECT_EQ(500 - (content->geometry().right() + 1), content->geometry().left());
}

TEST(CardTest, ASectionLabelIsASecondaryStrongHeadingShownAsPassed) {
  installKitAccessibility();
  // Markup and an ampersand in the text would show up as a difference if either were interpreted.
  SectionLabel label(QStringLiteral("<b>Cuentas</b> & más"));
  EXPECT_EQ(label.step(), TypeRamp::Step::bodyStrong);
  EXPECT_EQ(label.token(), ColorToken::inkSecondary);
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_EQ(label.contentsMargins(), QMargins());
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Heading);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("<b>Cuentas</b> & más"));
}

TEST(CategoryIconCircleTest, TheSymbolSitsInsideTheDiscWhichGrowsWhenComfortable) {
  CategoryIconCircle circle("cart", Qt::red, true, Density::compact);
  const QSize compact = circle.size();
  EXPECT_EQ(compact.width(), compact.height());
  EXPECT_LT(CategoryIconCircle::metrics(Density::compact).symbolSize, compact.width());
  circle.setDensity(Density::comfortable);
  EXPECT_GT(circle.width(), compact.width());
  EXPECT_EQ(circle.width(), circle.height());
  EXPECT_LT(CategoryIconCircle::metrics(Density::comfortable).symbolSize, circle.width());
}

TEST(CategoryIconCircleTest, UntintedIgnoresTheTintAndTintedWashesTheDisc) {
  const auto plainRed = CategoryIconCircle::colors(QColor(200, 0, 0), false, kLightLook);
  const auto plainBlue = CategoryIconCircle::colors(QColor(0, 0, 200), false, kLightLook);
  EXPECT_EQ(plainRed.disc, plainBlue.disc);
  EXPECT_EQ(plainRed.symbol, plainBlue.symbol);
  EXPECT_EQ(plainRed.disc, tokenColor(ColorToken::surface2, kLightLook));
  EXPECT_EQ(plainRed.symbol, tokenColor(ColorToken::inkSecondary, kLightLook));

  const QColor tint(30, 140, 90);
  const auto tinted = CategoryIconCircle::colors(tint, true, kLightLook);
  EXPECT_EQ(tinted.symbol, tint);
  // rgb() ignores alpha, so this compares the hue alone and the next check covers the opacity.
  EXPECT_EQ(tinted.disc.rgb(), tint.rgb());
  EXPECT_NEAR(tinted.disc.alphaF(), 0.18, 0.005);

  // Drawn: the disc's rim (clear of the symbol) shows the wash, the corner nothing.
  QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
  // Starting from full transparency, the alpha read back comes only from what paint() draws.
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    CategoryIconCircle::paint(painter, QRectF(0, 0, 44, 44), "cart", tint, true,
                              Density::comfortable, kLightLook);
  }
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  // The disc has its centre at 22, 22 and a radius of 22. This pixel is about 18.5 from the
  // centre, so inside the edge, while the corner is about 30 away.
  const QColor rim = image.pixelColor(22, 3);
  EXPECT_NEAR(rim.alphaF(), 0.18, 0.02);
}

TEST(CategoryIconCircleTest, IsHiddenFromAssistiveTechnologies) {
  installKitAccessibility();
  CategoryIconCircle circle("cart", Qt::red);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&circle);
  ASSERT_NE(accessible, nullptr);
  EXPECT_TRUE(accessible->state().invisible);
}

}  // namespace
}  // namespace card_test
