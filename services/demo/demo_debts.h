// The debts of the example ledgers: a car loan with its terms and terms for
// the ledger's first credit card, both charging a new interest category.
#pragma once

#include "core/dates/calendar_date.h"
#include "db/access/app_database.h"

namespace coffer {

struct DemoDebts {
  // Writes nothing for a ledger without active accounts. The first
  // repository error ends the run; what was saved stays.
  static void populate(const AppDatabase& database, const CalendarDate& openingDate, bool spanish);
};

}  // namespace coffer
