// Applying 500 rules to the 100,000 transactions of the shared ledger, with
// one transaction in ten changed on every run.
//
// The rules that match file the transactions of a few payees (chosen so that
// about 10,000 of their categorised transactions are not reconciled) into
// one of two categories; each run swaps the two, so every run changes the
// same transactions again. The other rules never match and are tried
// against every transaction. Counters: changed, skipped, the transactions
// stored, the write transactions that stored them and the change signals an
// observer of the ledger's tables heard, per run.
//
// Argument 0 runs with the writer's page cache as the fixture leaves it (the
// engine's default of 2 MB), 1 with the cache the program gives a connection
// opened on this file.
//
// Measured (-O1 build of scripts/build, load 9 to 12): argument 0 9.2 s a
// run, argument 1 6.3 to 8.0 s (target < 3 s). Of a run with argument 1,
// about 5.5 s is the ten writes of about 1,000 changed transactions each,
// 0.5 s a write: each changed transaction is an upsert that updates its row
// and writes its entries again, and their triggers keep the derived tables
// one row at a time. Widening the writer's cache for the write
// (BulkPageCache) left it where it was (6.95 against 6.3 to 8.0 s). Under
// 3 s needs the entries' and transactions' row triggers set aside for a
// large list and the derived tables brought up to date by set statements
// over its transactions, as the bulk inserts do.
// A list of 256 saves or more of stored, live transactions now does that
// (BulkUpdateTriggersAside): taken back from the kept tables before the
// write, added again after it. Back to back with main's binary at a load
// of 16: 6.95 s against 6.23 s (CPU 5.50 against 4.83 s), same counts.
// Timed by part in one write of about 1,000 changed transactions, the
// triggers in place against aside: the entries' updates 212 -> 57 ms, the
// take-back 80 ms and the catch-up 68 ms added, the rest of the body
// (reads, checks, the corrections, the rows) about 60 ms either way; the
// commit 60-80 ms and, before the write begins, 95-175 ms waiting for the
// last write's log to be copied into the file. The ten writes are thus
// about 0.45 s each of which the triggers were less than a third; the
// read of the ledger 0.8 s. Under 3 s needs fewer, larger writes (fewer
// commits and log copies) or the changed transactions' pages written once.
// Writing the entries again at new rowids instead of in place (a rowid
// range for the catch-up) halved the catch-up but doubled the commit and
// the log copy (every entry index rewritten): 8.0 s.
// The kept taxable totals by month now take the same path (before, their
// triggers sent every list row by row). Back to back at a load of 12, the
// list path against row by row: 5.17 and 6.30 s against 5.04 and 5.21 s,
// the same within the noise. A run: the read of the ledger 0.7 s, then ten
// rounds of about 400 ms each: 90-115 ms waiting for the last commit's log
// (6,300-6,800 pages) to be copied, the take-back 60-105 ms, the saves
// 80-120 ms, the catch-up 55-80 ms, the commit 75-100 ms, the reads and
// checks 10-20 ms. The take-back and catch-up statements each look up the
// same 1,000 transactions and 2,000 entries again (5-12 ms each); the
// commit and the log copy grow with the 6 pages written per changed
// transaction (its row, its entries and their indexes, its kept rows).
// Rounds twice as large (5,000 transactions looked at) kept the total
// (5.26 s), with the log 11,500 pages a round and the writer held 0.85 s.
// A list of 256 saves or more now runs beside the checkpoint thread's copy
// of the last round's log instead of waiting for it (the log is cut back
// by the next plain write; over a run it grows to about 60,000 pages, half
// the pool's growth bound). Each round then holds the writer 0.26 to
// 0.31 s. Back to back with main's binary at a load of 11 to 15:
//   main:   5.45 / 4.54 s wall (CPU 3.98 / 3.62 s)
//   branch: 3.91 / 3.98 s wall (CPU 3.63 / 3.51 s)
// Still missed (< 3 s): the read of the ledger 0.7 to 0.8 s and ten rounds
// of about 0.27 s, in which the take-back, the saves, the catch-up and the
// commit each still write the changed transactions' pages (about 6 a
// transaction, the kept rows' among them rewritten even where they end as
// they were).
#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/repositories/sql_ledger_observer.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/rules/rule_backfill.h"

namespace coffer::bench {
namespace {

constexpr int kRules = 500;
constexpr std::int64_t kChangedTarget = LedgerShape::transactions / 10;

// Counts the saves on their way to the stored ledger.
class CountingTransactions final : public TransactionRepository {
 public:
  explicit CountingTransactions(SqlTransactionRepository& inner) : inner(inner) {}
  std::int64_t saves = 0;
  std::int64_t writes = 0;

  void save(const LedgerTransaction& t) override {
    ++writes;
    ++saves;
    inner.save(t);
  }
  void save(const LedgerTransaction& t, const std::vector<ReceiptLineItem>& l) override {
    inner.save(t, l);
  }
  void saveAll(const std::vector<LedgerTransaction>& t) override {
    ++writes;
    saves += static_cast<std::int64_t>(t.size());
    inner.saveAll(t);
  }
  void save(const LedgerTransaction& t, const std::vector<ReceiptLineItem>& l,
            const std::vector<Receipt>& r) override {
    inner.save(t, l, r);
  }
  bool deletePermanently(const Uuid& id) override { return inner.deletePermanently(id); }
  TrashedTransaction trashTransaction(const Uuid& id) override {
    return inner.trashTransaction(id);
  }
  void restoreTrashed(const TrashedTransaction& t) override { inner.restoreTrashed(t); }
  bool purgeTrashed(const TrashedTransaction& t) override { return inner.purgeTrashed(t); }
  std::int64_t finishAbandonedDeletions(Timestamp cutoff) override {
    return inner.finishAbandonedDeletions(cutoff);
  }
  TransactionMergePreview mergePreview(const std::vector<Uuid>& ids) override {
    return inner.mergePreview(ids);
  }
  LedgerTransaction merge(const std::vector<Uuid>& ids,
                          const std::optional<TransactionMergeHeader>& h) override {
    return inner.merge(ids, h);
  }
  TransactionMergeOutcome mergeWithUndo(const std::vector<Uuid>& ids,
                                        const std::optional<TransactionMergeHeader>& h) override {
    return inner.mergeWithUndo(ids, h);
  }
  void undoMerge(const TransactionMergeUndo& undo) override { inner.undoMerge(undo); }
  std::optional<LedgerTransaction> transaction(const Uuid& id) override {
    return inner.transaction(id);
  }
  std::vector<LedgerTransaction> filteredTransactions(const TransactionFilter& f) override {
    return inner.filteredTransactions(f);
  }
  std::vector<LedgerTransaction> filteredTransactionsAsOf(const TransactionFilter& f,
                                                          const CalendarDate& today) override {
    return inner.filteredTransactionsAsOf(f, today);
  }
  std::vector<LedgerTransaction> searchTransactions(std::string_view text,
                                                    std::int64_t limit) override {
    return inner.searchTransactions(text, limit);
  }

 private:
  SqlTransactionRepository& inner;
};

RuleCondition payeeIs(std::string name) {
  return {RuleCondition::Field::payee, RuleCondition::Comparison::equals, std::move(name),
          std::nullopt};
}

struct Setup {
  std::vector<Rule> toFirst;
  std::vector<Rule> toSecond;
  std::unordered_map<Uuid, std::string> payeeNames;
};

Setup makeSetup(Ledger& ledger, SqlTransactionRepository& transactions) {
  Setup setup;
  for (const auto& payee : SqlPayeeRepository(ledger.db()).payees())
    setup.payeeNames[payee.id] = payee.name;

  // Categorised, not reconciled transactions per payee.
  std::map<std::string, std::int64_t> changeable;
  for (const auto& t : transactions.filteredTransactions(TransactionFilter{}))
    if (t.payeeID && t.entries.size() == 2 && !t.isTransfer() &&
        t.status != TransactionStatus::reconciled)
      ++changeable[setup.payeeNames[*t.payeeID]];

  std::vector<Uuid> expense;
  for (const auto& c : ledger.categories)
    if (c.kind == CategoryKind::expense && c.parentID) expense.push_back(c.id);

  std::vector<Rule> matching;
  std::int64_t covered = 0;
  for (const auto& [name, count] : changeable) {
    if (covered >= kChangedTarget) break;
    covered += count;
    matching.push_back({Uuid::timeOrdered(),
                        "file " + name,
                        1,
                        true,
                        {payeeIs(name)},
                        {.categoryID = expense[0]}});
  }
  std::vector<Rule> rules;
  for (int i = static_cast<int>(matching.size()); i < kRules; ++i)
    rules.push_back(
        {Uuid::timeOrdered(),
         "never " + std::to_string(i),
         i % 3,
         true,
         {i % 2 == 0
              ? payeeIs("Nobody " + std::to_string(i))
              : RuleCondition{RuleCondition::Field::memo, RuleCondition::Comparison::contains,
                              "no such memo " + std::to_string(i), std::nullopt}},
         {.categoryID = expense[1]}});
  setup.toFirst = rules;
  setup.toSecond = rules;
  for (auto rule : matching) {
    setup.toFirst.push_back(rule);
    rule.action.categoryID = expense[1];
    setup.toSecond.push_back(rule);
  }
  return setup;
}

void BM_RuleBackfillRun(benchmark::State& state) {
  Ledger& ledger = sharedLedger();
  SqlTransactionRepository stored(ledger.db());
  CountingTransactions transactions(stored);
  SqlReceiptLineRepository lines(ledger.db());
  SqlTagRepository tags(ledger.db());
  if (state.range(0) == 0)
    ledger.db().writer().write([](Connection& db) { db.exec("PRAGMA cache_size = -2000"); });
  else
    useProgramPageCache(ledger);
  Setup setup = makeSetup(ledger, stored);
  // Bring every matching transaction to the first category outside the timing.
  RuleBackfill::run(setup.toFirst, transactions, lines, tags, setup.payeeNames);

  bool second = true;
  RuleBackfill::Outcome outcome;
  transactions.saves = 0;
  transactions.writes = 0;
  std::int64_t signals = 0;
  const std::set<std::string> observed(SqlLedgerObserver::observedTables.begin(),
                                       SqlLedgerObserver::observedTables.end());
  const auto subscription = ledger.db().writer().observe(observed, [&] { ++signals; });
  for (auto _ : state) {
    outcome = RuleBackfill::run(second ? setup.toSecond : setup.toFirst, transactions, lines, tags,
                                setup.payeeNames);
    second = !second;
  }
  state.counters["changed"] = static_cast<double>(outcome.changed);
  state.counters["skipped"] = static_cast<double>(outcome.skipped);
  const auto runs = static_cast<double>(state.iterations());
  state.counters["saves/run"] = static_cast<double>(transactions.saves) / runs;
  state.counters["writes/run"] = static_cast<double>(transactions.writes) / runs;
  state.counters["signals/run"] = static_cast<double>(signals) / runs;
}
BENCHMARK(BM_RuleBackfillRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace coffer::bench
