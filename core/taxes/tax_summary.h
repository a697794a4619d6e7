// One tax year's figures beside what the investments earned in that year,
// all in the base currency.
#pragma once

#include <functional>
#include <optional>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/hashing.h"
#include "core/taxes/tax_year.h"

namespace coffer {

struct TaxSummary {
  // None when the space has neither stored tax rules nor a tax profile.
  std::optional<TaxYear> year;
  // Realised during the calendar year: gains positive, losses negative.
  Money investmentGains;
  Money dividends;
  // Left out of the figures: the tax year's own, and those of investments
  // with a realised result or dividends in the year held in another currency.
  CurrencyCodeSet otherCurrencies;

  friend bool operator==(const TaxSummary&, const TaxSummary&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::TaxSummary> {
  std::size_t operator()(const coffer::TaxSummary& s) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = s.year ? of(*s.year) : 0;
    mix(h, of(s.investmentGains));
    mix(h, of(s.dividends));
    mix(h, ofRange(s.otherCurrencies));
    return h;
  }
};
