// Time and memory of the places answer on the ten-year ledger of
// bench/ledger_fixture.h (100,000 transactions, 200 payees). This program
// counts the bytes it allocates (operator new), and reports the peak above
// what was live before an answer, and the bytes allocated in all, per
// answer. The `observed` runs take the engine's path over every movement
// (the repository's grouped read left out), for comparison.
//
// Measured (RelWithDebInfo, shared machine, rough): reading every movement,
// new places this month and stopped places alike took 3.6-4.6 s CPU and
// peaked at 151 MiB above what was live before (352 MiB allocated per
// answer); with the payees added up in one grouped read, 1.7-2.5 s CPU,
// 20 MiB peak and 40 MiB allocated: the time left is the database's scan
// and grouping of every movement and the foreign-currency movements read
// one by one for their conversion. With the live transactions and their
// entries read side by side in id order and added up in code (Release,
// under load, median of three): 1.64-1.68 s down to 269-279 ms CPU, 15.6 MiB
// peak, 34 MiB allocated; with payees found by row position and the groups
// ranked once, 162 / 181 ms CPU at load average 7 to 8, 14 MiB peak. With
// each group's key kept once, each currency's rate on a day looked up once
// and the payee index's ids looked up once per payee (Release, the old and
// new programs run side by side at load average 5 to 17): new places this
// month 213 -> 191 ms CPU, 14 -> 9.1 MiB peak, 31.7 -> 26.9 MiB allocated;
// the answer bench's new places p95 243 -> 208 ms, median 225 -> 192 ms.
// With each live transaction's movements kept by triggers per currency, with
// its day and payee, and read in one pass instead of the transactions beside
// their entries and the payee index (Release, old and new programs back to
// back at load average 7 to 13, two pairs): the answer bench's new places
// median 176-177 -> 64-95 ms, p95 195-198 -> 91-107 ms.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/repositories/sql_schedule_repository.h"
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

// The grouping repository without its grouped read.
class ObservationsOnly final : public GroupingRepository {
 public:
  explicit ObservationsOnly(AppDatabase database) : sql_(std::move(database)) {}
  AggregateOutcome<std::vector<GroupedObservation>> observations(
      const GroupedQuery& query) override {
    return sql_.observations(query);
  }

 private:
  SqlGroupingRepository sql_;
};

void BM_PlacesMemory(benchmark::State& state, bool isNew, bool observed) {
  auto& ledger = bench::sharedLedger();
  const AssistantAnswerer answerer =
      observed ? AssistantAnswerer(
                     ledger.db(),
                     GroupedStatistics(std::make_shared<ObservationsOnly>(ledger.db()),
                                       std::make_shared<SqlScheduleRepository>(ledger.db())))
               : AssistantAnswerer(ledger.db());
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
BENCHMARK_CAPTURE(BM_PlacesMemory, newThisMonth, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesMemory, stoppedLastThreeMonths, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesMemory, newThisMonthObserved, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesMemory, stoppedLastThreeMonthsObserved, false, true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
