/*
 * Resolves a DateWindow, a variant of window kinds, into a concrete DateRange for a given day.
 * Relative kinds are computed from `today` at each call, so a stored window moves along with the
 * calendar, while fixed kinds give the same range whatever the day. The predicates and the hash
 * look at the same variant, so a new kind has to be considered in each of them.
 */
#include "core/dates/date_window.h"

#include <algorithm>

#include "core/support/overloaded.h"

namespace coffer {

namespace {

const CalendarDate kFirstSupportedDay{CalendarDate::kFirstSupportedYear, 1, 1};

}  // namespace

DateRange DateWindow::range(const CalendarDate& today) const {
  const YearMonth current = YearMonth::of(today);
  return std::visit(Overloaded{
                        [](const Between& b) {
                          // The bounds are passed on as they are; either one may be absent, which
                          // leaves that side open.
                          return DateRange{b.earliest, b.latest};
                        },
                        [&](const LastDays& d) {
                          // Clamping comes before the subtraction, so 1 - n cannot overflow. Today
                          // counts as one of the days: 7 gives today and the six days before it,
                          // and a count of 0 or less gives today alone.
                          std::int64_t n = std::clamp<std::int64_t>(d.count, 1, kMaximumDays);
                          return DateRange{today.addingDays(1 - n), today};
                        },
                        [](const Month& m) {
                          return DateRange{m.month.firstDay(), m.month.lastDay()};
                        },
                        [&](const LastMonths& m) {
                          // The current month counts as one: 3 in March gives 1 January to 31
                          // March. The range ends with the month, not with today.
                          std::int64_t n = std::clamp<std::int64_t>(m.count, 1, kMaximumMonths);
                          // Like a count of days, a count of months stops at the first supported
                          // day.
                          CalendarDate first =
                              std::max(current.addingMonths(1 - n).firstDay(), kFirstSupportedDay);
                          return DateRange{first, current.lastDay()};
                        },
                        [](const AllTime&) { return DateRange{}; },
                        [&](const ThisMonth&) {
                          return DateRange{current.firstDay(), current.lastDay()};
                        },
                        [&](const LastMonth&) {
                          YearMonth previous = current.previous();
                          return DateRange{previous.firstDay(), previous.lastDay()};
                        },
                        [&](const YearToDate&) {
                          // Unlike the month kinds, this one stops at today.
                          return DateRange{CalendarDate{today.year, 1, 1}, today};
                        },
                    },
                    value);
}

bool DateWindow::isAllTime() const {
  if (std::holds_alternative<AllTime>(value)) return true;
  // A Between with both ends absent limits nothing, so it counts as all time too.
  const auto* b = std::get_if<Between>(&value);
  return b && !b->earliest && !b->latest;
}

// True for the kinds whose range() depends on `today`. A Month, a Between and AllTime ignore it.
bool DateWindow::isRelative() const {
  return std::holds_alternative<LastDays>(value) || std::holds_alternative<LastMonths>(value) ||
         std::holds_alternative<ThisMonth>(value) || std::holds_alternative<LastMonth>(value) ||
         std::holds_alternative<YearToDate>(value);
}

}  // namespace coffer

std::size_t std::hash<coffer::DateWindow>::operator()(const coffer::DateWindow& w) const noexcept {
  using coffer::DateWindow;
  // Starting from the index keeps kinds with equal contents apart, such as LastDays and LastMonths
  // with the same count. The kinds without data add 0 below and are told apart by the index alone.
  std::size_t h = w.value.index();
  coffer::hashing::mix(
      h,
      std::visit(coffer::Overloaded{
                     [](const DateWindow::Between& b) {
                       std::size_t x = coffer::hashing::of(b.earliest);
                       coffer::hashing::mix(x, coffer::hashing::of(b.latest));
                       return x;
                     },
                     [](const DateWindow::LastDays& d) { return coffer::hashing::of(d.count); },
                     [](const DateWindow::Month& m) { return coffer::hashing::of(m.month); },
                     [](const DateWindow::LastMonths& m) { return coffer::hashing::of(m.count); },
                     [](const auto&) { return std::size_t{0}; },
                 },
                 w.value));
  return h;
}
