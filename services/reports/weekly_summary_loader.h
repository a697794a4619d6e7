// Last week's spending against the usual week, read from the open space.
#pragma once

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/reports/weekly_summary.h"
#include "db/access/app_database.h"

namespace coffer {

struct WeeklySummaryLoader {
  AppDatabase database;

  // Reads last week and the eight weeks before it, one after another, in
  // `currency`. All or nothing: the first failing read's error.
  WeeklySummary load(const CalendarDate& today, const CurrencyCode& currency) const;
};

}  // namespace coffer
