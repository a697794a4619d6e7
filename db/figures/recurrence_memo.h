// The recurring outflows SqlReportRepository read last, kept between its
// reads: a read of the same window takes the days no commit since has
// changed from here and reads the rest from the kept outflows, so that
// after a save it costs the days the save touched, not the window's two
// years. The writer dates the changes of the tables the outflows come from
// (recurrenceSources(), change_dates.h).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/budget/outflow_findings.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/repositories/report_repository.h"
#include "db/access/database_pool.h"

namespace coffer::detail {

// The tables the outflows come from, each with the column that dates its
// rows (none: every change may touch every day).
const std::vector<std::pair<std::string, std::string>>& recurrenceSources();

// Observations of outflows, with the day and currency of each left out for
// want of a rate.
struct ObservedOutflows {
  std::vector<RecurrenceObservation> observations;
  std::vector<std::pair<CalendarDate, CurrencyCode>> unconverted;
};

class RecurrenceMemo {
 public:
  // recurrenceObservations(from, to, base) on `pool`, reading again only
  // the days from the first one a commit since the last read may have
  // changed; the same observations in the same order.
  AggregateOutcome<std::vector<RecurrenceObservation>> read(DatabasePool& pool,
                                                            const CalendarDate& from,
                                                            const CalendarDate& to,
                                                            const CurrencyCode& base);
  // The findings over the same observations through `to`, kept with them:
  // after a commit only the groups it touched are worked out again.
  std::shared_ptr<const OutflowFindings> findings(DatabasePool& pool, const CalendarDate& from,
                                                  const CalendarDate& to, const CurrencyCode& base);

 private:
  struct Kept {
    // The dated commits every one of which the observations hold.
    std::uint64_t settled = 0;
    CurrencyCode base;
    CalendarDate from;
    CalendarDate to;
    // By month, each piece shared with the reads after it.
    OutflowFindings::Observations observations;
    std::vector<std::pair<CalendarDate, CurrencyCode>> unconverted;
    // None until asked for.
    std::shared_ptr<const OutflowFindings> findings;
  };
  // The observations of the window as kept now, with their findings when
  // `withFindings`; none kept when the outflows could not all be read from
  // the kept table (then `unkept` holds what was read).
  std::shared_ptr<const Kept> refreshed(DatabasePool& pool, const CalendarDate& from,
                                        const CalendarDate& to, const CurrencyCode& base,
                                        bool withFindings, ObservedOutflows& unkept);

  std::mutex lock_;
  std::shared_ptr<const Kept> kept_;
};

}  // namespace coffer::detail
