// Helpers shared by the assistant's fact loaders.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/money/money.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"

namespace coffer::detail {

template <class T>
struct OptionalValue {
  using type = T;
};
template <class T>
struct OptionalValue<std::optional<T>> {
  using type = T;
};

// The figure `compute` gives, or nothing when it leaves the int64 range
// (MoneyError AmountOutOfBounds); any other failure passes through.
template <class Compute>
auto figureWithinBounds(Compute&& compute)
    -> std::optional<typename OptionalValue<std::invoke_result_t<Compute>>::type> {
  try {
    return compute();
  } catch (const MoneyError& error) {
    if (!error.is<MoneyError::AmountOutOfBounds>()) throw;
    return std::nullopt;
  }
}

// Names compare as plain text: code points after canonical composition,
// letter case and locale playing no part.
inline bool nameLess(const std::string& a, const std::string& b) {
  return text::nfc(a) < text::nfc(b);
}

// Keeps the first `limit` items; returns how many were cut.
template <class Item>
std::int64_t cutToLimit(std::vector<Item>& items, std::int64_t limit) {
  const auto size = static_cast<std::int64_t>(items.size());
  if (size <= limit) return 0;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(limit), items.end());
  return size - limit;
}

}  // namespace coffer::detail
