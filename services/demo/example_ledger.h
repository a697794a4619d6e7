// The example ledger a user is shown before keeping one of their own, in
// English or Spanish: the transactions, receipts and budget of the demo
// data with the investments, debts, taxes and shared expenses beside them,
// its last transactions dated up to today and none after.
#pragma once

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "db/access/app_database.h"

namespace coffer {

struct ExampleLedger {
  // Fills an empty database; a given today always gives the same ledger.
  // Throws the first failure.
  static void seed(const AppDatabase& database, bool spanish, const CurrencyCode& currency,
                   const CalendarDate& today);
};

}  // namespace coffer
