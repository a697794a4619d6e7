// How one ledger's taxes are worked out: the length of a tax period, how each
// period's income-tax instalment is computed, an optional deduction before the
// instalment rate, and when a period's payments fall due.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/taxes/tax.h"

namespace coffer {

struct TaxRules {
  enum class Period { monthly, bimonthly, quarterly, fourMonthly, yearly };
  enum class Instalment {
    // No instalment: every instalment figure of the year is zero.
    none,
    // From the year's net income up to the end of the period, less the
    // deduction, less what was withheld and paid before.
    netSoFar,
    // From the period's own income base, less the period's withholding.
    periodIncome
  };

  static constexpr std::array<Period, 5> periodAllCases = {
      Period::monthly, Period::bimonthly, Period::quarterly, Period::fourMonthly, Period::yearly};
  static constexpr std::array<Instalment, 3> instalmentAllCases = {
      Instalment::none, Instalment::netSoFar, Instalment::periodIncome};

  // Months per period: 1, 2, 3, 4 or 12.
  static std::int64_t months(Period period);
  // 12 divided by the months per period.
  static std::int64_t periodsPerYear(Period period);
  // Exact texts only, letter case included.
  static std::optional<Period> periodFromText(std::string_view text);
  static std::optional<Instalment> instalmentFromText(std::string_view text);

  Period period;
  Instalment instalment;
  // Basis points applied to the instalment base.
  std::int64_t instalmentRate;
  // Basis points of the net income so far taken off before the rate applies.
  std::optional<std::int64_t> deductionRate;
  // Upper limit of that deduction. A year in another currency cannot be
  // capped by it.
  std::optional<Money> deductionCap;
  // Day of the month a period's payments fall due, 1...31; absent: no due date.
  std::optional<std::int64_t> dueDay;
  // Months after the period's last month in which the due day falls, 0...3.
  std::int64_t dueMonthsAfter;

  // Stores every value as given except the instalment rate, which is 0 under
  // Instalment::none. Does not validate; assigning a field later stores it
  // unchanged.
  TaxRules(Period period, Instalment instalment, std::int64_t instalmentRate,
           std::optional<std::int64_t> deductionRate, std::optional<Money> deductionCap,
           std::optional<std::int64_t> dueDay, std::int64_t dueMonthsAfter);

  // Quarterly, netSoFar at 20 %, no due day, one month after. With simplified
  // estimation in EUR, a 5 % deduction capped at 2000 units of the currency.
  static TaxRules defaults(bool simplifiedEstimation, const CurrencyCode& currency);

  // RateOutOfRange for the instalment rate, the deduction rate or a negative
  // cap, then DueDayOutOfRange for the due day or the months after.
  std::optional<TaxError> validationError() const;
  bool isValid() const { return !validationError(); }

  // The due date of a period that ends in `month` of `year`: the due day,
  // cut to the month's length, `dueMonthsAfter` months later. Nothing without
  // a due day, or when that month lies outside the years 1...9999.
  std::optional<CalendarDate> dueDate(std::int64_t month, std::int64_t year) const;

  // The ledger setting form. The enumerations are their case texts; absent
  // optionals are left out; the cap is "deductionCapMinor" with its code in
  // "deductionCapCurrency". Reading requires "period", "instalment" and
  // "instalmentRate", reads a missing "dueMonthsAfter" as 1, a cap without
  // a code (the form from before caps kept their currency) in
  // `bareCapCurrency`, and checks no ranges.
  nlohmann::json toJson() const;
  static TaxRules fromJson(const nlohmann::json& j, const CurrencyCode& bareCapCurrency);

  friend bool operator==(const TaxRules&, const TaxRules&) = default;
};

std::string_view toText(TaxRules::Period period);
std::string_view toText(TaxRules::Instalment instalment);

}  // namespace coffer

template <>
struct std::hash<coffer::TaxRules> {
  std::size_t operator()(const coffer::TaxRules& r) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(r.period);
    mix(h, of(r.instalment));
    mix(h, of(r.instalmentRate));
    mix(h, of(r.deductionRate));
    mix(h, r.deductionCap ? of(r.deductionCap->minorUnits, r.deductionCap->currency) : 0);
    mix(h, of(r.dueDay));
    mix(h, of(r.dueMonthsAfter));
    return h;
  }
};
