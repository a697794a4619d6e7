// Linking the 300,000 unlinked receipt lines of bench/backfill_ledger.h in
// one run: reading the lines with their payees, the products, printed names
// and declined keys, matching every line, and the one write that creates
// the new products and links the lines. Between runs the fixture unlinks
// the lines again (not measured). Counters: lines linked, products created.
//
// Measured (Release, shared machine under load, CPU time per run): 18.1 s
// before the matcher's text map and the one ordered read, 9.7 to 10.2 s
// after; 193,353 lines linked, 5,003 products created. Then each text
// matched once past the printed names, the similar tier scored from the
// word indexes and the lines linked by row in row order: 10.0 -> 7.1 s CPU
// and 9.6 -> 6.8 s in two runs beside the previous build (load 8 to 10),
// same counts. What is left, under load: linking 2.5 to 3 s (one UPDATE per
// line, its product index and the sync trigger's guard), reading and
// sorting the lines 1.4 to 1.9 s, the commit and its checkpoint 1.3 s,
// matching and building the links 1 s. The links then written by one
// statement over a bound array instead of one UPDATE per line: six runs
// each, back to back at a load of 5 to 10, 6.3-7.5 s against 6.6-8.9 s
// wall (medians 6.4-6.6 s against 6.7-7.9 s), same counts. Where it goes
// now: reading the lines 1.9 s, matching 1.1 s, the link statement about
// 2 s (the product index and the sync trigger's guard on each line), the
// commit 0.6 s. Then the lines read in index order with their keys sorted
// in memory instead of by the engine, and linked at the rows they were read
// at (no look-up by id): three pairs back to back at a load of 8 to 13,
// medians 5.94 / 5.53 / 6.27 s against 5.91 / 5.45 / 4.78 s wall, same
// counts; the runs spread from 4.1 to 6.8 s within one process. Timed by
// phase under load: reading 1.9-2.4 -> 1.5 s, the look-up of rows by id
// (0.5-0.7 s) gone. Where it goes now: reading 1.5 s (the first read of
// every page after the reset's commit, and turning 300,000 rows into
// lines), matching 1.2 s (0.3 s of it the 53,000 distinct texts, the rest
// per line: the printed-name look-up, the text memo, copies), the link
// statement about 1.7 s and the commit 0.6 s. Then the lines read without
// building them (each column checked on the row's bytes, one copy of each
// distinct text, each transaction looked up once from a bound array of
// ids) and linked by distinct text: five pairs back to back beside main's
// build, medians 6.21 / 4.86 / 6.10 / 8.53 / 7.66 s against 3.42 / 3.92 /
// 4.66 / 5.27 / 4.42 s wall (CPU 5.93 / 4.70 / 5.65 / 6.32 / 6.38 against
// 3.21 / 3.43 / 4.51 / 4.73 / 4.22 s) at a load of 10 to 14, same counts;
// single runs 3.2 to 5.7 s. Timed by phase: reading 1.1-1.8 -> 0.9-1.1 s
// (about half of it the first read of the pages after the reset's commit),
// matching 1.25 -> 0.35-0.55 s; the link statement and the commit (2.0 to
// 2.5 s) are unchanged.
// With the kept product line groups (productLineTotal) the linked lines
// were first added to their groups by a statement of window sorts over
// them: 12.1-15.3 s against main's 4.7-6.1 s, the statements 6.3-7.6 s of
// it. The link statement now returns what the groups take of each line,
// gathered here and merged once per group, and the counts of lines
// without a product are taken down in place; then those counts kept one a
// currency instead of one a transaction (a few writes in place of about
// 35,000), and a link of many transactions reading every live
// transaction's day at once. Medians of three, main's binary and this
// one back to back at a load of 8 to 12 while tests ran beside them:
//   before  4.01 s against 5.44 s wall (CPU 3.97 / 5.39 s)
//   after   4.46 / 4.33 / 3.38 s against 5.68 / 5.42 / 5.95 s wall
//           (CPU 4.43 / 4.26 / 3.35 against 5.22 / 5.33 / 5.48 s);
//           and with the look-ups in the covering index, at a load of 3 to
//           10: 3.89 / 4.12 s against 4.92 / 5.04 s wall (CPU 3.71 / 4.06
//           against 4.76 / 4.82 s)
// Same counts. Timed by phase in one process: the link statement until its
// first returned row 1.8-2.8 s (the same with a bare RETURNING), the lines
// gathered 0.5-1.0 s (of it every live transaction's day read 0.13-0.30 s),
// the groups merged 0.1 s. With the gathering left out the whole run was
// 3.2-4.9 s.
// Then the linked lines' columns taken from the backfill's own read of the
// unlinked lines (with each transaction's day read there too) while the
// writer's stamp shows no change since the read, and the link statement
// run without a RETURNING clause. Back to back against main's binary,
// medians of three at a load of 5 to 7 while a test binary ran beside them
// in the last two pairs: before 3.95 s against 5.42 s wall (CPU 3.88 /
// 5.29 s); after 4.08 / 4.38 / 4.41 / 3.91 s against 4.16 / 4.84 / 5.26 /
// 4.12 s wall (CPU 4.04 / 4.30 / 4.37 / 3.85 against 3.97 / 4.79 / 5.07 /
// 4.05 s), same counts; single runs 3.75 to 5.48 s.
// Timed in one run: the link statement 1.75-2.4 s, the groups gathered from
// the read 0.18-0.29 s, merged 0.05-0.07 s, the package units 0.09-0.12 s.
// Again at a load of 16 to 20: mean of three 5.50 s wall (CPU 4.46 s), same
// counts; the target is < 3 s.
// Profiled (perf, three runs): the link statement 0.94 s a run, of it 0.4 s
// keeping the product index line by line (the sync trigger's guard, with
// sync off, next to nothing; with sync on the trigger adds 0.5 s); the kept
// copies by day 0.84 s (a look-up of each line's row and transaction, then
// an update per line); the commit 0.5 s; the read 0.8 s, matching 0.3 s.
// Then the sync trigger set aside for the link and caught up once (with
// sync on: one insert of the changed lines' transactions), the product
// index made again after a link of at least half the lines (0.27 s against
// 0.4 s), and the copies by day updated by key from the read's days in one
// statement walking the table forward. Two pairs back to back, medians of
// three: at a load of 11 to 13, before 4.58 s wall (CPU 3.90 s), after
// 3.81 s (CPU 3.40 s); at a load of 7 to 9, before 4.25 s (CPU 3.77 s),
// after 3.37 s (CPU 2.86 s; single runs 2.87 to 3.86 s wall); same counts.
// With sync recording (/1), back to back at a load of 4 to 6, medians of
// three: before 4.25 s wall (CPU 4.21 s), after 3.57 s (CPU 3.53 s); the
// same 35,767 changes logged. Where it goes now, a
// run: the link statement 0.51 s and the index 0.27 s, the copies by day 0.72 s (seeks on their
// three-text key and rows grown by the product, pages read again from the
// file once the cache is full), the commit 0.2 s, the read 0.6 s, matching
// 0.2 s.
#include <benchmark/benchmark.h>

#include "bench/backfill_ledger.h"
#include "services/receipts/product_backfill.h"

namespace coffer::bench {
namespace {

// With argument 1, sync records changes during the run: one change for
// each transaction whose lines were linked (counter "changes").
void BM_ProductBackfill(benchmark::State& state) {
  Ledger& ledger = backfillLedger();
  const bool sync = state.range(0) != 0;
  std::int64_t linked = 0;
  std::int64_t created = 0;
  std::int64_t changes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    resetBackfill(ledger);
    if (sync)
      ledger.database->writer().write([](Connection& db) {
        db.exec("DELETE FROM syncOutbox");
        db.exec("UPDATE syncControl SET enabled = 1 WHERE id = 1");
      });
    state.ResumeTiming();
    linked = ProductBackfill::run(ledger.db());
    state.PauseTiming();
    created = ledger.database->writer().read([](Connection& db) {
      Statement count = db.prepare("SELECT COUNT(*) FROM product");
      return (count.step() ? count.int64(0) : 0) - BackfillShape::products;
    });
    if (sync)
      changes = ledger.database->writer().write([](Connection& db) {
        const std::int64_t logged =
            db.queryInt64("SELECT COUNT(*) FROM syncOutbox WHERE recordType = 'ledgerTransaction'")
                .value_or(0);
        db.exec("UPDATE syncControl SET enabled = 0 WHERE id = 1");
        db.exec("DELETE FROM syncOutbox");
        return logged;
      });
    state.ResumeTiming();
  }
  state.counters["linked"] = static_cast<double>(linked);
  state.counters["created"] = static_cast<double>(created);
  if (sync) state.counters["changes"] = static_cast<double>(changes);
}
BENCHMARK(BM_ProductBackfill)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->Arg(0)
    ->Arg(1);

}  // namespace
}  // namespace coffer::bench
