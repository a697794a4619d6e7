/*
 * Maps a goal's kind to and from text, checks that its amount and month fit the kind, and converts
 * the goal to and from JSON. The texts of toText are also what toJson writes under "kind", so
 * changing one changes the stored form.
 */
#include "core/budget/category_target.h"

#include "core/support/closed_set.h"
#include "core/support/json_support.h"

namespace coffer {

std::string_view toText(CategoryTargetKind kind) {
  switch (kind) {
    case CategoryTargetKind::byDate:
      return "byDate";
    case CategoryTargetKind::monthlyContribution:
      return "monthlyContribution";
    case CategoryTargetKind::spendingCap:
      return "spendingCap";
  }
  return "byDate";
}

std::optional<CategoryTargetKind> categoryTargetKindFromText(std::string_view text) {
  return caseFromText<CategoryTargetKind>(categoryTargetKindAllCases, text);
}

// Only the first broken rule is reported, the amount before the month: a byDate goal with amount 0
// and no month gives AmountNotPositive.
std::optional<CategoryTargetError> CategoryTarget::validationError() const {
  if (amount.minorUnits <= 0) return CategoryTargetError(CategoryTargetError::AmountNotPositive{});
  if (kind == CategoryTargetKind::byDate) {
    if (!targetMonth) return CategoryTargetError(CategoryTargetError::ByDateNeedsATargetMonth{});
  } else if (targetMonth) {
    return CategoryTargetError(CategoryTargetError::TargetMonthNotApplicable{kind});
  }
  return std::nullopt;
}

nlohmann::json CategoryTarget::toJson() const {
  nlohmann::json j{{"id", id.toJson()},
                   {"categoryID", categoryID.toJson()},
                   {"kind", toText(kind)},
                   {"amount", amount.toJson()}};
  if (targetMonth) j["targetMonth"] = targetMonth->toJson();
  return j;
}

CategoryTarget CategoryTarget::fromJson(const nlohmann::json& j) {
  auto kind = categoryTargetKindFromText(json::required<std::string>(j, "kind"));
  if (!kind) throw DecodingError("key \"kind\": unknown target kind");
  // A byDate goal without a month or with amount 0 still decodes here, so a caller that needs a
  // usable goal has to ask validationError afterwards.
  return {json::required<Uuid>(j, "id"), json::required<Uuid>(j, "categoryID"), *kind,
          json::required<Money>(j, "amount"), json::optional<YearMonth>(j, "targetMonth")};
}

}  // namespace coffer
