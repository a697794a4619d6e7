/*
 * Lets bulk writes replace the row-by-row triggers of the kept totals with statements over whole
 * sets of rows. For an insert, the triggers are set aside, a mark is taken, the rows are written
 * and catchUp adds them from the mark on. For a delete, takeBack adjusts the totals and then drops
 * the triggers. A false result tells the caller that the totals were not brought up to date this
 * way.
 */
#include "db/repositories/kept_totals_bulk_insert.h"

#include <sqlite3.h>

#include <optional>
#include <utility>

#include "db/schema/schema.h"

namespace coffer {

namespace {

constexpr const char* kLastTransaction = "SELECT coalesce(max(rowid), 0) FROM ledgerTransaction";
constexpr const char* kLastEntry = "SELECT coalesce(max(rowid), 0) FROM entry";
constexpr const char* kTransactionsSince =
    "SELECT count(*) FROM ledgerTransaction WHERE rowid > ?1";
constexpr const char* kEntriesSince = "SELECT count(*) FROM entry WHERE rowid > ?1";
// Entries and outflow rows of the new transactions, whenever written.
constexpr const char* kEntriesOfNew =
    "SELECT count(*) FROM entry WHERE transactionId IN\n"
    "  (SELECT id FROM ledgerTransaction WHERE rowid > ?1)";
constexpr const char* kOutflowsOfNew =
    "SELECT count(*) FROM payeeOutflow WHERE transactionId IN\n"
    "  (SELECT id FROM ledgerTransaction WHERE rowid > ?1)";

}  // namespace

bool KeptTotalsBulkInsert::setAside() {
  return isAside() || aside_.setAside(schema::keptTotalsInsertTriggers());
}

// The triggers are looked up first and dropped last, so each false return leaves them in place.
bool KeptTotalsBulkDelete::takeBack(const std::string& transactions) {
  if (aside_.size() != 0) return false;
  std::optional<TriggersAside::Found> found = aside_.find(schema::keptTotalsDeleteTriggers());
  if (!found) return false;
  for (const std::string& sql : schema::keptTotalsOfGoneTransactionsFirst(transactions))
    db_.exec(sql);
  // The first statements must have run before this test. A row here means doubt: the clearing
  // statement runs and the remaining totals statements do not.
  if (db_.prepare(schema::keptTotalsOfGoneTransactionsInDoubt()).step()) {
    db_.exec(schema::keptTotalsOfGoneTransactionsCleared());
    return false;
  }
  for (const std::string& sql : schema::keptTotalsOfGoneTransactions(transactions)) db_.exec(sql);
  aside_.drop(std::move(*found));
  return true;
}

// An empty table gives 0, so any ordinary new row lies above it. With a highest entry rowid of 40,
// entries from 41 on count as new, which holds only if the mark precedes the bulk rows.
KeptTotalsBulkInsert::Mark KeptTotalsBulkInsert::mark() {
  return {.transactionRowid = db_.queryInt64(kLastTransaction).value_or(0),
          .entryRowid = db_.queryInt64(kLastEntry).value_or(0)};
}

bool KeptTotalsBulkInsert::catchUp(const Mark& mark, std::size_t transactions,
                                   std::size_t entries) {
  const auto want = [](std::size_t n) { return static_cast<std::int64_t>(n); };
  // The counts must agree before any total changes. An entry added to an older transaction raises
  // the second count but not the third, and a single outflow row of a new transaction is enough to
  // stop.
  if (countAbove(db_, kTransactionsSince, mark.transactionRowid) != want(transactions) ||
      countAbove(db_, kEntriesSince, mark.entryRowid) != want(entries) ||
      countAbove(db_, kEntriesOfNew, mark.transactionRowid) != want(entries) ||
      countAbove(db_, kOutflowsOfNew, mark.transactionRowid) != 0)
    return false;
  for (const std::string& sql : schema::keptTotalsOfNewEntries()) {
    Statement statement = db_.prepare(sql);
    // Some of these statements may take no parameter, so the entry mark is bound only where there
    // is a place for it.
    if (sqlite3_bind_parameter_count(statement.handle()) > 0) statement.bind(1, mark.entryRowid);
    statement.run();
  }
  return true;
}

}  // namespace coffer
