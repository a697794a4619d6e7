// The reconciliation history of the busiest account of the ten-year ledger
// (bench/ledger_fixture.h) after 120 monthly reconciliations, each locking
// that month's live transactions on the account. Measured: the list of
// reconciliations, their summaries (locked counts and adjustments), and
// recording one more month's reconciliation with an adjustment.
//
// Measured (Release, 8 shared cores; means of 3 runs):
//   BM_Reconciliations          0.28 ms  (120 rows)
//   BM_ReconciliationSummaries  2.1 ms   (120 rows, 25,166 locked items)
//   BM_RecordAndUndo            41 ms    (200 transactions, two writes)
// The summaries count each reconciliation's items on their primary key and
// sum its adjustment's entries on the transaction index. A record and its
// undo each rewrite 200 transaction rows (status and updatedAt), which runs
// the ledger's triggers per row; the rest is the two commits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/repositories/sql_reconciliation_repository.h"

namespace {

using namespace coffer;

constexpr std::size_t kMonths = 120;

// The account with the most entries, reconciled month by month once.
struct ReconciledLedger {
  AppDatabase database;
  Account account;
};

std::vector<Uuid> liveTransactionsOfMonth(Connection& db, const std::string& account,
                                          const std::string& month) {
  Statement rows = db.prepare(
      "SELECT DISTINCT t.id FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id "
      "WHERE e.accountId = ?1 AND t.deletedAt IS NULL AND substr(t.date, 1, 7) = ?2");
  rows.bindAll(account, month);
  std::vector<Uuid> ids;
  while (rows.step()) ids.push_back(*Uuid::parse(rows.text(0)));
  return ids;
}

LedgerTransaction adjustment(const Account& account, const Uuid& category, CalendarDate date) {
  LedgerTransaction t;
  t.id = Uuid::timeOrdered();
  t.date = date;
  t.status = TransactionStatus::reconciled;
  t.entries = {Entry{Uuid::timeOrdered(), account.id, std::nullopt, Money(-125, account.currency)},
               Entry{Uuid::timeOrdered(), account.id, category, Money(125, account.currency)}};
  return t;
}

ReconciledLedger& reconciledLedger() {
  static ReconciledLedger* ledger = [] {
    bench::Ledger& shared = bench::sharedLedger();
    const std::string busiest = *shared.db().writer().read([](Connection& db) {
      return db.queryText(
          "SELECT accountId FROM entry WHERE categoryId IS NULL GROUP BY accountId "
          "ORDER BY COUNT(*) DESC LIMIT 1");
    });
    const Account& account =
        *std::find_if(shared.accounts.begin(), shared.accounts.end(),
                      [&](const Account& a) { return a.id.uuidString() == busiest; });
    const Uuid category = shared.categories.back().id;

    SqlReconciliationRepository repository(shared.db());
    CalendarDate day = shared.firstDay;
    for (std::size_t month = 0; month < kMonths; ++month) {
      const int year = 2015 + static_cast<int>(month / 12);
      const int number = 1 + static_cast<int>(month % 12);
      char text[8];
      std::snprintf(text, sizeof text, "%04d-%02d", year, number);
      std::vector<Uuid> ids = shared.db().writer().read(
          [&](Connection& db) { return liveTransactionsOfMonth(db, busiest, text); });
      day = YearMonth{year, number}.lastDay();
      std::optional<LedgerTransaction> fix;
      if (month % 4 == 0) fix = adjustment(account, category, day);
      repository.record(account.id, day, Money(0, account.currency), ids, fix);
    }
    return new ReconciledLedger{shared.db(), account};
  }();
  return *ledger;
}

void BM_Reconciliations(benchmark::State& state) {
  ReconciledLedger& ledger = reconciledLedger();
  SqlReconciliationRepository repository(ledger.database);
  std::size_t listed = 0;
  for (auto _ : state) {
    auto list = repository.reconciliations(ledger.account.id);
    listed = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  if (listed != kMonths) state.SkipWithError("unexpected number of reconciliations");
}
BENCHMARK(BM_Reconciliations)->Unit(benchmark::kMillisecond);

void BM_ReconciliationSummaries(benchmark::State& state) {
  ReconciledLedger& ledger = reconciledLedger();
  SqlReconciliationRepository repository(ledger.database);
  std::int64_t locked = 0;
  for (auto _ : state) {
    auto list = repository.summaries(ledger.account.id);
    locked = 0;
    for (const auto& summary : list) locked += summary.transactions;
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["locked"] = static_cast<double>(locked);
  if (locked == 0) state.SkipWithError("nothing locked");
}
BENCHMARK(BM_ReconciliationSummaries)->Unit(benchmark::kMillisecond);

// Each round records a month's worth of transactions again and undoes it.
void BM_RecordAndUndo(benchmark::State& state) {
  ReconciledLedger& ledger = reconciledLedger();
  SqlReconciliationRepository repository(ledger.database);
  std::vector<Uuid> ids = ledger.database.writer().read([&](Connection& db) {
    return liveTransactionsOfMonth(db, ledger.account.id.uuidString(), "2024-12");
  });
  const Uuid category = bench::sharedLedger().categories.back().id;
  for (auto _ : state) {
    Reconciliation stored = repository.record(
        ledger.account.id, CalendarDate{2025, 1, 31}, Money(0, ledger.account.currency), ids,
        adjustment(ledger.account, category, CalendarDate{2025, 1, 31}));
    repository.undo(stored.id);
  }
  state.counters["transactions"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_RecordAndUndo)->Unit(benchmark::kMillisecond);

}  // namespace
