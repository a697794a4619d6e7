// The goal set on one budget category: reach an amount by a month, add an
// amount every month, or spend no more than an amount each month.
#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

enum class CategoryTargetKind { byDate, monthlyContribution, spendingCap };

inline constexpr std::array<CategoryTargetKind, 3> categoryTargetKindAllCases = {
    CategoryTargetKind::byDate, CategoryTargetKind::monthlyContribution,
    CategoryTargetKind::spendingCap};

std::string_view toText(CategoryTargetKind kind);
std::optional<CategoryTargetKind> categoryTargetKindFromText(std::string_view text);

struct CategoryTargetErrorCases {
  struct TargetMonthNotApplicable {
    static constexpr const char* description = "target month not applicable";
    CategoryTargetKind kind;
    bool operator==(const TargetMonthNotApplicable&) const = default;
  };
  struct AmountNotPositive {
    static constexpr const char* description = "target amount not positive";
    bool operator==(const AmountNotPositive&) const = default;
  };
  struct ByDateNeedsATargetMonth {
    static constexpr const char* description = "target by date needs a month";
    bool operator==(const ByDateNeedsATargetMonth&) const = default;
  };
};

class CategoryTargetError final
    : public CaseError<CategoryTargetErrorCases::TargetMonthNotApplicable,
                       CategoryTargetErrorCases::AmountNotPositive,
                       CategoryTargetErrorCases::ByDateNeedsATargetMonth>,
      public CategoryTargetErrorCases {
 public:
  using CaseError::CaseError;
};

struct CategoryTarget {
  Uuid id;
  Uuid categoryID;
  CategoryTargetKind kind = CategoryTargetKind::monthlyContribution;
  Money amount;
  // Only for byDate: the month by which the amount is to be reached.
  std::optional<YearMonth> targetMonth;

  std::optional<CategoryTargetError> validationError() const;
  bool isValid() const { return !validationError(); }

  nlohmann::json toJson() const;
  // Does not validate.
  static CategoryTarget fromJson(const nlohmann::json& j);

  friend bool operator==(const CategoryTarget&, const CategoryTarget&) = default;
};

}  // namespace coffer
