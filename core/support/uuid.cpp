#include "core/support/uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "core/support/hex.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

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
  Uuid id;
  std::size_t byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (isHyphenPosition(i)) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const std::optional<int> hi = hex::digitValue(text[i]);
    const std::optional<int> lo = hex::digitValue(text[i + 1]);
    if (!hi || !lo) return std::nullopt;
    id.bytes[byte++] = static_cast<std::uint8_t>(*hi * 16 + *lo);
    i += 2;
  }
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
