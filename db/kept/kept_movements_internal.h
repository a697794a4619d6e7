// The movements of the live transactions as the triggers keep them
// (payeeMovement): each transaction's categorised entries outside the
// valuations summed per stored currency, with its day and payee, for the
// grouping reads by payee, month or nothing that would otherwise walk every
// transaction beside its entries.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/reports/grouped_query.h"
#include "db/access/connection.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/grouped_movements.h"
#include "db/repositories/transaction_filter_sql.h"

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

// Which entries of an expense category count: any, those not negative
// (spent) or those below zero (refunded).
enum class ExpenseSign { any, spent, refunded };

// Gives `use` the kept movements in `currency` of the live transactions
// `dates` contains that have an entry of an expense category of `sign`, no
// valuation entry and no kept movement in another currency:
// by total, largest first when `descending`, then the later day, then the
// id text, until `use` returns false. Each total is the transaction's whole
// movement. False when the kept rows cannot stand in (as for
// eachKeptMovement) or a total met is not an exact integer.
bool eachKeptExpenseByTotal(Connection& db, const PlainDates& dates, const std::string& currency,
                            ExpenseSign sign, bool descending,
                            const std::function<bool(const KeptMovement&)>& use);

// How many movements eachKeptExpenseByTotal would give, once it can.
std::int64_t keptExpenseCount(Connection& db, const PlainDates& dates, const std::string& currency,
                              ExpenseSign sign);

// The transactions eachKeptExpenseByTotal leaves to a read of their entries:
// `alias`.id IN the live transactions of the dates with a kept movement
// in another currency than `currency`, or with a valuation entry. With
// `outside`, NOT IN them.
SqlCondition keptMovementsLeftToEntries(const std::string& alias, const PlainDates& dates,
                                        const std::string& currency, bool outside);

}  // namespace coffer::detail
