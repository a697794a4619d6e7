// The payees with a recurring payment over the last two years of outflows,
// for callers that only need to know who recurs.
#pragma once

#include <set>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "core/repositories/report_repository.h"
#include "core/support/uuid.h"

namespace coffer {

struct RecurrentPayees {
  RecurrentPayees() = delete;

  // Reads the outflows from the first day of the month 23 months before
  // today's through today, converted into `base`, and gives the payee of
  // every candidate the detector finds there, dormant ones included, with
  // the currencies the repository could not convert. Throws what the
  // repository throws.
  static AggregateOutcome<std::set<Uuid>> load(ReportRepository& reports, const CalendarDate& today,
                                               const CurrencyCode& base);

  // The first day of the outflows `load` reads.
  static CalendarDate firstDay(const CalendarDate& today);

  // The same over outflows already read, in date order; those before
  // `firstDay(today)` are left out.
  static std::set<Uuid> fromOutflows(const std::vector<RecurrenceObservation>& outflows,
                                     const CalendarDate& today);
};

}  // namespace coffer
