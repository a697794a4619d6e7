#include "core/dates/calendar_date.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

constexpr std::int64_t kFirstDayNumber = -719162;  // 0001-01-01
constexpr std::int64_t kLastDayNumber = 2932896;   // 9999-12-31

// Day and month arithmetic that may meet the int64 limits is worked in 128
// bits: any int64 fields and counts fit there with room to spare, so nothing
// wraps, and results are brought back to int64 only where they are known to
// fit or are held at its limits. Day numbers of ordinary fields take the
// quicker 64-bit path, where they cannot wrap either.

template <class Int>
Int floorDiv(Int a, Int b) {
  Int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Fields and day numbers this small stay far from the int64 limits in the
// conversions below.
constexpr std::int64_t kSmall = std::int64_t{1} << 40;
constexpr bool isSmall(std::int64_t v) { return v > -kSmall && v < kSmall; }

__int128 monthIndex(std::int64_t year, std::int64_t month) {
  return static_cast<__int128>(year) * 12 + (static_cast<__int128>(month) - 1);
}

// For an index whose year fits in int64.
YearMonth fromMonthIndex(__int128 m) {
  __int128 year = floorDiv<__int128>(m, 12);
  return {static_cast<std::int64_t>(year), static_cast<std::int64_t>(m - 12 * year + 1)};
}

// The month `n` months after (year, month), normalised; only a year past the
// 64-bit range is held at it.
YearMonth movedMonths(std::int64_t year, std::int64_t month, std::int64_t n) {
  const __int128 index = monthIndex(year, month) + n;
  const __int128 y = floorDiv<__int128>(index, 12);
  if (y > kInt64Max) return {kInt64Max, 12};
  if (y < kInt64Min) return {kInt64Min, 1};
  return fromMonthIndex(index);
}

template <class Int>
Int dayNumberAs(Int year, Int month, Int day) {
  const Int y = month <= 2 ? year - 1 : year;
  const Int era = floorDiv<Int>(y, 400);
  const Int yoe = y - 400 * era;
  const Int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const Int doe = 365 * yoe + yoe / 4 - yoe / 100 + doy;
  return 146097 * era + doe - 719468;
}

// 1970-01-01 is day 0. Any fields give a number, real days or not.
__int128 dayNumber(std::int64_t year, std::int64_t month, std::int64_t day) {
  if (isSmall(year) && isSmall(month) && isSmall(day))
    return dayNumberAs<std::int64_t>(year, month, day);
  return dayNumberAs<__int128>(year, month, day);
}

template <class Int>
CalendarDate fromDayNumberAs(Int days) {
  const Int z = days + 719468;
  const Int era = floorDiv<Int>(z, 146097);
  const Int doe = z - era * 146097;
  const Int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const Int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const Int mp = (5 * doy + 2) / 153;
  const Int d = doy - (153 * mp + 2) / 5 + 1;
  const Int m = mp < 10 ? mp + 3 : mp - 9;
  const Int y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<std::int64_t>(y), static_cast<std::int64_t>(m), static_cast<std::int64_t>(d)};
}

// For a day number whose year fits in int64.
CalendarDate fromDayNumber(__int128 days) {
  if (days > -kSmall && days < kSmall)
    return fromDayNumberAs<std::int64_t>(static_cast<std::int64_t>(days));
  return fromDayNumberAs<__int128>(days);
}

// Splits at "-" dropping empty pieces; each piece a base-10 integer with an
// optional leading "+".
std::optional<std::vector<std::int64_t>> integerPieces(std::string_view text) {
  std::vector<std::int64_t> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('-', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (!piece.empty()) {
      if (piece.front() == '+') piece.remove_prefix(1);
      if (piece.empty() || piece.front() == '+' || piece.front() == '-') return std::nullopt;
      std::int64_t value = 0;
      auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
      if (ec != std::errc() || ptr != piece.data() + piece.size()) return std::nullopt;
      pieces.push_back(value);
    }
    start = end + 1;
  }
  return pieces;
}

// The fields of the stored form "YYYY-MM-DD", read in place; none for any
// other text, which takes the general path.
std::optional<CalendarDate> storedForm(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](std::size_t from, std::size_t to) -> std::optional<std::int64_t> {
    std::int64_t value = 0;
    for (std::size_t i = from; i < to; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  auto year = number(0, 4), month = number(5, 7), day = number(8, 10);
  if (!year || !month || !day) return std::nullopt;
  return CalendarDate{*year, *month, *day};
}

bool isSupportedYear(std::int64_t year) {
  return year >= CalendarDate::kFirstSupportedYear && year <= CalendarDate::kLastSupportedYear;
}

}  // namespace

std::optional<CalendarDate> CalendarDate::fromISOString(std::string_view text) {
  std::optional<CalendarDate> read = storedForm(text);
  if (!read) {
    auto pieces = integerPieces(text);
    if (!pieces || pieces->size() != 3) return std::nullopt;
    read = CalendarDate{(*pieces)[0], (*pieces)[1], (*pieces)[2]};
  }
  CalendarDate d = *read;
  if (!isSupportedYear(d.year) || d.month < 1 || d.month > 12) return std::nullopt;
  if (d.day < 1 || d.day > daysInMonth(d.year, d.month)) return std::nullopt;
  return d;
}

std::optional<CalendarDate> CalendarDate::fromStoredString(std::string_view text) {
  std::optional<CalendarDate> d = storedForm(text);
  if (!d || !isSupportedYear(d->year) || d->month < 1 || d->month > 12 || d->day < 1 ||
      d->day > daysInMonth(d->year, d->month))
    return std::nullopt;
  return d;
}

std::string CalendarDate::isoString() const {
  return fmt::format("{:04d}-{:02d}-{:02d}", year, month, day);
}

std::int64_t CalendarDate::daysInMonth(std::int64_t year, std::int64_t month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return isLeapYear(year) ? 29 : 28;
    default:
      return 0;
  }
}

bool CalendarDate::isLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int64_t CalendarDate::daysSinceEpoch() const {
  return saturatedInt64(dayNumber(year, month, day));
}

CalendarDate CalendarDate::fromDaysSinceEpoch(std::int64_t days) { return fromDayNumber(days); }

std::int64_t CalendarDate::days(const CalendarDate& other) const {
  return saturatedInt64(dayNumber(other.year, other.month, other.day) -
                        dayNumber(year, month, day));
}

CalendarDate CalendarDate::addingDays(std::int64_t n) const {
  if (n == 0) return *this;
  const __int128 target = dayNumber(year, month, day) + n;
  if (n > 0 && target > kLastDayNumber) return {kLastSupportedYear, 12, 31};
  if (n < 0 && target < kFirstDayNumber) return {kFirstSupportedYear, 1, 1};
  // Moving towards the supported years from a date beyond them stays
  // between the two, so the year fits.
  if (month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month))
    return fromDayNumber(target);
  // A date that is not a real day (built field by field) walks month by month.
  CalendarDate d = *this;
  __int128 dayOfMonth = day;
  __int128 remaining = n;
  if (remaining > 0) {
    while (dayOfMonth + remaining > daysInMonth(d.year, d.month)) {
      remaining -= daysInMonth(d.year, d.month) - dayOfMonth + 1;
      YearMonth next = movedMonths(d.year, d.month, 1);
      d = {next.year, next.month, 1};
      dayOfMonth = 1;
    }
  } else {
    while (dayOfMonth + remaining <= 0) {
      remaining += dayOfMonth;
      YearMonth previous = movedMonths(d.year, d.month, -1);
      d = {previous.year, previous.month, daysInMonth(previous.year, previous.month)};
      dayOfMonth = d.day;
    }
  }
  // Within the last month walked into, or between the start day and its sum
  // with n: it fits.
  d.day = static_cast<std::int64_t>(dayOfMonth + remaining);
  return d;
}

CalendarDate CalendarDate::addingMonths(std::int64_t n) const {
  YearMonth target = movedMonths(year, month, n);
  return {target.year, target.month, std::min(day, daysInMonth(target.year, target.month))};
}

std::int64_t CalendarDate::weekday() const {
  const __int128 w = dayNumber(year, month, day) + 3;
  return static_cast<std::int64_t>(w - 7 * floorDiv<__int128>(w, 7)) + 1;
}

CalendarDate CalendarDate::startOfWeek() const { return addingDays(-(weekday() - 1)); }

CalendarDate CalendarDate::nextDate(std::int64_t day, const CalendarDate& onOrAfter) {
  std::int64_t here = std::min(day, daysInMonth(onOrAfter.year, onOrAfter.month));
  if (here >= onOrAfter.day) return {onOrAfter.year, onOrAfter.month, here};
  YearMonth next = movedMonths(onOrAfter.year, onOrAfter.month, 1);
  return {next.year, next.month, std::min(day, daysInMonth(next.year, next.month))};
}

nlohmann::json CalendarDate::toJson() const {
  return {{"year", year}, {"month", month}, {"day", day}};
}

CalendarDate CalendarDate::fromJson(const nlohmann::json& j) {
  return {json::required<std::int64_t>(j, "year"), json::required<std::int64_t>(j, "month"),
          json::required<std::int64_t>(j, "day")};
}

YearMonth YearMonth::make(std::int64_t year, std::int64_t month) {
  return movedMonths(year, month, 0);
}

std::optional<YearMonth> YearMonth::fromISOString(std::string_view text) {
  auto pieces = integerPieces(text);
  if (!pieces || pieces->size() != 2) return std::nullopt;
  YearMonth m{(*pieces)[0], (*pieces)[1]};
  if (!isSupportedYear(m.year) || m.month < 1 || m.month > 12) return std::nullopt;
  return m;
}

std::string YearMonth::isoString() const { return fmt::format("{:04d}-{:02d}", year, month); }

YearMonth YearMonth::next() const { return addingMonths(1); }
YearMonth YearMonth::previous() const { return addingMonths(-1); }
YearMonth YearMonth::addingMonths(std::int64_t n) const { return movedMonths(year, month, n); }

CalendarDate YearMonth::firstDay() const { return {year, month, 1}; }
CalendarDate YearMonth::lastDay() const {
  return {year, month, CalendarDate::daysInMonth(year, month)};
}

std::int64_t YearMonth::months(const YearMonth& to) const {
  return saturatedInt64(monthIndex(to.year, to.month) - monthIndex(year, month));
}

std::vector<YearMonth> YearMonth::monthsThrough(const YearMonth& through) const {
  std::vector<YearMonth> out;
  const std::int64_t count = months(through);
  if (count < 0) return out;
  out.reserve(static_cast<std::size_t>(count) + 1);
  const __int128 first = monthIndex(year, month);
  for (std::int64_t i = 0; i <= count; ++i) out.push_back(fromMonthIndex(first + i));
  return out;
}

nlohmann::json YearMonth::toJson() const { return {{"year", year}, {"month", month}}; }

YearMonth YearMonth::fromJson(const nlohmann::json& j) {
  return {json::required<std::int64_t>(j, "year"), json::required<std::int64_t>(j, "month")};
}

}  // namespace coffer
