// The envelope budget of one month: what each category carried in, was
// assigned and spent, what is left to budget, and how far each category's
// goal has come.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/budget/category_target.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct BudgetErrorCases {
  struct UnknownCategory {
    static constexpr const char* description = "unknown category";
    Uuid categoryID;
    bool operator==(const UnknownCategory&) const = default;
  };
  struct CurrencyMismatch {
    static constexpr const char* description = "currency mismatch";
    CurrencyCode expected;
    CurrencyCode found;
    bool operator==(const CurrencyMismatch&) const = default;
  };
  struct CannotMoveToSameCategory {
    static constexpr const char* description = "cannot move to same category";
    Uuid categoryID;
    bool operator==(const CannotMoveToSameCategory&) const = default;
  };
  struct NegativeMoveAmount {
    static constexpr const char* description = "negative move amount";
    bool operator==(const NegativeMoveAmount&) const = default;
  };
};

class BudgetError final
    : public CaseError<BudgetErrorCases::UnknownCategory, BudgetErrorCases::CurrencyMismatch,
                       BudgetErrorCases::CannotMoveToSameCategory,
                       BudgetErrorCases::NegativeMoveAmount>,
      public BudgetErrorCases {
 public:
  using CaseError::CaseError;
};

// One category's envelope in one month. The derived figures throw MoneyError
// when the amounts are in different currencies or leave the int64 range.
struct BudgetCategoryState {
  Uuid categoryID;
  std::string name;
  std::int64_t colorIndex = 0;
  bool rollsOver = false;
  bool isArchived = false;
  Money carriedOver;
  Money assigned;
  // Expenses positive, refunds and income booked on the category negative.
  Money spent;

  const Uuid& id() const { return categoryID; }

  // carriedOver + assigned − spent.
  Money available() const;
  bool isOverspent() const { return available().minorUnits < 0; }
  // spent × 10000 ÷ (carriedOver + assigned), truncated and not capped;
  // nothing when the envelope holds zero or less.
  std::optional<std::int64_t> spentBasisPoints() const;

  friend bool operator==(const BudgetCategoryState&, const BudgetCategoryState&) = default;
};

enum class TargetStatus { met, onTrack, behind, missed, exceeded };

inline constexpr std::array<TargetStatus, 5> targetStatusAllCases = {
    TargetStatus::met, TargetStatus::onTrack, TargetStatus::behind, TargetStatus::missed,
    TargetStatus::exceeded};

std::string_view toText(TargetStatus status);
// Exactly one of the five raw values, or nothing.
std::optional<TargetStatus> targetStatusFromText(std::string_view text);

// How far one goal has come in one budget month. The amounts are in the
// currency of the category's assignment.
struct TargetProgress {
  CategoryTarget target;
  YearMonth month;
  TargetStatus status = TargetStatus::behind;
  Money achieved;
  Money remaining;
  Money neededThisMonth;
  Money overshoot;
  std::int64_t progressBasisPoints = 0;

  // Throws BudgetError CurrencyMismatch(assigned's currency, the goal's)
  // when the goal is in another currency than the state's assignment.
  TargetProgress(const CategoryTarget& target, const BudgetCategoryState& state,
                 const YearMonth& month, const YearMonth& currentMonth);

  friend bool operator==(const TargetProgress&, const TargetProgress&) = default;
};

struct BudgetMonthSummary {
  YearMonth month;
  CurrencyCode currency;
  // Ordered by name.
  std::vector<BudgetCategoryState> categories;
  // The budgetable money that no envelope holds.
  Money toBeBudgeted;
  // Currencies whose amounts could not be converted and are missing.
  CurrencyCodeSet unconvertible;

  Money totalAssigned() const;
  Money totalSpent() const;
  Money totalAvailable() const;
  // What the overspent envelopes are below zero, as a positive amount.
  Money overspentToCover() const;
  std::vector<BudgetCategoryState> overspentCategories() const;
  bool isFullyAssigned() const { return toBeBudgeted.minorUnits == 0; }

  // The progress of each goal of a category in the summary that is not
  // archived; goals whose currency differs from the assignment's are left
  // out.
  std::unordered_map<Uuid, TargetProgress> targetProgress(
      const std::unordered_map<Uuid, CategoryTarget>& targets, const YearMonth& currentMonth) const;

  friend bool operator==(const BudgetMonthSummary&, const BudgetMonthSummary&) = default;
};

}  // namespace coffer
