// Possible duplicate payees among 1,000 and 5,000 generated payee names
// (bench/payee_names.h): every name read as a statement text, each payee
// paired with its best match among the later ones. The counter pairs is the
// number of pairs found.
#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

#include "bench/payee_names.h"
#include "core/categories/payee_duplicates.h"

namespace {

using namespace coffer;

void BM_PayeeDuplicatesFind(benchmark::State& state) {
  std::vector<Payee> payees;
  std::mt19937 ids(7);
  for (const std::string& name : bench::payeeNames(static_cast<std::size_t>(state.range(0)), 28)) {
    Payee payee;
    for (auto& byte : payee.id.bytes) byte = static_cast<std::uint8_t>(ids());
    payee.name = name;
    payees.push_back(std::move(payee));
  }
  const std::unordered_set<SuggestionKey> declined;
  std::size_t pairs = 0;
  for (auto _ : state) {
    const std::vector<PayeeDuplicatePair> found = PayeeDuplicates::find(payees, declined);
    pairs = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_PayeeDuplicatesFind)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
