/*
 * Measures how far a product's price moved between its first and its last purchase, in basis
 * points. There are two ways in: makeProductChange sorts single observations in memory, while
 * productChangesFacts reads ready-made spans from the database. Both end in changeOf, so the same
 * rules decide what makes a row. The loader then orders the rows by size of change and cuts them
 * to the plan's top.
 */
#include "services/assistant/product_changes_facts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/support/checked_int.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/figures/sql_grouping_repository.h"

namespace coffer {

namespace {

// The row of a product from its earliest and latest observations, their
// number and whether they share one unit.
std::optional<AssistantProductChange> changeOf(const std::string& key,
                                               const GroupedObservation& first,
                                               const GroupedObservation& last, std::int64_t n,
                                               bool sameUnit, bool rise) {
  if (n < 2) return std::nullopt;
  const std::optional<Uuid> product = Uuid::parse(key);
  if (!product) return std::nullopt;
  // The first price is the divisor below: zero could not be divided by, and a negative one would
  // turn the sign of the change around.
  if (first.amount.minorUnits <= 0 || first.amount.currency != last.amount.currency) {
    return std::nullopt;
  }
  // Exact in 128 bits; a change beyond int64 makes no row.
  const __int128 change =
      (static_cast<__int128>(last.amount.minorUnits) - first.amount.minorUnits) * 10000 /
      first.amount.minorUnits;
  if (!fitsInt64(change)) return std::nullopt;
  // A price going from 200 to 250 gives 50 * 10000 / 200 = 2500, a rise of 25 %. The division
  // drops the fraction, so 30000 to 30001 gives 0 and makes no row for rises or falls.
  if (rise ? change <= 0 : change >= 0) return std::nullopt;

  return AssistantProductChange{.productID = *product,
                                .name = first.key.label,
                                .first = {first.amount, first.date},
                                .last = {last.amount, last.date},
                                .changeBasisPoints = static_cast<std::int64_t>(change),
                                .n = n,
                                .unit = sameUnit ? first.unit : std::nullopt};
}

}  // namespace

std::optional<AssistantProductChange> makeProductChange(
    const std::string& key, std::vector<GroupedObservation> observations, bool rise) {
  // Only the date is compared, and the sort is stable, so purchases of one day keep the order they
  // were read in. That order decides which of them counts as first or last.
  std::stable_sort(
      observations.begin(), observations.end(),
      [](const GroupedObservation& a, const GroupedObservation& b) { return a.date < b.date; });
  // Has to come before front and back, which are undefined on an empty vector; the count test in
  // changeOf would be too late.
  if (observations.empty()) return std::nullopt;
  const GroupedObservation& first = observations.front();
  const bool sameUnit =
      std::all_of(observations.begin(), observations.end(),
                  [&](const GroupedObservation& o) { return o.unit == first.unit; });
  return changeOf(key, first, observations.back(), static_cast<std::int64_t>(observations.size()),
                  sameUnit, rise);
}

AssistantAnswer productChangesFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                    bool rise) {
  // Works on a copy, so the answer below still carries the plan as it was asked.
  GroupedQuery query = plan.query;
  query.dimension = GroupDimension::product;
  query.statistic = GroupStatistic::median;
  // The kept spans leave out the lines without a product, which make no row.
  std::optional<AggregateOutcome<std::vector<ObservationSpan>>> kept =
      SqlAssistantQueries(answerer.database).keptProductSpans(query);
  // Without kept spans the grouping repository reads the same query. A key from there that is no
  // UUID is dropped by changeOf.
  AggregateOutcome<std::vector<ObservationSpan>> read =
      kept ? std::move(*kept) : SqlGroupingRepository(answerer.database).observationSpans(query);

  std::vector<AssistantProductChange> rows;
  for (const ObservationSpan& span : read.value) {
    if (auto row = changeOf(span.first.key.id, span.first, span.last, span.n, span.sameUnit, rise))
      rows.push_back(std::move(*row));
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [rise](const AssistantProductChange& a, const AssistantProductChange& b) {
                     // Falls are negative, so ascending order puts the largest first: -3000 comes
                     // before -500.
                     if (a.changeBasisPoints != b.changeBasisPoints) {
                       return rise ? a.changeBasisPoints > b.changeBasisPoints
                                   : a.changeBasisPoints < b.changeBasisPoints;
                     }
                     return a.productID.uuidString() < b.productID.uuidString();
                   });
  // A negative top becomes 0 before the cast; unsigned, it would wrap to a huge number and let
  // every row through.
  const auto shown = static_cast<std::size_t>(std::max<std::int64_t>(plan.top, 0));
  std::int64_t hidden = 0;
  if (rows.size() > shown) {
    // Counted before the erase, while the full size is still known: 12 rows with a top of 5 leave
    // 7 hidden.
    hidden = static_cast<std::int64_t>(rows.size() - shown);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(shown), rows.end());
  }

  AssistantAnswer answer =
      AssistantAnswer::of(plan, AssistantProductChanges{.rise = rise, .rows = std::move(rows)});
  answer.hiddenRows = hidden;
  answer.unconvertible = std::move(read.unconvertible);
  return answer;
}

}  // namespace coffer
