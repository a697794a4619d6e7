// The search palette on the generated ten-year ledger (100,000 transactions):
// one word, an amount, a date phrase and a mixed query, each a whole search
// (catalogue load, reading, catalogue hits, count and page of transactions,
// receipt lines); and the catalogue load alone, to show where the time goes.
#include <benchmark/benchmark.h>

#include "bench/ledger_fixture.h"
#include "core/search/search_results.h"
#include "services/search/ledger_search.h"
#include "services/search/search_catalogue_loader.h"

namespace coffer::bench {
namespace {

const CalendarDate kToday{2024, 12, 31};

void searchFor(benchmark::State& state, const char* query) {
  Ledger& ledger = sharedLedger();
  const SearchChoice all{true, true, true};
  for (auto _ : state) {
    benchmark::DoNotOptimize(LedgerSearch::search(*ledger.database, query, all, kToday, {}, 5, 5));
  }
}

void BM_SearchOneWord(benchmark::State& state) { searchFor(state, "receipt"); }
void BM_SearchAmount(benchmark::State& state) { searchFor(state, "12,50"); }
void BM_SearchDatePhrase(benchmark::State& state) { searchFor(state, "mes pasado"); }
void BM_SearchMixed(benchmark::State& state) { searchFor(state, "payee 12 marzo"); }

BENCHMARK(BM_SearchOneWord)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SearchAmount)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SearchDatePhrase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SearchMixed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_LoadSearchCatalogue(benchmark::State& state) {
  Ledger& ledger = sharedLedger();
  for (auto _ : state) benchmark::DoNotOptimize(SearchCatalogueLoader::load(*ledger.database));
}
BENCHMARK(BM_LoadSearchCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace coffer::bench
