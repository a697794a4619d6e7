// Debts in a space's database, and the day-by-day spending of the overview
// that is read beside them.
#pragma once

#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlDebtRepository {
 public:
  explicit SqlDebtRepository(AppDatabase database) : database(std::move(database)) {}

  // What was spent in expense categories on each day from `first` through
  // `last`, every day present (zero when nothing was spent), in `base`.
  // Refunds in an expense category lower their day; transfers, income and
  // uncategorised entries never count; transactions in the trash neither.
  // Amounts of a currency without a usable rate on their day are left out
  // and the currency reported. Empty when `first` is after `last`. Throws
  // CofferDBError CorruptRow for an unreadable date of a foreign-currency
  // row, and MoneyError AmountOutOfBounds when a day's sum leaves the 64-bit
  // range.
  AggregateOutcome<std::vector<DaySpend>> dailySpending(const CurrencyCode& base,
                                                        const CalendarDate& first,
                                                        const CalendarDate& last);

 private:
  AppDatabase database;
};

}  // namespace coffer
