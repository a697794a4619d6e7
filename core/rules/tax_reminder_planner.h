// Reminders that a tax payment falls due: 7 days and 1 day before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/support/hashing.h"
#include "core/taxes/tax_outlook.h"

namespace coffer {

struct TaxReminderPlan {
  // Notifications of tax payments have identifiers starting with this.
  static constexpr const char* identifierPrefix = "tax-";

  std::int64_t year = 0;
  // 1...12.
  std::int64_t firstMonth = 1;
  std::int64_t lastMonth = 1;
  CalendarDate dueDate;
  CalendarDate fireDate;
  // 7 or 1.
  std::int64_t daysBefore = 0;

  // "tax-<year>-<first month>-<days before>", no leading zeros.
  std::string id() const;

  friend bool operator==(const TaxReminderPlan&, const TaxReminderPlan&) = default;
};

struct TaxReminderPlanner {
  TaxReminderPlanner() = delete;

  static constexpr std::array<std::int64_t, 2> leadDays = {7, 1};
  static constexpr std::int64_t limit = 4;

  // A plan for each lead day of each outlook item due today or later,
  // unless it would fire before today; by fire date, then identifier text;
  // the first `limit` (none below 1). Open or not, amounts play no part.
  static std::vector<TaxReminderPlan> plans(const TaxOutlook& outlook, const CalendarDate& today,
                                            std::int64_t limit);
};

}  // namespace coffer

template <>
struct std::hash<coffer::TaxReminderPlan> {
  std::size_t operator()(const coffer::TaxReminderPlan& p) const noexcept {
    return coffer::hashing::of(p.year, p.firstMonth, p.lastMonth, p.dueDate, p.fireDate,
                               p.daysBefore);
  }
};
