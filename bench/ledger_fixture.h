// A generated ten-year ledger for the repository benchmarks, in a real
// encrypted file that ran every migration:
//
// - 25 accounts: 20 in EUR (checking, savings, cash, cards, loans, assets,
//   two of them archived) and 5 budgetable ones in USD, GBP, CHF, JPY, SEK;
// - 60 categories (12 parents with 4 children each, one parent for income);
// - 200 payees;
// - 100,000 transactions from 2015-01-01 to 2024-12-31 with 300,000 entries:
//   44,000 categorised (two entries), 6,000 transfers between EUR accounts,
//   and 50,000 splits of one account entry against 2 to 4 categories; about
//   one in a hundred is in the trash and the last month's are pending;
// - a budget assignment for each of the 120 months and 40 expense categories;
// - one exchange rate a day, EUR to each foreign currency, for the ten years.
//
// addReminderLoad adds, for the benchmarks of reminder planning, 200
// commitments with reminders, 50 documents ending over the year after the
// last day and a monthly tax year (rules with a due day and four profiles).
//
// addCommitmentLoad adds, for the month calendar's benchmarks, 300
// commitments (the overview pieces' benchmark asks for 500), every sixth
// daily with 400 occurrences left unrecorded.
//
// payeesCovering() adds payees that take over a run of its transactions (for
// measuring merges).
//
// addTagRuleLoad adds a tag that 500 rules add, for the tag rename's
// benchmark.
//
// addCategoryLoad grows the categories to 1,500 for the category pickers'
// (and the categories screen's) benchmarks, or to 2,010 for the Categories
// page's families list, leaving every transaction as it
// is; addPayeeLoad grows the payees to 3,000 for the shop browser's;
// addProductLoad adds 20,000 products for the product browser's, and
// addProductAliasLoad 50,000 printed names of them for the receipt
// catalogue's; addSharedExpensesLoad adds people of shared expenses and their
// groups for the shared expenses screen's; addDocumentLoad adds 5,000
// documents for the documents list's and the documents screen's;
// addBudgetLoad grows the categories to 300, each assigned in every month of
// the last year, for the budget page's; addAccountLoad grows the active
// accounts to 300 for the accounts place's.
//
// For the transaction editor's and the receipt intake's benchmarks, which
// need no database:
// generatedCategoryIDs() gives up to 2,000 category identifiers and
// generatedStagedReceipt() a staged receipt of one paper with as many lines
// as asked (200 for the editor, 300 for the receipt intake, 100 for its
// items step), all from the same seeded generator.
//
// shownAmounts() draws amounts in the ledger's currencies for the benchmarks
// of amount figures, without building a ledger.
//
// COFFER_BENCH_LEDGER_SCALE=N (1 to 10, or a tenth: 0.1 to 0.9) multiplies
// the transactions and their entries by N over the same ten years; accounts,
// categories, payees, rates and assignments stay as they are.
// COFFER_BENCH_LEDGER_YEARS=N (1 to 40, 10 when unset) spreads them over the
// last N years to 2024 instead: with N ten times the scale, every month holds
// as many transactions as at scale 1 over ten years, so a figure of a
// recent period can be measured against the history alone.
//
// Everything comes from one seeded generator (identifiers included), so two
// runs of one scale build the same ledger. It is written in one write transaction with
// the insert statements prepared once. sharedLedger() builds it on first use
// and removes its private folder at exit; buildLedger() builds one of a
// given scale (and, when asked, over fewer years), and attachPhotos() gives a
// ledger attached photo files.
#pragma once

#include <memory>

#include "bench/generated_values.h"
#include "bench/ledger_build.h"
#include "bench/ledger_generator.h"
#include "bench/ledger_loads.h"
#include "bench/private_folder.h"
#include "db/access/app_database.h"

namespace coffer::bench {

// Gives the writer the page cache the program gives a connection opened on
// this file (AppDatabase::pageCacheKiB); the fixture leaves it at the
// engine's default of 2 MB.
inline void useProgramPageCache(Ledger& ledger) {
  ledger.database->writer().write([](Connection& db) {
    const std::int64_t bytes = db.queryInt64("PRAGMA page_count").value_or(0) *
                               db.queryInt64("PRAGMA page_size").value_or(0);
    db.exec("PRAGMA cache_size = -" + std::to_string(AppDatabase::pageCacheKiB(bytes)));
  });
}

// A ledger of `scaleTenths` tenths of the shape (as COFFER_BENCH_LEDGER_SCALE
// gives, whatever it says), in a private folder of its own.
inline std::unique_ptr<Ledger> buildLedger(int scaleTenths) {
  auto built = std::make_unique<Ledger>();
  built->scaleTenths = scaleTenths;
  detail::build(*built);
  return built;
}

// The same over the last `years` years of the shape (ending 2024-12-31),
// its transactions spread over those years.
inline std::unique_ptr<Ledger> buildLedger(int scaleTenths, int years) {
  auto built = std::make_unique<Ledger>();
  built->scaleTenths = scaleTenths;
  built->firstDay = {built->lastDay.year - years + 1, 1, 1};
  built->firstMonth = {built->lastDay.year - years + 1, 1};
  detail::build(*built);
  return built;
}

// The one ledger of the program, built on first use. The static is only
// complete once the database is open, so it is destroyed before the crypto
// library's own exit handler runs (closing checkpoints, which encrypts).
inline Ledger& sharedLedger() {
  static const std::unique_ptr<Ledger> ledger = [] {
    auto built = std::make_unique<Ledger>();
    detail::build(*built);
    return built;
  }();
  return *ledger;
}

}  // namespace coffer::bench
