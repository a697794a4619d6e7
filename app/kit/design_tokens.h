// The colour vocabulary of every screen: named tokens with five values (dark
// in each dark tone, light, and the two high-contrast looks), the ten-colour
// palette addressed by a stored colour index, and the names other screens
// know the tokens by.
#pragma once

#include <QColor>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/support/app_language.h"

namespace coffer::kit {

enum class ColorScheme { light, dark };

// The look a colour is resolved for. `darkTone` matters only for a dark look
// without high contrast.
struct KitAppearance {
  ColorScheme scheme = ColorScheme::light;
  bool highContrast = false;
  DarkTone darkTone = DarkTone::midnight;
  // Content standing on a gold card: its secondary and signed texts take
  // the darker values that read on gold.
  bool onGold = false;
  bool operator==(const KitAppearance&) const = default;

  bool isDark() const noexcept { return scheme == ColorScheme::dark; }
  // The same look in the light scheme.
  KitAppearance light() const noexcept { return {ColorScheme::light, highContrast, darkTone}; }
  // What a gold card forces on its content: the light scheme, on gold.
  KitAppearance goldContent() const noexcept {
    return {ColorScheme::light, highContrast, darkTone, true};
  }
};

enum class ColorToken : std::uint8_t {
  ground,
  surface,
  surface2,
  surface3,
  surface4,
  surfaceRaised,
  ink,
  inkSecondary,
  inkTertiary,
  hairline,
  separator,
  glassEdge,
  scrim,
  shadow,
  accent,
  accentWash,
  onAccent,
  accentInverse,
  gold,
  goldText,
  inkOnGold,
  positive,
  negative,
  caution,
  blue,
  teal,
  indigo,
  blueAccent,
  toast,
  onToast,
  // The boundary of a control in its off state (a switch's track, an empty
  // checkbox): 3 to 1 against every surface it stands on.
  controlEdge,
  // Texts on gold: the secondary, positive and negative colours darkened
  // until they read on it.
  inkSecondaryOnGold,
  positiveOnGold,
  negativeOnGold,
};
inline constexpr std::size_t kColorTokenCount = 34;

// One stored value: 24-bit sRGB (red in the high byte) and an opacity in
// hundredths.
struct TokenValue {
  std::uint32_t rgb = 0;
  std::uint8_t opacityPercent = 100;
  bool operator==(const TokenValue&) const = default;
};

// Which of the five values a look uses: 0 dark midnight, 1 dark night,
// 2 light, 3 high-contrast dark, 4 high-contrast light.
std::size_t tokenColumn(const KitAppearance& appearance) noexcept;

// On gold content (`KitAppearance::onGold`) the secondary and tertiary inks
// resolve as `inkSecondaryOnGold`, and positive and negative as their gold
// values.
TokenValue tokenValue(ColorToken token, const KitAppearance& appearance) noexcept;
QColor tokenColor(ColorToken token, const KitAppearance& appearance);

std::string_view tokenName(ColorToken token) noexcept;
// A token by its own name or by one of the names other screens use for it
// (`textPrimary`, `Ink.secondary`, `cautionColor`, …); none for any other.
std::optional<ColorToken> tokenNamed(std::string_view name) noexcept;
const std::array<ColorToken, kColorTokenCount>& allColorTokens() noexcept;

// The palette slot of a colour index: the index modulo 10, negative ones too
// (−1 gives 9).
int paletteSlot(std::int64_t colorIndex) noexcept;
QColor paletteColor(std::int64_t colorIndex, const KitAppearance& appearance);
// Slots for a list of indices such that up to ten never share one.
std::vector<int> distinctPaletteIndices(const std::vector<std::int64_t>& colorIndices);

}  // namespace coffer::kit
