// Grouped observations: what the grouped statistics read of the ledger.
#pragma once

#include <vector>

#include "core/money/dated_money.h"
#include "core/reports/grouped_observation.h"
#include "core/reports/grouped_query.h"

namespace coffer {

class GroupingRepository {
 public:
  virtual ~GroupingRepository() = default;

  // The query's observations in its currency, by date; those without a
  // usable rate are left out and their currency listed. Throws GroupingError
  // for a query that is not offered.
  virtual AggregateOutcome<std::vector<GroupedObservation>> observations(
      const GroupedQuery& query) = 0;
};

}  // namespace coffer
