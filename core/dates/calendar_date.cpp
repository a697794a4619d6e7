#include "core/dates/calendar_date.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/support/json_support.h"

namespace coffer {

namespace {

constexpr std::int64_t kFirstDayNumber = -719162;  // 0001-01-01
constexpr std::int64_t kLastDayNumber = 2932896;   // 9999-12-31

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t monthIndex(std::int64_t year, std::int64_t month) { return year * 12 + (month - 1); }

YearMonth fromMonthIndex(std::int64_t m) {
  std::int64_t year = floorDiv(m, 12);
  return {year, m - 12 * year + 1};
}

// The month `n` months after (year, month), normalised. Worked in 128 bits so
// no 64-bit count can wrap; only a year past the 64-bit range is held at it.
YearMonth movedMonths(std::int64_t year, std::int64_t month, std::int64_t n) {
  __int128 index = static_cast<__int128>(year) * 12 + (static_cast<__int128>(month) - 1) + n;
  __int128 y = index / 12, m = index % 12;
  if (m < 0) {
    m += 12;
    --y;
  }
  if (y > std::numeric_limits<std::int64_t>::max())
    return {std::numeric_limits<std::int64_t>::max(), 12};
  if (y < std::numeric_limits<std::int64_t>::min())
    return {std::numeric_limits<std::int64_t>::min(), 1};
  return {static_cast<std::int64_t>(y), static_cast<std::int64_t>(m) + 1};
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
  std::int64_t y = month <= 2 ? year - 1 : year;
  std::int64_t era = floorDiv(y, 400);
  std::int64_t yoe = y - 400 * era;
  std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  std::int64_t doe = 365 * yoe + yoe / 4 - yoe / 100 + doy;
  return 146097 * era + doe - 719468;
}

CalendarDate CalendarDate::fromDaysSinceEpoch(std::int64_t days) {
  std::int64_t z = days + 719468;
  std::int64_t era = floorDiv(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {y, m, d};
}

std::int64_t CalendarDate::days(const CalendarDate& other) const {
  return other.daysSinceEpoch() - daysSinceEpoch();
}

CalendarDate CalendarDate::addingDays(std::int64_t n) const {
  if (n == 0) return *this;
  // A sum that leaves the 64-bit range is past either end as well.
  std::int64_t target = 0;
  bool wraps = __builtin_add_overflow(daysSinceEpoch(), n, &target);
  if (n > 0 && (wraps || target > kLastDayNumber)) return {kLastSupportedYear, 12, 31};
  if (n < 0 && (wraps || target < kFirstDayNumber)) return {kFirstSupportedYear, 1, 1};
  if (month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month))
    return fromDaysSinceEpoch(target);
  // A date that is not a real day (built field by field) walks month by month.
  CalendarDate d = *this;
  std::int64_t remaining = n;
  if (remaining > 0) {
    while (d.day + remaining > daysInMonth(d.year, d.month)) {
      remaining -= daysInMonth(d.year, d.month) - d.day + 1;
      YearMonth next = YearMonth::make(d.year, d.month + 1);
      d = {next.year, next.month, 1};
    }
    d.day += remaining;
  } else {
    while (d.day + remaining <= 0) {
      remaining += d.day;
      YearMonth previous = YearMonth::make(d.year, d.month - 1);
      d = {previous.year, previous.month, daysInMonth(previous.year, previous.month)};
    }
    d.day += remaining;
  }
  return d;
}

CalendarDate CalendarDate::addingMonths(std::int64_t n) const {
  YearMonth target = movedMonths(year, month, n);
  return {target.year, target.month, std::min(day, daysInMonth(target.year, target.month))};
}

std::int64_t CalendarDate::weekday() const {
  std::int64_t w = (daysSinceEpoch() + 3) % 7;
  if (w < 0) w += 7;
  return w + 1;
}

CalendarDate CalendarDate::startOfWeek() const { return addingDays(-(weekday() - 1)); }

CalendarDate CalendarDate::nextDate(std::int64_t day, const CalendarDate& onOrAfter) {
  std::int64_t here = std::min(day, daysInMonth(onOrAfter.year, onOrAfter.month));
  if (here >= onOrAfter.day) return {onOrAfter.year, onOrAfter.month, here};
  YearMonth next = YearMonth::make(onOrAfter.year, onOrAfter.month + 1);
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
  return monthIndex(to.year, to.month) - monthIndex(year, month);
}

std::vector<YearMonth> YearMonth::monthsThrough(const YearMonth& through) const {
  std::vector<YearMonth> out;
  std::int64_t count = months(through);
  if (count < 0) return out;
  out.reserve(static_cast<std::size_t>(count + 1));
  std::int64_t first = monthIndex(year, month);
  for (std::int64_t i = 0; i <= count; ++i) out.push_back(fromMonthIndex(first + i));
  return out;
}

nlohmann::json YearMonth::toJson() const { return {{"year", year}, {"month", month}}; }

YearMonth YearMonth::fromJson(const nlohmann::json& j) {
  return {json::required<std::int64_t>(j, "year"), json::required<std::int64_t>(j, "month")};
}

}  // namespace coffer
