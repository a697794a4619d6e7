// Exchange rates typed by hand: two currency codes, a rate and a date.
//
// A typed rate is read the ways people write numbers (a point or a comma as
// decimal mark, points, commas, spaces or apostrophes between thousands, a
// currency sign in front) and refused when it cannot be read with certainty.
// Refusals are values the screen shows beside the field, never thrown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/dates/calendar_date.h"
#include "core/money/exchange_rate.h"
#include "core/support/error.h"

namespace coffer {

struct RateEntryRefusalCases {
  struct TooManyDecimals {
    static constexpr const char* description = "too many decimals";
    std::int64_t scale;  // the number of decimals allowed
    bool operator==(const TooManyDecimals&) const = default;
  };
  // A malformed code, or the same code twice.
  struct Currencies {
    static constexpr const char* description = "currencies";
    bool operator==(const Currencies&) const = default;
  };
  struct Empty {
    static constexpr const char* description = "empty";
    bool operator==(const Empty&) const = default;
  };
  // Other characters, no digit, or wrong thousands groups.
  struct NotANumber {
    static constexpr const char* description = "not a number";
    bool operator==(const NotANumber&) const = default;
  };
  // One point or comma followed by exactly three digits ("1,500").
  struct Ambiguous {
    static constexpr const char* description = "ambiguous";
    bool operator==(const Ambiguous&) const = default;
  };
  struct TooLarge {
    static constexpr const char* description = "too large";
    bool operator==(const TooLarge&) const = default;
  };
  // A leading minus sign or parenthesis, or zero.
  struct NotPositive {
    static constexpr const char* description = "not positive";
    bool operator==(const NotPositive&) const = default;
  };
};

namespace RateEntry {

class Refusal final
    : public CaseError<RateEntryRefusalCases::TooManyDecimals, RateEntryRefusalCases::Currencies,
                       RateEntryRefusalCases::Empty, RateEntryRefusalCases::NotANumber,
                       RateEntryRefusalCases::Ambiguous, RateEntryRefusalCases::TooLarge,
                       RateEntryRefusalCases::NotPositive>,
      public RateEntryRefusalCases {
 public:
  using CaseError::CaseError;
};

inline constexpr std::int64_t maximumScale = 8;

// The rate from `base` to `quote` with the source `typed` and a fresh id, its
// trailing decimal zeros dropped; or the first refusal, the codes before the
// number.
std::variant<FXRate, Refusal> rate(std::string_view base, std::string_view quote,
                                   std::string_view text, const CalendarDate& date);

// The typed number times 10^decimals, or why it cannot be read.
std::variant<std::int64_t, Refusal> scaledValue(std::string_view text, std::int64_t decimals);

// rateMinor ÷ 10^scale with exactly `scale` decimals in the locale's number
// style (`localeID` an ICU locale id such as "es_ES").
std::string text(std::int64_t rateMinor, std::int64_t scale, std::string_view localeID);

}  // namespace RateEntry

}  // namespace coffer
