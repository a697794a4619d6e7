// One synced record as it travels between devices: its rows, each a map from
// column name to value, with the format number and the time of its last
// change. The JSON form is compact with sorted member names; reading it is
// strict, since it arrives from another device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/support/json_support.h"

namespace coffer {

// One stored column value.
class SyncValue {
 public:
  struct Null {
    bool operator==(const Null&) const = default;
  };
  using Bytes = std::vector<std::uint8_t>;
  using Value = std::variant<Null, std::int64_t, std::string, Bytes>;

  SyncValue() = default;
  static SyncValue null() { return SyncValue(Null{}); }
  static SyncValue integer(std::int64_t value) { return SyncValue(value); }
  static SyncValue text(std::string value) { return SyncValue(std::move(value)); }
  static SyncValue blob(Bytes value) { return SyncValue(std::move(value)); }

  bool isNull() const noexcept { return std::holds_alternative<Null>(value_); }
  const std::int64_t* asInteger() const noexcept { return std::get_if<std::int64_t>(&value_); }
  const std::string* asText() const noexcept { return std::get_if<std::string>(&value_); }
  const Bytes* asBlob() const noexcept { return std::get_if<Bytes>(&value_); }
  const Value& value() const noexcept { return value_; }

  // {} for null, {"i": n}, {"t": "text"} or {"b": "Base64"}.
  json::Json toJson() const;
  // The first of "i", "t", "b" that is present and not null decides the case;
  // a wrong JSON type, an integer beyond 64 bits or bad Base64 is a
  // DecodingError.
  static SyncValue fromJson(const json::Json& j);

  bool operator==(const SyncValue&) const = default;

 private:
  explicit SyncValue(Value value) : value_(std::move(value)) {}
  Value value_;
};

// Column name to value.
using SyncRow = std::map<std::string, SyncValue>;

struct SyncPayload {
  // The largest encoded payload read from another device.
  static constexpr std::size_t kMaxEncodedBytes = 1 << 20;

  std::int64_t schema = 0;
  // The later of the main row's updatedAt and deletedAt, as stored.
  std::optional<std::string> modifiedAt;
  // Table name to its rows: the main row under the main table, the child
  // rows under their tables.
  std::map<std::string, std::vector<SyncRow>> rows;
  // When the sending device gave up a deletion of the record because rows
  // there still name it (its stamp as stored): a device that deleted the
  // record before then takes it back.
  std::optional<std::string> keptAt;

  // Compact JSON with sorted member names. A text that is not valid UTF-8 is
  // an EncodingError.
  std::string encoded() const;
  // Throws DecodingError for text that is not JSON, too long, or not of the
  // payload's shape. Unknown members are ignored.
  static SyncPayload decoded(std::string_view bytes);

  bool operator==(const SyncPayload&) const = default;
};

// One record's change: a payload, or none for a deletion.
struct SyncChange {
  std::string recordType;
  std::string recordID;
  std::optional<SyncPayload> payload;

  bool isDeletion() const noexcept { return !payload.has_value(); }
  bool operator==(const SyncChange&) const = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::SyncValue> {
  std::size_t operator()(const coffer::SyncValue& value) const noexcept;
};
template <>
struct std::hash<coffer::SyncPayload> {
  std::size_t operator()(const coffer::SyncPayload& payload) const noexcept;
};
template <>
struct std::hash<coffer::SyncChange> {
  std::size_t operator()(const coffer::SyncChange& change) const noexcept;
};
