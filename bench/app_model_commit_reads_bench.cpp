// Each read that follows a one-transaction commit, on its own, on the
// generated ten-year ledger (bench/ledger_fixture.h) at the scale
// COFFER_BENCH_LEDGER_SCALE gives (0.1, 1 and 3 for 10,000, 100,000 and
// 300,000 transactions): a new expense on the last day is saved before each
// read (not timed), so every reader meets pages the commit touched, as the
// reload after it and the screens' reads do.
//
//   BM_ReadAfterCommit/0   the balances and their roll-up
//   BM_ReadAfterCommit/1   the net-worth trend (twelve months)
//   BM_ReadAfterCommit/2   today's summary
//   BM_ReadAfterCommit/3   the 400 newest rows
//   BM_ReadAfterCommit/4   the outflows: spotted subscriptions and alerts
//   BM_ReadAfterCommit/5   the most used categories (500)
//   BM_ReadAfterCommit/6   the recent accounts and payees (the editor's)
//   BM_ReadAfterCommit/7   the overview's month so far
//   BM_ReadAfterCommit/8   the overview's details
//   BM_ReadAfterCommit/9   the overview's six months of flows
//   BM_ReadAfterCommit/10  the overview's days of this month
//   BM_ReadAfterCommit/11  the overview's six indicators
//   BM_ReadAfterCommit/12  the indicators' readings alone (what they take
//                          from the month so far and the details read
//                          before, not timed)
//   BM_ReadAfterCommit/13  the details' pace of each category, with the
//                          month's summary and merchants
//   BM_ReadAfterCommit/14  the details' money until pay day
//
// Measured (gcc -O1, shared machine at load 15 to 30; ms, 10k / 100k / 300k),
// before the kept uses, balances' sums and months from the kept sums, then
// after them:
//   /0 balances        2.9 / 11.1 / 25.5    2.1 / 2.3 / 2.1
//   /4 outflows        5.0 / 23.3 / 74.2    3.6 / 15.5 / 49.8
//   /6 recent picks    6.2 / 149  / 817     0.5 / 0.8 / 0.9
//   /8 details          14 / 40   / 116     6.1 / 25.2 / 68.0
//   /9 six months      5.7 / 34.0 / 140     1.6 / 4.0 / 11.8
//   /11 indicators      25 / 60   / 160      11 / 50  / 110
// Then before and after the category totals and period summaries took the
// kept sums at any span (the base currency by month), the other currencies'
// day sums a seek per currency, the days of the month the kept day sums,
// and the outflows of a window kept between reads (gcc -O1, load 3 to 8):
//   /4 outflows        3.6 / 15.5 / 49.8     2.2 / 8.8  / 26.4
//   /7 month so far    1.5 / 5.2  / 9.5      1.7 / 2.7  / 5.1
//   /8 details         6.1 / 26.4 / 69.6     5.0 / 15.5 / 39.2
//   /9 six months      1.2 / 4.6  / 12.1     1.3 / 1.7  / 2.7
//   /10 days of month  1.1 / 5.0  / 17.0     0.9 / 1.1  / 1.4
//   /11 indicators      10 / 49   / 126      8.9 / 27.7 / 65.9
//   /12 readings       3.4 / 18.1 / 38.0     2.9 / 9.4  / 23.1
//   /13 pace           2.8 / 12.6 / 29.4     3.8 / 9.0  / 25.5
//   /14 until pay day  3.4 / 15.1 / 36.2     2.2 / 4.6  / 13.4
// What still grows with the ledger: the other currencies' day sums of the
// periods read (a row per day, category and currency, converted at each
// day's rate), the pace's walk of this month's entries for its merchants,
// and the detection of recurring payments over the two years of outflows
// kept in memory. Again at a load of 14 to 24 (10k / 300k): /1 trend
// 3.9 / 21.7, /4 outflows 2.5 / 32.8, /8 details 6.8 / 58.9 (/13 pace 3.8 /
// 33.0, /14 until pay day 2.0 / 15.1), /11 indicators 10.8 / 95.6 (/12
// readings 3.2 / 29.0).
// Before and after the other currencies' day sums were kept between reads
// (300k, load 3 to 8; the pace through the space's reports as the details
// read it): /8 details 46.1 / 37.3, /11 indicators 69.7 / 60.4, /12
// readings 23.7 / 20.3, /13 pace 24.5 / 22.9. What is left of the readings
// is adding up and converting the kept rows of two years again (the rows'
// read a few days; the copy of the kept rows, their sums by period and the
// conversion at each day's rate all of them), and of the pace the walk of
// this month's entries for its merchants.
// Before and after the trend's account day sums were kept between reads and
// read again only from the first day a commit touched (300k, load 5 to 7):
// /1 trend 18.2 / 6.3 ms; the others as they were (/4 outflows 26.7 / 22.7,
// /8 details 43.0 / 37.3, /11 indicators 63.5 / 59.3, /12 readings 19.6 /
// 20.0, /13 pace 22.2 / 23.3, /14 until pay day 12.1 / 12.8).
// Before and after the other currencies' figures were kept converted and
// summed by period between reads (each day's groups converted once, and
// after a commit only the days it may have touched taken back and added
// again), main's binary and this one side by side (load 5 to 9; 10k /
// 300k): /11 indicators 6.58 / 64.8 then 5.63 / 37.4, /12 readings 2.40 /
// 20.6 then 1.19 / 2.75, /13 pace 2.21 / 23.0 then 2.22 / 17.6 (/8 details
// 3.54 / 39.2 then 3.95 / 33.5; /14 until pay day 1.41 / 13.1 then 1.49 /
// 12.4). What is left of the pace is the walk of this month's entries for
// its merchants: a commit's least date is that of the kept month sums'
// bucket ("2024-12"), so a memo of the merchants by day walks the whole
// month again after every commit (28.6 ms at 300k with one, against 23.0).
// Before and after the findings over the outflows (each payee's recurring
// payment, duplicate and unusual charges) were kept by payee with the
// outflows, these kept by month, and a commit worked out again only the
// payees whose outflows from its first day on changed (main's binary and
// this one side by side, load 7 to 9; ms, 10k / 300k): /4 outflows
// 2.04 / 24.3 and 1.48 / 3.04, /14 until pay day 1.59 / 13.6 and
// 1.44 / 2.37; BM_CommitToFiguresReplaced p50 15.3 / 83.3 and 15.7 / 47.0
// (its reload 9.4 / 39.3 and 9.8 / 16.2). What is left of /4 and /14 at
// 300k is reading again the month of the commit's first date: a commit
// that also changes a kept month dates its change by the month.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/model/coffer_store_operations.h"
#include "app/model/newest_rows.h"
#include "app/model/outflow_reads.h"
#include "bench/app_store_fixture.h"
#include "bench/panel_pieces.h"
#include "services/reports/category_pace_loader.h"
#include "services/reports/overview_details_loader.h"
#include "services/reports/panel_figures_loader.h"
#include "services/reports/until_payday_loader.h"

namespace {

using namespace coffer;

CofferStore& store() {
  static CofferStore* opened = [] {
    static int argc = 1;
    static char name[] = "app_model_commit_reads_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return bench::openedStore(bench::sharedLedger());
  }();
  return *opened;
}

LedgerTransaction newExpense(std::int64_t serial) {
  const auto& l = bench::sharedLedger();
  LedgerTransaction t;
  t.id = Uuid::random();
  t.date = {2024, 12, 31};
  t.entries = {{Uuid::random(), l.accounts.front().id, std::nullopt,
                Money(-(1000 + serial), CurrencyCode::eur())},
               {Uuid::random(), l.accounts.front().id, l.categories.at(1).id,
                Money(1000 + serial, CurrencyCode::eur())}};
  return t;
}

std::vector<YearMonth> twelveMonths(const CalendarDate& today) {
  std::vector<YearMonth> months;
  const CalendarDate first = YearMonth::of(today).firstDay();
  for (std::int64_t back = 11; back >= 0; --back)
    months.push_back(YearMonth::of(first.addingMonths(-back)));
  return months;
}

void BM_ReadAfterCommit(benchmark::State& state) {
  CofferStore& s = store();
  AppEnvironment env = *s.environment();
  const CalendarDate today{2024, 12, 31};
  const PanelFiguresLoader loader{.database = env.database,
                                  .reports = env.reports,
                                  .currency = env.baseCurrency,
                                  .today = today};
  const std::vector<PanelPiece> pieces = bench::twelvePanelPieces(bench::sharedLedger());
  const std::vector<ScheduledTransaction> schedules = s.schedules();
  static std::int64_t serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    env.transactions->save(newExpense(++serial));
    state.ResumeTiming();
    switch (state.range(0)) {
      case 0: {
        auto balances = env.accounts->balances(false);
        std::vector<Money> currents;
        for (const auto& balance : balances) currents.push_back(balance.current);
        benchmark::DoNotOptimize(env.converter.rollUp(currents, today));
        break;
      }
      case 1:
        benchmark::DoNotOptimize(
            env.reports->netWorthHistory(twelveMonths(today), env.baseCurrency));
        break;
      case 2:
        benchmark::DoNotOptimize(env.reports->periodSummary(today, today, env.baseCurrency));
        break;
      case 3: {
        benchmark::DoNotOptimize(
            env.transactions->filteredTransactionsAsOf(newestRowsFilter(), today));
        break;
      }
      case 4:
        benchmark::DoNotOptimize(store_internal::readSubscriptionsAndAlerts(env, today, schedules));
        break;
      case 5:
        benchmark::DoNotOptimize(env.usage.frequentCategories(std::nullopt, 500));
        break;
      case 6:
        benchmark::DoNotOptimize(env.usage.recentAccounts(RecentPicks::kLimit));
        benchmark::DoNotOptimize(env.usage.recentPayees(RecentPicks::kLimit));
        break;
      case 7:
        benchmark::DoNotOptimize(loader.monthSoFar());
        break;
      case 8:
        benchmark::DoNotOptimize(loader.details());
        break;
      case 9:
        benchmark::DoNotOptimize(loader.months());
        break;
      case 10:
        benchmark::DoNotOptimize(loader.days());
        break;
      case 12: {
        state.PauseTiming();
        OverviewPanelFigures parts;
        parts.monthSoFar = loader.monthSoFar();
        parts.details = loader.details();
        state.ResumeTiming();
        benchmark::DoNotOptimize(loader.reader(s.categories(), parts).readings(pieces));
        break;
      }
      case 13:
        // Through the space's reports, as the details read it.
        benchmark::DoNotOptimize(CategoryPaceLoader{
            env.database, std::dynamic_pointer_cast<SqlReportRepository>(env.reports)}
                                     .loadWithMonth(today, env.baseCurrency, false,
                                                    OverviewDetailsLoader::merchantLimit));
        break;
      case 14:
        benchmark::DoNotOptimize(
            UntilPaydayLoader{env.database, env.reports}.load(today, env.baseCurrency));
        break;
      default: {
        OverviewPanelFigures parts;
        parts.monthSoFar = loader.monthSoFar();
        parts.details = loader.details();
        benchmark::DoNotOptimize(loader.reader(s.categories(), parts).readings(pieces));
        break;
      }
    }
  }
}
BENCHMARK(BM_ReadAfterCommit)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
