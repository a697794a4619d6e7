// What the tax profile editor edits (`TaxEditing`), what it holds as typed,
// the values it opens with and the checks of a Save in their order, without
// a widget.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/categories/category.h"
#include "core/support/uuid.h"
#include "core/taxes/tax.h"

namespace coffer {

// A profile not yet stored, for a category when one is given; or a stored
// one to change or remove.
struct TaxEditing {
  struct New {
    std::optional<Uuid> categoryID;
    bool operator==(const New&) const = default;
  };
  std::variant<New, TaxProfile> value;

  bool isExisting() const { return std::holds_alternative<TaxProfile>(value); }
  const TaxProfile* existing() const { return std::get_if<TaxProfile>(&value); }
  // The profile's category id text; "new-" and the category's id text, or
  // "new-" alone.
  std::string id() const;
  bool operator==(const TaxEditing&) const = default;
};

struct TaxProfileForm {
  enum class Field { category, vat, withholding, deductible };

  std::optional<Uuid> categoryID;
  std::string vat;
  std::string withholding;
  std::string deductible;
  bool leftOut = false;

  struct Problem {
    Field field;
    std::string sentence;  // English
    bool operator==(const Problem&) const = default;
  };

  static TaxProfileForm starting(const TaxEditing& editing, char decimalSeparator);

  // The profile to store, or the first field that fails: the category, then
  // (unless left out) the VAT, the withheld part of an income category, the
  // deductible part of an expense one. Rates of 100 % or more are the
  // store's to refuse.
  std::variant<TaxProfile, Problem> check(bool isIncome, char decimalSeparator) const;

  bool operator==(const TaxProfileForm&) const = default;
};

// The categories a new profile may be made for: the expense and income
// categories among `categories` without a stored profile of their own.
std::vector<Category> taxProfileOptions(const std::vector<Category>& categories,
                                        const std::vector<TaxProfile>& profiles);

// Whether the category's parent counts under the profiles in force.
bool taxParentCounts(const std::optional<Category>& category,
                     const std::vector<TaxProfile>& effective);

}  // namespace coffer
