// Grouped observations on the ten-year ledger of bench/ledger_fixture.h,
// grown by 200,000 receipt lines (receiptLedger()), in EUR with every other
// currency converted at its day's rate:
//
// - movements by category, all time: one observation per transaction and
//   category (about 150,000);
// - the payees universe by category: movements by payee paired with
//   movements by category, both in one read;
// - lines by product with the maximum: every product line outside the trash
//   priced per item.
//
// Measured (Release, 8 cores shared with other builds, load average 6 to 11;
// 3 repetitions, medians, wall time):
//   BM_MovementsByCategoryAllTime   1.6 to 2.0 s at load 6, 4.2 s at load 11
//   BM_PayeesByCategoryAllTime      7.2 s at load 11 (two groupings)
//   BM_LinesByProductMaximum        1.9 to 2.8 s
// Of the movements by category, the statement alone takes 0.7 s (1.1 to
// 1.3 s while its GROUP BY led with the category: the engine then read the
// entries category by category through their index instead of in stored
// order); it reads and decrypts pages of the entry table and the transaction
// index, beyond the reader's page cache, and sorts twice (GROUP BY, ORDER
// BY). The rest is building the rows' texts and keys and converting.
//
// The engine's answers and the gathered reads under them, with the kept
// movements by category (categoryMovement) trusted (/1) and with the reads
// sent to the entries (/0); COFFER_BENCH_LEDGER_SCALE 0.1, 1 and 3 (10,000,
// 100,000 and 300,000 transactions), medians of 3, wall time, shared
// machine (load average 6 to 8), kept / entries; before: the ids kept as
// texts (v069) and the payees by category reading the parts twice:
//                                          10k          100k         300k
//   BM_AnswerMovementsByCategoryAllTime  12 / 20 ms   87 / 199 ms  277 / 676 ms
//     before                             14 / 20 ms  124 / 224 ms  442 / 681 ms
//   BM_AnswerPayeesByCategoryAllTime     29 / 49 ms  141 / 406 ms  413 / 1242 ms
//     before                             37 / 42 ms  278 / 460 ms  877 / 1331 ms
//   BM_AnswerLinesByProductMaximum       68 ms        70 ms         70 ms
//     before                             75 ms        73 ms         78 ms
//   BM_GatheredMovementsByCategoryAllTime 11 ms       71 ms        258 ms
//   BM_GatheredPayeesByCategoryAllTime   19 ms       114 ms        390 ms
//   BM_KeptMovementPartsByCategoryAllTime 3.6 ms      47 ms        172 ms
//     before                             6.2 ms       73 ms        311 ms
// The kept rows' read (188,663 parts at 100k, 565,951 at 300k) is most of
// what is left: stepping the rows and decrypting their pages. The payees by
// category then pair each transaction's payee with its categories (11,401
// groups at 100k) and the engine measures each group's sightings.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>

#include "bench/ledger_fixture.h"
#include "bench/receipt_ledger.h"
#include "db/access/connection.h"
#include "db/figures/grouped_movements.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/kept/kept_movements_internal.h"
#include "services/reports/grouped_statistics.h"

namespace {

using namespace coffer;

GroupedQuery question(StatisticsUniverse universe, GroupDimension dimension,
                      GroupStatistic statistic) {
  return GroupedQuery{universe, {}, dimension, statistic, CurrencyCode::eur(), {2024, 12, 31}};
}

void run(benchmark::State& state, const GroupedQuery& query) {
  auto& ledger = bench::receiptLedger();
  SqlGroupingRepository grouping(ledger.db());
  std::size_t observations = 0;
  for (auto _ : state) {
    auto outcome = grouping.observations(query);
    observations = outcome.value.size();
    benchmark::DoNotOptimize(outcome.value.data());
  }
  state.counters["observations"] = static_cast<double>(observations);
  if (observations == 0) state.SkipWithError("no observations");
}

void BM_MovementsByCategoryAllTime(benchmark::State& state) {
  run(state,
      question(StatisticsUniverse::movements, GroupDimension::category, GroupStatistic::total));
}
BENCHMARK(BM_MovementsByCategoryAllTime)->Unit(benchmark::kMillisecond);

void BM_PayeesByCategoryAllTime(benchmark::State& state) {
  run(state, question(StatisticsUniverse::payees, GroupDimension::category, GroupStatistic::total));
}
BENCHMARK(BM_PayeesByCategoryAllTime)->Unit(benchmark::kMillisecond);

void BM_LinesByProductMaximum(benchmark::State& state) {
  run(state, question(StatisticsUniverse::lines, GroupDimension::product, GroupStatistic::maximum));
}
BENCHMARK(BM_LinesByProductMaximum)->Unit(benchmark::kMillisecond);

// The groups the engine measures, gathered from the movements' parts, with
// the kept movements by category trusted (/1) or not (/0), as answer()
// below.
void gathered(benchmark::State& state, const GroupedQuery& query) {
  auto& ledger = bench::receiptLedger();
  const bool entries = state.range(0) == 0;
  const char* doubt = "INSERT INTO categoryMovement VALUES (1, 0, 0, 0, 0, 0, NULL, 0, 0, 1)";
  if (entries) ledger.db().writer().write([&](Connection& db) { db.exec(doubt); });
  SqlGroupingRepository grouping(ledger.db());
  std::size_t groups = 0;
  for (auto _ : state) {
    std::optional<GatheredObservations> read = grouping.gatheredWithUniverse(query);
    groups = read ? read->groups.value.size() : 0;
    benchmark::DoNotOptimize(read);
  }
  if (entries)
    ledger.db().writer().write(
        [](Connection& db) { db.exec("DELETE FROM categoryMovement WHERE kind = 1"); });
  state.counters["groups"] = static_cast<double>(groups);
  if (groups == 0) state.SkipWithError("nothing gathered");
}

void BM_GatheredMovementsByCategoryAllTime(benchmark::State& state) {
  gathered(state, question(StatisticsUniverse::movements, GroupDimension::category,
                           GroupStatistic::total));
}
BENCHMARK(BM_GatheredMovementsByCategoryAllTime)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GatheredPayeesByCategoryAllTime(benchmark::State& state) {
  gathered(state,
           question(StatisticsUniverse::payees, GroupDimension::category, GroupStatistic::total));
}
BENCHMARK(BM_GatheredPayeesByCategoryAllTime)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The kept parts alone, which the gathered reads above convert and group.
void BM_KeptMovementPartsByCategoryAllTime(benchmark::State& state) {
  auto& ledger = bench::receiptLedger();
  const GroupedQuery query =
      question(StatisticsUniverse::movements, GroupDimension::category, GroupStatistic::total);
  std::size_t parts = 0;
  for (auto _ : state) {
    const std::optional<detail::MovementParts> read = ledger.db().writer().read(
        [&](Connection& db) { return detail::keptMovementParts(db, query); });
    parts = read ? read->grouped.size() : 0;
    benchmark::DoNotOptimize(read);
  }
  state.counters["parts"] = static_cast<double>(parts);
  if (parts == 0) state.SkipWithError("no kept parts");
}
BENCHMARK(BM_KeptMovementPartsByCategoryAllTime)->Unit(benchmark::kMillisecond);

// The figure a screen shows: the engine's answer over the same reads, with
// the kept movements by category trusted (/1) or its reads sent to the
// entries (/0) by a doubt row written before and taken out after.
void answer(benchmark::State& state, const GroupedQuery& query) {
  auto& ledger = bench::receiptLedger();
  const bool entries = state.range(0) == 0;
  if (entries)
    ledger.db().writer().write([](Connection& db) {
      db.exec("INSERT INTO categoryMovement VALUES (1, 0, 0, 0, 0, 0, NULL, 0, 0, 1)");
    });
  const GroupedStatistics engine(ledger.db());
  std::size_t rows = 0;
  std::int64_t observations = 0;
  for (auto _ : state) {
    GroupedAnswer answer = engine.answer(query);
    rows = answer.rows.size();
    observations = answer.universeTotal.n;
    benchmark::DoNotOptimize(answer.rows.data());
  }
  if (entries)
    ledger.db().writer().write(
        [](Connection& db) { db.exec("DELETE FROM categoryMovement WHERE kind = 1"); });
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["observations"] = static_cast<double>(observations);
  if (rows == 0) state.SkipWithError("no rows");
}

void BM_AnswerMovementsByCategoryAllTime(benchmark::State& state) {
  answer(state,
         question(StatisticsUniverse::movements, GroupDimension::category, GroupStatistic::total));
}
BENCHMARK(BM_AnswerMovementsByCategoryAllTime)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AnswerPayeesByCategoryAllTime(benchmark::State& state) {
  answer(state,
         question(StatisticsUniverse::payees, GroupDimension::category, GroupStatistic::total));
}
BENCHMARK(BM_AnswerPayeesByCategoryAllTime)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AnswerLinesByProductMaximum(benchmark::State& state) {
  answer(state,
         question(StatisticsUniverse::lines, GroupDimension::product, GroupStatistic::maximum));
}
BENCHMARK(BM_AnswerLinesByProductMaximum)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
