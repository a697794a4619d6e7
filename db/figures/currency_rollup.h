// Totals across currencies, in the space's base currency.
//
// A roll-up loads, inside one read, the stored rates that link the base with
// other currencies (all of them, or only those a computation can use), and
// adds amounts of any currency into an accumulator: the converted sum in minor
// units of the base, plus the currencies that found no usable rate and were
// left out. A roll-up belongs to the read that loaded it and is never kept
// between reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "db/access/connection.h"

namespace coffer {

class CurrencyRollup {
 public:
  // One total being built.
  struct Accumulator {
    // Minor units of the roll-up's base currency.
    std::int64_t minorUnits = 0;
    // Currencies of amounts left out for want of a usable rate.
    CurrencyCodeSet unconvertible;

    friend bool operator==(const Accumulator&, const Accumulator&) = default;
  };

  CurrencyRollup(CurrencyCode base, RateTable rates)
      : base_(std::move(base)), rates_(std::move(rates)) {}

  // The currencies and dates a computation will convert. A rate can only
  // serve an amount of its currency dated from the rate's day to
  // kMaxRateAgeDays later, so these bound the rates worth loading.
  struct Reach {
    CurrencyCodeSet currencies;
    std::optional<CalendarDate> first;
    std::optional<CalendarDate> last;

    void include(const CurrencyCode& currency, const CalendarDate& on);
    bool operator==(const Reach&) const = default;
  };

  // Every rate whose base or quote is `base` (as stored), read on `db`; each
  // currency's rates by date, then id. Throws CofferDBError
  // CorruptRow("exchangeRate", id, field) at the first unreadable row, and the
  // engine's errors unchanged.
  static CurrencyRollup load(Connection& db, const CurrencyCode& base);
  // Only the rates linking the base with a currency of `reach`, dated from
  // kMaxRateAgeDays before its first date to its last: the same conversions
  // as the full load for every amount within the reach. Throws as load().
  static CurrencyRollup load(Connection& db, const CurrencyCode& base, const Reach& reach);

  const CurrencyCode& base() const noexcept { return base_; }
  const RateTable& rates() const noexcept { return rates_; }
  // The rates, taken out of a roll-up no longer needed.
  RateTable takeRates() && { return std::move(rates_); }

  // Adds `amount` as of `on` (the date whose rate applies; without one only
  // amounts in the base currency can be added). An amount without a usable
  // rate adds nothing and lands in `unconvertible`. Throws MoneyError
  // AmountOutOfBounds when the conversion or the sum leaves the 64-bit range;
  // the accumulator is then unchanged.
  void add(const Money& amount, const std::optional<CalendarDate>& on, Accumulator& into) const;
  // The same, with the rate rates().rate() gives for the amount's currency
  // and date already looked up (none when there is no usable one).
  void addAtRate(const Money& amount, const std::optional<FXRate>& rate, Accumulator& into) const;
  // The same for `minorUnits` of `currency`, with the conversion of that
  // rate worked out already (none when there is no usable rate).
  void addAtConversion(const CurrencyCode& currency, std::int64_t minorUnits,
                       const RateConversion* conversion, Accumulator& into) const;

  // The accumulated sum as an amount of the base currency.
  Money total(const Accumulator& accumulator) const { return {accumulator.minorUnits, base_}; }

 private:
  CurrencyCode base_;
  RateTable rates_;
};

// The conversions of a roll-up's rates by currency and day, each looked up
// in the rates once however many amounts of that currency and day are
// converted: the rate rates().rate() gives for the day, with its
// conversion worked out.
class DayConversions {
 public:
  explicit DayConversions(const CurrencyRollup& rollup) : rollup_(rollup) {}
  DayConversions(const DayConversions&) = delete;
  DayConversions& operator=(const DayConversions&) = delete;

  // The conversion of amounts of `currency` (not the base) dated `on`,
  // or null without a usable rate. Valid while this lives.
  const RateConversion* of(const CurrencyCode& currency, const CalendarDate& on);

 private:
  static constexpr std::int32_t kUnknown = -2, kNone = -1;
  // Wider spans are looked up each time.
  static constexpr std::int64_t kMostDays = std::int64_t{1} << 16;

  // A currency's days from `first`, densely: the place of each day's
  // conversion among `conversions`, kUnknown before it is looked up.
  struct Days {
    CurrencyCode currency;
    std::int64_t first = 0;
    std::vector<std::int32_t> places;
    // The rate last looked up for the currency, and the place of its
    // conversion: days that share a rate share it.
    std::optional<Uuid> lastRate;
    std::int32_t lastPlace = kNone;
  };

  std::int32_t lookUp(Days& days, const CalendarDate& on);

  const CurrencyRollup& rollup_;
  std::vector<Days> currencies_;
  std::size_t last_ = 0;
  // In chunks that never grow past their first reserve, each twice the
  // last up to kMostChunk, so each conversion stays where it is as more are
  // added; and each by its place.
  static constexpr std::size_t kFirstChunk = 64, kMostChunk = 4096;
  std::vector<std::vector<RateConversion>> chunks_;
  std::vector<const RateConversion*> conversions_;
};

}  // namespace coffer
