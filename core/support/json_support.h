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

struct DecodingErrorCases {
  // The text is not JSON at all, or longer than its reader takes.
  struct Malformed {
    static constexpr const char* description = "malformed text";
    std::string message;
    bool operator==(const Malformed&) const = default;
  };
  // The JSON reads, but a required key is missing or a value is of another
  // kind, out of range or none of the texts its field knows.
  struct Invalid {
    static constexpr const char* description = "a value does not fit its key";
    std::string message;
    bool operator==(const Invalid&) const = default;
  };
};

// Reading a JSON form failed. The message names the key path and the fault,
// never a value, and is for logs and tests; what() is the case's phrase.
class DecodingError final
    : public CaseError<DecodingErrorCases::Malformed, DecodingErrorCases::Invalid>,
      public DecodingErrorCases {
 public:
  DecodingError(Malformed fault) : CaseError(std::move(fault)) {}  // NOLINT: a case is its error
  DecodingError(Invalid fault) : CaseError(std::move(fault)) {}    // NOLINT: a case is its error
  // A value that does not fit, as `message` describes it.
  explicit DecodingError(std::string message) : CaseError(Invalid{std::move(message)}) {}

  const std::string& message() const noexcept {
    return std::visit([](const auto& fault) -> const std::string& { return fault.message; },
                      errorCase());
  }
  // The same case, its message after `prefix` (the key it was read under).
  DecodingError under(std::string_view prefix) const {
    DecodingError copy = *this;
    std::visit([&](auto& fault) { fault.message.insert(0, prefix); }, copy.mutableCase());
    return copy;
  }
};

struct EncodingErrorCases {
  // A text field that is not valid UTF-8 has no JSON text.
  struct NotUtf8 {
    static constexpr const char* description = "a text is not valid UTF-8";
    std::string message;
    bool operator==(const NotUtf8&) const = default;
  };
};

// A value that has no JSON text. The message names the field, never its
// value.
class EncodingError final : public CaseError<EncodingErrorCases::NotUtf8>,
                            public EncodingErrorCases {
 public:
  EncodingError(NotUtf8 fault) : CaseError(std::move(fault)) {}  // NOLINT: a case is its error
  explicit EncodingError(std::string message) : CaseError(NotUtf8{std::move(message)}) {}

  const std::string& message() const noexcept { return get<NotUtf8>()->message; }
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
    throw e.under("key \"" + std::string(key) + "\": ");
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
    throw e.under("key \"" + std::string(key) + "\": ");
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
