#include "core/support/uuid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "core/support/hex.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// Each byte's two hex digits in the 36-character text.
constexpr std::array<std::uint8_t, 16> kDigitPairs = {0,  2,  4,  6,  9,  11, 14, 16,
                                                      19, 21, 24, 26, 28, 30, 32, 34};

// The value of every hex digit in either case; 0xFF for any other byte.
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(0xFF);
  for (int c = 0; c < 256; ++c)
    if (std::optional<int> value = hex::digitValue(static_cast<char>(c)))
      values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(*value);
  return values;
}();

}  // namespace

Uuid Uuid::random() {
  Uuid id;
  std::size_t filled = 0;
  while (filled < id.bytes.size()) {
    ssize_t n = getrandom(id.bytes.data() + filled, id.bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("secure random source unavailable");
    }
    filled += static_cast<std::size_t>(n);
  }
  id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);  // version 4
  id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return id;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
  Uuid id;
  unsigned bad = 0;
  for (std::size_t byte = 0; byte < kDigitPairs.size(); ++byte) {
    const std::size_t at = kDigitPairs[byte];
    const unsigned hi = kHexValues[static_cast<unsigned char>(text[at])];
    const unsigned lo = kHexValues[static_cast<unsigned char>(text[at + 1])];
    bad |= hi | lo;
    id.bytes[byte] = static_cast<std::uint8_t>((hi << 4) | (lo & 0x0F));
  }
  if (bad & 0xF0) return std::nullopt;
  return id;
}

std::string Uuid::uuidString() const {
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(hex::upperDigit(bytes[i] >> 4));
    text.push_back(hex::upperDigit(bytes[i]));
  }
  return text;
}

nlohmann::json Uuid::toJson() const { return uuidString(); }

Uuid Uuid::fromJson(const nlohmann::json& j) {
  auto parsed = parse(json::decodeString(j));
  if (!parsed) throw DecodingError("not a UUID");
  return *parsed;
}

}  // namespace coffer
