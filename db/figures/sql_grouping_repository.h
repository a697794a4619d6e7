// Which observations of the ledger fall into which group, for the grouped
// statistics: one transaction's movement per group and currency, or one
// product line of a receipt, in date order and already converted into the
// question's currency. Totals, medians and the rest are computed above.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/money/dated_money.h"
#include "core/reports/grouped_observation.h"
#include "core/reports/grouped_query.h"
#include "core/repositories/grouping_repository.h"
#include "db/access/app_database.h"

namespace coffer {

// One group's observations boiled down: the earliest and the latest by date
// (of one date, the first and the last in the order read), how many there
// are and whether they all carry the same unit.
struct ObservationSpan {
  GroupedObservation first;
  GroupedObservation last;
  std::int64_t n = 0;
  bool sameUnit = true;

  friend bool operator==(const ObservationSpan&, const ObservationSpan&) = default;
};

class SqlGroupingRepository final : public GroupingRepository {
 public:
  explicit SqlGroupingRepository(AppDatabase database) : database(std::move(database)) {}

  // The query's observations by date, then transaction (or line) id. A
  // derived universe pairs the observations of its basis dimension with
  // those of the query's own dimension ("outer|inner" keys); both sides come
  // from one snapshot. Amounts without a rate dated at most 365 days before
  // their day are left out and their currency listed. Throws GroupingError
  // for a refused query before reading; CofferDBError
  // CorruptRow("ledgerTransaction", date text, "date") for an unreadable
  // date and CorruptRow("receiptLineItem", line id, "quantityMilli") for a
  // line quantity that is not positive; MoneyError AmountOutOfBounds when a
  // price or conversion leaves the 64-bit range; the database's errors
  // unchanged.
  AggregateOutcome<std::vector<GroupedObservation>> observations(
      const GroupedQuery& query) override;
  // The observations of `query` by key, as `observations` gives them, each
  // key's span in the order the keys first appear, without keeping every
  // observation; same currencies left out, same errors.
  AggregateOutcome<std::vector<ObservationSpan>> observationSpans(const GroupedQuery& query);
  // How many observations `observations` gives for the query's whole
  // universe (its dimension none), counted without reading them; a refused
  // query throws GroupingError as there.
  std::int64_t count(const GroupedQuery& query);
  // count() of the query, and of the query with its transactions limited
  // to those with receipt lines, read together where one pass serves both.
  std::pair<std::int64_t, std::int64_t> countAndCovered(const GroupedQuery& query);
  // Movements grouped by category, payee, month or tag with their universe,
  // each as observations() gives it, from one pass over the transactions
  // and their entries, or product lines under a filter of dates alone with
  // theirs, from one pass over the lines; nothing for other questions and
  // whenever a row would not read as there (then both are read on their
  // own).
  std::optional<ObservationsWithUniverse> observationsWithUniverse(
      const GroupedQuery& query) override;
  // Product lines under a filter of dates alone (priced per unit, so not for
  // the maximum) gathered by product from one pass in stored order, or by
  // payee (under a filter of dates and flows alone too) from the period's
  // kept lines with each transaction's payee read once, or movements by
  // category, month or none (one group) gathered from the sums of the pass
  // observationsWithUniverse makes; nothing for other questions, and
  // whenever observations() could fail on a row or a sum could leave the
  // 64-bit range (then those reads tell).
  std::optional<GatheredObservations> gatheredWithUniverse(const GroupedQuery& query) override;
  // Movements by category or month of two periods of dates alone, the
  // earlier ending the day before the query's, gathered from one pass over
  // both; nothing otherwise, and where gatheredWithUniverse gives nothing.
  std::optional<GatheredChange> gatheredWithPrevious(const GroupedQuery& query,
                                                     const GroupedQuery& earlier) override;

  // Movements grouped by payee, by month or not at all, in one grouped read
  // of the same selection: amounts in the query's currency are added up in
  // the database, others are converted one observation at a time as above.
  // Nothing for any other question, and nothing when a stored date is not
  // in its stored form or a sum could leave the 64-bit range (the
  // observations tell those apart). Throws as observations().
  std::optional<AggregateOutcome<std::vector<GroupedSpan>>> spans(
      const GroupedQuery& query) override;

 private:
  AppDatabase database;
};

}  // namespace coffer
