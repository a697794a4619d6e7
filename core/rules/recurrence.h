// How often something repeats and when the repetition stops.
//
// A Recurrence holds no start date: the caller supplies it, and occurrence 0
// falls on it. Every occurrence is computed directly from the start date, in
// constant time, so a clamped month end never drifts (a monthly rhythm from
// 31 January falls on the 28th or 29th in February and on the 31st again in
// March).
//
// Occurrence dates live in the supported calendar (0001-01-01 ... 9999-12-31).
// An occurrence whose offset from the start does not fit in int64, or whose
// date would leave that calendar, does not exist.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <variant>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/hashing.h"

namespace coffer {

struct Recurrence {
  enum class Frequency { daily, weekly, monthly, yearly };

  // The order in which the schedule editor offers them.
  static constexpr std::array<Frequency, 4> frequencyAllCases = {
      Frequency::daily, Frequency::weekly, Frequency::monthly, Frequency::yearly};
  // Exact texts only, letter case included.
  static std::optional<Frequency> frequencyFromText(std::string_view text);

  struct End {
    // Occurrences fall on or before the date.
    struct On {
      CalendarDate date;
      friend bool operator==(const On&, const On&) = default;
    };
    // Exactly this many occurrences, numbered 0 ... occurrences - 1.
    struct After {
      std::int64_t occurrences = 0;
      friend bool operator==(const After&, const After&) = default;
    };
    struct Never {
      friend bool operator==(const Never&, const Never&) = default;
    };

    std::variant<On, After, Never> value;

    static End on(const CalendarDate& date) { return {On{date}}; }
    static End after(std::int64_t occurrences) { return {After{occurrences}}; }
    static End never() { return {Never{}}; }

    // {"never":{}}, {"on":{"_0":date}} or {"after":{"occurrences":n}}. Reading
    // counts only those three keys and refuses any other number of them with
    // kInvalidKeyCount as the DecodingError's whole message.
    nlohmann::json toJson() const;
    static End fromJson(const nlohmann::json& j);

    friend bool operator==(const End&, const End&) = default;
  };

  static constexpr const char* kInvalidKeyCount = "Invalid number of keys found, expected one.";

  Frequency frequency;
  // Units between two occurrences. Only the constructor raises it to 1; a
  // stored 0 or negative value is read back as it is.
  std::int64_t interval;
  End end;

  // An interval below 1 is stored as 1.
  Recurrence(Frequency frequency, std::int64_t interval, End end);

  // The date of occurrence n counted from `start`, whether or not it exists
  // under the end rule. A date beyond the supported calendar is clamped to its
  // first or last day.
  CalendarDate occurrenceDate(std::int64_t n, const CalendarDate& start) const;
  // False for n below 0; otherwise as the end rule says.
  bool hasOccurrence(std::int64_t n, const CalendarDate& start) const;
  // The date of occurrence n when it exists, else nothing.
  std::optional<CalendarDate> existingOccurrenceDate(std::int64_t n,
                                                     const CalendarDate& start) const;

  // An amount paid once per occurrence as an amount per month, half to even.
  // Throws MoneyError AmountOutOfBounds for an interval of 0 or a result
  // beyond int64.
  [[nodiscard]] Money monthlyEquivalent(const Money& amount) const;

  // {"end", "frequency", "interval"}; reading checks shape and the frequency
  // text only.
  nlohmann::json toJson() const;
  static Recurrence fromJson(const nlohmann::json& j);

  friend bool operator==(const Recurrence&, const Recurrence&) = default;
};

std::string_view toText(Recurrence::Frequency frequency);

// JSON as the frequency text; any other text is a DecodingError.
void to_json(nlohmann::json& j, Recurrence::Frequency frequency);
void from_json(const nlohmann::json& j, Recurrence::Frequency& frequency);

}  // namespace coffer

template <>
struct std::hash<coffer::Recurrence::End> {
  std::size_t operator()(const coffer::Recurrence::End& end) const noexcept {
    using End = coffer::Recurrence::End;
    std::size_t payload = 0;
    if (const auto* on = std::get_if<End::On>(&end.value))
      payload = coffer::hashing::of(on->date);
    else if (const auto* after = std::get_if<End::After>(&end.value))
      payload = coffer::hashing::of(after->occurrences);
    return coffer::hashing::of(payload, end.value.index());
  }
};

template <>
struct std::hash<coffer::Recurrence> {
  std::size_t operator()(const coffer::Recurrence& r) const noexcept {
    return coffer::hashing::of(r.frequency, r.interval, r.end);
  }
};
