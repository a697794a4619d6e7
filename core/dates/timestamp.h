// A point in time, for the few records that need one (trash, bank sessions,
// learnt receipt kinds). Ledger dates are CalendarDate, never this.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace coffer {

using Timestamp = std::chrono::sys_time<std::chrono::microseconds>;

// The system clock's present time.
inline Timestamp timestampNow() {
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

// The moment to the second, in UTC: "2024-03-07T18:45:02Z". A fraction of a
// second is cut off (towards the past).
std::string utcSecondsText(Timestamp moment);
// The moment such a text names; none for any other text (another form, a
// day or time out of range).
std::optional<Timestamp> readUtcSecondsText(std::string_view text);

}  // namespace coffer
