// The movement rows of the grouping repository read without the engine's
// grouping sort: a transaction's categorised entries are added up per stored
// currency and group here, and the transactions put in date, then id order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/reports/grouped_query.h"
#include "db/access/connection.h"

namespace coffer::detail {

// One transaction's movement in one stored currency and group.
struct MovementRow {
  GroupKey key;
  // The transaction's id text.
  std::string observation;
  CalendarDate date;
  // As stored.
  std::string currency;
  std::int64_t amount = 0;

  friend bool operator==(const MovementRow&, const MovementRow&) = default;
};

// How the transactions meet their entries: each one's looked up, or every
// categorised entry of the ledger read beside them in transaction id order.
enum class EntriesRead { lookedUp, merged };

// The read that suits this many transactions.
EntriesRead entriesReadFor(std::size_t transactions);

// Whether movementRows reads movements grouped by `dimension`.
bool readsMovementRows(GroupDimension dimension);

// The rows the grouped movement statement of SqlGroupingRepository gives for
// `query` grouped by `dimension` (none, category, payee, month or tag), in its
// order: by date text and transaction id, then stored currency and group id.
// Nothing when a row would not read as there: a date not in the stored
// `YYYY-MM-DD` form, an amount that is not an integer, or a sum that leaves
// the 64-bit range; the caller's read then meets it. Without `read`, the
// kept movements where they serve (kept_movements_internal.h), else the one
// entriesReadFor the number of transactions gives.
std::optional<std::vector<MovementRow>> movementRows(Connection& db, const GroupedQuery& query,
                                                     GroupDimension dimension,
                                                     std::optional<EntriesRead> read = {});

// The rows movementRows gives for the query's own dimension and, from the
// same reads, those it gives for the dimension none.
struct MovementRowsWithWhole {
  std::vector<MovementRow> grouped;
  std::vector<MovementRow> whole;
};
std::optional<MovementRowsWithWhole> movementRowsWithWhole(Connection& db,
                                                           const GroupedQuery& query,
                                                           std::optional<EntriesRead> read = {});

// The sums movementRowsWithWhole makes its rows of, unordered: one part per
// transaction, stored currency and group, with what a part's numbers stand
// for. Its rows are the parts put in order by transaction (whose days are
// in date, then id order), currency rank and group rank.
// Without `read`, read from the kept movements by category where they serve
// (keptMovementParts in kept_movements_internal.h), whose days leave out the
// transactions without a part.
struct MovementParts {
  struct Part {
    std::uint32_t transaction;
    std::uint32_t currency;
    std::uint32_t group;
    std::int64_t sum;
  };
  // By transaction.
  std::vector<CalendarDate> days;
  // By currency: the text as stored and its place in byte order.
  std::vector<std::string> currencies;
  std::vector<std::uint32_t> currencyRanks;
  // By group: its key and the place of its id in byte order.
  std::vector<GroupKey> keys;
  std::vector<std::uint32_t> groupRanks;
  // The parts of the query's own dimension, then of the dimension none.
  std::vector<Part> grouped;
  std::vector<Part> whole;
};
std::optional<MovementParts> movementPartsWithWhole(Connection& db, const GroupedQuery& query,
                                                    std::optional<EntriesRead> read = {});

// The parts movementPartsWithWhole gives for `query` grouped by payee and by
// category, whose transactions are numbered alike: from one read of the kept
// movements by category where they serve, else from two reads of the
// entries.
struct PayeeAndCategoryParts {
  MovementParts payees;
  MovementParts categories;
};
std::optional<PayeeAndCategoryParts> payeeAndCategoryParts(Connection& db,
                                                           const GroupedQuery& query);

// The rows of the grouped movement statement itself, read as they come,
// that movementRows stands in for (beside the statement, in
// sql_grouping_repository.cpp); throws as that read does.
std::vector<MovementRow> groupedStatementRows(Connection& db, const GroupedQuery& query,
                                              GroupDimension dimension);

}  // namespace coffer::detail
