// Reading the case of a closed set from its text: exact match, letter case
// included, against the set's list of all cases and its toText.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace coffer {

template <class Case, class AllCases>
std::optional<Case> caseFromText(const AllCases& allCases, std::string_view text) {
  for (Case c : allCases) {
    if (toText(c) == text) return c;
  }
  return std::nullopt;
}

}  // namespace coffer
