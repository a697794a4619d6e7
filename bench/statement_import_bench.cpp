// Taking back a bank-statement import of 5,000 transactions on the ten-year
// ledger of 100,000 transactions (bench/ledger_fixture.h, sharedLedger()),
// in an encrypted file that ran every migration. Each round records a fresh
// import outside the timing (every transaction with a memo, so each has its
// full-text row, a bank reference, and one in ten with two tags), then times
// undoImport: the checks, the deletion of the 5,000 transactions with their
// entries, items, references, tag links and search rows, and the commit.
// The counter record_s is the untimed recordImport of the same round.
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
    t.id = Uuid::random();
    t.date = CalendarDate{2024, 12, 31}.addingDays(-(i % 365));
    t.memo = "card payment " + std::to_string(i);
    t.status = TransactionStatus::cleared;
    const std::int64_t amount = 100 + (i * 37) % 20000;
    t.entries = {Entry{.id = Uuid::random(),
                       .accountID = account.id,
                       .amount = Money(-amount, account.currency)},
                 Entry{.id = Uuid::random(),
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
