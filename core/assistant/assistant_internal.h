// Equality and hashing shared by the assistant's records: texts up to
// canonical equivalence, enumerations through their raw names, optionals as
// 0 or 1 followed by the value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/hashing.h"
#include "core/support/unicode_text.h"

namespace coffer::detail {

inline bool sameText(const std::string& a, const std::string& b) {
  return text::canonicallyEqual(a, b);
}
inline bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return text::canonicallyEqual(*a, *b);
}
inline bool sameText(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!text::canonicallyEqual(a[i], b[i])) return false;
  return true;
}

inline void mixText(std::size_t& h, const std::string& s) {
  hashing::mix(h, text::canonicalHash(s));
}
inline void mixText(std::size_t& h, const std::vector<std::string>& items) {
  hashing::mix(h, items.size());
  for (const std::string& item : items) mixText(h, item);
}
inline void mixText(std::size_t& h, const std::optional<std::string>& s) {
  hashing::mix(h, s ? 1 : 0);
  if (s) mixText(h, *s);
}

// An enumeration through its raw name.
template <class Enum>
void mixCase(std::size_t& h, Enum value) {
  hashing::mix(h, hashing::of(toText(value)));
}

template <class T>
void mixValue(std::size_t& h, const T& value) {
  hashing::mix(h, hashing::of(value));
}
template <class T>
void mixValue(std::size_t& h, const std::optional<T>& value) {
  hashing::mix(h, value ? 1 : 0);
  if (value) hashing::mix(h, hashing::of(*value));
}

}  // namespace coffer::detail

namespace coffer::detail {

// Hash of record fields in order; lists hash their size and items.
template <class T>
std::size_t fieldHash(const T& value) {
  return std::hash<T>{}(value);
}
template <class T>
std::size_t fieldHash(const std::vector<T>& items) {
  return hashing::ofRange(items);
}
template <class... Fields>
std::size_t hashFields(const Fields&... fields) {
  std::size_t h = 0;
  (hashing::mix(h, fieldHash(fields)), ...);
  return h;
}

}  // namespace coffer::detail
