// What the editor's payee field suggests under it: with a blank text, the
// recently used payees the store still knows, in their order; from two
// characters on, the first three payees (in the store's order) whose
// lower-cased name contains the lower-cased text and is not that text
// itself. Both trim spaces and tabs, not line breaks; letter case is
// ignored, accents are not. The names are lower-cased once, when the list
// is made.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/categories/payee.h"

namespace coffer {

class PayeeSuggestions {
 public:
  static constexpr std::size_t kMatchLimit = 3;
  static constexpr std::size_t kShortestQuery = 2;

  PayeeSuggestions() = default;
  explicit PayeeSuggestions(std::vector<Payee> payees);

  const std::vector<Payee>& payees() const noexcept { return payees_; }

  // Empty unless `text` is blank.
  std::vector<Payee> recent(std::string_view text, const std::vector<Uuid>& recentIDs) const;
  std::vector<Payee> matches(std::string_view text) const;

 private:
  std::vector<Payee> payees_;
  std::vector<std::string> lowered_;
  // The first payee of each id.
  std::unordered_map<Uuid, std::size_t> firstOfID_;
};

}  // namespace coffer
