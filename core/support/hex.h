// Hexadecimal digits.
#pragma once

#include <optional>

namespace coffer::hex {

// The value of one hex digit in either letter case; nothing for any other
// character.
constexpr std::optional<int> digitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The digit of the low four bits of `value`.
constexpr char lowerDigit(unsigned value) noexcept { return "0123456789abcdef"[value & 0x0F]; }
constexpr char upperDigit(unsigned value) noexcept { return "0123456789ABCDEF"[value & 0x0F]; }

}  // namespace coffer::hex
