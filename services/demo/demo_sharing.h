// Shared expenses for the example ledgers: two friends, a dinner the user
// paid and split three ways, tickets a friend paid, and one settle-up.
#pragma once

#include "core/dates/calendar_date.h"
#include "db/access/app_database.h"

namespace coffer {

struct DemoSharing {
  // Writes nothing without an active checking account or without the dinner
  // and outing categories. The first error ends the run; what was saved
  // stays.
  static void populate(const AppDatabase& database, const CalendarDate& today, bool spanish);
};

}  // namespace coffer
