// Grouped observations: what the grouped statistics read of the ledger.
#pragma once

#include <cstdint>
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

// One group of observations(query) gathered for the engine: its key, what
// each observation adds (its amount and date, in no particular order), the
// sum of their totals, and the unit when every one has the same.
struct ObservationGroup {
  GroupKey key;
  std::vector<Sighting> sightings;
  std::int64_t total = 0;
  std::optional<PackageUnit> unit;
  bool sameUnit = true;

  friend bool operator==(const ObservationGroup&, const ObservationGroup&) = default;
};

// The groups of a grouped query in the order their keys first appear in
// observations(query), with the sum and the number of the totals of its
// whole universe (the query with the dimension none and the statistic
// total) and the currencies that one left out.
struct GatheredObservations {
  AggregateOutcome<std::vector<ObservationGroup>> groups;
  AggregateOutcome<Measured<std::int64_t>> universe{{0, 0}, {}};

  friend bool operator==(const GatheredObservations&, const GatheredObservations&) = default;
};

// A change question's groups with their universe, and the groups of its
// previous period without theirs.
struct GatheredChange {
  GatheredObservations current;
  AggregateOutcome<std::vector<ObservationGroup>> previous;

  friend bool operator==(const GatheredChange&, const GatheredChange&) = default;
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
  // What observationsWithUniverse(query) gives, gathered by group, for a
  // grouped query (or an ungrouped one of movements, as one group) whose
  // sums cannot leave the 64-bit range, added in any order; nothing when the repository cannot tell
  // so without reading every observation (then the caller reads them). Throws as observations().
  virtual std::optional<GatheredObservations> gatheredWithUniverse(const GroupedQuery&) {
    return std::nullopt;
  }
  // gatheredWithUniverse(query) and the groups gatheredWithUniverse(earlier)
  // gives, for the period just before the query's, from one read; nothing
  // when the repository reads them one after the other. Throws as
  // observations().
  virtual std::optional<GatheredChange> gatheredWithPrevious(const GroupedQuery& /*query*/,
                                                             const GroupedQuery& /*earlier*/) {
    return std::nullopt;
  }
};

}  // namespace coffer
