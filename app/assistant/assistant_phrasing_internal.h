// What the phrasing files share: the interface-language lookup of a key and
// the plain joining of parts.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/money.h"
#include "core/support/interface_texts.h"

namespace coffer::assistant_phrasing {

inline std::string localized(std::string_view key,
                             std::initializer_list<TextArgument> arguments = {}) {
  return localizedInAppLanguage(key, arguments);
}

inline std::string joinedWith(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

// a − b; none across currencies or beyond the range of minor units.
inline std::optional<Money> difference(const Money& a, const Money& b) {
  if (a.currency != b.currency) return std::nullopt;
  try {
    return a.subtracting(b);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

}  // namespace coffer::assistant_phrasing
