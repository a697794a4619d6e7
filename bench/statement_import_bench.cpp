// Taking back a bank-statement import of 5,000 transactions on the ten-year
// ledger of 100,000 transactions (bench/ledger_fixture.h, sharedLedger()),
// in an encrypted file that ran every migration. Each round records a fresh
// import outside the timing (every transaction with a memo, so each has its
// full-text row, a bank reference, and one in ten with two tags), then times
// undoImport: the checks, the deletion of the 5,000 transactions with their
// entries, items, references, tag links and search rows, and the commit.
// The counter record_s is the untimed recordImport of the same round.
//
// Measured (Release, shared machine, load average 11 to 17 on 8 cores):
//   BM_UndoImport   1.56 to 1.81 s a round   record_s 3.1 to 3.6 s
// It misses < 1 s. About 0.4 to 0.5 s is the deletion itself: 5,000 rows
// and their 10,000 entries leave indexes keyed by random ids (the primary
// keys, the id-first covering indexes of ledgerTransaction, the entry
// indexes by transaction and by account then transaction), so they touch
// pages all over the file. The rest is the commit: those deletions dirty
// about 15,400 pages (60 MB), each encrypted and authenticated into the
// log, and the automatic checkpoint that follows copies them into the file
// (about half of the commit). With the fixture's 2 MB cache instead of the
// program's, pages spill and are read back decrypted: about 4.2 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/repositories/sql_statement_import_repository.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

constexpr int kImported = 5000;

struct ImportedStatement {
  std::vector<LedgerTransaction> transactions;
  std::unordered_map<Uuid, std::vector<std::string>> tags;
  std::unordered_map<Uuid, std::string> references;
};

ImportedStatement statement(const bench::Ledger& ledger, std::int64_t round) {
  const Account& account = ledger.accounts.front();
  const Category& category = ledger.categories[1];
  ImportedStatement made;
  for (int i = 0; i < kImported; ++i) {
    LedgerTransaction t;
    t.id = Uuid::timeOrdered();
    t.date = CalendarDate{2024, 12, 31}.addingDays(-(i % 365));
    t.memo = "card payment " + std::to_string(i);
    t.status = TransactionStatus::cleared;
    const std::int64_t amount = 100 + (i * 37) % 20000;
    t.entries = {Entry{.id = Uuid::timeOrdered(),
                       .accountID = account.id,
                       .amount = Money(-amount, account.currency)},
                 Entry{.id = Uuid::timeOrdered(),
                       .accountID = account.id,
                       .categoryID = category.id,
                       .amount = Money(amount, account.currency)}};
    if (i % 10 == 0) made.tags[t.id] = {"Imported", "Card"};
    made.references[t.id] = "R" + std::to_string(round) + "-" + std::to_string(i);
    made.transactions.push_back(std::move(t));
  }
  return made;
}

void BM_UndoImport(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlStatementImportRepository repository(ledger.db());
  const Account& account = ledger.accounts.front();
  // The writer's page cache as the program sizes it for this file; the
  // fixture leaves it at the engine's default of 2 MB.
  ledger.db().writer().write([](Connection& db) {
    const std::int64_t bytes = db.queryInt64("PRAGMA page_count").value_or(0) *
                               db.queryInt64("PRAGMA page_size").value_or(0);
    db.exec("PRAGMA cache_size = -" + std::to_string(AppDatabase::pageCacheKiB(bytes)));
  });
  std::int64_t round = 0;
  double recordSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const ImportedStatement made = statement(ledger, round++);
    const auto started = std::chrono::steady_clock::now();
    const Uuid id = repository.recordImport(made.transactions, made.tags, made.references,
                                            account.id, timestampNow());
    recordSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.ResumeTiming();

    const std::int64_t deleted = repository.undoImport(id);
    if (deleted != kImported) state.SkipWithError("the undo missed transactions");
  }
  state.counters["record_s"] = recordSeconds / static_cast<double>(round);
}
BENCHMARK(BM_UndoImport)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
