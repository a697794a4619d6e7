#include "app/kit/amount_text.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <memory>

#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/tests/support/waiting.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace amount_text_view_test {
namespace {

using coffer::CurrencyCode;
using coffer::Money;
using coffer::kit::AmountText;
using coffer::kit::ColorToken;
using Size = AmountText::Size;
using Step = coffer::kit::TypeRamp::Step;

// The pieces as "text:token" with "*" for the small-part font.
std::vector<std::string> described(const AmountText& figure) {
  const QFont figureFont = coffer::kit::TypeRamp::font(
      figure.amountSize() == Size::band ? Step::amountBand : Step::amountHero);
  std::vector<std::string> out;
  for (const auto& piece : figure.pieces()) {
    std::string text =
        piece.text.toStdString() + ":" + std::string(coffer::kit::tokenName(piece.color));
    const bool large = figure.amountSize() == Size::band || figure.amountSize() == Size::hero;
    if (large && piece.font != figureFont) text += "*";
    out.push_back(text);
  }
  return out;
}

TEST(AmountTextTest, ColourTextAndLabelFollowTheMeaningOfTheFigure) {
  const coffer::testing::InterfaceScope locale("en_US", coffer::AppLanguage::system);
  const CurrencyCode& eur = CurrencyCode::eur();
  struct Case {
    Money money;
    Size size;
    bool isSigned;
    bool problem;
    bool hidden;
    ColorToken color;
    std::vector<std::string> pieces;
    QString label;
  };
  const Case cases[] = {
      {{123456, eur},
       Size::medium,
       false,
       false,
       false,
       ColorToken::ink,
       {"€1,234.56:ink"},
       "€1,234.56"},
      {{150, eur},
       Size::small,
       true,
       false,
       false,
       ColorToken::positive,
       {"+€1.50:positive"},
       "+€1.50"},
      // Zero and negative amounts get no plus sign and no gain colour.
      {{0, eur}, Size::large, true, false, false, ColorToken::ink, {"€0.00:ink"}, "€0.00"},
      {{-250, eur},
       Size::medium,
       true,
       false,
       false,
       ColorToken::ink,
       {"\u2212€2.50:ink"},
       "\u2212€2.50"},
      {{-250, eur},
       Size::medium,
       true,
       true,
       false,
       ColorToken::negative,
       {"\u2212€2.50:negative"},
       "\u2212€2.50"},
      // The cents and the currency of the two largest sizes are small and dimmed...
      {{123456, eur},
       Size::band,
       false,
       false,
       false,
       ColorToken::ink,
       {"€:inkSecondary*", "1,234:ink", ".56:inkSecondary*"},
       "€1,234.56"},
      // ...or keep the figure's colour for a problem or a gain.
      {{150, eur},
       Size::hero,
       true,
       true,
       false,
       ColorToken::negative,
       {"+:negative", "€:negative*", "1:negative", ".50:negative*"},
       "+€1.50"},
      {{150, eur},
       Size::hero,
       true,
       false,
       false,
       ColorToken::positive,
       {"+:positive", "€:positive*", "1:positive", ".50:positive*"},
       "+€1.50"},
      // Without decimals only the currency is small.
      {{1234, CurrencyCode::jpy()},
       Size::band,
       false,
       false,
       false,
       ColorToken::ink,
       {"¥:inkSecondary*", "1,234:ink"},
       "¥1,234"},
      // Hidden: the masked zero in every size, dimmed, read out as "Hidden".
      {{150, eur},
       Size::hero,
       true,
       true,
       true,
       ColorToken::inkSecondary,
       {"€••••:inkSecondary"},
       "Hidden"},
      {{-9, eur},
       Size::small,
       false,
       true,
       true,
       ColorToken::inkSecondary,
       {"€••••:inkSecondary"},
       "Hidden"},
  };
  coffer::publishLanguage(coffer::AppLanguage::english);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money.description() + " size " + std::to_string(static_cast<int>(c.size)));
    QWidget page;
    coffer::kit::setHidesAmounts(&page, c.hidden);
    auto* figure = new AmountText(c.money, c.size, c.isSigned, c.problem, &page);
    EXPECT_EQ(figure->figureColor(), c.color);
    EXPECT_EQ(described(*figure), c.pieces);
    EXPECT_EQ(figure->accessibleName(), c.label);
  }
  coffer::publishLanguage(coffer::AppLanguage::system);
}

TEST(AmountTextTest, HidingAmountsOnAPageUpdatesEveryFigureInIt) {
  const coffer::testing::InterfaceScope locale("es_ES", coffer::AppLanguage::system);
  QWidget page;
  auto* row = new QHBoxLayout(&page);
  auto* balance = new AmountText({12345678, CurrencyCode::eur()}, Size::band);
  auto* total = new AmountText({-5, CurrencyCode::usd()}, Size::small);
  row->addWidget(balance);
  row->addWidget(total);
  EXPECT_EQ(balance->text(), QStringLiteral("123.456,78\u00A0€"));
  coffer::kit::setHidesAmounts(&page, true);
  coffer::kit::refreshAmountFigures(&page);
  EXPECT_EQ(balance->text(), QStringLiteral("••••\u00A0€"));
  EXPECT_EQ(total->text(), QStringLiteral("••••\u00A0US$"));
  // Without a refresh, a figure notices the flag when it is drawn.
  coffer::kit::setHidesAmounts(&page, false);
  page.grab();
  EXPECT_EQ(total->text(), QStringLiteral("\u22120,05\u00A0US$"));
  EXPECT_EQ(total->figureColor(), ColorToken::ink);
}

TEST(AmountTextTest, AFigureWithALookOfItsOwnShowsItsAmountWhileHiddenInOneFaceAndColour) {
  const coffer::testing::InterfaceScope locale("en_US", coffer::AppLanguage::system);
  QWidget page;
  coffer::kit::setHidesAmounts(&page, true);
  auto* figure = new AmountText({-4210, CurrencyCode::eur()}, Size::hero, false, true, &page);
  AmountText::Look look;
  look.shownWhileHidden = true;
  look.color = ColorToken::inkTertiary;
  look.smallParts = false;
  look.shrinkTo = 0.5;
  figure->setLook(look);
  EXPECT_EQ(described(*figure), (std::vector<std::string>{"\u2212€42.10:inkTertiary"}));
  EXPECT_EQ(figure->accessibleName(), QStringLiteral("\u2212€42.10"));
  const int natural = figure->sizeHint().width();
  figure->resize(natural / 4, figure->sizeHint().height());
  EXPECT_DOUBLE_EQ(figure->drawnScale(), 0.5);
  // Drawing it keeps it shown; without the look it is masked again.
  page.grab();
  EXPECT_EQ(figure->text(), QStringLiteral("\u2212€42.10"));
  figure->setLook({});
  EXPECT_EQ(figure->text(), QStringLiteral("€••••"));
}

TEST(AmountTextTest, LargeFiguresShrinkToTheirLimitAndSmallOnesAreCut) {
  const coffer::testing::InterfaceScope locale("en_US", coffer::AppLanguage::system);
  const Money amount{123456789012, CurrencyCode::eur()};
  struct Case {
    Size size;
    double lowest;
  };
  for (const Case& c : {Case{Size::band, 0.6}, Case{Size::hero, 0.6}, Case{Size::large, 0.7},
                        Case{Size::medium, 1.0}, Case{Size::small, 1.0}}) {
    SCOPED_TRACE(static_cast<int>(c.size));
    AmountText figure(amount, c.size);
    const int natural = figure.sizeHint().width();
    figure.resize(natural, figure.sizeHint().height());
    EXPECT_DOUBLE_EQ(figure.drawnScale(), 1.0);
    figure.resize(natural * 8 / 10, figure.sizeHint().height());
    EXPECT_NEAR(figure.drawnScale(), std::max(c.lowest, 0.8), 0.02);
    figure.resize(natural / 4, figure.sizeHint().height());
    EXPECT_DOUBLE_EQ(figure.drawnScale(), c.lowest);
    // A layout never squeezes a figure below what it may shrink to.
    EXPECT_NEAR(figure.minimumSizeHint().width(), natural * c.lowest, 1.0);
  }
}

// The ink of the sign: what is drawn within the room of the face's plus
// sign at the start of the figure.
struct SignBox {
  int left = -1;
  int right = -1;
  int top = -1;
  int bottom = -1;
  int barRow = -1;  // the row with the most ink
};

SignBox signBox(AmountText& figure) {
  figure.resize(figure.sizeHint());
  QImage image(figure.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  figure.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  const int room =
      static_cast<int>(QFontMetricsF(figure.pieces().front().font).horizontalAdvance(QChar(u'+')));
  // Antialiased edges count: a small plus sign's bar is thinner than a pixel.
  const auto inked = [&](int x, int y) { return image.pixelColor(x, y).alpha() > 48; };
  SignBox box;
  int most = 0;
  for (int y = 0; y < image.height(); ++y) {
    int count = 0;
    for (int x = 0; x < room; ++x) {
      if (!inked(x, y)) continue;
      ++count;
      box.left = box.left < 0 ? x : std::min(box.left, x);
      box.right = std::max(box.right, x);
    }
    if (count == 0) continue;
    if (box.top < 0) box.top = y;
    box.bottom = y;
    if (count > most) {
      most = count;
      box.barRow = y;
    }
  }
  return box;
}

// A negative figure shows the minus sign, not a hyphen: the faces lack it,
// so it is drawn as a bar in the room of their plus sign, across the plus
// sign's width at its height. What is read out keeps the formatted text.
TEST(AmountTextTest, ANegativeFigureShowsTheMinusSignDrawnAcrossThePlusSignsRoom) {
  for (const char* localeID : {"en_US", "es_ES", "sv_SE"}) {
    SCOPED_TRACE(localeID);
    const coffer::testing::InterfaceScope locale(localeID, coffer::AppLanguage::system);
    for (Size size : {Size::hero, Size::medium}) {
      AmountText minus({-150, CurrencyCode::eur()}, size, true);
      AmountText plus({150, CurrencyCode::eur()}, size, true);
      EXPECT_TRUE(minus.text().contains(QChar(0x2212)));
      EXPECT_FALSE(minus.text().contains(u'-'));
      EXPECT_EQ(minus.accessibleName().toStdString(),
                coffer::formatted(Money(-150, CurrencyCode::eur()), localeID, true));
      EXPECT_EQ(minus.sizeHint().width(), plus.sizeHint().width());
      if (std::string_view(localeID) != "en_US") continue;
      const SignBox bar = signBox(minus);
      const SignBox cross = signBox(plus);
      ASSERT_GE(bar.left, 0);
      EXPECT_NEAR(bar.left, cross.left, 1);
      EXPECT_NEAR(bar.right, cross.right, 1);
      EXPECT_NEAR(bar.barRow, cross.barRow, 1);
      EXPECT_LT(bar.bottom - bar.top, (cross.bottom - cross.top) / 2);  // a bar
    }
  }
}

// The bar lies on whole pixels wherever the figure lands: an antialiased
// edge would come out otherwise for each hundredth of a pixel it moves.
TEST(AmountTextTest, TheMinusBarFillsWholePixelsAtAnyFractionalPlace) {
  const coffer::testing::InterfaceScope locale("en_US", coffer::AppLanguage::system);
  AmountText minus({-150, CurrencyCode::eur()}, Size::hero, true);
  minus.resize(minus.sizeHint());
  const SignBox bar = signBox(minus);
  ASSERT_GE(bar.barRow, 0);
  const int room = bar.right + 2;
  for (const double shift : {0.0, 0.01, 0.25, 0.5, 0.74, 0.99}) {
    SCOPED_TRACE(shift);
    QImage image(minus.size() + QSize(2, 0), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(shift, 0);
    minus.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    int partial = 0;
    int full = 0;
    for (int x = 0; x < room; ++x) {
      const int alpha = image.pixelColor(x, bar.barRow).alpha();
      partial += alpha > 0 && alpha < 255 ? 1 : 0;
      full += alpha == 255 ? 1 : 0;
    }
    EXPECT_EQ(partial, 0);
    EXPECT_NEAR(full, bar.right - bar.left + 1, 1);
  }
}

TEST(AmountTextTest, AnAnimatedChangeRollsToTheNewFigure) {
  const coffer::testing::InterfaceScope locale("en_US", coffer::AppLanguage::system);
  AmountText figure({100, CurrencyCode::eur()}, Size::hero);
  figure.resize(300, 60);
  figure.show();
  figure.setMoney({199, CurrencyCode::eur()});
  EXPECT_FALSE(figure.isRolling());
  figure.setMoney({1000, CurrencyCode::eur()},
                  coffer::kit::Motion::Animation::timing(QEasingCurve::OutCubic, 0.05));
  EXPECT_TRUE(figure.isRolling());
  figure.grab();  // draws a frame of the roll
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return !figure.isRolling(); }));
  EXPECT_EQ(figure.text(), QStringLiteral("€10.00"));
}

}  // namespace
}  // namespace amount_text_view_test
