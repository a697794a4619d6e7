// The money left until the next pay day (found among the scheduled
// incomes), the days it must last and the amount per day.
#pragma once

#include <cstdint>
#include <memory>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/reports/month_figures.h"
#include "core/repositories/report_repository.h"
#include "db/access/app_database.h"

namespace coffer {

struct UntilPaydayLoader {
  // How many days after today a pay day is looked for.
  static constexpr std::int64_t lookAheadDays = 45;

  AppDatabase database;
  // The space's shared report reads, whose outflows are kept between reads;
  // none: a repository of its own over `database`.
  std::shared_ptr<ReportRepository> reports = nullptr;

  // Without a pay day the window runs to the end of today's month. All or
  // nothing: the schedules' read error or the projection's.
  UntilPayday load(const CalendarDate& today, const CurrencyCode& currency) const;
};

}  // namespace coffer
