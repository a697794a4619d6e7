/*
 * Turns a token and a look into a colour by indexing constant tables: the token's enum value picks
 * the row and `tokenColumn` picks one of five values, after `tokenValue` has swapped some tokens
 * on gold content. Palette colours take a similar path, from a stored index through `paletteSlot`
 * to a row with a dark and a light value. Both paths end in `tokenValueColor`, which makes the
 * QColor. Names are resolved in the other direction by searching the token table and then the
 * aliases. Nothing here is mutable, so calls may come in any order.
 */
#include "app/kit/design_tokens.h"

#include <set>

namespace coffer::kit {

namespace {

// `tokenValue` and `tokenName` find a row by its position and don't look at `token`, so the rows
// must stand in the order of the enum. A row out of place compiles and gives another token's
// colour and name. A new token needs its enumerator, a row at the same position and a higher
// `kColorTokenCount`; a count raised without a row leaves a last row that is nameless, opaque
// black and marked as `ground`.
struct TokenRow {
  ColorToken token;
  std::string_view name;
  // This order is the meaning of the index that `tokenColumn` returns, so the two can only change
  // together.
  std::array<TokenValue, 5> values;  // midnight, night, light, hc dark, hc light
};

// The percentage is meant to lie within 0 and 100, as `tokenValueColor` divides it by 100 to get
// the alpha.
constexpr TokenValue rgbAt(std::uint32_t rgb, std::uint8_t percent = 100) { return {rgb, percent}; }

// The high-contrast values repeat the midnight and light ones unless given.
constexpr std::array<TokenValue, 5> byTone(TokenValue midnight, TokenValue night,
                                           TokenValue light) {
  return {midnight, night, light, midnight, light};
}
// Fits colours whose backdrop is the same in every look. `gold` has one value throughout, so the
// inks that stand on it need only one as well.
constexpr std::array<TokenValue, 5> sameEverywhere(TokenValue value) {
  return {value, value, value, value, value};
}

// A few values are a little darker in light (lighter in dark) than first
// chosen, as little as lets them read at 4.5 to 1 where the screens pair
// them: the secondary ink on a blue chip or a neutral pill, the tertiary ink
// on a well or a ticked row, the gain colour on a well, a ticked row or its
// own pill, teal on the window, the blue accent on its own pill.
constexpr std::array<TokenRow, kColorTokenCount> kTokens{{
    {ColorToken::ground, "ground", byTone(rgbAt(0x0D1424), rgbAt(0x080C17), rgbAt(0xF3F5F8))},
    {ColorToken::surface, "surface", byTone(rgbAt(0x141C2F), rgbAt(0x0E1424), rgbAt(0xFFFFFF))},
    {ColorToken::surface2, "surface2", byTone(rgbAt(0x1B2439), rgbAt(0x151C2E), rgbAt(0xE9EDF2))},
    {ColorToken::surface3, "surface3", byTone(rgbAt(0x232D44), rgbAt(0x1D2539), rgbAt(0xDFE4EB))},
    {ColorToken::surface4, "surface4", byTone(rgbAt(0x2E3950), rgbAt(0x273148), rgbAt(0xCFD6E0))},
    {ColorToken::surfaceRaised, "surfaceRaised",
     byTone(rgbAt(0x1E2942), rgbAt(0x18213A), rgbAt(0xFFFFFF))},
    {ColorToken::ink, "ink", byTone(rgbAt(0xF1F2F4), rgbAt(0xEEF1F6), rgbAt(0x141C2F))},
    {ColorToken::inkSecondary, "inkSecondary",
     byTone(rgbAt(0x9AA6BA), rgbAt(0x8E9AB0), rgbAt(0x566075))},
    {ColorToken::inkTertiary,
     "inkTertiary",
     {rgbAt(0x8A95AB), rgbAt(0x818DA2), rgbAt(0x5D6578), rgbAt(0x9AA6BA), rgbAt(0x596275)}},
    {ColorToken::hairline,
     "hairline",
     {rgbAt(0xFFFFFF, 4), rgbAt(0xFFFFFF, 4), rgbAt(0x000000, 5), rgbAt(0xFFFFFF, 24),
      rgbAt(0x000000, 20)}},
    {ColorToken::separator,
     "separator",
     {rgbAt(0xFFFFFF, 12), rgbAt(0xFFFFFF, 12), rgbAt(0x000000, 8), rgbAt(0xFFFFFF, 24),
      rgbAt(0x000000, 20)}},
    {ColorToken::glassEdge, "glassEdge",
     byTone(rgbAt(0xFFFFFF, 7), rgbAt(0xFFFFFF, 7), rgbAt(0x141C2F, 8))},
    {ColorToken::scrim, "scrim", sameEverywhere(rgbAt(0x000000, 45))},
    {ColorToken::shadow, "shadow", sameEverywhere(rgbAt(0x000000, 30))},
    {ColorToken::accent, "accent", byTone(rgbAt(0xC9B38A), rgbAt(0xC9B38A), rgbAt(0x141C2F))},
    {ColorToken::accentWash, "accentWash",
     byTone(rgbAt(0xC9B38A, 14), rgbAt(0xC9B38A, 14), rgbAt(0x141C2F, 8))},
    {ColorToken::onAccent, "onAccent", byTone(rgbAt(0x141C2F), rgbAt(0x141C2F), rgbAt(0xFAFAFB))},
    {ColorToken::accentInverse, "accentInverse",
     byTone(rgbAt(0x141C2F), rgbAt(0x141C2F), rgbAt(0xC9B38A))},
    {ColorToken::gold, "gold", sameEverywhere(rgbAt(0xC9B38A))},
    {ColorToken::goldText, "goldText", byTone(rgbAt(0xC9B38A), rgbAt(0xC9B38A), rgbAt(0x806C44))},
    {ColorToken::inkOnGold, "inkOnGold", sameEverywhere(rgbAt(0x141C2F))},
    {ColorToken::positive, "positive", byTone(rgbAt(0x7FE0C2), rgbAt(0x7FE0C2), rgbAt(0x0C6C55))},
    {ColorToken::negative, "negative", byTone(rgbAt(0xF09A8E), rgbAt(0xF09A8E), rgbAt(0xA63D35))},
    {ColorToken::caution, "caution", byTone(rgbAt(0xE2B867), rgbAt(0xE2B867), rgbAt(0x8A5F1B))},
    {ColorToken::blue, "blue", byTone(rgbAt(0x7FB4F0), rgbAt(0x7FB4F0), rgbAt(0x2F6FB0))},
    {ColorToken::teal, "teal", byTone(rgbAt(0x4FC3D9), rgbAt(0x4FC3D9), rgbAt(0x127A8D))},
    {ColorToken::indigo, "indigo", byTone(rgbAt(0x6E8BFF), rgbAt(0x6E8BFF), rgbAt(0x3D5BE0))},
    {ColorToken::blueAccent, "blueAccent",
     byTone(rgbAt(0x7692FF), rgbAt(0x6E8BFF), rgbAt(0x3C59DC))},
    {ColorToken::toast, "toast", byTone(rgbAt(0x2E3950), rgbAt(0x273148), rgbAt(0x141C2F))},
    {ColorToken::onToast, "onToast", sameEverywhere(rgbAt(0xF1F2F4))},
    {ColorToken::controlEdge,
     "controlEdge",
     {rgbAt(0x707D96), rgbAt(0x6B7891), rgbAt(0x7A8496), rgbAt(0x9AA6BA), rgbAt(0x596275)}},
    {ColorToken::inkSecondaryOnGold, "inkSecondaryOnGold", sameEverywhere(rgbAt(0x363F52))},
    {ColorToken::positiveOnGold, "positiveOnGold", sameEverywhere(rgbAt(0x084A3A))},
    {ColorToken::negativeOnGold, "negativeOnGold", sameEverywhere(rgbAt(0x74231E))},
}};

// The names the screens of other areas use for the same tokens.
constexpr std::array<std::pair<std::string_view, ColorToken>, 40> kTokenAliases{{
    {"textPrimary", ColorToken::ink},
    {"textSecondary", ColorToken::inkSecondary},
    {"textTertiary", ColorToken::inkTertiary},
    {"fillSubtle", ColorToken::surface2},
    {"fillTrack", ColorToken::surface3},
    {"fillQuiet", ColorToken::surface2},
    {"fillRaised", ColorToken::surfaceRaised},
    {"inkPrimary", ColorToken::ink},
    {"inkColor", ColorToken::ink},
    {"primaryTextColor", ColorToken::ink},
    {"secondaryInkColor", ColorToken::inkSecondary},
    {"secondaryTextColor", ColorToken::inkSecondary},
    {"mutedColor", ColorToken::inkSecondary},
    {"faintColor", ColorToken::inkTertiary},
    {"faintInkColor", ColorToken::inkTertiary},
    {"Ink.primary", ColorToken::ink},
    {"Ink.secondary", ColorToken::inkSecondary},
    {"Ink.tertiary", ColorToken::inkTertiary},
    {"Ink.caution", ColorToken::caution},
    {"Ink.positive", ColorToken::positive},
    {"Ink.negative", ColorToken::negative},
    {"Ink.accent", ColorToken::accent},
    {"ColorToken.ink", ColorToken::ink},
    {"ColorToken.secondaryInk", ColorToken::inkSecondary},
    {"ColorToken.inkMuted", ColorToken::inkSecondary},
    {"ColorToken.background", ColorToken::ground},
    {"ColorToken.accent", ColorToken::accent},
    {"pageBackgroundColor", ColorToken::ground},
    {"surfaceColor", ColorToken::surface},
    {"subtleSurfaceColor", ColorToken::surface2},
    {"hairlineColor", ColorToken::hairline},
    {"accentColor", ColorToken::accent},
    {"goldColor", ColorToken::gold},
    {"goldAccentColor", ColorToken::gold},
    {"onGoldAccentColor", ColorToken::inkOnGold},
    {"onGoldInkColor", ColorToken::inkOnGold},
    {"positiveColor", ColorToken::positive},
    {"problemColor", ColorToken::negative},
    {"cautionColor", ColorToken::caution},
    {"blueAccentColor", ColorToken::blueAccent},
}};

// Two opaque values per slot. There is none for the night tone or for high contrast, which is why
// `paletteColor` asks only whether the look is dark.
struct PaletteRow {
  std::uint32_t dark;
  std::uint32_t light;
};

// A row's position is the slot that stored colour indices lead to, so moving a row recolours
// whatever was saved with that index. The length 10 is also written out in `paletteSlot` and
// `distinctPaletteIndices` and has to change there too.
constexpr std::array<PaletteRow, 10> kPalette{{
    {0x6E8BFF, 0x3D5BE0},
    {0xE8D2A2, 0xA88D5C},
    {0x5BD69A, 0x1E9E63},
    {0x4FB0F0, 0x1F8FD6},
    {0xA99BFF, 0x6E59D9},
    {0x3FCFC4, 0x109A90},
    {0xA6DB72, 0x6E9E2E},
    {0x8FD3F0, 0x2F7FA8},
    {0x64B8A8, 0x3E8E87},
    {0x9AA6BA, 0x596275},
}};

// Takes the channels out of the 24-bit value by shifting: 0xC9B38A at 14 percent becomes red 201,
// green 179, blue 138 and alpha 0.14.
QColor tokenValueColor(TokenValue value) {
  QColor color(static_cast<int>((value.rgb >> 16) & 0xFF),
               static_cast<int>((value.rgb >> 8) & 0xFF), static_cast<int>(value.rgb & 0xFF));
  color.setAlphaF(static_cast<float>(value.opacityPercent) / 100.0f);
  return color;
}

}  // namespace

std::size_t tokenColumn(const KitAppearance& appearance) noexcept {
  if (appearance.isDark()) {
    // Contrast is tested before the tone, so a night look with high contrast gives 3 and not 1.
    if (appearance.highContrast) return 3;
    return appearance.darkTone == DarkTone::night ? 1 : 0;
  }
  return appearance.highContrast ? 4 : 2;
}

// The swap comes before the column is chosen. For `positive` on gold the token becomes
// `positiveOnGold`, whose value is 0x084A3A in all five columns, where the plain light look would
// give 0x0C6C55. Tokens outside the switch, such as `ink`, keep their row and read correctly on
// gold only because `goldContent()` also sets the light scheme.
TokenValue tokenValue(ColorToken token, const KitAppearance& appearance) noexcept {
  if (appearance.onGold) {
    switch (token) {
      case ColorToken::inkSecondary:
      case ColorToken::inkTertiary:
        token = ColorToken::inkSecondaryOnGold;
        break;
      case ColorToken::positive:
        token = ColorToken::positiveOnGold;
        break;
      case ColorToken::negative:
        token = ColorToken::negativeOnGold;
        break;
      default:
        break;
    }
  }
  // Indexing an array does no range check, so `token` must be one of the declared enumerators.
  return kTokens[static_cast<std::size_t>(token)].values[tokenColumn(appearance)];
}

QColor tokenColor(ColorToken token, const KitAppearance& appearance) {
  return tokenValueColor(tokenValue(token, appearance));
}

std::string_view tokenName(ColorToken token) noexcept {
  return kTokens[static_cast<std::size_t>(token)].name;
}

// Matches exactly, including upper and lower case. The tokens' own names are searched before the
// aliases, so an alias spelled like a token name would never be reached.
std::optional<ColorToken> tokenNamed(std::string_view name) noexcept {
  for (const TokenRow& row : kTokens) {
    if (row.name == name) return row.token;
  }
  for (const auto& [alias, token] : kTokenAliases) {
    if (alias == name) return token;
  }
  return std::nullopt;
}

const std::array<ColorToken, kColorTokenCount>& allColorTokens() noexcept {
  // Built at compile time from the rows, so the list follows the table's order. It has static
  // storage, and the returned reference stays valid for the life of the program.
  static constexpr std::array<ColorToken, kColorTokenCount> all = [] {
    std::array<ColorToken, kColorTokenCount> tokens{};
    for (std::size_t i = 0; i < kTokens.size(); ++i) tokens[i] = kTokens[i].token;
    return tokens;
  }();
  return all;
}

int paletteSlot(std::int64_t colorIndex) noexcept {
  // The remainder in C++ takes the sign of the dividend, so −13 % 10 is −3; adding 10 gives 7, and
  // the second remainder leaves it at 7. For 20 the steps are 0, 10 and 0. Adding only after the
  // first remainder keeps the sum between 1 and 19, so even the largest index can't overflow.
  return static_cast<int>(((colorIndex % 10) + 10) % 10);
}

// Accepts any index, negative or large, since `paletteSlot` brings it into the table's range.
// Contrast, dark tone and gold content make no difference here.
QColor paletteColor(std::int64_t colorIndex, const KitAppearance& appearance) {
  const PaletteRow& row = kPalette[static_cast<std::size_t>(paletteSlot(colorIndex))];
  return tokenValueColor({appearance.isDark() ? row.dark : row.light, 100});
}

// Works through the list in order, and each entry takes its own slot if that is free, otherwise
// the next free one, wrapping from 9 to 0. The indices 3, 13, 4 give 3, 4, 5: 13 also maps to 3
// and moves on to 4, which then pushes the last entry to 5. The result has the length and order of
// the input, and reordering the input can change which entry keeps its colour.
std::vector<int> distinctPaletteIndices(const std::vector<std::int64_t>& colorIndices) {
  std::vector<int> chosen;
  chosen.reserve(colorIndices.size());
  std::set<int> taken;
  for (std::int64_t index : colorIndices) {
    const int first = paletteSlot(index);
    int slot = first;
    // The limit of ten moves ends the search once all slots are taken. The slot has then gone full
    // circle, so an eleventh entry gets its own slot again and shares it; without the limit the
    // loop would not end.
    for (int moves = 0; moves < 10 && taken.count(slot) != 0; ++moves) slot = (slot + 1) % 10;
    taken.insert(slot);
    chosen.push_back(slot);
  }
  return chosen;
}

}  // namespace coffer::kit
