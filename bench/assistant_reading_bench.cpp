// Reading one question against the user's names: the catalogue loaded from
// the space, the names written in the question found, and the reading
// settled, at 5,000 payees, 20,000 aliases and 10,000 products: with the
// catalogue loaded for every question, and kept between questions (loaded
// once, names folded once). The folding helper's counters give the folds
// per question.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "bench/assistant_catalogue_ledger.h"
#include "core/assistant/names_written.h"
#include "core/assistant/reading_settling.h"
#include "core/support/fold_counts.h"
#include "core/wording/question_words.h"
#include "services/assistant/assistant_catalogue_cache.h"
#include "services/assistant/assistant_catalogue_loader.h"

namespace coffer::bench {
namespace {

constexpr std::array<const char*, 4> kQuestions = {
    "¿Cuánto gasté en Mercado Central el mes pasado?",
    "what are my biggest expenses at cafe sol since march",
    "cada cuanto voy al super y cuanto gasto de media",
    "gastos de mas de 50 euros en farmacia entre semana comparado con 2023 y 2024"};

const CalendarDate kToday{2025, 6, 15};

// Folds made from here to report(), per iteration.
class Folds {
 public:
  void report(benchmark::State& state) const {
    const text::FoldCounts now = text::foldCounts();
    const auto n = static_cast<double>(state.iterations());
    if (n == 0) return;
    state.counters["folds_per_q"] = static_cast<double>(now.calls - start_.calls) / n;
    state.counters["icu_folds_per_q"] = static_cast<double>(now.icuCalls - start_.icuCalls) / n;
  }

 private:
  text::FoldCounts start_ = text::foldCounts();
};

void BM_ReadQuestion(benchmark::State& state) {
  Ledger& ledger = assistantLedger();
  std::size_t q = 0;
  const Folds folds;
  for (auto _ : state) {
    const AssistantCues::Words question = foldQuestion(kQuestions[q++ % kQuestions.size()]);
    const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(*ledger.database);
    const auto names = AssistantCues::namesWritten(question.text, catalogue);
    const AssistantReading reading =
        AssistantCues::settleReading(AssistantReading{}, question, kToday);
    benchmark::DoNotOptimize(names);
    benchmark::DoNotOptimize(reading);
  }
  folds.report(state);
}
BENCHMARK(BM_ReadQuestion)->Unit(benchmark::kMillisecond);

// The same with the catalogue kept between questions; its first load is
// made before the timing starts.
void BM_ReadQuestionKeptCatalogue(benchmark::State& state) {
  AssistantCatalogueCache cache(*assistantLedger().database);
  cache.catalogue();
  std::size_t q = 0;
  const Folds folds;
  for (auto _ : state) {
    const AssistantCues::Words question = foldQuestion(kQuestions[q++ % kQuestions.size()]);
    const auto catalogue = cache.catalogue();
    const auto names = AssistantCues::namesWritten(question.text, *catalogue);
    const AssistantReading reading =
        AssistantCues::settleReading(AssistantReading{}, question, kToday);
    benchmark::DoNotOptimize(names);
    benchmark::DoNotOptimize(reading);
  }
  folds.report(state);
}
BENCHMARK(BM_ReadQuestionKeptCatalogue)->Unit(benchmark::kMillisecond);

// The parts apart, to show where the time goes.
void BM_LoadCatalogue(benchmark::State& state) {
  Ledger& ledger = assistantLedger();
  for (auto _ : state) {
    benchmark::DoNotOptimize(AssistantCatalogueLoader::load(*ledger.database));
  }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

void BM_NamesWritten(benchmark::State& state) {
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(*assistantLedger().database);
  std::size_t q = 0;
  for (auto _ : state) {
    const AssistantCues::Words question = foldQuestion(kQuestions[q++ % kQuestions.size()]);
    benchmark::DoNotOptimize(AssistantCues::namesWritten(question.text, catalogue));
  }
}
BENCHMARK(BM_NamesWritten)->Unit(benchmark::kMillisecond);

void BM_SettleReading(benchmark::State& state) {
  std::size_t q = 0;
  for (auto _ : state) {
    const AssistantCues::Words question = foldQuestion(kQuestions[q++ % kQuestions.size()]);
    benchmark::DoNotOptimize(AssistantCues::settleReading(AssistantReading{}, question, kToday));
  }
}
BENCHMARK(BM_SettleReading)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace coffer::bench
