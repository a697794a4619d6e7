// Statistics over one set of dated amounts in one currency.
//
// The amounts are sorted once, when the set is built (ascending, and by date
// with the amount breaking ties), so that medians, quartiles, extremes,
// sightings, the usual gap between sightings, change and share are read from
// positions. Medians of an even count are the mean of the two middle values,
// half to even. Changes and shares are in basis points (10000 is the whole),
// truncated towards zero. Results that leave the int64 range throw
// MoneyError AmountOutOfBounds; nothing wraps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "core/money/money.h"
#include "core/statistics/evidence.h"
#include "core/support/hashing.h"

namespace coffer {

class Statistics {
 public:
  // Throws MoneyError CurrencyMismatch(currency, found) at the first sighting
  // in another currency.
  Statistics(std::span<const Sighting> sightings, CurrencyCode currency);
  // The same, from sightings it may keep: when they already come by date,
  // and by amount on one date, they are byDate() as they are.
  Statistics(std::vector<Sighting>&& sightings, CurrencyCode currency);

  // Every amount in minor units, ascending.
  const std::vector<std::int64_t>& sortedAmounts() const noexcept { return sortedAmounts_; }
  // The sightings by date, and by amount on one date, both ascending.
  const std::vector<Sighting>& byDate() const noexcept { return byDate_; }
  const CurrencyCode& currency() const noexcept { return currency_; }
  std::size_t count() const noexcept { return sortedAmounts_.size(); }

  // Median of an ascending list; nothing when it is empty.
  static std::optional<std::int64_t> sortedMedian(std::span<const std::int64_t> sorted);
  // Whole days between consecutive sightings of a by-date list.
  static std::vector<std::int64_t> gaps(std::span<const Sighting> byDate);

  // 0 with n = 0 when empty; throws AmountOutOfBounds when the sum leaves int64.
  Measured<Money> total() const;
  std::optional<Measured<Money>> median() const;
  // The threshold is raised to at least 2.
  Evidence<Money> median(std::int64_t needed) const;
  // Medians of the lower and upper halves (the middle amount of an odd count
  // belongs to neither); one amount is both quartiles.
  std::optional<Measured<Money>> lowerQuartile() const;
  std::optional<Measured<Money>> upperQuartile() const;
  std::optional<Measured<Money>> interquartileRange() const;
  // Median gap in days, n = number of gaps; nothing below two sightings.
  std::optional<Measured<std::int64_t>> cadence() const;
  Evidence<std::int64_t> cadence(std::int64_t needed) const;
  // Change of this median against the base's, n = the smaller count; throws
  // CurrencyMismatch(this currency, base currency).
  Evidence<std::int64_t> change(const Statistics& base, std::int64_t needed) const;
  // Share of the summed amounts in the whole; nothing for a whole of 0;
  // throws CurrencyMismatch(this currency, whole currency).
  std::optional<Measured<std::int64_t>> share(const Money& whole) const;
  std::optional<Measured<CalendarDate>> firstSeen() const;
  std::optional<Measured<CalendarDate>> lastSeen() const;
  // Among equal extremes the earliest in by-date order.
  std::optional<Measured<DatedMoney>> minimum() const;
  std::optional<Measured<DatedMoney>> maximum() const;

  friend bool operator==(const Statistics&, const Statistics&) = default;

 private:
  std::optional<Measured<Money>> medianOf(std::span<const std::int64_t> sorted) const;
  // Checks the currencies and sorts the amounts.
  void takeAmounts(std::span<const Sighting> sightings);
  std::int64_t n() const noexcept { return static_cast<std::int64_t>(sortedAmounts_.size()); }

  std::vector<std::int64_t> sortedAmounts_;
  std::vector<Sighting> byDate_;
  CurrencyCode currency_;
};

}  // namespace coffer

template <>
struct std::hash<coffer::Statistics> {
  std::size_t operator()(const coffer::Statistics& s) const noexcept {
    std::size_t h = coffer::hashing::ofRange(s.sortedAmounts());
    coffer::hashing::mix(h, coffer::hashing::ofRange(s.byDate()));
    coffer::hashing::mix(h, coffer::hashing::of(s.currency()));
    return h;
  }
};
