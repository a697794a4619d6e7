// Where today comes from. Everything else in the model takes today as a value.
#pragma once

#include <string>

#include "core/dates/calendar_date.h"

namespace coffer {

class CofferClock {
 public:
  virtual ~CofferClock() = default;
  virtual CalendarDate today() const = 0;
};

// Today in a time zone, read from the wall clock on every call.
class SystemClock final : public CofferClock {
 public:
  // An IANA zone identifier such as "Europe/Madrid"; empty means the
  // system's current zone.
  explicit SystemClock(std::string timeZone = {}) : timeZone_(std::move(timeZone)) {}
  const std::string& timeZone() const noexcept { return timeZone_; }
  CalendarDate today() const override;

 private:
  std::string timeZone_;
};

class FixedClock final : public CofferClock {
 public:
  explicit FixedClock(CalendarDate today) : today_(today) {}
  CalendarDate today() const override { return today_; }

 private:
  CalendarDate today_;
};

}  // namespace coffer
