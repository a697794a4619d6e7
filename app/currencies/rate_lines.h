// What the rate screens say, worked out without a widget: the one-line text
// of a rate, the reading under a typed rate, the sentence of a refused rate
// and of a download, the lines of a pair and of its points, the order the
// pairs are listed in and the search over them. Texts are in the interface
// language and its locale, read at each call.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/reference_operation_values.h"
#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/rate_entry.h"
#include "core/money/rate_pairs.h"

namespace coffer {

class CofferStore;

// "1 USD = 0.9234 EUR": the value with exactly the rate's decimals, or,
// when `significant` or the rate has more than 6 decimals, with 1 to 6
// significant digits.
std::string rateLine(const FXRate& rate, bool significant);

// The sentence under the fields for a refused typed rate.
std::string refusalMessage(const RateEntry::Refusal& refusal);

// The two readings of a typed rate, both ways round; none while the text
// is not a rate above zero.
struct RatePreview {
  std::string forward;  // 1 base = r quote
  std::string inverse;  // 1 quote = 1/r base, 1 to 4 significant digits
  friend bool operator==(const RatePreview&, const RatePreview&) = default;
};
std::optional<RatePreview> ratePreview(std::string_view base, std::string_view quote,
                                       std::string_view text);

// The note under the download button after a download of today's rate.
std::string fetchNote(const PublishedRates& outcome);

// "Published" for a downloaded rate, "Yours" for a typed or older one.
std::string sourceWord(FXRate::Source source);

// The pairs of `rates`, the pair with the newest rate first (a pair without
// history counts as dated today), equal dates by id.
std::vector<RatePairs::Pair> pairsByNewest(const std::vector<FXRate>& rates,
                                           const CalendarDate& today);

// Whether the trimmed query is found, ignoring case and diacritics, in the
// pair's codes or their currencies' names; a blank query finds every pair.
bool pairMatches(const RatePairs::Pair& pair, std::string_view query, const CofferStore& store);

// The two lines of a pair's summary: its current rate with whose rate it is
// and its date, or its codes and "No current rate"; then the number of
// rates saved when there are two or more.
struct PairLines {
  std::string title;
  std::string detail;
  friend bool operator==(const PairLines&, const PairLines&) = default;
};
PairLines pairLines(const RatePairs::Pair& pair, const CalendarDate& today);

// The lines of one point of a pair: the stored rate, its inverse (in the
// pair list) or the rate in the pair's direction (on the pair page), whose
// rate it is with its date, and whether it is the rate that applies today.
struct PointLines {
  std::string rate;
  std::string inverse;  // empty on the pair page
  std::string detail;
  bool today = false;
  friend bool operator==(const PointLines&, const PointLines&) = default;
};
PointLines listPointLines(const RatePairs::Pair& pair, const RatePairs::Point& point,
                          const CalendarDate& today);
PointLines historyPointLines(const RatePairs::Pair& pair, const RatePairs::Point& point,
                             const CalendarDate& today);

// Every stored rate between the pair's two codes, either way round and of
// every source, newest first.
std::vector<FXRate> pairStoredRates(const std::vector<FXRate>& rates, const RatePairs::Pair& pair);

// The warning over currencies with no usable rate, the codes in ascending
// order as a list in the interface language ("ARS and CUP").
std::string missingRatesText(const CurrencyCodeSet& codes);

// A moment as an abbreviated date with a short time in the interface locale.
std::string lastFetchText(Timestamp moment);

}  // namespace coffer
