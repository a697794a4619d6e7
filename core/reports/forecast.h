// The month-by-month outlook of the everyday accounts: what is known to come
// in and go out, and the balances with and without the usual income and
// spending outside commitments. Every amount is in the base currency.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/hashing.h"

namespace coffer {

struct ForecastMonth {
  YearMonth month;
  // Scheduled income due after today.
  Money income;
  // Scheduled outgoings and detected subscriptions due after today, positive.
  Money committed;
  Money debts;
  Money taxes;
  // Usual spending and income counted for the month, never negative.
  Money usual;
  Money usualIncome;
  // The balance at the month's end from the four known streams alone, and
  // with the usual figures added.
  Money endKnown;
  Money endWithUsual;

  friend bool operator==(const ForecastMonth&, const ForecastMonth&) = default;
};

struct Forecast {
  // Today's balance of the budgetable accounts.
  Money now;
  // Consecutive, the current month first.
  std::vector<ForecastMonth> months;
  // Medians of the measured months, never negative; none below 3 months.
  std::optional<Money> usualMonthly;
  std::optional<Money> usualIncomeMonthly;
  std::int64_t monthsMeasured = 0;
  // Ascending by code.
  std::vector<CurrencyCode> converted;
  std::vector<CurrencyCode> unconvertible;
  Money owedToYou;
  // Positive.
  Money youOwe;

  // The first month with the smallest endWithUsual; none without months.
  std::optional<ForecastMonth> lowestMonth() const;

  friend bool operator==(const Forecast&, const Forecast&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::ForecastMonth> {
  std::size_t operator()(const coffer::ForecastMonth& m) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(m.month.year, m.month.month);
    mix(h, of(m.income, m.committed, m.debts, m.taxes, m.usual, m.usualIncome));
    mix(h, of(m.endKnown, m.endWithUsual));
    return h;
  }
};

template <>
struct std::hash<coffer::Forecast> {
  std::size_t operator()(const coffer::Forecast& f) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(f.now);
    mix(h, ofRange(f.months));
    mix(h, f.usualMonthly ? of(*f.usualMonthly) : 0);
    mix(h, f.usualIncomeMonthly ? of(*f.usualIncomeMonthly) : 0);
    mix(h, of(f.monthsMeasured));
    mix(h, ofRange(f.converted));
    mix(h, ofRange(f.unconvertible));
    mix(h, of(f.owedToYou, f.youOwe));
    return h;
  }
};
