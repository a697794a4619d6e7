// The kept tables: derived tables that triggers keep equal to what the
// entries, transactions and receipt lines give, so that a read can take
// them in place of summing the rows. None is synced; each can be worked out
// again from the ledger at any time, and a read that cannot trust one (a
// row in its doubt group, a trigger missing) reads the rows instead.
//
// table (migration)         holds; read it serves; bench (Release, figure
//                           with the table / without it)
// payeeOutflow (v048)       each account-side outflow of a live transaction
//                           with a payee, with its day and least category;
//                           recurring payments over a long window;
//                           recurrence_detection_bench
// accountSideTotal (v049)   per account the sum of its account-side entries;
//                           current balances; account_repository_bench
// budgetCategoryTotal (v051) categorised entries of live transactions per
//                           category, currency and month or day; budget
//                           month figures and spending reports;
//                           budget_repository_bench, report_repository_bench
// accountDayTotal (v053)    account-side entries per account, currency and
//                           day; balances converted at each day's rate, net
//                           worth history; account_repository_bench
// documentTransaction (v054) each transaction with a document and what the
//                           documents list reads of it; document_debt_bench
// payeeMovement (v055)      categorised entries per live transaction and
//                           currency with its day and payee; grouping by
//                           payee; grouping_repository_bench
// uncategorizedTransaction (v056) the live transactions with one account
//                           and no category; the uncategorised count
// productLineTotal (v058)   product lines per product, currency and unit
//                           with their ends and lead; all-time quantities
//                           and price spans; grouping_repository_bench
// productLineDay (v060)     each product line of a live transaction by day;
//                           a period's lines; grouping_repository_bench
//
// The figures are in docs/kept-totals.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/connection.h"

namespace coffer {

// The first kept row found unlike what the ledger gives: in key order of
// the first table (in the order above) where one differs. Values are given
// as the engine quotes them, a row as its quoted values joined by ", ".
struct KeptTotalsDifference {
  std::string table;
  // The key columns' values of the row.
  std::string key;
  // The row as stored; none when the table lacks it.
  std::optional<std::string> kept;
  // The row the ledger gives; none when there should be no such row.
  std::optional<std::string> expected;

  bool operator==(const KeptTotalsDifference&) const = default;
};

// The kept tables by name, in the order above.
const std::vector<std::string_view>& keptTables();

// Works every kept table out again from the ledger and compares it with the
// stored one, row by row and value by value (types too); the stored tables
// are left as they were. Runs inside a savepoint, so `db` must be able to
// write. A table the file does not have yet is skipped.
std::optional<KeptTotalsDifference> checkKeptTotals(Connection& db);

// Writes every kept table again from the ledger with the statements the
// check uses.
void rebuildKeptTotals(Connection& db);

// Writes the kept table `table` (one of keptTables()) again.
void rebuildKeptTable(Connection& db, std::string_view table);

// A check, then a rebuild when it found a difference, inside one savepoint:
// a stale kept table is never trusted. Returns the difference found.
std::optional<KeptTotalsDifference> repairKeptTotals(Connection& db);

// The migrations that made or filled a kept table: a file one of them ran
// on when it opened has its kept tables checked (AppDatabase::open).
const std::vector<std::string_view>& keptTableMigrations();

// The difference in words, for a test's message: it holds ledger values, so
// nothing in the program logs it.
std::string describe(const KeptTotalsDifference& difference);

}  // namespace coffer
