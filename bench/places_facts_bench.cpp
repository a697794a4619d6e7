// Memory of the places answer on the ten-year ledger of
// bench/ledger_fixture.h (100,000 transactions, 200 payees): it groups the
// whole history by payee and keeps every movement's amount and date while it
// judges the payees. This program counts the bytes it allocates (operator
// new), and reports the peak above what was live before an answer, and the
// bytes allocated in all, per answer.
//
// Measured (RelWithDebInfo, shared machine): new places this month and
// stopped places of the last three months alike peak at 151 MiB above what
// was live before, with 352 MiB allocated in all per answer: the grouped
// observations of every movement and of the universe, and each payee's
// sightings.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/ledger_fixture.h"
#include "services/assistant/places_facts.h"

namespace {

std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};
std::atomic<std::int64_t> allocated{0};

void noteAllocation(void* block) {
  if (block == nullptr) return;
  const auto size = static_cast<std::int64_t>(malloc_usable_size(block));
  allocated += size;
  const std::int64_t now = live += size;
  std::int64_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  noteAllocation(block);
  return block;
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  live -= static_cast<std::int64_t>(malloc_usable_size(block));
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

using namespace coffer;

void BM_PlacesMemory(benchmark::State& state, bool isNew) {
  auto& ledger = bench::sharedLedger();
  const AssistantAnswerer answerer(ledger.db());
  AssistantPlan plan{.request = AssistantRequest::Places{isNew},
                     .query = GroupedQuery{.universe = StatisticsUniverse::movements,
                                           .filter = {},
                                           .dimension = GroupDimension::payee,
                                           .statistic = GroupStatistic::total,
                                           .currency = CurrencyCode::eur(),
                                           .today = {2024, 12, 20}},
                     .top = 10};
  plan.query.filter.dates = isNew ? DateWindow::thisMonth() : DateWindow::lastMonths(3);
  std::int64_t peakBytes = 0;
  std::int64_t allocatedBytes = 0;
  for (auto _ : state) {
    const std::int64_t before = live.load();
    peak = before;
    const std::int64_t allocatedBefore = allocated.load();
    const AssistantAnswer answer = placesFacts(answerer, plan, isNew);
    benchmark::DoNotOptimize(answer.hiddenRows);
    peakBytes = std::max(peakBytes, peak.load() - before);
    allocatedBytes = allocated.load() - allocatedBefore;
  }
  state.counters["peakMiB"] = static_cast<double>(peakBytes) / (1024.0 * 1024.0);
  state.counters["allocatedMiB"] = static_cast<double>(allocatedBytes) / (1024.0 * 1024.0);
}
BENCHMARK_CAPTURE(BM_PlacesMemory, newThisMonth, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesMemory, stoppedLastThreeMonths, false)->Unit(benchmark::kMillisecond);

}  // namespace
