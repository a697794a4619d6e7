// Reading and writing the JSON forms of model values.
//
// Every JSON form follows one convention: a missing or null optional key
// reads as absent, absent optionals are left out when writing, keys that no
// field claims are ignored, and a required key that is missing or of the
// wrong kind is a DecodingError naming the key (never its value).
#pragma once

#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/support/error.h"

namespace coffer {

class DecodingError final : public Error {
 public:
  explicit DecodingError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }
  friend bool operator==(const DecodingError& a, const DecodingError& b) {
    return a.message_ == b.message_;
  }

 private:
  std::string message_;
};

// A value that has no JSON text (a text field that is not valid UTF-8).
class EncodingError final : public Error {
 public:
  explicit EncodingError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

namespace json {

using Json = nlohmann::json;

// Model types carry their JSON form as `Json toJson() const` and
// `static T fromJson(const Json&)`; nlohmann reaches them through the
// serializer below, so containers of them work too.
template <class T>
concept Codable = requires(const T& t, const Json& j) {
  { t.toJson() } -> std::same_as<Json>;
  { T::fromJson(j) } -> std::same_as<T>;
};

std::string decodeString(const Json& j);
// Integers only: a fractional number or an integer beyond int64 is refused.
std::int64_t decodeInt64(const Json& j);

template <class T>
T decodeValue(const Json& j) {
  if constexpr (std::is_same_v<T, std::string>) {
    return decodeString(j);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return decodeInt64(j);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) throw DecodingError("expected a boolean");
    return j.get<bool>();
  } else {
    try {
      return j.get<T>();
    } catch (const nlohmann::json::exception&) {
      throw DecodingError("unexpected JSON value");
    }
  }
}

inline const Json& requireObject(const Json& j) {
  if (!j.is_object()) throw DecodingError("expected a JSON object");
  return j;
}

// The value under `key`; throws DecodingError when it is missing or null.
template <class T>
T required(const Json& j, std::string_view key) {
  requireObject(j);
  auto it = j.find(key);
  if (it == j.end() || it->is_null())
    throw DecodingError("missing key \"" + std::string(key) + "\"");
  try {
    return decodeValue<T>(*it);
  } catch (const DecodingError& e) {
    throw DecodingError("key \"" + std::string(key) + "\": " + e.message());
  }
}

// The value under `key`, or nothing when it is missing or null.
template <class T>
std::optional<T> optional(const Json& j, std::string_view key) {
  requireObject(j);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  try {
    return decodeValue<T>(*it);
  } catch (const DecodingError& e) {
    throw DecodingError("key \"" + std::string(key) + "\": " + e.message());
  }
}

template <class T>
void putOptional(Json& j, const char* key, const std::optional<T>& value) {
  if (value) j[key] = *value;
}

// Parses JSON text; malformed text is a DecodingError.
Json parse(std::string_view text);

}  // namespace json
}  // namespace coffer

namespace nlohmann {
template <class T>
struct adl_serializer<T, std::enable_if_t<coffer::json::Codable<T>>> {
  static T from_json(const json& j) { return T::fromJson(j); }
  static void to_json(json& j, const T& value) { j = value.toJson(); }
};
}  // namespace nlohmann
