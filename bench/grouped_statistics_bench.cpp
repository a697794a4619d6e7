// Grouped statistics answers on the ten-year ledger of bench/ledger_fixture.h
// with tags and 300,000 receipt lines (bench/statistics_ledger.h), in EUR:
// movements by payee, category and month with the median and the change
// (the change reads the previous period too), receipt lines by product with
// the minimum, and tag questions with their coverage, each over 2024 and
// over all time.
//
// Measured (Release, 15 cores shared with other builds, load average 5 to
// 13; CPU time, median of 3 where it says so):
//   by payee / category / month, median, 2024      68 / 67 / 65 ms
//   the same over all time                         700 / 939 / 748 ms
//   change, 2024: payee / category / month         130-144 / 190-229 / 107-157 ms
//   lines by product, minimum, 2015 / all time     1.1 s / 630-880 ms
//   tags with coverage, 2024 / all time            65-97 ms / 710-990 ms
//   movements by tag, all time                     780-1040 ms
// Movements by category, payee, month, tag or nothing are summed per
// transaction in code (the engine's grouping sort is gone) and a grouped
// answer reads its universe in the same pass; a tag question's coverage
// comes from that pass too. Product lines over a long period are read in
// stored order beside their days and handed to the engine by product. What
// is left is mostly reading pages: about three fifths of an all-time answer
// is decrypting and checking the pages of the transactions and of the
// category-side entry index, and for lines the line table (about 400 ms)
// and the lines-by-transaction index with the transactions (about 190 ms).
// A year of lines (2015 holds half of them) still takes the joined
// statement. BM_Reads still reads the observations and the universe one
// after the other.
#include <benchmark/benchmark.h>

#include "bench/statistics_ledger.h"
#include "db/repositories/sql_grouping_repository.h"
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

}  // namespace
