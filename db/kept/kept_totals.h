// The kept tables: derived tables that triggers keep equal to what the
// entries, transactions and receipt lines give, so that a read can take
// them in place of summing the rows. None is synced; each can be worked out
// again from the ledger at any time, and a read that cannot trust one (a
// row in its doubt group, a trigger missing) reads the rows instead.
//
// Each table, the migration that made it, what it holds, the read it
// serves and its bench; figures are CPU times on the ten-year ledger of
// bench/ledger_fixture.h (100,000 transactions), Release, on a shared machine
// (load average about 14 on 15 cores), kept_totals_bench, with the table
// trusted / with the read sent to the rows. "-": not measured with and
// without yet.
//
// payeeOutflow (v048)       each account-side outflow of a live transaction
//                           with a payee, its day and least category;
//                           recurring payments over a long window
//                           (report_repository_bench
//                           BM_RecurrenceObservationsTwoYears 18 ms / -)
// accountSideTotal (v049)   per account, its account-side entries' sum;
//                           the balances (BM_BalancesKept 9.7 ms / 37 ms)
// budgetCategoryTotal (v051) categorised entries of live transactions per
//                           category, currency and month or day; budget
//                           activity and spending reports
//                           (BM_BudgetActivityKept 5.3 ms / 6.2 ms,
//                           BM_SpendingAllTimeKept 218 ms / 231 ms)
// accountDayTotal (v053)    account-side entries per account, currency and
//                           day; balances converted at each day's rate
//                           (BM_ConvertedBudgetableKept 31 ms / 40 ms) and
//                           an account's balance history, the day balances
//                           of its ledger list (app_ledger_large_bench
//                           BM_AccountListed)
// documentTransaction (v054) each transaction with a document and what the
//                           documents list reads of it (document_debt_bench
//                           BM_DocumentsList 16 ms / -)
// payeeMovement (v055)      categorised entries per live transaction and
//                           currency, with its day and payee; grouping by
//                           payee (grouping_repository_bench
//                           BM_PayeesByCategoryAllTime 1.0 s / -); by
//                           currency and total (index of v065), the
//                           largest expenses (assistant_questions_bench)
// uncategorizedTransaction (v056) the live transactions of one account with
//                           no category; the uncategorised count (-)
// productLineTotal (v058)   product lines per product, currency and unit
//                           with their ends and lead; all-time quantities
//                           and price spans (grouping_repository_bench
//                           BM_LinesByProductMaximum 0.6 s / -)
// productLineDay (v060)     each product line of a live transaction by day;
//                           a period's lines (the same bench, -)
// productLinePrice (v073)   each row of productLineDay narrowed to what a
//                           line's price and group need, the day a number
//                           YYYYMMDD, the line and product as numbers of
//                           their ids in keptLineNumber (their own, apart
//                           from keptIdNumber; a line's by its day and id,
//                           a product's by day 0), a day's lines after
//                           their ids' first three bytes; kept by triggers on
//                           productLineDay; the lines by product of a
//                           period (assistant_questions_bench BM_AllTime)
// categoryUseDay (v064)     per category and day, the live transactions
//                           with an entry of it; what categoryUse's latest
//                           day falls back to when a day empties
// categoryUse (v064)        per category, those uses summed and its latest
//                           day; the pickers' most used and recent
//                           categories (transaction_reads_bench
//                           BM_FrequentCategories500 94 us / 767 ms)
// taxMonthTotal (v066)      categorised entries of live transactions per
//                           month of their tax date, category, currency and
//                           VAT rate; the tax year's totals (the Taxes
//                           screen; app_taxes_screen_bench BM_TaxSummaryRead,
//                           50,000 transactions in the year, 5.0 ms / 352 ms)
// categoryMovement (v071)   categorised entries per live transaction,
//                           currency and category, with its day (a number
//                           YYYYMMDD) and payee, the transaction, currency,
//                           category and payee as numbers of their texts
//                           (keptIdNumber, which numbers each text once and
//                           never again), a day's transactions in the order
//                           of their ids' first three bytes (the read puts
//                           those whose bytes tie in id order);
//                           the grouped movements by category, payee and
//                           month and the payees by category
//                           (grouping_repository_bench
//                           BM_AnswerMovementsByCategoryAllTime 87 ms /
//                           199 ms, BM_AnswerPayeesByCategoryAllTime 141 ms
//                           / 406 ms; with the ids as texts (v069) 124 ms
//                           and 278 ms)
// transactionFlow (v072)    each transaction with a categorised entry and
//                           the flows its entries make (income, expense,
//                           refund, valuation; a mark of an amount that is
//                           no integer); the flows of the whole ledger that
//                           filters of flows read (assistant_questions_bench
//                           BM_AllTimeQuestion/earnedInTotal 83.6 ms /
//                           168 ms with every categorised entry read)
//
// A full check costs 12 s and a rebuild 10 s there (43 s and 41 s before
// they widened the page cache), most of it budgetCategoryTotal (4.3 s) and
// payeeMovement (3.4 s); the category uses added 1.7 s to the check (15.0 s
// against 13.3 s side by side; rebuilt alone, categoryUseDay 1.9 s and
// categoryUse 0.8 s); the movements by category rebuild alone in 2.2 s, and
// a full check with them took 14.7 s (load average about 9): the program
// checks only where a stale table can
// come from (AppDatabase::open after a kept-table migration, a restore or a
// portable import, a sync batch of kKeptCheckLeast changes), never on a
// plain open.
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

// The same for the kept table `table` (one of keptTables()) alone.
std::optional<KeptTotalsDifference> checkKeptTable(Connection& db, std::string_view table);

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
