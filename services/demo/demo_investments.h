// A small portfolio for the example ledgers: an investment account (the
// ledger's or a new one), a dividends category, three securities, six
// trades over the first six months and a price per month.
#pragma once

#include <vector>

#include "core/dates/calendar_date.h"
#include "db/access/app_database.h"

namespace coffer {

struct DemoInvestments {
  // Uses the last twelve of `months` (oldest first); fewer than six, or no
  // savings account, writes nothing. Nothing is dated after `asOf`. The
  // first repository error ends the run; what was saved stays.
  static void populate(const AppDatabase& database, const std::vector<YearMonth>& months,
                       const CalendarDate& asOf, bool spanish);
};

}  // namespace coffer
