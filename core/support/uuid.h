// Identifiers of every record: RFC 4122 UUIDs.
//
// Text form is upper-case, hyphenated 8-4-4-4-12 hex. The byte order is the
// text order, so comparing two UUIDs compares their texts.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace coffer {

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // A fresh version-4 UUID from the kernel's secure random source: for
  // names and tokens that must not be guessed, or that are cut short.
  static Uuid random();
  // A fresh version-7 UUID: the millisecond it was made, a 12-bit sequence
  // that keeps the ids made by this process in order, and 62 random bits.
  // New records take these, so the rows made together lie together in
  // every index keyed by id.
  static Uuid timeOrdered();
  // Reads hyphenated 8-4-4-4-12 hex text in either letter case.
  static std::optional<Uuid> parse(std::string_view text);

  std::string uuidString() const;

  nlohmann::json toJson() const;  // the text form
  static Uuid fromJson(const nlohmann::json& j);

  friend auto operator<=>(const Uuid&, const Uuid&) = default;
  friend bool operator==(const Uuid&, const Uuid&) = default;
};

// The text form of a UUID written in either letter case; any other text as
// it is. For ids that arrive from outside, before they are stored or looked up.
std::string canonicalUuidText(std::string_view text);

}  // namespace coffer

template <>
struct std::hash<coffer::Uuid> {
  std::size_t operator()(const coffer::Uuid& id) const noexcept {
    std::uint64_t a = 0, b = 0;
    for (int i = 0; i < 8; ++i) a = (a << 8) | id.bytes[i];
    for (int i = 8; i < 16; ++i) b = (b << 8) | id.bytes[i];
    return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ULL));
  }
};
