// The example ledgers built end to end into a fresh in-memory database, as
// the app builds them: the ledger, then the portfolio, the debts, the tax
// profiles and the shared expenses. Counters: transactions and receipt lines
// written per second, and the process's peak resident memory. Also the
// seeded generator's draws on their own.
//
// Measured (Release, 8 shared cores, load average 11 to 14 from other
// builds; figures rough), wall time per build with its add-ons:
//   BM_SpanishExample  15 months, about 690 transactions and 900 receipt
//                      lines                                           138 ms
//   BM_EnglishExample   6 months, 194 transactions                       53 ms
//   BM_SeededDraws      8 ns for five draws
// Peak resident memory of the whole program 18 MiB. Each transaction is its
// own write, so the time is mostly the per-write cost of the repositories.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "db/access/app_database.h"
#include "services/demo/demo_data.h"
#include "services/demo/demo_debts.h"
#include "services/demo/demo_investments.h"
#include "services/demo/demo_sharing.h"
#include "services/demo/demo_taxes.h"
#include "services/demo/seeded_generator.h"
#include "services/demo/spanish_demo_data.h"

namespace {

using namespace coffer;

double peakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::vector<YearMonth> monthsEndingWith(YearMonth last, std::int64_t count) {
  std::vector<YearMonth> months;
  for (std::int64_t i = count - 1; i >= 0; --i) months.push_back(last.addingMonths(-i));
  return months;
}

void BM_SpanishExample(benchmark::State& state) {
  const CalendarDate today{2026, 9, 29};
  const SpanishDemoData data{.currency = CurrencyCode::eur(), .today = today, .monthCount = 15};
  const std::vector<YearMonth> months = monthsEndingWith(YearMonth::of(today), 12);
  std::int64_t transactions = 0;
  std::int64_t lines = 0;
  for (auto _ : state) {
    AppDatabase database = AppDatabase::inMemory();
    SpanishDemoData::Summary summary = data.populate(database, 20260929);
    DemoInvestments::populate(database, months, today, true);
    DemoDebts::populate(database, {months.front().year, months.front().month, 1}, true);
    DemoTaxes::populate(database);
    DemoSharing::populate(database, today, true);
    transactions += summary.transactions;
    lines += summary.receiptLines;
  }
  state.counters["transactions"] =
      benchmark::Counter(static_cast<double>(transactions), benchmark::Counter::kIsRate);
  state.counters["receiptLines"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.counters["peakMiB"] = peakResidentMiB();
}
BENCHMARK(BM_SpanishExample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnglishExample(benchmark::State& state) {
  const DemoData data{.currency = CurrencyCode::eur(), .endMonth = {2026, 8}, .monthCount = 6};
  const std::vector<YearMonth> months = monthsEndingWith({2026, 8}, 6);
  std::int64_t transactions = 0;
  for (auto _ : state) {
    AppDatabase database = AppDatabase::inMemory();
    transactions += data.populate(database, 20260827).transactions;
    DemoInvestments::populate(database, months, {2026, 8, 31}, false);
    DemoDebts::populate(database, {2026, 3, 1}, false);
    DemoTaxes::populate(database);
    DemoSharing::populate(database, {2026, 8, 31}, false);
  }
  state.counters["transactions"] =
      benchmark::Counter(static_cast<double>(transactions), benchmark::Counter::kIsRate);
  state.counters["peakMiB"] = peakResidentMiB();
}
BENCHMARK(BM_EnglishExample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeededDraws(benchmark::State& state) {
  SeededGenerator generator(20260827);
  const std::uint64_t bounds[] = {28, 61, 10, 50001, 1};
  for (auto _ : state) {
    for (std::uint64_t bound : bounds) benchmark::DoNotOptimize(nextSeededRandom(generator, bound));
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_SeededDraws);

}  // namespace
