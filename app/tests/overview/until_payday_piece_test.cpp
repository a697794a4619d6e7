/*
 * Checks the piece that says how many days are left and what can be spent on each. Two helpers
 * build the figures: a per-day amount gives a positive balance, none gives an overdrawn one. The
 * tests cover the ring's arc as plain arithmetic, the piece's states as figures arrive through
 * OverviewPiece, the masking of amounts in a shown window, and the painted pixels. Today's date is
 * passed in or fixed by the store, so month lengths are known.
 */
#include "app/overview/until_payday_piece.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace until_payday_piece_test {
namespace {

using kit::ColorToken;
using State = UntilPaydayPiece::State;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Keeps available in step with perDay: 12 days at 2'500 make 30'000 minor units. Without a per-day
// amount it is -5'000, the case where commitments exceed what the accounts hold.
UntilPayday untilPayday(std::int64_t days, std::optional<std::int64_t> perDay,
                        std::optional<CalendarDate> payday = std::nullopt) {
  UntilPayday left{.available = eur(perDay ? *perDay * days : -5'000),
                   .committedOut = eur(40'000),
                   .days = days,
                   .payday = payday,
                   .perDay = std::nullopt,
                   .unconvertible = {}};
  if (perDay) left.perDay = eur(*perDay);
  return left;
}

// Passing nothing still marks the figures as loaded, which is how a test asks for the failed
// state.
OverviewPanelFigures figuresWith(std::optional<UntilPayday> left) {
  OverviewPanelFigures figures;
  figures.isLoaded = true;
  if (left) {
    figures.details = OverviewDetails{.pace = {},
                                      .untilPayday = *left,
                                      .flow = {.income = eur(0), .expense = eur(0)},
                                      .topMerchants = {},
                                      .staleReconciliation = std::nullopt,
                                      .unconvertible = {}};
  }
  return figures;
}

TEST(PaydayRing, TheArcIsTheDaysLeftOverTheDaysOfTodaysMonth) {
  struct Case {
    std::int64_t days;
    CalendarDate today;
    double fraction;
  };
  // 12 of April's 30 days is 0.4. Zero, negative and very small results are raised to 0.04 (1 / 28
  // is about 0.036), so some arc remains, and 40 / 30 is held at 1. The 14 / 29 case needs the
  // leap day of 2024.
  const Case cases[] = {
      {12, {2026, 4, 18}, 0.4}, {0, {2026, 4, 30}, 0.04}, {-3, {2026, 4, 30}, 0.04},
      {40, {2026, 4, 1}, 1.0},  {1, {2026, 2, 28}, 0.04}, {14, {2024, 2, 10}, 14.0 / 29},
      {31, {2026, 3, 1}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_DOUBLE_EQ(PaydayRing::fraction(c.days, c.today), c.fraction);
  }
}

TEST(UntilPaydayPiece, TitleAndStateFollowTheFigures) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space({2026, 4, 18});
  Navigator navigator;
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::untilPayday, 1, 1), space.store,
                       navigator);
  auto* piece = qobject_cast<UntilPaydayPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->tone(), kit::GlassTone::clear);
  EXPECT_EQ(piece->linkButton(), nullptr);
  EXPECT_EQ(piece->state(), State::loading);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Until the month ends"));
  EXPECT_NE(piece->spinner(), nullptr);

  // Loaded without the details: said so, not a spinner for ever.
  routed.setFigures(figuresWith(std::nullopt));
  EXPECT_EQ(piece->state(), State::failed);
  EXPECT_EQ(piece->spinner(), nullptr);
  EXPECT_EQ(piece->failedLabel()->text(), QStringLiteral("Could not be worked out"));
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Until the month ends"));

  // A pay day changes the title only; the ring keeps today's month as scale.
  routed.setFigures(figuresWith(untilPayday(12, 2'500, CalendarDate{2026, 4, 30})));
  EXPECT_EQ(piece->state(), State::shown);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Until the next income"));
  ASSERT_NE(piece->ring(), nullptr);
  // 12 / 30 again, from the store's 18 April and not from the span up to the pay day.
  EXPECT_DOUBLE_EQ(piece->ring()->fraction(), 0.4);
  EXPECT_EQ(piece->ring()->arcToken(), ColorToken::teal);
  EXPECT_EQ(piece->ring()->countText(), QStringLiteral("12 days"));
  EXPECT_EQ(piece->ring()->sentence(), QString::fromUtf8("you can spend €25.00 a day"));

  routed.setFigures(figuresWith(untilPayday(12, std::nullopt)));
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Until the month ends"));
  // No per-day amount turns the arc to the negative colour and swaps the sentence; the count of
  // days stays in the accessible name.
  EXPECT_EQ(piece->ring()->arcToken(), ColorToken::negative);
  EXPECT_EQ(piece->ring()->sentence(),
            QStringLiteral("What is committed takes more than the accounts hold."));
  EXPECT_EQ(piece->ring()->accessibleName(),
            QStringLiteral("12 days, What is committed takes more than the accounts hold."));
}

TEST(UntilPaydayPiece, HiddenAmountsHideThePerDayAmountNotTheDays) {
  const testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  Navigator navigator;
  // Declared after the navigator so that it goes first, taking along the piece it owns through the
  // layout.
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* piece = new UntilPaydayPiece(untilPayday(1'200, 2'500), true, {2026, 4, 18}, navigator);
  column->addWidget(piece);
  window.resize(272, 272);
  window.show();
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Hasta fin de mes"));
  EXPECT_EQ(piece->ring()->countText(), QStringLiteral("1200 días"));
  EXPECT_EQ(piece->ring()->sentence(), QString::fromUtf8("puedes gastar 25,00\u00a0€ al día"));
  kit::setHidesAmounts(&window, true);
  kit::refreshAmountFigures(&window);
  // The ring is fetched on each turn and checked for null, so the wait also holds if the refresh
  // replaces it.
  ASSERT_TRUE(testing::spinUntil(
      [&] { return piece->ring() && piece->ring()->sentence().contains(u'•'); }));
  // The mask replaces the digits but keeps the currency sign and its no-break space.
  EXPECT_EQ(piece->ring()->sentence(), QString::fromUtf8("puedes gastar ••••\u00a0€ al día"));
  EXPECT_EQ(piece->ring()->countText(), QStringLiteral("1200 días"));
}

TEST(PaydayRing, DrawsTheArcFromTheTopClockwise) {
  kit::ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light});
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  // A quarter of April: the arc covers the top right quarter only.
  PaydayRing ring(untilPayday(7, 1'000), {2026, 4, 1});
  ring.resize(200, 200);
  QImage image(ring.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it is filled before painting.
  image.fill(Qt::white);
  ring.render(&image);
  const QColor teal = kit::tokenColor(ColorToken::teal, kit::appearanceFor(&ring));
  const int stroke = static_cast<int>(PaydayRing::kMargin + PaydayRing::kLineWidth / 2);
  // Antialiasing shifts colours slightly, hence a tolerance per channel rather than equality.
  const auto near = [&](QPoint at) {
    const QColor seen = image.pixelColor(at);
    return std::abs(seen.red() - teal.red()) < 24 && std::abs(seen.green() - teal.green()) < 24 &&
           std::abs(seen.blue() - teal.blue()) < 24;
  };
  // Just right of the top, and on the right side above the middle.
  EXPECT_TRUE(near({110, stroke}));
  // 20 points above the middle is less than 79 degrees from the top, still inside the 84.
  EXPECT_TRUE(near({200 - stroke, 80}));
  // Not left of the top, nor at the bottom: only the track there.
  EXPECT_FALSE(near({80, stroke}));
  EXPECT_FALSE(near({100, 200 - stroke}));
}

}  // namespace
}  // namespace until_payday_piece_test
}  // namespace coffer
