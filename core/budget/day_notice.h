// The end-of-day summary of one day: how many movements were recorded, how
// much each account spent and has left, and which budget categories crossed
// three quarters of their month's money, reached it or went over it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/budget/budget_month.h"
#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct DayNotice {
  static constexpr std::int64_t plannedDays = 7;

  // Ordered as declared.
  enum class Threshold : std::int64_t { threeQuarters = 1, reached = 2, exceeded = 3 };
  static constexpr std::array<Threshold, 3> thresholdAllCases = {
      Threshold::threeQuarters, Threshold::reached, Threshold::exceeded};
  // Nothing for a raw value outside 1 to 3.
  static std::optional<Threshold> threshold(std::int64_t rawValue);

  struct AccountSpend {
    Uuid accountID;
    std::string name;
    // Net spending on the day; at least one minor unit.
    Money spent;
    // The current balance when above zero, in the currency of `spent`, on an
    // account that is not a liability.
    std::optional<Money> left;

    friend bool operator==(const AccountSpend&, const AccountSpend&) = default;
  };

  struct Crossing {
    Uuid categoryID;
    std::string name;
    // The level reached after the day's spending.
    Threshold threshold = Threshold::threeQuarters;
    // Assigned plus carried over, in the currency of the assignment.
    Money had;
    // Spending in the month, as the budget reports it.
    Money spent;
    // The last day of the day's month.
    CalendarDate monthEnd;
    // Only for a three-quarters crossing from the 7th to the day before the
    // month's last: whether spending is within the month's pro-rata pace.
    std::optional<bool> withinPace;

    // had − spent; negative when over. Throws MoneyError AmountOutOfBounds.
    Money left() const;
    // spent − had, at least zero. Throws MoneyError AmountOutOfBounds.
    Money over() const;

    friend bool operator==(const Crossing&, const Crossing&) = default;
  };

  CalendarDate day;
  // Transactions dated on the day, of every kind and status.
  std::int64_t movements = 0;
  // Largest spending first, then by name.
  std::vector<AccountSpend> accounts;
  // Most severe first, then by name.
  std::vector<Crossing> crossings;

  bool hasMovements() const { return movements > 0; }

  // Amounts that cannot be summed for one account or category (a second
  // currency, an overflow) drop that account or category; budget states in
  // mixed currencies give no crossing. Only the balances' accounts get lines.
  static DayNotice make(const CalendarDate& day, const std::vector<LedgerTransaction>& transactions,
                        const std::vector<Category>& categories,
                        const std::vector<AccountBalance>& balances,
                        const AccountTypeCatalog& accountTypes,
                        const std::optional<BudgetMonthSummary>& budget);

  // The day and the six days after it.
  static std::array<CalendarDate, plannedDays> days(const CalendarDate& from);

  friend bool operator==(const DayNotice&, const DayNotice&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::DayNotice::AccountSpend> {
  std::size_t operator()(const coffer::DayNotice::AccountSpend& a) const noexcept {
    return coffer::hashing::of(a.accountID, a.name, a.spent, a.left);
  }
};

template <>
struct std::hash<coffer::DayNotice::Crossing> {
  std::size_t operator()(const coffer::DayNotice::Crossing& c) const noexcept {
    return coffer::hashing::of(c.categoryID, c.name, c.threshold, c.had, c.spent, c.monthEnd,
                               c.withinPace);
  }
};

template <>
struct std::hash<coffer::DayNotice> {
  std::size_t operator()(const coffer::DayNotice& d) const noexcept {
    std::size_t h = coffer::hashing::of(d.day, d.movements);
    coffer::hashing::mix(h, coffer::hashing::ofRange(d.accounts));
    coffer::hashing::mix(h, coffer::hashing::ofRange(d.crossings));
    return h;
  }
};
