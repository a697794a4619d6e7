// One download of published reference rates, held in memory.
//
// Every quote is against one base currency and carries the date of the line it
// came from; the sheet answers the rate between any two of its currencies,
// directly or through the base. The text read is CSV without quoting, one rate
// per line:
//
//   field  content                               example
//   1      date, year-month-day                  2024-05-03
//   2      base currency code (case counts)      EUR
//   3      quoted code, three letters A-Z        USD
//   4      units of the quote for one base unit  1.0765
//
// A line that breaks any rule (a header line too) is skipped; only a text from
// which no line at all could be taken is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/support/error.h"

namespace coffer {

struct RateProviderErrorCases {
  // The service answered with something unusable.
  struct MalformedResponse {
    static constexpr const char* description = "malformed response";
    bool operator==(const MalformedResponse&) const = default;
  };
  struct ResponseTooLarge {
    static constexpr const char* description = "response too large";
    bool operator==(const ResponseTooLarge&) const = default;
  };
  // No answer: offline, refused, timed out, or no address to ask.
  struct Unreachable {
    static constexpr const char* description = "unreachable";
    bool operator==(const Unreachable&) const = default;
  };
};

class RateProviderError final : public CaseError<RateProviderErrorCases::MalformedResponse,
                                                 RateProviderErrorCases::ResponseTooLarge,
                                                 RateProviderErrorCases::Unreachable>,
                                public RateProviderErrorCases {
 public:
  using CaseError::CaseError;
};

struct ReferenceRateSheet {
  struct Quote {
    std::int64_t rateMinor;  // above zero: one base unit in the quote, times 10^scale
    std::int64_t scale;
    std::optional<CalendarDate> date;  // none: the sheet's date
    friend bool operator==(const Quote&, const Quote&) = default;
  };

  // The largest text read, in UTF-8 bytes; the download caps its body at it.
  static constexpr std::size_t maximumBytes = 524'288;
  static constexpr std::int64_t maximumDecimals = 8;

  CalendarDate date;  // the latest date among the lines read
  CurrencyCode base;
  std::unordered_map<CurrencyCode, Quote> quotes;

  friend bool operator==(const ReferenceRateSheet&, const ReferenceRateSheet&) = default;

  // Throws RateProviderError ResponseTooLarge for a text over maximumBytes,
  // MalformedResponse when no line could be taken.
  static ReferenceRateSheet parse(std::string_view text, const CurrencyCode& base);

  // Rates handed out are published and carry a fresh id on every call.
  // From the base to `currency`; nothing when the sheet lacks it.
  std::optional<FXRate> rate(const CurrencyCode& currency) const;
  // From one currency to the other, through the base when neither is it,
  // dated with the later of the two quotes; nothing when either is missing or
  // the cross rate does not fit.
  std::optional<FXRate> rate(const CurrencyCode& from, const CurrencyCode& to) const;
  // a→b, then b→a, those that exist.
  std::vector<FXRate> rates(const CurrencyCode& a, const CurrencyCode& b) const;
  // A copy whose quotes for `only` come from `other` alone: none for a
  // currency `other` lacks, or for all of them when `other` is missing or has
  // another base.
  ReferenceRateSheet merging(const std::optional<ReferenceRateSheet>& other,
                             const CurrencyCodeSet& only) const;
};

}  // namespace coffer
