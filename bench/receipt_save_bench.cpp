// Saving the receipt lines of one transaction on the ten-year ledger with
// 200,000 receipt lines (bench/receipt_ledger.h): the stored lines of an
// itemised transaction deleted and inserted again, as a save of its
// receipt replaces them, and the ends the lines left as bounds settled, as
// the save does. Each save is one write; the counters give the median and
// the 99th percentile of the single saves in milliseconds. And the lines of
// one product moved to another.
//
// Measured (Release, load average about 9, rough), before and after the
// kept groups of product lines (productLineTotal):
//   BM_SaveReceiptLines/0  p50 3.5 -> 5.2 ms, p99 7.9 -> 38 ms
//   BM_SaveReceiptLines/1  p50 2.8 -> 4.5 ms, p99 5.6 -> 28 ms
//   BM_MoveProductLines    6 -> 200 ms for the 90 lines of one product:
//                          each line that is its group's first or last is
//                          taken out by rewriting the group from its lines.
// Then the lines without a product and those not in stored form kept as
// counts alone, and a product merge or delete moving its lines with the
// line update trigger set aside and the groups rewritten once (load 7 to
// 9): BM_DeleteProductOfManyLines/0 (merge, 1,000 lines) 77 ms, /1
// (delete, lines left without a product) 94 ms. BM_MoveProductLines, the
// bare statement through the trigger line by line, is still 300-380 ms.
// Then the line triggers split by lines with and without a product, each
// adjusting one kept row in place (the counts of lines without a product
// one a currency); a line that leaves its group's first, last or leading
// place leaves it as a bound, which the same line saved again takes back,
// instead of finding it again from the group's lines; a line's transaction
// found in the covering index of transactions. Against the same binary
// with the kept table's triggers dropped, back to back, at a load of 9 to
// 11 while tests ran beside them (p50 / p99 ms):
//   before  /0 30.4 / 107, /1 33.5 / 101 (a save's ends found from lines)
//   after   /0 4.02 / 13.7 against 3.51 / 20.2; 6.29 / 14.5 against 9.23 / 35.4
//           /1 3.11 / 6.8 against 2.76 / 6.3; 5.07 / 11.2 against 5.22 / 16.2
// (CPU per save 3.6 / 5.0 against 2.8 / 4.2 ms for /0).
// Measured again later in three pairs, back to back against the same
// binary with the kept table's triggers dropped (load 5 to 7, a test
// binary or another bench beside some runs), p50 / p99 ms:
//   /0  5.49 / 11.6 against 5.35 / 15.8; 5.87 / 14.2 against 3.86 / 7.7;
//       4.93 / 11.7 against 2.87 / 6.1
//   /1  4.64 / 8.7 against 4.37 / 18.4; 5.70 / 13.6 against 2.95 / 6.4;
//       4.19 / 9.8 against 2.37 / 4.4
// CPU per save 4.5 / 4.6 / 3.9 against 3.4 / 3.1 / 2.5 ms for /0: the line
// triggers cost about a third to two thirds of a save's CPU here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/receipt_ledger.h"
#include "bench/save_bench.h"
#include "db/kept/kept_product_lines_internal.h"
#include "db/repositories/sql_product_repository.h"

namespace {

using namespace coffer;

void BM_SaveReceiptLines(benchmark::State& state) {
  AppDatabase database = bench::receiptLedger().db();
  bench::useWriterCache(database, state.range(0));
  // Itemised transactions spread over the lines, saved in turn.
  std::vector<std::string> picked = database.writer().read([](Connection& db) {
    std::vector<std::string> found;
    Statement rows = db.prepare(
        "SELECT transactionId FROM receiptLineItem GROUP BY transactionId ORDER BY transactionId");
    for (int i = 0; rows.step(); ++i)
      if (i % 97 == 0) found.push_back(rows.text(0));
    return found;
  });
  std::vector<double> milliseconds;
  std::size_t round = 0;
  for (auto _ : state) {
    const std::string& transaction = picked[round++ % picked.size()];
    const auto started = std::chrono::steady_clock::now();
    // As a save of the receipt replaces them: the lines deleted, then
    // inserted one by one.
    database.writer().write([&](Connection& db) {
      db.exec("CREATE TEMP TABLE IF NOT EXISTS savedLine AS SELECT * FROM receiptLineItem LIMIT 0");
      db.exec("DELETE FROM temp.savedLine");
      db.prepare(
            "INSERT INTO temp.savedLine SELECT * FROM receiptLineItem WHERE transactionId = ?1")
          .bindAll(transaction)
          .run();
      db.prepare("DELETE FROM receiptLineItem WHERE transactionId = ?1").bindAll(transaction).run();
      Statement lines = db.prepare("SELECT rowid FROM temp.savedLine ORDER BY sortOrder, rowid");
      Statement insert =
          db.prepare("INSERT INTO receiptLineItem SELECT * FROM temp.savedLine WHERE rowid = ?1");
      while (lines.step()) {
        insert.reset();
        insert.bindAll(lines.int64(0)).run();
      }
      detail::settleKeptProductLines(db);
    });
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    milliseconds.push_back(took.count());
  }
  bench::reportPercentiles(state, milliseconds);
}

// Every line of one product moved to another, as a merge of two products
// moves them, inside a write that is then taken back: the cost of the
// statement and what it sets off, without the commit.
void BM_MoveProductLines(benchmark::State& state) {
  AppDatabase database = bench::receiptLedger().db();
  bench::useWriterCache(database, state.range(0));
  const std::vector<std::string> products = database.writer().read([](Connection& db) {
    std::vector<std::string> found;
    Statement rows = db.prepare(
        "SELECT productId FROM receiptLineItem WHERE productId IS NOT NULL GROUP BY productId "
        "ORDER BY COUNT(*) DESC, productId LIMIT 2");
    while (rows.step()) found.push_back(rows.text(0));
    return found;
  });
  for (auto _ : state) {
    database.writer().write([&](Connection& db) {
      db.exec("SAVEPOINT moved");
      db.prepare("UPDATE receiptLineItem SET productId = ?1 WHERE productId = ?2")
          .bindAll(products[1], products[0])
          .run();
      db.exec("ROLLBACK TO moved; RELEASE moved");
    });
  }
}

// A product of 1,000 lines merged into another (argument 0) or deleted with
// its lines left without a product (argument 1), as the product list does:
// one write, committed. The lines are first given to the product (not
// measured).
void BM_DeleteProductOfManyLines(benchmark::State& state) {
  AppDatabase database = bench::receiptLedger().db();
  bench::useWriterCache(database, 1);
  SqlProductRepository products(database);
  for (auto _ : state) {
    state.PauseTiming();
    const Product gone{.id = Uuid::timeOrdered(),
                       .name = "Gone " + Uuid::timeOrdered().uuidString()};
    const Product kept{.id = Uuid::timeOrdered(),
                       .name = "Kept " + Uuid::timeOrdered().uuidString()};
    products.saveProduct(gone);
    products.saveProduct(kept);
    database.writer().write([&](Connection& db) {
      db.prepare(
            "UPDATE receiptLineItem SET productId = ?1 WHERE rowid IN (SELECT rowid FROM "
            "receiptLineItem WHERE kind = 'product' ORDER BY rowid % 173, rowid LIMIT 1000)")
          .bindAll(gone.id.uuidString())
          .run();
    });
    state.ResumeTiming();
    products.deleteProduct(gone.id,
                           state.range(0) == 0 ? std::optional<Uuid>(kept.id) : std::nullopt);
  }
}

BENCHMARK(BM_DeleteProductOfManyLines)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_MoveProductLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveReceiptLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace
