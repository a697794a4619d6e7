/*
 * Carries a tax profile between its stored numbers and the text typed in the sheet: starting()
 * fills the form, and check() reads it back into a profile or the first problem found. The two
 * free functions at the end compare categories with profiles for the sheet. Nothing here writes to
 * the store.
 */
#include "app/taxes/tax_profile_form.h"

#include <algorithm>
#include <cstdint>

#include "app/taxes/tax_rules_form.h"
#include "core/support/blank_text.h"

namespace coffer {

std::string TaxEditing::id() const {
  if (const TaxProfile* profile = existing()) return profile->categoryID.uuidString();
  const auto& fresh = std::get<New>(value);
  return fresh.categoryID ? "new-" + fresh.categoryID->uuidString() : std::string("new-");
}

TaxProfileForm TaxProfileForm::starting(const TaxEditing& editing, char decimalSeparator) {
  TaxProfileForm form;
  if (const TaxProfile* profile = editing.existing()) {
    form.categoryID = profile->categoryID;
    form.vat = formatPercentage(profile->vatRate, decimalSeparator);
    form.withholding = formatPercentage(profile->withholdingRate, decimalSeparator);
    form.deductible = std::to_string(profile->deductiblePercent);
    // A part of 0 percent is what marks a stored profile as left out, so one saved with 0 typed
    // opens with the switch on.
    form.leftOut = profile->deductiblePercent == 0;
    return form;
  }
  form.categoryID = std::get<TaxEditing::New>(editing.value).categoryID;
  form.withholding = formatPercentage(0, decimalSeparator);
  form.deductible = "100";
  return form;
}

std::variant<TaxProfile, TaxProfileForm::Problem> TaxProfileForm::check(
    bool isIncome, char decimalSeparator) const {
  constexpr const char* kRate = "Type each rate as a percentage below 100.";
  if (!categoryID) return Problem{Field::category, "Choose the category."};
  // Returns before any rate is read, so unreadable text in the hidden rate rows cannot block the
  // save.
  if (leftOut) return TaxProfile::leftOut(*categoryID);
  const std::optional<std::int64_t> vatRate = parsePercentage(vat, decimalSeparator);
  if (!vatRate) return Problem{Field::vat, kRate};
  // A value the kind does not use keeps its default, whatever its hidden row says: an expense with
  // 50 typed as deductible gives percent 50 and withheld 0, an income percent 100.
  std::int64_t withheld = 0;
  std::int64_t percent = 100;
  if (isIncome) {
    const std::optional<std::int64_t> read =
        parsePercentage(withholding.empty() ? std::string("0") : withholding, decimalSeparator);
    if (!read) return Problem{Field::withholding, kRate};
    withheld = *read;
  } else {
    const std::optional<std::int64_t> read = readWholeNumber(deductible);
    if (!read || *read < 0 || *read > 100) {
      return Problem{Field::deductible, "Type the deductible part, from 0 to 100."};
    }
    percent = *read;
  }
  return TaxProfile{*categoryID, percent, *vatRate, withheld};
}

std::vector<Category> taxProfileOptions(const std::vector<Category>& categories,
                                        const std::vector<TaxProfile>& profiles) {
  std::vector<Category> options;
  for (const Category& category : categories) {
    if (category.kind != CategoryKind::expense && category.kind != CategoryKind::income) continue;
    const bool profiled = std::any_of(profiles.begin(), profiles.end(), [&](const TaxProfile& p) {
      return p.categoryID == category.id;
    });
    if (!profiled) options.push_back(category);
  }
  return options;
}

// Only the direct parent is looked up. A parent at 0 percent is itself left out and does not
// count.
bool taxParentCounts(const std::optional<Category>& category,
                     const std::vector<TaxProfile>& effective) {
  if (!category || !category->parentID) return false;
  return std::any_of(effective.begin(), effective.end(), [&](const TaxProfile& p) {
    return p.categoryID == *category->parentID && p.deductiblePercent != 0;
  });
}

}  // namespace coffer
