// Exchange rates and the table of rates towards one base currency.
//
// A rate says how many units of `quote` one unit of `base` is worth, as an
// integer with a decimal scale (1.0856 is 10856 with scale 4), so conversion
// stays exact and rounds half to even. Which of many rates applies on a date is
// decided by one rule everywhere: only rates dated on or before it; a rate the
// user typed within the age limit beats any other; then the latest date; then a
// rate quoted in the wanted currency; then the identifier whose text sorts last.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

// The age limit of a rate, in days: how long after its date a rate still
// counts as current for converting amounts.
inline constexpr std::int64_t kMaxRateAgeDays = 365;

struct FXRate {
  // Stored texts: "typed", "published", "legacy".
  enum class Source { typed, published, legacy };

  Uuid id;
  CurrencyCode base;
  CurrencyCode quote;
  std::int64_t rateMinor;
  std::int64_t scale;  // never negative
  CalendarDate date;
  Source source;

  // A negative scale is stored as 0.
  FXRate(Uuid id, CurrencyCode base, CurrencyCode quote, std::int64_t rateMinor, std::int64_t scale,
         CalendarDate date, Source source = Source::typed);

  // The amount in the rate's other currency. Throws MoneyError:
  // CurrencyMismatch(amount's currency, base) when the amount is in neither
  // currency; AmountOutOfBounds(amount's minor units) when it does not fit.
  [[nodiscard]] Money convert(const Money& amount) const;
  // The rate from quote to base, with a fresh identifier.
  [[nodiscard]] FXRate inverted() const;
  // From a's quote to b's quote, for two rates of one base and one date.
  [[nodiscard]] static FXRate cross(const FXRate& a, const FXRate& b);
  // The rate to use on `on` among any rates, or nothing. Without a limit, fresh
  // typed rates are those at most kMaxRateAgeDays old and an old winner is
  // still given.
  [[nodiscard]] static std::optional<FXRate> preferred(const std::vector<FXRate>& rates,
                                                       const CurrencyCode& quote,
                                                       const CalendarDate& on,
                                                       std::optional<std::int64_t> maxAgeDays);

  nlohmann::json toJson() const;
  static FXRate fromJson(const nlohmann::json& j);

  friend bool operator==(const FXRate&, const FXRate&) = default;
};

// Amounts of one currency converted at one rate, with the rate's inverse
// and both currencies' scales worked out once: for each amount the result
// or the error FXRate::convert gives.
class RateConversion {
 public:
  RateConversion(const FXRate& rate, const CurrencyCode& from);

  // The amount of `minorUnits` of the conversion's currency, converted.
  [[nodiscard]] Money operator()(std::int64_t minorUnits) const;

 private:
  CurrencyCode from_;
  CurrencyCode target_;
  bool mismatch_ = false;
  std::int64_t rateMinor_ = 0;
  std::int64_t targetScale_ = 0;
  std::optional<__int128> divisor_;
};

std::string_view toText(FXRate::Source source);
std::optional<FXRate::Source> fxRateSourceFromText(std::string_view text);

// The direct rates of every currency towards one base; never combined
// through the base. Look-ups are binary searches over rates sorted by date.
class RateTable {
 public:
  RateTable(const std::vector<FXRate>& rates, CurrencyCode base);
  // The same, taking the rates over.
  RateTable(std::vector<FXRate>&& rates, CurrencyCode base);
  // Rates grouped already, each list in the order to keep: a rate that does
  // not link the base with its list's currency is left out.
  RateTable(CurrencyCode base, std::unordered_map<CurrencyCode, std::vector<FXRate>> byCurrency);

  const CurrencyCode& base() const noexcept { return base_; }
  // For each currency other than the base, its rates in the order given.
  const std::unordered_map<CurrencyCode, std::vector<FXRate>>& byCurrency() const noexcept {
    return byCurrency_;
  }

  std::optional<FXRate> rate(const CurrencyCode& currency, const CalendarDate& on,
                             std::int64_t maxAgeDays = kMaxRateAgeDays) const;
  // The rate rate() gives, in place (valid while the table lives), or null.
  const FXRate* find(const CurrencyCode& currency, const CalendarDate& on,
                     std::int64_t maxAgeDays = kMaxRateAgeDays) const;
  // The amount in the base currency, or nothing without a usable rate.
  // Throws what FXRate::convert throws.
  std::optional<Money> converted(const Money& amount, const CalendarDate& on,
                                 std::int64_t maxAgeDays = kMaxRateAgeDays) const;

 private:
  // Positions in the currency's list sorted by date, each beside its date.
  struct ByDate {
    std::vector<CalendarDate> dates;
    std::vector<std::uint32_t> positions;
  };
  struct DatedIndex {
    ByDate all;
    ByDate typed;
  };
  template <class Rates>
  void build(Rates&& rates);
  void index();

  CurrencyCode base_;
  std::unordered_map<CurrencyCode, std::vector<FXRate>> byCurrency_;
  std::unordered_map<CurrencyCode, DatedIndex> index_;
};

}  // namespace coffer
