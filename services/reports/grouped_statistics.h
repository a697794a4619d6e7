// The grouped statistics engine: one answer for every question that groups
// movements or receipt lines and measures each group (spending by category,
// the usual amount per payee, the cheapest product per unit, how much of the
// ledger carries a tag, how each commitment's median moved).
//
// The grouping repository turns a question into observations already in the
// question's currency; the engine groups them, measures each group, adds the
// shares, the change against the previous period and, for commitments, the
// annual amounts, and orders the rows by the statistic asked. It keeps no
// state between answers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/reports/grouped_query.h"
#include "core/repositories/grouping_repository.h"
#include "core/repositories/rule_repository.h"
#include "core/statistics/evidence.h"
#include "core/statistics/statistics.h"
#include "db/access/app_database.h"

namespace coffer {

// One group of an answer.
struct GroupedRow {
  // Medians, cadences and changes need this many amounts, gaps or payments.
  static constexpr std::int64_t kNeeded = 3;

  GroupKey key;
  // Sum of the observations' totals; n = observations in the group.
  Measured<Money> total;
  // The observations' measured amounts with their dates.
  Statistics statistics;
  // The total's share of the universe total in basis points; nothing for
  // the dimension none, a universe total of 0, or group totals of both signs.
  std::optional<Measured<std::int64_t>> share;
  // Change of the median against the previous period in basis points; only
  // for the statistic change, otherwise undefined.
  Evidence<std::int64_t> change = Evidence<std::int64_t>::undefined();
  // The unit every observation shares; nothing when they differ or none is known.
  std::optional<PackageUnit> unit;
  // The commitment's amount over a year, for commitment groupings only.
  std::optional<Money> annualized;

  std::int64_t count() const { return static_cast<std::int64_t>(statistics.count()); }
  // Withheld below kNeeded amounts.
  Evidence<Money> median() const { return statistics.median(kNeeded); }
  // The median gap in days; withheld below kNeeded gaps.
  Evidence<std::int64_t> cadence() const { return statistics.cadence(kNeeded); }

  friend bool operator==(const GroupedRow&, const GroupedRow&) = default;
};

struct GroupedAnswer {
  // As it was asked.
  GroupedQuery query;
  // Ordered by the query's statistic, then by name.
  std::vector<GroupedRow> rows;
  // The whole universe under the query's filter; n = observations.
  Measured<Money> universeTotal;
  // Currencies left out for want of a rate, and for commitment groupings the
  // currencies of commitments kept in another currency.
  CurrencyCodeSet unconvertible;
  // For tag questions: the share of the filtered movements that carry a tag,
  // in basis points, n = those movements; nothing when there are none.
  std::optional<Measured<std::int64_t>> tagCoverage;

  bool isFullyConverted() const { return unconvertible.empty(); }

  friend bool operator==(const GroupedAnswer&, const GroupedAnswer&) = default;
};

class GroupedStatistics {
 public:
  // Both repositories over the one database of the open space.
  explicit GroupedStatistics(AppDatabase database);
  GroupedStatistics(std::shared_ptr<GroupingRepository> repository,
                    std::shared_ptr<ScheduleRepository> schedules);

  // Throws GroupingError for a question that is not offered, before any
  // read; MoneyError CurrencyMismatch for an observation in another currency
  // than the query's and AmountOutOfBounds for a sum, share or annual amount
  // beyond the int64 range; the repositories' errors unchanged. Reads, each
  // after the other: the observations, those of the previous period (for
  // change), those of the whole universe (when grouped), the commitments
  // (commitment groupings) and two reads for the tag coverage.
  GroupedAnswer answer(const GroupedQuery& query) const;

  // The groups of answer(query) with their totals, counts and first and
  // last days only, in no particular order, when the repository measures
  // them in one grouped read; nothing when it cannot. Throws as answer().
  std::optional<AggregateOutcome<std::vector<GroupedSpan>>> spans(const GroupedQuery& query) const;

 private:
  std::shared_ptr<GroupingRepository> repository;
  std::shared_ptr<ScheduleRepository> schedules;
};

}  // namespace coffer
