// Stretches of days as people ask for them.
//
// Most windows move with the calendar (the last 30 days, this month), so a
// window becomes concrete first and last days only when it is used, against
// the today the caller supplies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <variant>

#include "core/dates/calendar_date.h"
#include "core/support/hashing.h"

namespace coffer {

// The first and last day a window covers; an absent bound leaves that side open.
struct DateRange {
  std::optional<CalendarDate> first;
  std::optional<CalendarDate> last;

  // Both bounds inclusive.
  bool contains(const CalendarDate& date) const {
    return (!first || date >= *first) && (!last || date <= *last);
  }

  friend bool operator==(const DateRange&, const DateRange&) = default;
};

struct DateWindow {
  // From `earliest` to `latest`, both inclusive. No order is enforced: an
  // earliest day after the latest covers nothing.
  struct Between {
    std::optional<CalendarDate> earliest;
    std::optional<CalendarDate> latest;
    friend bool operator==(const Between&, const Between&) = default;
  };
  // The n days that end with today.
  struct LastDays {
    std::int64_t count = 1;
    friend bool operator==(const LastDays&, const LastDays&) = default;
  };
  struct Month {
    YearMonth month;
    friend bool operator==(const Month&, const Month&) = default;
  };
  // The current month and the n − 1 before it, whole months.
  struct LastMonths {
    std::int64_t count = 1;
    friend bool operator==(const LastMonths&, const LastMonths&) = default;
  };
  struct AllTime {
    friend bool operator==(const AllTime&, const AllTime&) = default;
  };
  struct ThisMonth {
    friend bool operator==(const ThisMonth&, const ThisMonth&) = default;
  };
  struct LastMonth {
    friend bool operator==(const LastMonth&, const LastMonth&) = default;
  };
  // 1 January of today's year through today.
  struct YearToDate {
    friend bool operator==(const YearToDate&, const YearToDate&) = default;
  };

  static constexpr std::int64_t kMaximumDays = 3'650'000;
  static constexpr std::int64_t kMaximumMonths = 120'000;

  std::variant<Between, LastDays, Month, LastMonths, AllTime, ThisMonth, LastMonth, YearToDate>
      value = AllTime{};

  static DateWindow between(std::optional<CalendarDate> earliest,
                            std::optional<CalendarDate> latest) {
    return {Between{earliest, latest}};
  }
  static DateWindow lastDays(std::int64_t n) { return {LastDays{n}}; }
  static DateWindow month(YearMonth m) { return {Month{m}}; }
  static DateWindow lastMonths(std::int64_t n) { return {LastMonths{n}}; }
  static DateWindow allTime() { return {AllTime{}}; }
  static DateWindow thisMonth() { return {ThisMonth{}}; }
  static DateWindow lastMonth() { return {LastMonth{}}; }
  static DateWindow yearToDate() { return {YearToDate{}}; }

  // The days covered when today is `today`. Counts are clamped into
  // 1...kMaximumDays and 1...kMaximumMonths; days before the supported range
  // are held at its first day.
  DateRange range(const CalendarDate& today) const;
  // allTime, and between without either bound.
  bool isAllTime() const;
  // The windows that move with today.
  bool isRelative() const;

  friend bool operator==(const DateWindow&, const DateWindow&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::DateRange> {
  std::size_t operator()(const coffer::DateRange& r) const noexcept {
    std::size_t h = coffer::hashing::of(r.first);
    coffer::hashing::mix(h, coffer::hashing::of(r.last));
    return h;
  }
};

template <>
struct std::hash<coffer::DateWindow> {
  std::size_t operator()(const coffer::DateWindow& w) const noexcept;
};
