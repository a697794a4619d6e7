// Recurrence detection: the detector alone on 20,000 outflows of 2,000 payees
// (two years, the shape the app reruns after every change), and the
// recurrent payees read end to end from the ten-year ledger
// (bench/ledger_fixture.h: 23 months of outflows with a payee, converted
// into EUR, then detected).
//
// Measured (RelWithDebInfo -O2, shared machine with other builds running,
// load average about 18; medians of 3, rough):
//   BM_SubscriptionCandidates20k    2.6 ms  (1,334 candidates)
//   BM_RecurrentPayeesLoad          367 ms  (the generated ledger has no
//                                            steady rhythm: 0 payees)
// The load is almost all the repository's read of the outflows with their
// conversion; detection over them takes a few milliseconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "bench/ledger_fixture.h"
#include "core/rules/recurrence_detector.h"
#include "db/figures/sql_report_repository.h"
#include "services/rules/recurrent_payees.h"

namespace {

using namespace coffer;

// 2,000 payees with 10 charges each over two years: a third monthly at a
// steady price, a third weekly with prices wandering within the tolerance,
// and a third at random gaps that match no cadence. Input order is by date,
// as the repository gives it.
std::vector<RecurrenceObservation> twentyThousandOutflows() {
  bench::detail::Random random(20250311);
  const CalendarDate start{2023, 1, 1};
  std::vector<RecurrenceObservation> observations;
  for (int p = 0; p < 2000; ++p) {
    const Uuid payee = bench::detail::uuidFrom(random);
    const Uuid account = bench::detail::uuidFrom(random);
    const std::int64_t price = bench::detail::uniform(random, 300, 20000);
    CalendarDate date = start.addingDays(bench::detail::uniform(random, 0, 60));
    for (int c = 0; c < 10; ++c) {
      std::int64_t amount = price;
      if (p % 3 == 1) amount += bench::detail::uniform(random, -price / 10, price / 10);
      observations.push_back({bench::detail::uuidFrom(random), payee, account, std::nullopt, date,
                              Money(amount, CurrencyCode::eur())});
      const std::int64_t gap = p % 3 == 0   ? bench::detail::uniform(random, 28, 31)
                               : p % 3 == 1 ? 7
                                            : bench::detail::uniform(random, 3, 70);
      date = date.addingDays(gap);
    }
  }
  std::stable_sort(observations.begin(), observations.end(),
                   [](const auto& a, const auto& b) { return a.date < b.date; });
  return observations;
}

void BM_SubscriptionCandidates20k(benchmark::State& state) {
  const auto observations = twentyThousandOutflows();
  std::size_t candidates = 0;
  for (auto _ : state) {
    auto found = RecurrenceDetector::subscriptionCandidates(observations, {2025, 1, 1}, {},
                                                            RecurrenceDetector::kMinimumCount,
                                                            RecurrenceDetector::kTolerancePercent);
    candidates = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["observations"] = static_cast<double>(observations.size());
  state.counters["candidates"] = static_cast<double>(candidates);
  if (candidates == 0) state.SkipWithError("no candidates");
}
BENCHMARK(BM_SubscriptionCandidates20k)->Unit(benchmark::kMillisecond);

void BM_RecurrentPayeesLoad(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  SqlReportRepository reports(ledger.db());
  std::size_t payees = 0;
  for (auto _ : state) {
    auto outcome = RecurrentPayees::load(reports, ledger.lastDay, ledger.base);
    payees = outcome.value.size();
    benchmark::DoNotOptimize(payees);
  }
  state.counters["payees"] = static_cast<double>(payees);
}
BENCHMARK(BM_RecurrentPayeesLoad)->Unit(benchmark::kMillisecond);

}  // namespace
