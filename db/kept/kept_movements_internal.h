// The movements of the live transactions as the triggers keep them
// (payeeMovement): each transaction's categorised entries outside the
// valuations summed per stored currency, with its day and payee, for the
// grouping reads by payee, month or nothing that would otherwise walk every
// transaction beside its entries.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/reports/grouped_query.h"
#include "db/access/connection.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/grouped_movements.h"

namespace coffer::detail {

// One transaction's movement in one stored currency. The views last until
// the next one is given.
struct KeptMovement {
  std::string_view day;
  std::string_view transactionID;
  std::string_view currency;
  // As stored; nothing for no payee.
  std::optional<std::string_view> payeeID;
  std::int64_t amount = 0;
};

// Gives `use` each movement of the live transactions whose day `dates`
// contains, in day text, transaction id, then currency text order: every
// day a date in its stored form, every id and currency a text, every sum
// exact. False, having given perhaps some of them, when the kept rows
// cannot stand in for the entries: a row of the doubt group, an entry whose
// transaction id is not a text, or a sum whose entries' sizes could leave
// the 64-bit range.
bool eachKeptMovement(Connection& db, const PlainDates& dates,
                      const std::function<void(const KeptMovement&)>& use);

// The rows movementRows gives for `query` grouped by payee, month or
// nothing (and with `withWhole` those of the dimension none beside them),
// from the kept movements: nothing for another dimension, a filter with any
// clause but its dates, or when eachKeptMovement cannot give them.
std::optional<MovementRowsWithWhole> keptMovementRows(Connection& db, const GroupedQuery& query,
                                                      GroupDimension dimension, bool withWhole);

}  // namespace coffer::detail
