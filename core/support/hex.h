// Hexadecimal digits, and percent-encoding with them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// `text` with every byte but ASCII letters, digits and `kept` written as "%"
// and two upper-case hex digits.
inline std::string percentEncoded(std::string_view text, std::string_view kept) {
  std::string out;
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        kept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += upperDigit(byte >> 4);
      out += upperDigit(byte);
    }
  }
  return out;
}

}  // namespace coffer::hex
