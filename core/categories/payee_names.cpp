/*
 * Searches payees by name over folded copies made once in the constructor. The id list and the
 * name list share positions, and each lookup folds its own text and scans them from the start.
 */
#include "core/categories/payee_names.h"

#include "core/support/unicode_text.h"

namespace coffer {

PayeeNames::PayeeNames(const std::vector<Payee>& payees) {
  ids_.reserve(payees.size());
  folded_.reserve(payees.size());
  for (const Payee& payee : payees) {
    ids_.push_back(payee.id);
    folded_.push_back(text::folded(payee.name));
  }
}

std::vector<std::size_t> PayeeNames::containing(std::string_view filter,
                                                const std::optional<Uuid>& excluding) const {
  const std::string needle = text::folded(filter);
  std::vector<std::size_t> found;
  found.reserve(ids_.size());
  // Positions count skipped payees too: with three payees and the second excluded, an empty filter
  // gives 0 and 2.
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    if (excluding && ids_[i] == *excluding) continue;
    if (needle.empty() || folded_[i].find(needle) != std::string::npos) found.push_back(i);
  }
  return found;
}

std::optional<std::size_t> PayeeNames::sameName(std::string_view name,
                                                const std::optional<Uuid>& self) const {
  const std::string wanted = text::folded(name);
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    if (self && ids_[i] == *self) continue;
    // Whole folded names must be equal; a name that merely contains the other does not count.
    if (folded_[i] == wanted) return i;
  }
  return std::nullopt;
}

}  // namespace coffer
