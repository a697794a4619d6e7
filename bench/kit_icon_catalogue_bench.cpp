// The icon browser's search: one keystroke filters the whole catalogue (369
// entries, their names folded once on first use).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/kit/icon_catalogue.h"

namespace {

using coffer::kit::IconGroup;

// The texts of typing "car insurance", then "café", one keystroke each.
std::vector<std::string> keystrokes() {
  std::vector<std::string> texts;
  for (const std::string word : {"car insurance", "café"}) {
    for (std::size_t n = 1; n <= word.size(); ++n) texts.push_back(word.substr(0, n));
  }
  return texts;
}

void BM_IconSearchKeystroke(benchmark::State& state) {
  const std::vector<std::string> texts = keystrokes();
  IconGroup::matching("warm");  // folds the catalogue's names
  std::size_t i = 0;
  for (auto _ : state) {
    auto groups = IconGroup::matching(texts[i++ % texts.size()]);
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_IconSearchKeystroke)->Unit(benchmark::kMicrosecond);

// A blank search returns the whole catalogue.
void BM_IconSearchBlank(benchmark::State& state) {
  for (auto _ : state) {
    auto groups = IconGroup::matching("");
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_IconSearchBlank)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
