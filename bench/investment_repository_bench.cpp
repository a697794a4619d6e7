// Revaluing one investment account of the generated ledger: three
// securities with a price on every day of ten years and a trade of each
// every month. Cold: none of its valuation transactions stored yet. Warm:
// repeated with nothing changed, which must write nothing (counted in the
// "rows written" counter).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "bench/investment_ledger.h"
#include "bench/ledger_fixture.h"
#include "db/repositories/sql_investment_repository.h"

namespace {

using namespace coffer;
using bench::investmentLedger;

void removeValuations(const AppDatabase& database, const std::string& account) {
  database.writer().write([&](Connection& db) {
    Statement remove = db.prepare(
        "DELETE FROM ledgerTransaction WHERE id IN (SELECT e.transactionId FROM entry e JOIN "
        "category c ON c.id = e.categoryId WHERE c.kind = 'valuation' AND e.accountId = ?)");
    remove.bind(1, account);
    remove.run();
  });
}

std::int64_t revalue(const AppDatabase& database, const std::string& account) {
  return database.writer().write([&](Connection& db) {
    const auto before = sqlite3_total_changes64(db.handle());
    SqlInvestmentRepository::revalueAccount(db, account, std::string("Market change"));
    return sqlite3_total_changes64(db.handle()) - before;
  });
}

void BM_RevalueAccountCold(benchmark::State& state) {
  auto& grown = investmentLedger();
  const AppDatabase& database = grown.ledger->db();
  const std::string account = grown.account.id.uuidString();
  std::int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    removeValuations(database, account);
    state.ResumeTiming();
    written = revalue(database, account);
  }
  state.counters["rows written"] = static_cast<double>(written);
  state.counters["prices"] = static_cast<double>(grown.prices);
  state.counters["trades"] = static_cast<double>(grown.trades);
}
BENCHMARK(BM_RevalueAccountCold)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RevalueAccountUnchanged(benchmark::State& state) {
  auto& grown = investmentLedger();
  const AppDatabase& database = grown.ledger->db();
  const std::string account = grown.account.id.uuidString();
  revalue(database, account);
  std::int64_t written = 0;
  for (auto _ : state) written += revalue(database, account);
  if (written != 0) throw std::logic_error("an unchanged revaluation wrote rows");
  state.counters["rows written"] = static_cast<double>(written);
}
BENCHMARK(BM_RevalueAccountUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace
