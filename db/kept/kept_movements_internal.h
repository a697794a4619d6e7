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
#include <utility>
#include <vector>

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

// The parts movementPartsWithWhole gives for `query` grouped by category,
// payee, month or nothing, from the kept movements by category: the days are
// those of the transactions with a kept row in the query's dates, in day
// text, then id order, which those with no categorised entry are not among.
// Nothing for another dimension, a filter with any clause but its dates and
// flows (the rows kept of the transactions making one of them), a
// trigger of the table missing, a row of its doubt group, an entry whose
// transaction id is not a text, or a sum that could leave the 64-bit range.
std::optional<MovementParts> keptMovementParts(Connection& db, const GroupedQuery& query);

// The parts keptMovementParts gives for `query` grouped by payee and by
// category, from one read of the kept rows.
std::optional<PayeeAndCategoryParts> keptPayeeAndCategoryParts(Connection& db,
                                                               const GroupedQuery& query);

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

// A transaction of the dates with an expense entry of the sign asked for and
// no valuation entry, kept in another currency than the one asked for.
struct KeptMixedMovement {
  std::string day;
  std::string transactionID;
  std::optional<std::string> payeeID;
  // Its kept total in each stored currency, in currency text order.
  std::vector<std::pair<std::string, std::int64_t>> totals;
  bool operator==(const KeptMixedMovement&) const = default;
};
struct KeptExpenseTally {
  // How many movements eachKeptExpenseByTotal gives.
  std::int64_t alone = 0;
  // The transactions it leaves out for another currency.
  std::vector<KeptMixedMovement> mixed;
  bool operator==(const KeptExpenseTally&) const = default;
};
// The transactions with an expense entry of `sign` in `dates`, from one read
// of the kept movements and one of the categorised entries, once
// eachKeptExpenseByTotal could give its movements: those it gives counted,
// those it leaves out for another currency given, those with a valuation
// entry neither. Nothing when a total given is not an exact integer. From
// `scanFrom` kept movements in the dates on, the expense entries are read in
// one pass rather than each movement's by itself.
std::optional<KeptExpenseTally> keptExpenseTally(Connection& db, const PlainDates& dates,
                                                 const std::string& currency, ExpenseSign sign,
                                                 std::int64_t scanFrom = 60'000);
// `alias`.id IN the transactions with a valuation entry, which
// keptExpenseTally leaves to a read of their entries.
SqlCondition keptValuedTransactions(const std::string& alias);
}  // namespace coffer::detail
