// Sums of amounts in several currencies, expressed in one base currency.
//
// Each foreign amount is converted with the rate the repository finds in
// force on the roll-up's date, looked up one amount after another with no
// cache. An amount whose currency has no rate is left out of the total and
// its currency named instead. The roll-up also tells how old the oldest rate
// it used was, so a figure resting on a stale rate can say so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/repositories/currency_repository.h"
#include "core/support/hashing.h"

namespace coffer {

class CurrencyConverter {
 public:
  struct Rollup {
    Money total;  // always in the converter's base currency
    CurrencyCodeSet unconvertible;
    // Days between the oldest rate used and the roll-up's date; nothing when
    // no rate was needed. Never above kMaxRateAgeDays: older rates are not
    // in force.
    std::optional<std::int64_t> oldestRateAgeDays;

    friend bool operator==(const Rollup&, const Rollup&) = default;
  };

  // The converter shares the repository; it never owns the database behind it.
  CurrencyConverter(std::shared_ptr<FXRepository> rates, CurrencyCode base)
      : rates_(std::move(rates)), base_(std::move(base)) {}

  const CurrencyCode& base() const noexcept { return base_; }

  // Every amount summed into the base currency at the rates in force on `on`.
  // Throws the repository's error or the conversion's MoneyError unchanged;
  // MoneyError AmountOutOfBounds also when the total leaves the int64 range.
  Rollup rollUp(const std::vector<Money>& amounts, const CalendarDate& on) const;

 private:
  std::shared_ptr<FXRepository> rates_;
  CurrencyCode base_;
};

}  // namespace coffer

template <>
struct std::hash<coffer::CurrencyConverter::Rollup> {
  std::size_t operator()(const coffer::CurrencyConverter::Rollup& r) const noexcept {
    return coffer::hashing::of(r.total.minorUnits, r.total.currency,
                               coffer::hashing::ofRange(r.unconvertible),
                               r.oldestRateAgeDays.value_or(-1));
  }
};
