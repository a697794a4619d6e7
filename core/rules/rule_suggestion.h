// Rules proposed from the user's own category corrections: when a payee's
// latest corrections agree on a category often enough.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/rules/rule.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

// Always file `payeeID` under `categoryID`; at most one per payee.
struct RuleSuggestion {
  Uuid payeeID;
  Uuid categoryID;
  // How many of the payee's latest corrections in a row chose the category.
  std::int64_t occurrences = 0;

  // categoryForPayee, the payee's text, the category's text.
  SuggestionKey key() const;
  // An enabled rule "<payee> is <category>" with the one condition payee
  // equals the name as given, setting the category only.
  Rule makeRule(const std::string& payeeName, const std::string& categoryName) const;

  friend bool operator==(const RuleSuggestion&, const RuleSuggestion&) = default;
};

struct SuggestionEngine {
  SuggestionEngine() = delete;

  // One suggestion per named payee whose latest corrections agree, unless
  // declined or already done by an enabled rule; most occurrences first,
  // then by payee identifier text.
  static std::vector<RuleSuggestion> suggestions(
      const std::vector<CategoryCorrection>& corrections,
      const std::unordered_set<SuggestionKey>& declined, const std::vector<Rule>& rules,
      const std::unordered_map<Uuid, std::string>& payeeNames, std::int64_t minimumOccurrences);

  // The category of the newest correction and how many corrections in a row
  // from the newest carry it, counting each transaction once with its last
  // correction; nothing below the minimum.
  static std::optional<std::pair<Uuid, std::int64_t>> consistentCategory(
      const std::vector<CategoryCorrection>& corrections, std::int64_t minimumOccurrences);
};

}  // namespace coffer

template <>
struct std::hash<coffer::RuleSuggestion> {
  std::size_t operator()(const coffer::RuleSuggestion& s) const noexcept {
    return coffer::hashing::of(s.payeeID, s.categoryID, s.occurrences);
  }
};
