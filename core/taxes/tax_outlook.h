// How much tax to set aside now: for every tax period that has begun and
// whose payment is still ahead, the VAT owed so far, the income-tax
// instalment, a projection to the period's end while it runs, and the day the
// payment falls due.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/taxes/tax_year.h"

namespace coffer {

struct TaxOutlook {
  struct Item {
    std::int64_t year = 0;
    // The period's number within the year, from 1.
    std::int64_t period = 1;
    std::int64_t firstMonth = 1;
    std::int64_t lastMonth = 1;
    // Today is on or before the period's last day.
    bool isOpen = false;
    // VAT charged less VAT deductible so far, never below zero.
    Money vat;
    // The computed instalment (not the recorded payment); zero when the rules
    // take no instalments.
    Money instalment;
    // Open periods only: vat plus instalment extrapolated over the period.
    std::optional<Money> projected;
    // Absent when the rules set no due day.
    std::optional<CalendarDate> dueDate;

    // vat plus instalment, in vat's currency.
    Money total() const;
    // The projection when there is one, else the total.
    Money expected() const;

    friend bool operator==(const Item&, const Item&) = default;
  };

  // By tax year, earliest first, then in the order of the year's periods.
  std::vector<Item> items;
  // Only tax years in this currency take part.
  CurrencyCode currency;

  // Lists every period of `years` (any order) that has begun by `today` and is
  // still open, or has ended but is neither past its due date nor recorded as
  // paid. An ended period without a due date is not listed. Throws MoneyError
  // AmountOutOfBounds when a projection does not fit; no partial outlook.
  static TaxOutlook make(const std::vector<TaxYear>& years, const CalendarDate& today,
                         const CurrencyCode& currency);

  // vat and instalment of every item added up; projections are not part of it.
  Money total() const;

  friend bool operator==(const TaxOutlook&, const TaxOutlook&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::TaxOutlook::Item> {
  std::size_t operator()(const coffer::TaxOutlook::Item& i) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(i.year);
    mix(h, of(i.period));
    mix(h, of(i.firstMonth));
    mix(h, of(i.lastMonth));
    mix(h, of(i.isOpen));
    mix(h, of(i.vat));
    mix(h, of(i.instalment));
    mix(h, of(i.projected));
    mix(h, of(i.dueDate));
    return h;
  }
};

template <>
struct std::hash<coffer::TaxOutlook> {
  std::size_t operator()(const coffer::TaxOutlook& o) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = ofRange(o.items);
    mix(h, of(o.currency));
    return h;
  }
};
