// Stored exchange rates listed by pair of currencies rather than by row.
//
// One pair holds every rate between two currencies, whichever way each was
// stored. It is shown in the direction of the rate in force today (else of
// the newest rate), and every point of its history is also given in that
// direction, so a chart needs no further conversion.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"

namespace coffer::RatePairs {

struct Point {
  FXRate rate;      // as stored
  FXRate oriented;  // the same rate in the pair's direction
  friend bool operator==(const Point&, const Point&) = default;
};

struct Pair {
  std::string id;  // the two codes in ascending text order joined by "-"
  CurrencyCode base;
  CurrencyCode quote;
  std::optional<FXRate> current;  // in force today, as stored
  std::vector<Point> history;     // newest first, one point per date and source
  friend bool operator==(const Pair&, const Pair&) = default;
};

// One pair per two currencies that any rate connects, sorted by id; a rate
// from a currency to itself makes none.
std::vector<Pair> pairs(const std::vector<FXRate>& rates, const CalendarDate& today);

}  // namespace coffer::RatePairs
