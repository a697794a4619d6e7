// The payees' names folded once (letter case and diacritics ignored in every
// script, no locale), for the screens that search payees by name and warn of
// a name that another payee already has.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/categories/payee.h"

namespace coffer {

class PayeeNames {
 public:
  PayeeNames() = default;
  explicit PayeeNames(const std::vector<Payee>& payees);

  std::size_t size() const noexcept { return ids_.size(); }
  // The positions, in the payees' order, of every payee other than
  // `excluding` whose name contains `filter` folded; an empty filter keeps
  // them all.
  std::vector<std::size_t> containing(std::string_view filter,
                                      const std::optional<Uuid>& excluding) const;
  // The position of the first payee other than `self` whose name equals
  // `name` folded.
  std::optional<std::size_t> sameName(std::string_view name,
                                      const std::optional<Uuid>& self = std::nullopt) const;

 private:
  std::vector<Uuid> ids_;
  std::vector<std::string> folded_;
};

}  // namespace coffer
