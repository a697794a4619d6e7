// Grouped observations: what the grouped statistics read of the ledger.
#pragma once

#include <optional>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/dated_money.h"
#include "core/money/money.h"
#include "core/reports/grouped_observation.h"
#include "core/reports/grouped_query.h"
#include "core/statistics/evidence.h"

namespace coffer {

// One group measured without its observations: the sum of their totals
// with their number, and the days of the first and the last of them.
struct GroupedSpan {
  GroupKey key;
  Measured<Money> total;
  CalendarDate first;
  CalendarDate last;

  friend bool operator==(const GroupedSpan&, const GroupedSpan&) = default;
};

// The observations of a grouped query and those of its whole universe.
struct ObservationsWithUniverse {
  AggregateOutcome<std::vector<GroupedObservation>> observations;
  AggregateOutcome<std::vector<GroupedObservation>> universe;
};

class GroupingRepository {
 public:
  virtual ~GroupingRepository() = default;

  // The query's observations in its currency, by date; those without a
  // usable rate are left out and their currency listed. Throws GroupingError
  // for a query that is not offered.
  virtual AggregateOutcome<std::vector<GroupedObservation>> observations(
      const GroupedQuery& query) = 0;

  // The groups of observations(query) measured in one grouped read, in no
  // particular order, for a dimension that puts every observation in one
  // group; nothing when the repository can only tell them by reading every
  // observation (then the caller reads those). Throws as observations().
  virtual std::optional<AggregateOutcome<std::vector<GroupedSpan>>> spans(const GroupedQuery&) {
    return std::nullopt;
  }
  // observations(query) and, from the same reads, the observations of its
  // whole universe (the query with the dimension none and the statistic
  // total), for a grouped query; nothing when the repository reads them one
  // after the other (then the caller asks for each). Throws as
  // observations().
  virtual std::optional<ObservationsWithUniverse> observationsWithUniverse(const GroupedQuery&) {
    return std::nullopt;
  }
};

}  // namespace coffer
