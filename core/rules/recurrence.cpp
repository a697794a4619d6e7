/*
 * Finds occurrence dates by moving the start date once by n times the interval, and turns
 * recurrences into monthly amounts and JSON. movedDate does the date arithmetic and gives nothing
 * on overflow or outside the calendar. occurrenceDate replaces that nothing with a fallback date,
 * while existingOccurrenceDate passes it on and also applies the end rule; hasOccurrence rests on
 * the latter.
 */
#include "core/rules/recurrence.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

constexpr CalendarDate kFirstDate{CalendarDate::kFirstSupportedYear, 1, 1};
constexpr CalendarDate kLastDate{CalendarDate::kLastSupportedYear, 12, 31};

// A start date whose fields the calendar arithmetic can take: a supported
// year, a real month and a day of 1 ... 31 (a day past the month's end, built
// field by field, counts on into the next month as CalendarDate does).
bool isComputable(const CalendarDate& date) {
  return date.year >= CalendarDate::kFirstSupportedYear &&
         date.year <= CalendarDate::kLastSupportedYear && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= 31;
}

std::optional<CalendarDate> addingDaysWithinCalendar(const CalendarDate& start, std::int64_t days) {
  // The sum is 128 bits wide, so no int64 `days` can overflow it, and the range check makes the
  // later cast back lossless.
  __int128 target = static_cast<__int128>(start.daysSinceEpoch()) + days;
  if (target < kFirstDate.daysSinceEpoch() || target > kLastDate.daysSinceEpoch())
    return std::nullopt;
  return CalendarDate::fromDaysSinceEpoch(static_cast<std::int64_t>(target));
}

std::optional<CalendarDate> addingMonthsWithinCalendar(const CalendarDate& start,
                                                       std::int64_t months) {
  // Counts months from year 0 with January as 0. 31 January 2023 plus 1 month gives 2023 * 12 + 0
  // + 1 = 24277, which divides back into year 2023 and month 2, where the day is cut to 28.
  __int128 target = static_cast<__int128>(start.year) * 12 + (start.month - 1) + months;
  if (target < static_cast<__int128>(kFirstDate.year) * 12 ||
      target > static_cast<__int128>(kLastDate.year) * 12 + 11)
    return std::nullopt;
  auto year = static_cast<std::int64_t>(target / 12);
  auto month = static_cast<std::int64_t>(target % 12) + 1;
  return CalendarDate{year, month, std::min(start.day, CalendarDate::daysInMonth(year, month))};
}

// An error inside an end's payload comes through here twice, first for the payload's own key and
// then for "end".
DecodingError underKey(const char* key, const DecodingError& e) {
  return e.under("key \"" + std::string(key) + "\": ");
}

// The date of occurrence n, whether or not the end rule allows it; nothing
// when its offset does not fit in int64 or it leaves the supported calendar.
std::optional<CalendarDate> movedDate(const Recurrence& r, std::int64_t n,
                                      const CalendarDate& start) {
  const std::optional<std::int64_t> steps = checkedMultiply(n, r.interval);
  if (!steps) return std::nullopt;
  std::optional<std::int64_t> offset = steps;
  bool inMonths = false;
  switch (r.frequency) {
    case Recurrence::Frequency::daily:
      break;
    case Recurrence::Frequency::weekly:
      // Weeks become days and, below, years become months, so two kinds of move are enough.
      // Occurrence 2 of every 3 weeks is 6 steps, or 42 days.
      offset = checkedMultiply(*steps, 7);
      break;
    case Recurrence::Frequency::monthly:
      inMonths = true;
      break;
    case Recurrence::Frequency::yearly:
      offset = checkedMultiply(*steps, 12);
      inMonths = true;
      break;
  }
  if (!offset) return std::nullopt;
  // Returned before the start is checked, so occurrence 0 is the start date even when its fields
  // are not computable. A stored interval of 0 puts every occurrence here.
  if (*offset == 0) return start;
  if (!isComputable(start)) return std::nullopt;
  return inMonths ? addingMonthsWithinCalendar(start, *offset)
                  : addingDaysWithinCalendar(start, *offset);
}

}  // namespace

std::string_view toText(Recurrence::Frequency frequency) {
  switch (frequency) {
    case Recurrence::Frequency::daily:
      return "daily";
    case Recurrence::Frequency::weekly:
      return "weekly";
    case Recurrence::Frequency::monthly:
      return "monthly";
    case Recurrence::Frequency::yearly:
      return "yearly";
  }
  return {};
}

std::optional<Recurrence::Frequency> Recurrence::frequencyFromText(std::string_view text) {
  // Searches through toText, so reading and writing share one set of texts.
  for (Frequency frequency : frequencyAllCases)
    if (toText(frequency) == text) return frequency;
  return std::nullopt;
}

void to_json(nlohmann::json& j, Recurrence::Frequency frequency) {
  j = std::string(toText(frequency));
}

void from_json(const nlohmann::json& j, Recurrence::Frequency& frequency) {
  auto decoded = Recurrence::frequencyFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown recurrence frequency");
  frequency = *decoded;
}

Recurrence::Recurrence(Frequency frequency, std::int64_t interval, End end)
    : frequency(frequency), interval(std::max<std::int64_t>(interval, 1)), end(std::move(end)) {}

CalendarDate Recurrence::occurrenceDate(std::int64_t n, const CalendarDate& start) const {
  if (auto date = movedDate(*this, n, start)) return *date;
  // Here n and the interval are both non-zero.
  if (!isComputable(start)) return start;
  // Equal signs mean the move went forward. With a stored interval of -1, occurrence 5 lies before
  // the start, so it clamps to the first date.
  return (n > 0) == (interval > 0) ? kLastDate : kFirstDate;
}

std::optional<CalendarDate> Recurrence::existingOccurrenceDate(std::int64_t n,
                                                               const CalendarDate& start) const {
  if (n < 0) return std::nullopt;
  // This rule needs no date, so it is settled before any arithmetic. With 3 occurrences, n = 2
  // passes and n = 3 does not.
  if (const auto* after = std::get_if<End::After>(&end.value); after && n >= after->occurrences)
    return std::nullopt;
  auto date = movedDate(*this, n, start);
  if (!date) return std::nullopt;
  // The end date is inclusive, and the rule can only be applied once the occurrence's date is
  // known.
  if (const auto* on = std::get_if<End::On>(&end.value); on && *date > on->date)
    return std::nullopt;
  return date;
}

bool Recurrence::hasOccurrence(std::int64_t n, const CalendarDate& start) const {
  return existingOccurrenceDate(n, start).has_value();
}

// Multiplies by the occurrences in a year and divides by 12 times the interval: 1200 minor units
// every 2 weeks give 1200 * 52 / 24 = 2600. A monthly rhythm divides by its interval alone.
Money Recurrence::monthlyEquivalent(const Money& amount) const {
  std::int64_t factor = 1;
  std::int64_t unitsPerYear = 12;
  switch (frequency) {
    case Frequency::daily:
      factor = 365;
      break;
    case Frequency::weekly:
      factor = 52;
      break;
    case Frequency::monthly:
      unitsPerYear = 1;
      break;
    case Frequency::yearly:
      break;
  }
  if (const auto divisor = checkedMultiply(unitsPerYear, interval))
    return amount.multiplied(factor, *divisor);
  // A divisor beyond int64 leaves a quotient that always fits.
  __int128 quotient = roundedQuotient(static_cast<__int128>(amount.minorUnits) * factor,
                                      static_cast<__int128>(unitsPerYear) * interval);
  // The numerator is at most 365 * 2^63 in size and the divisor is no smaller than 2^63, so the
  // quotient stays within 365 either way and the cast loses nothing.
  return {static_cast<std::int64_t>(quotient), amount.currency};
}

nlohmann::json Recurrence::End::toJson() const {
  nlohmann::json j = nlohmann::json::object();
  if (const auto* on = std::get_if<On>(&value)) {
    j["on"]["_0"] = on->date;
  } else if (const auto* after = std::get_if<After>(&value)) {
    j["after"]["occurrences"] = after->occurrences;
  } else {
    // An empty object and not null, because fromJson takes a null value for a missing key and
    // would then find none.
    j["never"] = nlohmann::json::object();
  }
  return j;
}

Recurrence::End Recurrence::End::fromJson(const nlohmann::json& j) {
  json::requireObject(j);
  const char* found = nullptr;
  int count = 0;
  for (const char* key : {"never", "on", "after"}) {
    auto it = j.find(key);
    // A null value counts as absent, so "never" with an object beside "on" with null still reads
    // as one key.
    if (it == j.end() || it->is_null()) continue;
    found = key;
    ++count;
  }
  if (count != 1) throw DecodingError(kInvalidKeyCount);
  const nlohmann::json& payload = j.at(found);
  try {
    json::requireObject(payload);
    if (std::string_view(found) == "on") return on(json::required<CalendarDate>(payload, "_0"));
    if (std::string_view(found) == "after")
      return after(json::required<std::int64_t>(payload, "occurrences"));
    return never();
  } catch (const DecodingError& e) {
    throw underKey(found, e);
  }
}

nlohmann::json Recurrence::toJson() const {
  return {{"frequency", frequency}, {"interval", interval}, {"end", end}};
}

Recurrence Recurrence::fromJson(const nlohmann::json& j) {
  auto frequency = json::required<Frequency>(j, "frequency");
  auto interval = json::required<std::int64_t>(j, "interval");
  auto it = j.find("end");
  if (it == j.end() || it->is_null()) throw DecodingError("missing key \"end\"");
  std::optional<End> end;
  try {
    end = End::fromJson(*it);
  } catch (const DecodingError& e) {
    // The refusal of the key count is reported in its own words.
    if (e.message() == kInvalidKeyCount) throw;
    throw underKey("end", e);
  }
  // Built with 1 and then overwritten, because the constructor would raise a stored 0 or -2 to 1
  // and the value read would differ from the one written.
  Recurrence recurrence(frequency, 1, std::move(*end));
  recurrence.interval = interval;
  return recurrence;
}

}  // namespace coffer
