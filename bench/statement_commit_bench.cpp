// A statement commit of 5,000 selected candidates carrying 1,000 distinct
// payee texts, over 5,000 payees and 20,000 aliases (bench/statement_payee_
// ledger.h) on the ten-year ledger of 100,000 transactions: the matcher
// built from the stored payees, the proposals, 334 texts made into payees,
// 333 linked through their alias and 333 through a payee's name in another
// letter case (each remembered as an alias), the sorting and the one write
// of the import. Each round uses texts of its own and is undone outside the
// timing. The counter made is the number of payees a round made.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/statement_payee_ledger.h"
#include "core/support/unicode_text.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "services/importexport/statement_commit.h"

namespace {

using namespace coffer;

constexpr int kCandidates = 5000;
constexpr int kTexts = 1000;

std::vector<ImportCandidate> candidates(const bench::StatementPayeeLedger& grown,
                                        const Account& account, int round) {
  std::vector<ImportCandidate> made;
  for (int i = 0; i < kCandidates; ++i) {
    const int t = i % kTexts;
    const Payee& payee =
        grown.payees[static_cast<std::size_t>(t * 3 + round) % grown.payees.size()];
    std::string text;
    if (t % 3 == 0)
      text = "NEW SHOP " + std::to_string(round) + "-" + std::to_string(t);
    else if (t % 3 == 1)
      text =
          "COMPRA TARJ " + std::to_string((t * 3 + round) % grown.payees.size()) + " " + payee.name;
    else
      text = text::upperCased(payee.name);
    ImportCandidate c;
    c.id = Uuid::random();
    c.line = i + 2;
    c.accountID = account.id;
    c.date = CalendarDate{2024, 12, 31}.addingDays(-(i % 365));
    c.payee = text;
    c.amount = Money(-(100 + (i * 37) % 20000), account.currency);
    c.isSelected = true;
    made.push_back(std::move(c));
  }
  return made;
}

void BM_StatementCommit(benchmark::State& state) {
  bench::StatementPayeeLedger& grown = bench::statementPayeeLedger();
  const AppDatabase& database = grown.ledger.db();
  const Account& account = grown.ledger.accounts.front();
  const Uuid category = grown.ledger.categories[1].id;
  const std::int64_t payeesBefore = database.writer().read(
      [](Connection& db) { return db.queryInt64("SELECT COUNT(*) FROM payee").value_or(0); });
  int round = 0;
  std::int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<ImportCandidate> list = candidates(grown, account, round++);
    state.ResumeTiming();

    const StatementCommit::Result result = StatementCommit::commit(
        list, account.id, database, {}, {}, [&](const ImportCandidate&) { return category; });

    state.PauseTiming();
    if (result.imported != kCandidates) state.SkipWithError("the commit missed candidates");
    made = database.writer().read([](Connection& db) {
      return db.queryInt64("SELECT COUNT(*) FROM payee").value_or(0);
    }) - payeesBefore;
    SqlStatementImportRepository(database).undoImport(*result.importID);
    state.ResumeTiming();
  }
  state.counters["made"] = static_cast<double>(made) / static_cast<double>(round);
}
BENCHMARK(BM_StatementCommit)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
