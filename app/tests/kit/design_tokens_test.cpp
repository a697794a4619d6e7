#include "app/kit/design_tokens.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace design_tokens_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

constexpr KitAppearance kMidnight{ColorScheme::dark, false, DarkTone::midnight};
constexpr KitAppearance kNight{ColorScheme::dark, false, DarkTone::night};
constexpr KitAppearance kLight{ColorScheme::light, false, DarkTone::night};
constexpr KitAppearance kContrastDark{ColorScheme::dark, true, DarkTone::night};
constexpr KitAppearance kContrastLight{ColorScheme::light, true, DarkTone::midnight};

TEST(DesignTokensTest, EachLookReadsItsColumnAndOnlyPlainDarkReadsTheTone) {
  struct Case {
    ColorToken token;
    KitAppearance look;
    TokenValue expected;
  };
  const Case cases[] = {
      {ColorToken::ground, kMidnight, {0x0D1424, 100}},
      {ColorToken::ground, kNight, {0x080C17, 100}},
      {ColorToken::ground, kLight, {0xF3F5F8, 100}},
      // High contrast ignores the tone and repeats midnight and light...
      {ColorToken::ground, kContrastDark, {0x0D1424, 100}},
      {ColorToken::ground, kContrastLight, {0xF3F5F8, 100}},
      // ...unless the token has values of its own there.
      {ColorToken::inkTertiary, kContrastDark, {0x9AA6BA, 100}},
      {ColorToken::inkTertiary, kContrastLight, {0x596275, 100}},
      {ColorToken::hairline, kNight, {0xFFFFFF, 4}},
      {ColorToken::hairline, kContrastDark, {0xFFFFFF, 24}},
      {ColorToken::separator, kContrastLight, {0x000000, 20}},
      {ColorToken::glassEdge, kLight, {0x141C2F, 8}},
      {ColorToken::gold, kLight, {0xC9B38A, 100}},
      {ColorToken::scrim, kContrastLight, {0x000000, 45}},
      {ColorToken::accent, kLight, {0x141C2F, 100}},
      {ColorToken::accent, kNight, {0xC9B38A, 100}},
      {ColorToken::toast, kNight, {0x273148, 100}},
      {ColorToken::onToast, kLight, {0xF1F2F4, 100}},
      {ColorToken::blueAccent, kLight, {0x3D5BE0, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokenValue(c.token, c.look), c.expected)
        << tokenName(c.token) << " in column " << tokenColumn(c.look);
  }
}

TEST(DesignTokensTest, ColoursCarryTheChannelsAndTheOpacity) {
  const QColor hairline = tokenColor(ColorToken::hairline, kLight);
  EXPECT_EQ(hairline.rgb() & 0xFFFFFF, 0x000000u);
  EXPECT_NEAR(hairline.alphaF(), 0.05, 0.003);
  const QColor positive = tokenColor(ColorToken::positive, kLight);
  EXPECT_EQ(positive, QColor(0x0E, 0x7F, 0x63));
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
  // One dark value for every dark look, one light value for both light looks.
  EXPECT_EQ(paletteColor(-1, kNight), QColor(0x9A, 0xA6, 0xBA));
  EXPECT_EQ(paletteColor(-1, kContrastDark), QColor(0x9A, 0xA6, 0xBA));
  EXPECT_EQ(paletteColor(9, kContrastLight), QColor(0x59, 0x62, 0x75));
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
