// The export snapshot on the ten-year ledger with its receipt lines
// (bench/export_ledger.h: 100,000 transactions, 300,000 entries, 300,000
// receipt lines): what the app model's ledgerSnapshot reads off the
// user-interface thread, with and without the receipt items.
//
// - BM_SnapshotOneRead: SqlLedgerSnapshot::read, every list in one read
//   transaction with the ids in batches.
// - BM_SnapshotSeparateReads: the same lists through one repository read
//   each (transactions, lines, products, accounts, categories, payees, tags),
//   as the snapshot was read before; for comparison.
//
// Measured (Release, 15 cores shared at load average about 20, medians of
// 5, wall and CPU time; 99,015 live transactions, 297,176 lines):
//   BM_SnapshotOneRead/0        1,420 ms wall, 1,042 ms CPU
//   BM_SnapshotOneRead/1        3,854 ms wall, 3,534 ms CPU
//   BM_SnapshotSeparateReads/0  1,048 ms wall,   925 ms CPU
//   BM_SnapshotSeparateReads/1  3,814 ms wall, 3,183 ms CPU
// One read costs up to a tenth more processor time: the whole working set
// goes through one reader connection's page cache instead of several. The
// time is in reading and decrypting the 300,000 entries and 300,000 lines
// and building their records.
#include <benchmark/benchmark.h>

#include <unordered_set>

#include "bench/export_ledger.h"
#include "bench/ledger_fixture.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_ledger_snapshot.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"

namespace {

using namespace coffer;

constexpr CalendarDate kToday{2024, 12, 31};

SqlLedgerSnapshot::Lists separateReads(const AppDatabase& db, bool withReceipts) {
  SqlLedgerSnapshot::Lists lists;
  lists.transactions = SqlTransactionRepository(db).filteredTransactionsAsOf({}, kToday);
  if (withReceipts) {
    std::unordered_set<Uuid> ids;
    for (const auto& t : lists.transactions) ids.insert(t.id);
    auto lines = SqlReceiptLineRepository(db).linesByTransaction(ids);
    for (const auto& t : lists.transactions) {
      auto found = lines.find(t.id);
      if (found == lines.end()) continue;
      for (auto& line : found->second) lists.receiptLines.push_back(std::move(line));
    }
    lists.products = SqlProductRepository(db).products();
  }
  lists.accounts = SqlAccountRepository(db).accounts(true);
  lists.categories = SqlCategoryRepository(db).categories(true);
  lists.payees = SqlPayeeRepository(db).payees();
  lists.tags = SqlTagRepository(db).tags();
  return lists;
}

void count(benchmark::State& state, const SqlLedgerSnapshot::Lists& lists) {
  state.counters["transactions"] = static_cast<double>(lists.transactions.size());
  state.counters["receiptLines"] = static_cast<double>(lists.receiptLines.size());
}

// Argument: 1 with the receipt items, 0 without.
void BM_SnapshotOneRead(benchmark::State& state) {
  const AppDatabase& db = bench::exportLedger().db();
  // Once untimed, so every reader connection's cache is warm.
  SqlLedgerSnapshot::Lists lists = SqlLedgerSnapshot::read(db, state.range(0) != 0, kToday);
  for (auto _ : state) {
    lists = SqlLedgerSnapshot::read(db, state.range(0) != 0, kToday);
    benchmark::DoNotOptimize(lists);
  }
  count(state, lists);
}
BENCHMARK(BM_SnapshotOneRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SnapshotSeparateReads(benchmark::State& state) {
  const AppDatabase& db = bench::exportLedger().db();
  SqlLedgerSnapshot::Lists lists = separateReads(db, state.range(0) != 0);
  for (auto _ : state) {
    lists = separateReads(db, state.range(0) != 0);
    benchmark::DoNotOptimize(lists);
  }
  count(state, lists);
}
BENCHMARK(BM_SnapshotSeparateReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
