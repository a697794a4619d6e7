#include "app/kit/design_tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/support/contrast.h"

namespace design_tokens_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

constexpr KitAppearance kMidnight{ColorScheme::dark, false, DarkTone::midnight};
constexpr KitAppearance kNight{ColorScheme::dark, false, DarkTone::night};
constexpr KitAppearance kLight{ColorScheme::light, false, DarkTone::night};
constexpr KitAppearance kContrastDark{ColorScheme::dark, true, DarkTone::night};
constexpr KitAppearance kContrastLight{ColorScheme::light, true, DarkTone::midnight};

constexpr KitAppearance kEveryLook[] = {kMidnight, kNight, kLight, kContrastDark, kContrastLight};

using coffer::testing::contrast;

// Every text colour on every surface text is drawn on (the window, cards
// and fields, raised cards and menus), and each "on" colour on its fill:
// at least 4.5 to 1 in every look. (A disabled field's grey on its grey is
// exempt, as disabled text is.)
TEST(DesignTokensTest, EveryTextColourReadsOnItsSurfacesInEveryLook) {
  const ColorToken texts[] = {
      ColorToken::ink,      ColorToken::inkSecondary, ColorToken::inkTertiary, ColorToken::goldText,
      ColorToken::positive, ColorToken::negative,     ColorToken::caution};
  const ColorToken surfaces[] = {ColorToken::ground, ColorToken::surface,
                                 ColorToken::surfaceRaised};
  std::vector<std::pair<ColorToken, ColorToken>> pairs = {
      {ColorToken::onAccent, ColorToken::accent},
      {ColorToken::inkOnGold, ColorToken::gold},
      {ColorToken::onToast, ColorToken::toast}};
  for (ColorToken text : texts)
    for (ColorToken surface : surfaces) pairs.emplace_back(text, surface);
  for (const KitAppearance& look : kEveryLook) {
    for (const auto& [text, surface] : pairs) {
      const QColor ink = tokenColor(text, look);
      const QColor ground = tokenColor(surface, look);
      ASSERT_EQ(ink.alpha(), 255) << tokenName(text);
      ASSERT_EQ(ground.alpha(), 255) << tokenName(surface);
      EXPECT_GE(contrast(ink, ground), 4.5)
          << tokenName(text) << " on " << tokenName(surface) << " in column " << tokenColumn(look);
    }
  }
}

// The pairs the screens make beyond the surfaces above: the tertiary ink on
// a well or a track, the gain colour on them, teal and the gold text on the
// window.
TEST(DesignTokensTest, TheScreensOwnPairsReadInEveryLook) {
  const std::pair<ColorToken, ColorToken> pairs[] = {
      {ColorToken::inkTertiary, ColorToken::surface2},
      {ColorToken::inkTertiary, ColorToken::surface3},
      {ColorToken::positive, ColorToken::surface2},
      {ColorToken::positive, ColorToken::surface3},
      {ColorToken::teal, ColorToken::ground},
      {ColorToken::teal, ColorToken::surface},
      {ColorToken::goldText, ColorToken::ground}};
  for (const KitAppearance& look : kEveryLook) {
    for (const auto& [text, surface] : pairs) {
      EXPECT_GE(contrast(tokenColor(text, look), tokenColor(surface, look)), 4.5)
          << tokenName(text) << " on " << tokenName(surface) << " in column " << tokenColumn(look);
    }
  }
}

// A gold card's content: every text colour it resolves reads on gold at
// 4.5 to 1, the secondary and signed ones through their gold values.
TEST(DesignTokensTest, TextOnGoldReadsInEveryLook) {
  const ColorToken texts[] = {ColorToken::ink, ColorToken::inkSecondary, ColorToken::inkTertiary,
                              ColorToken::positive, ColorToken::negative};
  for (const KitAppearance& look : kEveryLook) {
    const KitAppearance onGold = look.goldContent();
    const QColor gold = tokenColor(ColorToken::gold, look);
    for (ColorToken text : texts) {
      EXPECT_GE(contrast(tokenColor(text, onGold), gold), 4.5)
          << tokenName(text) << " on gold in column " << tokenColumn(look);
    }
    // Off gold the same look keeps its own values.
    EXPECT_EQ(tokenColor(ColorToken::positive, look.light()),
              tokenColor(ColorToken::positive, {ColorScheme::light, look.highContrast}));
  }
}

// The boundary of an off control against every surface it stands on, the
// translucent row tile laid over the ground included: at least 3 to 1.
TEST(DesignTokensTest, AnOffControlsBoundaryStandsOutFromItsSurfaces) {
  for (const KitAppearance& look : kEveryLook) {
    const QColor edge = tokenColor(ColorToken::controlEdge, look);
    ASSERT_EQ(edge.alpha(), 255);
    const QColor ground = tokenColor(ColorToken::ground, look);
    const QColor surface = tokenColor(ColorToken::surface, look);
    const QColor tile = QColor::fromRgbF(surface.redF() * 0.55f + ground.redF() * 0.45f,
                                         surface.greenF() * 0.55f + ground.greenF() * 0.45f,
                                         surface.blueF() * 0.55f + ground.blueF() * 0.45f);
    for (const QColor& under : {ground, surface, tokenColor(ColorToken::surfaceRaised, look),
                                tokenColor(ColorToken::surface2, look), tile}) {
      EXPECT_GE(contrast(edge, under), 3.0)
          << under.name().toStdString() << " in column " << tokenColumn(look);
    }
  }
}

TEST(DesignTokensTest, OnlyPlainDarkReadsTheToneAndColoursCarryTheStoredOpacity) {
  for (ColorToken token : allColorTokens()) {
    SCOPED_TRACE(std::string(tokenName(token)));
    for (bool highContrast : {false, true}) {
      const KitAppearance light{ColorScheme::light, highContrast, DarkTone::midnight};
      EXPECT_EQ(tokenValue(token, light),
                tokenValue(token, {ColorScheme::light, highContrast, DarkTone::night}));
    }
    EXPECT_EQ(tokenValue(token, kContrastDark),
              tokenValue(token, {ColorScheme::dark, true, DarkTone::midnight}));
    for (const KitAppearance& look : kEveryLook) {
      const TokenValue value = tokenValue(token, look);
      const QColor color = tokenColor(token, look);
      EXPECT_EQ(color.rgb() & 0xFFFFFF, value.rgb);
      EXPECT_NEAR(color.alphaF(), value.opacityPercent / 100.0, 0.003);
    }
  }
}

TEST(DesignTokensTest, NamesAreDistinctAndAliasesReachTheTokenThatHolds) {
  std::set<std::string> names;
  for (ColorToken token : allColorTokens()) {
    const std::string name(tokenName(token));
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(tokenNamed(name), token);
  }
  EXPECT_EQ(names.size(), kColorTokenCount);
  EXPECT_EQ(tokenNamed("textPrimary"), ColorToken::ink);
  EXPECT_EQ(tokenNamed("fillTrack"), ColorToken::surface3);
  EXPECT_EQ(tokenNamed("Ink.caution"), ColorToken::caution);
  EXPECT_EQ(tokenNamed("mutedColor"), ColorToken::inkSecondary);
  EXPECT_EQ(tokenNamed("blueAccentColor"), ColorToken::blueAccent);
  EXPECT_EQ(tokenNamed("Ink"), std::nullopt);
  EXPECT_EQ(tokenNamed(""), std::nullopt);
}

TEST(DesignTokensTest, PaletteSlotsWrapNegativeIndicesToo) {
  const std::pair<std::int64_t, int> cases[] = {{0, 0},   {-1, 9}, {10, 0},        {-10, 0},
                                                {-11, 9}, {23, 3}, {INT64_MIN, 2}, {INT64_MAX, 7}};
  for (const auto& [index, slot] : cases) EXPECT_EQ(paletteSlot(index), slot) << index;
  // One dark value for every dark look, one light value for both light looks,
  // and ten distinct colours in each.
  for (std::int64_t index = 0; index < 10; ++index) {
    EXPECT_EQ(paletteColor(index, kNight), paletteColor(index, kMidnight));
    EXPECT_EQ(paletteColor(index, kContrastDark), paletteColor(index, kMidnight));
    EXPECT_EQ(paletteColor(index, kContrastLight), paletteColor(index, kLight));
    EXPECT_EQ(paletteColor(index - 10, kLight), paletteColor(index, kLight));
  }
  for (const KitAppearance& look : {kMidnight, kLight}) {
    std::set<QRgb> colours;
    for (std::int64_t index = 0; index < 10; ++index)
      colours.insert(paletteColor(index, look).rgb());
    EXPECT_EQ(colours.size(), 10u);
  }
}

TEST(DesignTokensTest, DistinctPaletteIndicesMoveOnToTheNextFreeSlot) {
  const std::pair<std::vector<std::int64_t>, std::vector<int>> cases[] = {
      {{}, {}},
      {{3, 3, 13}, {3, 4, 5}},
      {{9, 9}, {9, 0}},
      {std::vector<std::int64_t>(11, 0), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
      {{-1, 9, 4}, {9, 0, 4}},
  };
  for (const auto& [indices, expected] : cases)
    EXPECT_EQ(distinctPaletteIndices(indices), expected);
}

}  // namespace
}  // namespace design_tokens_test
