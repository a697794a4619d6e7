// Bringing in another app's ledger of 50,000 transactions on top of the
// ten-year ledger of 100,000 transactions (bench/ledger_fixture.h,
// sharedLedger()), in an encrypted file that ran every migration, and taking
// it back. Each round builds the import outside the timing: one new account,
// 12 new categories, 200 new payees, 50,000 transactions (each with a memo,
// so each has its full-text row; one in ten with two tags) spread over the
// ten years on the new account and two existing ones, and 120 budget amounts
// on new months. The counters are the seconds of the write (validation, the
// one write transaction and its commit) and of the undo.
//
// Measured (Release, shared machine, load average 3 to 10 on 8 cores):
//   write_s 22 to 32 s   undo_s 7.1 to 9.8 s
// Both missed (< 5 s and < 2 s). The statements are since compiled once a
// connection. The file is about 220 MB and the program's cache for it at
// most 128 MB, so the write and the undo, which touch pages of the indexes
// keyed by random ids all over the file, spilled dirty pages to the log and
// read and decrypted evicted pages again. They now widen the writer's cache
// to the whole file for their length, and the undo deletes by a list of ids
// in key order. Two rounds each, load average 22 to 25 on 8 cores (wall
// time mostly waiting for a processor there):
//   before: write_s 61.2   undo_s 42.4   CPU 16.1 s a round
//   after:  write_s 19.9   undo_s 10.8   CPU 11.5 s a round
// Still above the targets on this machine; the rest is SQLite inserting
// 50,000 rows and 100,000 entries into about twenty indexes (seeks in the
// index B-trees), the full-text rows, and encrypting the dirtied pages at
// the commit.
// Every statement that writes inside the write first flushes what the
// full-text index holds pending, so one insert a row stored a segment a row
// (and the undo, deleting search rows in id order, flushed a segment for
// each). The new transactions now go in by multi-row inserts that carry the
// import's id (no second update a row); the undo deletes the search rows in
// rowid order, then the entries, then the rows, each in one statement.
// Release, three rounds a run, load average 9 to 11 on 15 cores (after: the
// median of three runs):
//   before: write_s 21.1   undo_s 9.9   CPU 29.8 s a round
//   after:  write_s 12.0   undo_s 8.0   CPU 19.3 s a round
// Still missed (< 5 s and < 2 s). Of the write, about 9.5 s is the inserts
// (about twenty index B-trees, most keyed by random ids) and 3 s the commit
// (encrypting the dirtied pages into the log and the checkpoint after it);
// of the undo, about 5 s the deletes and 3 s the commit.
// Timed by part (Release, load average 7 to 9 on 15 cores), a round:
//   write 11.3 to 13.7 s: the transactions' inserts 2.0 to 2.9 s, their
//     entries' 4.0 to 5.3 s, the account checks 0.5 s, the tags 0.4 s, the
//     commit 3.0 to 3.8 s (about 52,000 pages into the log, one a
//     transaction, and the writer's own checkpoint of them, about 2 s)
//   undo 8.5 s: the entries 2.4 to 2.6 s, the transactions 2.6 to 2.9 s
//     (each deleted row runs a dozen foreign-key look-ups and cascades,
//     eight index deletes and two triggers), the search rows 0.4 s, the
//     commit about 3 s
// Dropping the per-batch savepoint changed neither. This ledger has no
// category corrections or reconciliations; where a ledger has them, each
// deleted transaction used to read both tables whole (5,000 corrections:
// 4.2 s for 19,000 deletions in plain SQLite, 0.16 s with their index).
// With the three kept-totals trigger sets (payee outflows, account sides,
// budget categories) firing a row, main stood at 17.1 s / 12.9 s. Large
// batches now set the kept totals' insert triggers aside and add the
// batch's totals with one statement a table; and a commit on a log the pool's
// checkpoint thread has kept up with no longer checkpoints within the commit
// (about 2 s of the write's commit, and again of the undo's). Release, three
// rounds a run, old and new binaries back to back, load average 9 to 10 on
// 15 cores:
//   before: write_s 17.1   undo_s 12.9   CPU 29.0 s a round
//   after:  write_s 14.0   undo_s 10.0   CPU 23.7 s a round
// Still missed (< 5 s and < 2 s). The rest is the engine's index work for
// 50,000 rows and 100,000 entries (about twenty B-trees, most keyed by
// random ids, and a dozen foreign-key look-ups a deleted row) and encrypting
// about 52,000 dirtied pages into the log at each commit.
// Timed by part (Release, load average 7 to 11 on 15 cores), the undo
// before the next change: the entries 4.7 to 5.7 s and the transactions 3.5
// to 4.0 s, of which the kept totals' delete triggers took about 2.5 and
// 1.2 s (the deletions without any delete trigger: 2.5 and 2.4 s). A large
// undo now reads the entries that go and the kept groups they count in once
// (0.8 to 1.3 s while each row's stored form was judged once a kind of
// group; now once a row), checks that
// no sum can leave 64 bits and no kept row empties before its last entry
// goes (0.1 s), deletes their outflows (0.4 to 0.5 s) and takes each group
// back with one upsert (0.1 s), then deletes with those triggers aside
// (entries 1.8 to 2.0 s, transactions 1.8 to 2.0 s). Release, three rounds
// a run, old and new binaries back to back, five runs each, load average 3
// to 10 (the undo's figures spread by a second or two at the same load):
//   before: write_s 13.1 to 14.5   undo_s 9.6 to 11.8, median 10.0
//   after:  write_s 12.2 to 14.7   undo_s 8.2 to 9.7, median 9.0
// Still missed (< 5 s and < 2 s). What is left of the undo: each deleted
// entry's six index deletes and remaining triggers (the documents' and the
// sync's guards), each deleted transaction's foreign-key look-ups and
// cascades into a dozen tables and its eight index deletes, and the commit
// (about 2 s).
// Timed by part (Release, load average 12 to 19 on 15 cores), a round: the
// search rows 0.3 to 0.4 s, the kept totals' take-back 1.5 to 2.0 s, the
// entries 2.9 to 3.4 s and the transactions 2.3 to 2.4 s, the commit 1.7 to
// 2.0 s. In plain SQLite on a copy of the file the entries took 2.9 s with
// the delete triggers left in place and 1.4 to 1.9 s with none (0.9 to 1.5 s
// with foreign keys off too), the transactions 2.0 to 3.2 s against 1.3 to
// 1.8 s (0.5 to 0.8 s). A large undo now also sets aside the payee
// movements', documents', sync's and search rows' delete triggers where
// their work is done at once or is nothing: the movements of the gone
// entries are read by group and their rows deleted (0.7 to 0.85 s with the
// documents' rows and the checks), and the entries then took 1.9 to 2.1 s,
// the transactions 1.6 to 2.1 s. Release, three rounds a run, main's and
// this binary back to back, three pairs, load average 10 to 14:
//   before: undo_s 12.5 / 11.7 / 10.1
//   after:  undo_s 12.1 / 11.0 / 10.1
// A gain of 0 to 6 %, within the spread at that load. Still missed (< 2 s). What is left: each
// entry's six or seven index deletes and each transaction's nine, the twelve foreign-key look-ups
// and cascade programs a transaction (about 0.8 s in plain SQLite), the kept totals' and movements'
// reads of the gone entries (read twice, once for each), the outflow rows' deletion (0.4 s), the
// search rows (0.4 s) and the commit of about 55,000 dirtied pages of a 110,000-page file (2 s).
// Timed by part (Release, load average 11 to 19 on 15 cores), a write of
// 13.7 to 17.2 s: the entries' inserts 4.3 to 5.5 s, the transactions' 2.1
// to 2.9 s, the kept totals' catch-up 3.3 to 4.1 s (outflows 0.9, budget
// sums 0.9 to 1.1, payee movements 0.7 to 0.8, day sums 0.5 to 0.7, its
// checks 0.3), the batches' savepoint releases 0.6 to 0.9 s, the tags 0.6
// to 0.7 s, the account checks and stored-row look-ups 0.5 s, the commit
// 1.7 to 2.3 s (about 70,000 pages). Tried without gain: a batch's entries
// in transaction-id order with the rowids list order gives (17.4 s either
// way, side by side), and one catch-up for the whole import instead of one a
// batch (3.5 s either way). The write now goes without a savepoint a batch
// and inserts 256 transactions or 512 entries a statement, for the memory of
// the other-app import (see other_app_import_bench.cpp). Release, old and
// new binaries back to back, load average 11 to 12:
//   before: write_s 15.3 / 14.5   undo_s 11.3 / 10.6   peak RSS 562 / 563 MB
//   after:  write_s 17.7 / 15.1   undo_s 11.4 / 11.0   peak RSS 559 / 556 MB
// and side by side: 16.6 s before, 17.7 s after (16.5 s with the savepoints
// kept). Still missed (< 5 s): the engine's work a row in about twenty
// B-trees, the catch-up's upserts and the commit.
// Profiled, a third of that write was each multi-row statement's statement
// journal: a statement that may fail part-way keeps a copy of every page of
// the file it changes until it ends (its savepoint's release, the copies and
// their allocations). A large batch now also sets the search rows', the
// documents' and (while sync records nothing) the sync's insert triggers
// aside and writes the search rows and keys at once afterwards; with no
// insert trigger left, each row goes by a single-row statement, which keeps
// no journal. The kept totals' catch-up reads the new entries with their
// transactions once, into a temporary table. Release, main's binary and
// this one back to back, load average 9 to 11 on 15 cores, four pairs (the
// last two with the catch-up's temporary table):
//   before: write_s 16.6 / 17.0 / 19.1 / 16.2   CPU 25.3 / 26.0 / 28.9 / 24.9 s
//   after:  write_s 10.9 / 10.8 / 10.8 / 12.8   CPU 19.1 / 18.9 / 19.9 / 23.2 s
// (undo_s unchanged, 8.3 to 11.3 s). Still missed (< 5 s). Of an 11.8 s
// write profiled: the entries' inserts 30 %, the kept totals' catch-up 31 %,
// the commit 12 %, the transactions' inserts 11 %, the search rows 7 %, the
// stored-row look-ups 4.5 %, the tags 2 %: almost all of it the engine's
// descents into B-trees keyed by random ids, page by page out of the
// processor's caches.
// Timed by part (Release, load average 7 to 9), the kept totals' catch-up
// was then 2.3 to 2.8 s of a 10 s write: its checks 0.37, the temporary
// table gone but the grouping 0.2, outflows 0.6, category sums 0.7, day sums
// 0.37, payee movements 0.4. The catch-up now works the totals out from the
// rows the write holds (only where no insert trigger fired, and a batch
// with a row out of stored form goes by the statements), the sums of many
// transactions wait over the batches and go in with one upsert a kept row
// (row by row where a sum could leave 64 bits), the stored ids are looked
// up once in key order, and a batch's entries go in their transactions'
// order at the rowids list order gives (entries 3.9 -> 3.4 s, side by side;
// the transactions in id order gave nothing). Release, main's binary and
// this one back to back, two pairs, load average 4 to 8 on 15 cores (the
// first pair beside a test run):
//   before: write_s 10.9 / 10.9   undo_s 8.5 / 8.9   CPU 19.1 / 19.7 s a round
//   after:  write_s  9.1 /  8.0   undo_s 9.1 / 7.3   CPU 18.1 / 15.1 s a round
// Still missed (< 5 s). Of a write then (load 7): the entries' inserts
// 3.4 s (ten B-trees a row, two keyed by random ids the order cannot help),
// the transactions' 1.3 s, the catch-up about 1.5 s (the outflows' and
// movements' inserts most of it), the commit 1.6 s, search rows 0.6 s,
// tags 0.3 s, and the stored-row look-ups 0.45 s before their pass in key
// order (not timed since).
// Timed by part in the writing thread's CPU time (Release, load average 11
// to 14 on 15 cores), a write of 10.7 to 12.2 s CPU: the entries' inserts
// 3.7 to 4.4 s, the transactions' 1.5 to 1.7 s, the kept totals' catch-up
// 2.0 to 2.4 s (its checks 0.4, the in-memory grouping 0.45 to 0.55, the
// outflows' inserts 0.7, the movements' upserts 0.5), the search rows 0.8 s,
// the tags 0.3 s, the stored-row look-ups 0.32 to 0.36 s. Those look-ups
// are now one pass over the stored ids where the import is large beside the
// ledger: 0.10 to 0.12 s. Tried without gain in CPU time: batches of 8,192
// and 16,384 transactions on the quick way with the transactions in id
// order (the entries' inserts 3.8 to 3.9 s either way: a B-tree insert
// costs about the same near the last one as far from it), and the entries'
// indexes other than the primary key dropped for the inserts and made again
// after them (in plain SQLite, a table with the entries' columns and
// indexes, 300,000 rows and 100,000 new: 1.9 s saved on the inserts, 5.3 s
// to make the eight indexes again). Release, main's binary and this one back
// to back, load average 9 to 12 (the spread at one load is larger than the
// gain):
//   before: write_s 17.1 / 13.9   CPU 24.1 / 20.2 s a round of write and undo
//   after:  write_s 14.0 / 15.8   CPU 20.2 / 23.7 s
// Still missed (< 5 s): the engine's work a row in about twenty B-trees,
// the catch-up's inserts and upserts, and the commit.
// Timed by part in the writing thread's CPU time (Release, load average 2
// to 4), a write of 6.1 to 8.9 s CPU: the entries' inserts 2.6 to 3.9 s, the
// transactions' 0.9 to 1.4 s, the kept totals' catch-up 1.4 to 2.0 s (its
// checks 0.3, the in-memory grouping 0.3 to 0.4, the outflows' inserts and
// the movements' upserts 0.7 to 1.1), the search rows 0.5 to 0.7 s (the
// full-text inserts 0.2 to 0.3), the tags 0.2 to 0.35 s, and the commit
// about 2 s of wall time on top. The grouping was mostly cache misses in
// node-based tables (ordered maps, then hash maps gave the same): it now
// finds each entry's transaction by its position among the rows and keys
// the shares by texts held once, in open-addressed tables, 0.09 s. Release,
// main's binary and this one back to back, two pairs, load average 4 to 7
// (the spread at one load is larger than the gain):
//   before: write_s 11.6 / 10.3   undo_s 10.8 / 9.5   CPU 19.0 / 18.2 s a round
//   after:  write_s 11.8 / 11.3   undo_s 10.5 / 10.6  CPU 19.0 / 19.4 s
// Still missed (< 5 s).
// Timed by part (Release, load average 17 to 40 on 15 cores, records with
// time-ordered ids), the undo's body was 3.2 to 3.5 s CPU: the search rows
// 0.25, the kept totals' take-back 0.9, the other triggers' work 0.37, the
// entries 0.5 and the transactions 1.15 s, of which most was the foreign
// keys' programs: each deleted row ran a look-up and a cascade into each
// of the twelve tables that refer to a transaction (a quarter of it opening
// their cursors), finding nothing. A large undo now deletes the tags
// before the rows, as it does the entries, and when no row of any table
// then refers to a listed transaction deletes the rows with the foreign
// keys off: 0.34 s. Release, main's binary and this one back to back, load
// average 2.5 to 2.7:
//   main:   write_s 3.77   undo_s 4.27   task-clock 66.5 s a run
//   branch: write_s 3.63   undo_s 3.30   task-clock 61.4 s a run
// and two more pairs, load average 5.7 to 6.4:
//   main:   undo_s 4.21 / 4.03   write_s 3.86 / 3.56
//   branch: undo_s 3.36 / 3.43   write_s 3.60 / 3.76
// Still missed (< 2 s). The undo's body is now 2.5 to 2.8 s: the kept
// totals' take-back 0.9, the other triggers' work 0.37, the entries 0.45,
// the rows 0.33, the search rows 0.26, the tags and the check 0.07; then
// the commit, about 0.45 s, and in about one round of three a wait of
// about 1 s before the body for the checkpoint thread to copy the write's
// log (the pool's bound on the log's growth). Tried without gain: the
// entries deleted with the foreign keys off too (0.45 s either way), the
// import's write with them off (body 3.0 to 3.3 s either way), and the
// product lines' two delete triggers on transactions set aside (the rows
// 0.04 s less, the setting aside 0.07 s more).
// Timed by part (Release, load average 3 to 8 on 15 cores), an undo of 4.4
// to 5.1 s: a wait of 0.75 to 0.83 s before the body (the checkpoint thread
// copying the write's log, then the log cut back), the body 3.0 to 3.5 s
// CPU and the commit 0.43 to 0.58 s. In the body: the search rows 0.19 to
// 0.30, the kept totals' take-back 0.85 to 1.13 (the gone entries read 0.10
// to 0.15, the two grouping statements 0.37 to 0.55, almost all of it their
// sorts into about 60,000 groups, the doubt 0.07 to 0.11, the outflows'
// deletion 0.19 to 0.22), the other triggers' work 0.64 to 0.71 (payee
// movements 0.41 to 0.48, category uses 0.21), the entries 0.82 to 0.87
// (the taxable months' delete trigger still firing on each), the rows 0.39,
// the tags and the check 0.05. The take-back now groups the gone entries in
// memory in one pass (0.14 to 0.17 s for both tables), and the taxable
// months' two delete triggers go aside with their groups taken back at once.
// Release, main's binary and this one back to back, two pairs, load average
// 3.5 to 5:
//   before: undo_s 3.40 / 3.64   write_s 3.55 / 3.90
//   after:  undo_s 3.02 / 3.09   write_s 3.52 / 3.54
// Still missed (< 2 s): the wait for the write's log and the commit are
// about 1.2 s of it, and the engine's index deletes for 100,000 entries and
// 50,000 rows, their outflows and movements about 1.6 s more.
// Timed by part (Release, load average 6 to 8), an undo of 3.2 s: the wait
// for the write's log 0.55 to 0.72 s, the list 0.07, the search rows 0.15,
// the kept totals 0.45 to 0.53, the other triggers' work 0.73 to 0.79
// (payee movements 0.30, category uses 0.16, taxable months 0.24), the
// entries 0.35, the rows 0.24, the commit 0.33 to 0.39. The undo now runs
// beside the checkpoint thread's copy of the write's log (the cut left to
// a later write), and the movements, uses and taxable months lose their
// groups from one pass over the entries that go, worked out in memory
// (the other triggers' work 0.50 to 0.53 s, of it the pass and its groups
// 0.26 to 0.30). Release, load average 6 to 8:
//   before: undo_s 4.01 / 3.22   write_s 4.20 / 3.94
//   after:  undo_s 2.16 / 2.18 / 2.30   write_s 3.43 / 3.41 / 3.40
// Still missed (< 2 s) by about 0.2 s: the kept totals' take-back 0.47,
// the entries 0.35, the commit 0.31, the rows 0.23 and the movements'
// deletion 0.16 are what is left; the pass would be about 0.1 s less with
// the entries read once for the kept totals and these groups together.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/repositories/sql_app_import_repository.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

constexpr int kTransactions = 50000;
constexpr int kPayees = 200;
constexpr int kCategories = 12;

AppImportWrite otherAppLedger(const bench::Ledger& ledger, std::int64_t round) {
  AppImportWrite w{.source = "ynab"};
  Account imported{.id = Uuid::timeOrdered(),
                   .name = "Imported " + std::to_string(round),
                   .type = AccountType::checking,
                   .currency = ledger.base,
                   .openingBalance = Money(0, ledger.base),
                   .openingDate = ledger.firstDay};
  w.accounts = {imported};
  for (int i = 0; i < kCategories; ++i) {
    Category c;
    c.id = Uuid::timeOrdered();
    c.name = "Imported category " + std::to_string(i);
    w.categories.push_back(c);
  }
  for (int i = 0; i < kPayees; ++i)
    w.payees.push_back(
        Payee{.id = Uuid::timeOrdered(), .name = "Imported payee " + std::to_string(i)});

  const Uuid accounts[] = {imported.id, ledger.accounts[0].id, ledger.accounts[1].id};
  for (int i = 0; i < kTransactions; ++i) {
    LedgerTransaction t;
    t.id = Uuid::timeOrdered();
    t.date = ledger.lastDay.addingDays(-(i % 3650));
    t.memo = "imported purchase " + std::to_string(i);
    t.status = TransactionStatus::cleared;
    t.payeeID = w.payees[static_cast<std::size_t>(i % kPayees)].id;
    const Uuid& account = accounts[i % 3];
    const Uuid& category = i % 2 == 0 ? w.categories[static_cast<std::size_t>(i % kCategories)].id
                                      : ledger.categories[1 + i % 40].id;
    const std::int64_t amount = 100 + (i * 37) % 20000;
    t.entries = {
        Entry{
            .id = Uuid::timeOrdered(), .accountID = account, .amount = Money(-amount, ledger.base)},
        Entry{.id = Uuid::timeOrdered(),
              .accountID = account,
              .categoryID = category,
              .amount = Money(amount, ledger.base)}};
    if (i % 10 == 0) w.tags[t.id] = {"Imported", "Old app"};
    w.transactions.push_back(std::move(t));
  }
  // Months the generated ledger has no budget for.
  for (int m = 0; m < 120; ++m)
    w.assignments.push_back({YearMonth::make(2030 + round * 10 + m / 12, 1 + m % 12),
                             w.categories[static_cast<std::size_t>(m % kCategories)].id,
                             Money(5000, ledger.base)});
  return w;
}

double secondsSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_AppImportWriteAndUndo(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlAppImportRepository repository(ledger.db());
  // The writer's page cache as the program sizes it for this file; the
  // fixture leaves it at the engine's default of 2 MB.
  ledger.db().writer().write([](Connection& db) {
    const std::int64_t bytes = db.queryInt64("PRAGMA page_count").value_or(0) *
                               db.queryInt64("PRAGMA page_size").value_or(0);
    db.exec("PRAGMA cache_size = -" + std::to_string(AppDatabase::pageCacheKiB(bytes)));
  });
  std::int64_t round = 0;
  double writeSeconds = 0;
  double undoSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const AppImportWrite w = otherAppLedger(ledger, round++);
    state.ResumeTiming();

    auto started = std::chrono::steady_clock::now();
    const auto [id, written] = repository.write(w, timestampNow());
    writeSeconds += secondsSince(started);
    started = std::chrono::steady_clock::now();
    const std::int64_t removed = repository.undo(id.value());
    undoSeconds += secondsSince(started);
    if (written != 120 || removed != kTransactions)
      state.SkipWithError("the import or its undo missed rows");
  }
  state.counters["write_s"] = writeSeconds / static_cast<double>(round);
  state.counters["undo_s"] = undoSeconds / static_cast<double>(round);
}
BENCHMARK(BM_AppImportWriteAndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
