// Grouped statistics answers on the ten-year ledger of bench/ledger_fixture.h
// with tags and 300,000 receipt lines (bench/statistics_ledger.h), in EUR:
// movements by payee, category and month with the median and the change
// (the change reads the previous period too), receipt lines by product with
// the minimum, and tag questions with their coverage, each over 2024 and
// over all time.
//
// Measured (Release, 15 cores shared with other builds and benchmarks,
// load average 7 to 10; CPU time, median of 3; the category and month
// figures, marked *, taken later at load 8 to 10, when the old read gave
// 601 ms for the category median over all time and 148 to 176 ms for the
// category change):
//   by payee / category / month, median, 2024      66 / 61* / 56 ms
//   the same over all time                         580 / 317* / 268* ms
//   change, 2024: payee / category / month         124 / 96-114* / 85 ms
//   lines by product, minimum, 2015 / all time     198 / 419 ms
//   tags with coverage, 2024 / all time            65 / 351 ms
//   movements by tag, all time                     436 ms
//   after an edit: lines 2015 / lines all time /
//   tags all time / payee median all time          435 / 460 / 464 / 605 ms
// With each live transaction's movements kept by triggers per stored
// currency with its day and payee (payeeMovement), the reads by payee,
// month or nothing step those rows in day order instead of the
// transactions beside their entries (Release, old and new programs back to
// back at load average 9 to 13, CPU, median of 3):
//   by payee / month, median, 2024                 66 / 65 -> 19 / 21 ms
//   the same over all time                         631 / 653 -> 357 / 322 ms
//   change, 2024: payee / month                    124 / 105 -> 42 / 25 ms
//   payee median all time after an edit            580 -> 389 ms
// Movements by category, payee, month, tag or nothing are summed per
// transaction in code (the engine's grouping sort is gone) and a grouped
// answer reads its universe in the same pass; a tag question's coverage
// comes from that pass too. Movements by category or month reach the engine
// gathered by group straight from the per-transaction sums, and a change
// question by either reads its year and the one before in one pass over
// every categorised entry. Transactions are found by id in one sorted
// list, stepped along as the entries come in id order. Product lines over a
// long period are read in stored order beside their days, over a short one
// by date without the statement's sort, and handed to the engine by
// product. Warm, what is left is mostly building the observations (each
// with its own key and id texts) and SQLite stepping the rows: for a year
// of lines (2015 holds half of them) about half is stepping the
// transactions by date and their lines through the line index. After an
// edit every reader's page cache starts cold, and the pages are decrypted
// again. BM_Reads still reads the observations and the universe one after
// the other.
// Transactions' entries are looked up in id order (each look-up then
// mostly meets the pages the one before it read), with the bound id not
// copied, and look-ups serve up to 24,000 transactions, so the change over
// a year reads its two years by look-up instead of every categorised entry
// (Release, old and new programs back to back at load average 5 to 12,
// CPU, median of 5, four pairs; figures rough under that load):
//   change, 2024: category                         97-132 -> 95-108 ms
//   median, 2024: category                         57-70 -> 49-51 ms
//   change, 2024: month                            69 / 106 -> 81 / 80 ms
// What is left of the category change is mostly SQLite: the look-ups'
// index descents, the date-range read of the transactions, and the rows.
// The look-ups then run in one statement over a JSON array of the ids (in
// id order), each category keeps its group once met, and product lines
// find their product in one flat table (Release, old and new programs back
// to back, seven pairs at load average 7 to 12, CPU, median of 3 to 5
// each, then the median of the seven; very rough under that load, one pair
// in seven went the other way):
//   change, 2024: category                         102 -> 80 ms
//   lines by product, minimum, 2015                289 -> 250 ms
// The look-ups alone, in one program: 43 -> 32 ms.
// What is left of the 2015 lines is SQLite stepping 138,000 lines (each
// found through the line index and then read from its row, about a third
// of the read) and building a sighting of each.
// Product lines gathered by product then keep each line's sighting as its
// price in minor units with its day and group until the groups are made
// (no Money per line), compare a group's first line once per text, take
// each column through its value, and hash product ids a word at a time
// (Release, old and new programs back to back, CPU, median of 3 to 5
// each, seven pairs at load average 3 to 8; the new program was faster in
// six of them for the year and four of five over all time, by less than
// the spread between pairs):
//   lines by product, minimum, 2015    median of the pairs 245 -> 205 ms
//     (319/245/248/164/141/210/260 -> 257/215/172/160/155/205/226)
//   the same over all time             372 -> 295 ms
//     (456/334/280/372/408 -> 256/267/296/295/427)
// What is left of the 2015 lines is mostly SQLite: the join's column reads
// (each text copied out of its page), the line index and each line's row;
// then the product look-up and the sightings. Reading the whole line table
// in stored order instead measured slower for a year (299 ms), and a
// covering index on the lines saved about 25 ms of the join alone.
// The gathered lines by product then read the kept copies of the lines by
// day over any period, with only the columns a price and a group need, each
// row's day, currency and unit compared with the last row's, a group's
// first line compared only within its first day's run, and prices divided
// in 64 bits (Release, old and new programs back to back, load average 3
// to 6, CPU, median of 3, two pairs):
//   lines by product, minimum, 2015          170 / 156 -> 136 / 131 ms
//   the same over all time                   499 / 499 -> 266 / 272 ms
//   after an edit: 2015 / all time           252 / 235 -> 215 / 222 ms,
//                                            773 / 734 -> 418 / 355 ms
// What is left of 2015 is mostly SQLite stepping 138,000 kept rows and
// copying their texts (about 40 %), finding each line's product by its id
// text (about 12 %), the gathering (about 20 %) and the statistics.
// Each product's sightings then go to its statistics already by date and
// price, as the kept rows come by day, and the statistics keep them as
// they are instead of sorting and copying them again (Release, old and new
// programs side by side, load average 5 to 9, CPU, median of 5, four
// pairs; then two pairs back to back):
//   lines by product, minimum, 2015   91.5 / 86.5 / 89.1 / 85.2 ->
//                                     82.3 / 83.1 / 84.7 / 83.9 ms; 89.8 / 92.2 -> 87.7 / 85.7 ms
//   after an edit                     137 / 137 / 136 / 131 ->
//                                     133 / 130 / 128 / 125 ms; 137 / 154 -> 137 / 131 ms
// Reading the kept rows in the query's currency without their ids, and
// every day that opened two groups again with them, measured slower (97 to
// 98 against 88 ms, 156 to 171 against 136 ms after an edit), and so did
// fewer engine calls per kept row (89.7 against 83.1 ms); the product ids
// copied side by side for the look-ups gained nothing beyond the spread.
// What is left of 2015 is about half SQLite (its stepping and column
// reads), a third the gathering (the product look-up about 5 %), and the
// rest copies and compares of texts. A year's kept rows alone read in 52 ms
// (107 ms after an edit); the same rows copied in key order in 51 ms (94
// ms), and compact rows of a day, a line's rowid, a product's number and
// the figures in 39 ms (45 ms): a quarter of the pages.
#include <benchmark/benchmark.h>

#include "bench/statistics_ledger.h"
#include "db/figures/sql_grouping_repository.h"
#include "services/reports/grouped_statistics.h"

namespace {

using namespace coffer;
using D = GroupDimension;
using S = GroupStatistic;
using U = StatisticsUniverse;

// A year of movements; receipt lines sit on the ledger's first entries, so
// their year is the first one.
constexpr std::int64_t kYear = 2024;
constexpr std::int64_t kLinesYear = 2015;
constexpr std::int64_t kAllTime = 0;

GroupedQuery question(U universe, D dimension, S statistic, std::int64_t year) {
  TransactionFilter filter;
  if (year != kAllTime) filter = TransactionFilter::fromThrough({year, 1, 1}, {year, 12, 31});
  return GroupedQuery{universe, filter, dimension, statistic, CurrencyCode::eur(), {2024, 12, 31}};
}

// The repository's reads alone: the grouped observations and the universe's.
void BM_Reads(benchmark::State& state, U universe, D dimension, S statistic, std::int64_t year) {
  SqlGroupingRepository grouping(bench::statisticsLedger().db());
  GroupedQuery query = question(universe, dimension, statistic, year);
  GroupedQuery whole = query;
  whole.dimension = D::none;
  whole.statistic = S::total;
  for (auto _ : state) {
    benchmark::DoNotOptimize(grouping.observations(query).value.data());
    benchmark::DoNotOptimize(grouping.observations(whole).value.data());
  }
}

void BM_Answer(benchmark::State& state, U universe, D dimension, S statistic, std::int64_t year) {
  auto& ledger = bench::statisticsLedger();
  const GroupedStatistics engine(ledger.db());
  const GroupedQuery query = question(universe, dimension, statistic, year);
  std::size_t rows = 0;
  std::int64_t observations = 0;
  for (auto _ : state) {
    GroupedAnswer answer = engine.answer(query);
    rows = answer.rows.size();
    observations = answer.universeTotal.n;
    benchmark::DoNotOptimize(answer.rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["observations"] = static_cast<double>(observations);
  if (rows == 0) state.SkipWithError("no rows");
}

// The same answer read again after each edit of one transaction's memo (the
// edit itself is not timed), as a screen reloads after a save: every
// reader's page cache starts cold again, so the pages are decrypted anew.
void BM_AnswerAfterEdit(benchmark::State& state, U universe, D dimension, S statistic,
                        std::int64_t year) {
  auto& ledger = bench::statisticsLedger();
  const GroupedStatistics engine(ledger.db());
  const GroupedQuery query = question(universe, dimension, statistic, year);
  std::size_t rows = 0;
  bool odd = false;
  for (auto _ : state) {
    state.PauseTiming();
    odd = !odd;
    ledger.database->writer().write([&](Connection& db) {
      db.prepare(
            "UPDATE ledgerTransaction SET memo = ?1\n"
            "WHERE id = (SELECT MIN(id) FROM ledgerTransaction)")
          .bindAll(odd ? "Edited" : "Edited again")
          .run();
    });
    state.ResumeTiming();
    GroupedAnswer answer = engine.answer(query);
    rows = answer.rows.size();
    benchmark::DoNotOptimize(answer.rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  if (rows == 0) state.SkipWithError("no rows");
}

BENCHMARK_CAPTURE(BM_Reads, PayeeMedianYear, U::movements, D::payee, S::median, kYear)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reads, PayeeMedianAllTime, U::movements, D::payee, S::median, kAllTime)
    ->Unit(benchmark::kMillisecond);

#define COFFER_ANSWER(name, ...) \
  BENCHMARK_CAPTURE(BM_Answer, name, __VA_ARGS__)->Unit(benchmark::kMillisecond)

COFFER_ANSWER(PayeeMedianYear, U::movements, D::payee, S::median, kYear);
COFFER_ANSWER(PayeeMedianAllTime, U::movements, D::payee, S::median, kAllTime);
COFFER_ANSWER(PayeeChangeYear, U::movements, D::payee, S::change, kYear);
COFFER_ANSWER(PayeeChangeAllTime, U::movements, D::payee, S::change, kAllTime);
COFFER_ANSWER(CategoryMedianYear, U::movements, D::category, S::median, kYear);
COFFER_ANSWER(CategoryMedianAllTime, U::movements, D::category, S::median, kAllTime);
COFFER_ANSWER(CategoryChangeYear, U::movements, D::category, S::change, kYear);
COFFER_ANSWER(MonthMedianYear, U::movements, D::month, S::median, kYear);
COFFER_ANSWER(MonthMedianAllTime, U::movements, D::month, S::median, kAllTime);
COFFER_ANSWER(MonthChangeYear, U::movements, D::month, S::change, kYear);
COFFER_ANSWER(LinesProductMinimumYear, U::lines, D::product, S::minimum, kLinesYear);
COFFER_ANSWER(LinesProductMinimumAllTime, U::lines, D::product, S::minimum, kAllTime);
COFFER_ANSWER(TagsCoverageYear, U::tags, D::none, S::total, kYear);
COFFER_ANSWER(TagsCoverageAllTime, U::tags, D::none, S::total, kAllTime);
COFFER_ANSWER(MovementsByTagAllTime, U::movements, D::tag, S::total, kAllTime);

#define COFFER_ANSWER_AFTER_EDIT(name, ...) \
  BENCHMARK_CAPTURE(BM_AnswerAfterEdit, name, __VA_ARGS__)->Unit(benchmark::kMillisecond)

COFFER_ANSWER_AFTER_EDIT(LinesProductMinimumYear, U::lines, D::product, S::minimum, kLinesYear);
COFFER_ANSWER_AFTER_EDIT(LinesProductMinimumAllTime, U::lines, D::product, S::minimum, kAllTime);
COFFER_ANSWER_AFTER_EDIT(TagsCoverageAllTime, U::tags, D::none, S::total, kAllTime);
COFFER_ANSWER_AFTER_EDIT(PayeeMedianAllTime, U::movements, D::payee, S::median, kAllTime);

}  // namespace
