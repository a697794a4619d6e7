// Merging three transactions that each carry a receipt with two lines, and
// undoing that merge, on the ten-year ledger of 100,000 transactions (bench/ledger_fixture.h,
// sharedLedger()), in an encrypted file that ran every migration. The undo
// brings the ledger back, so every round merges and undoes the same three
// transactions; each merge and each undo is one write. The counters give the
// median and the 99th percentile of the single operations in milliseconds.
//
// Measured (Release, shared machine, load average 12 on 8 cores):
//   merge  p50 4.00 ms   p99 9.12 ms
//   undo   p50 3.78 ms   p99 9.36 ms
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "core/receipts/receipt.h"
#include "db/repositories/sql_transaction_repository.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

double percentile(std::vector<double> milliseconds, double share) {
  std::sort(milliseconds.begin(), milliseconds.end());
  return milliseconds[static_cast<std::size_t>(share *
                                               static_cast<double>(milliseconds.size() - 1))];
}

// Three expenses of one day on the busiest account, each with a receipt of
// two lines in its category.
std::vector<Uuid> seedDuplicates(SqlTransactionRepository& repository,
                                 const bench::Ledger& ledger) {
  const Account& account = ledger.accounts.front();
  std::vector<Uuid> ids;
  for (int i = 0; i < 3; ++i) {
    const Category& category = ledger.categories[static_cast<std::size_t>(10 + i)];
    LedgerTransaction t;
    t.id = Uuid::timeOrdered();
    t.date = CalendarDate{2024, 12, 20};
    t.memo = "duplicate " + std::to_string(i);
    t.entries = {Entry{.id = Uuid::timeOrdered(),
                       .accountID = account.id,
                       .amount = Money(-3000, account.currency)},
                 Entry{.id = Uuid::timeOrdered(),
                       .accountID = account.id,
                       .categoryID = category.id,
                       .amount = Money(3000, account.currency)}};
    const Receipt receipt(Uuid::timeOrdered(), t.id, "Market", Money(3000, account.currency),
                          CalendarDate{2024, 12, 20}, account.id, std::nullopt);
    std::vector<ReceiptLineItem> lines;
    for (std::int64_t minor : {1200, 1800})
      lines.push_back(ReceiptLineItem{.id = Uuid::timeOrdered(),
                                      .transactionID = t.id,
                                      .receiptID = receipt.id,
                                      .categoryID = category.id,
                                      .rawText = "Item",
                                      .quantityMilli = 1000,
                                      .lineTotal = Money(minor, account.currency)});
    repository.save(t, lines, {receipt});
    ids.push_back(t.id);
  }
  return ids;
}

void BM_MergeThreeAndUndo(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlTransactionRepository repository(ledger.db());
  const std::vector<Uuid> ids = seedDuplicates(repository, ledger);
  std::vector<double> merges, undos;
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    const TransactionMergeOutcome outcome = repository.mergeWithUndo(ids, std::nullopt);
    auto merged = std::chrono::steady_clock::now();
    repository.undoMerge(outcome.undo);
    auto undone = std::chrono::steady_clock::now();
    merges.push_back(std::chrono::duration<double, std::milli>(merged - started).count());
    undos.push_back(std::chrono::duration<double, std::milli>(undone - merged).count());
  }
  state.counters["merge_p50_ms"] = percentile(merges, 0.50);
  state.counters["merge_p99_ms"] = percentile(merges, 0.99);
  state.counters["undo_p50_ms"] = percentile(undos, 0.50);
  state.counters["undo_p99_ms"] = percentile(undos, 0.99);
}
BENCHMARK(BM_MergeThreeAndUndo)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace
