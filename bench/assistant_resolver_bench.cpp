// The resolver's steps on the generated catalogue (5,000 payees with 20,000
// aliases, 10,000 products): near names of one unknown term against 10,000
// names, and questions taken from the reading through the function and
// figure to a plan (the grouped-statistics road or a plan builder), and the
// whole entry from the typed question, refused questions among them.
// Per-question times are collected to report the median and the 95th
// percentile; the folding helper's counters give the folds per question and
// the name finder's the walks of the catalogue for names written (one per
// question).
// The entries' folded names are kept (arg 1), as the catalogue is made, or
// dropped (arg 0), so that every look-up folds every name again.
//
// Measured with the names kept (load average under 1), before / after the
// folded names kept their word count, the concept words' kinds were found
// in one walk for all their expansions and the names written were first
// sifted by their first two bytes:
//   BM_ResolveToPlan     p50 3.0 / 0.66 ms, p95 7.2 / 1.2 ms
//   BM_ResolveQuestion   p50 4.2 / 1.0 ms,  p95 16-17 / 2.0-2.5 ms
// (the slowest questions were a concept word beside a shop name, 15.6 /
// 1.8 ms, and a shop name the catalogue lacks, 15.3 / 2.0 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/assistant_catalogue_ledger.h"
#include "core/assistant/names_written.h"
#include "core/assistant/near_names.h"
#include "core/assistant/plan_steps.h"
#include "core/assistant/question_resolving.h"
#include "core/assistant/reading_settling.h"
#include "core/assistant/resolver_context.h"
#include "core/assistant/statistics_questions.h"
#include "core/support/fold_counts.h"
#include "core/wording/question_words.h"
#include "services/assistant/assistant_catalogue_loader.h"

namespace coffer::bench {
namespace {

const CalendarDate kToday{2025, 6, 15};

const AssistantCatalogue& fullCatalogue() {
  static const AssistantCatalogue catalogue =
      AssistantCatalogueLoader::load(*assistantLedger().database);
  return catalogue;
}

AssistantCatalogue withoutFoldedNames(AssistantCatalogue catalogue) {
  for (auto* list : {&catalogue.categories, &catalogue.payees, &catalogue.accounts, &catalogue.tags,
                     &catalogue.products, &catalogue.commitments})
    for (AssistantCatalogue::Entry& entry : *list) entry.folded.reset();
  return catalogue;
}

const AssistantCatalogue& fullCatalogue(bool folded) {
  static const AssistantCatalogue unfolded = withoutFoldedNames(fullCatalogue());
  return folded ? fullCatalogue() : unfolded;
}

// 10,000 names: the payees without their aliases and the first products.
const AssistantCatalogue& tenThousandNames(bool folded) {
  static const AssistantCatalogue catalogue = [] {
    AssistantCatalogue c;
    c.payees = fullCatalogue().payees;
    for (auto& payee : c.payees) payee.aliases.clear();
    const std::size_t products = 10000 - std::min<std::size_t>(c.payees.size(), 10000);
    c.products.assign(
        fullCatalogue().products.begin(),
        fullCatalogue().products.begin() +
            static_cast<std::ptrdiff_t>(std::min(products, fullCatalogue().products.size())));
    c.foldNames();
    return c;
  }();
  static const AssistantCatalogue unfolded = withoutFoldedNames(catalogue);
  return folded ? catalogue : unfolded;
}

// Times per question and the folds they made.
class Latencies {
 public:
  void start() {
    folds_ = text::foldCounts();
    scans_ = AssistantCues::nameScans();
    start_ = std::chrono::steady_clock::now();
  }
  void stop() {
    const auto end = std::chrono::steady_clock::now();
    const text::FoldCounts folds = text::foldCounts();
    millis_.push_back(std::chrono::duration<double, std::milli>(end - start_).count());
    calls_ += folds.calls - folds_.calls;
    nameScans_ += AssistantCues::nameScans() - scans_;
    icuCalls_ += folds.icuCalls - folds_.icuCalls;
  }
  void report(benchmark::State& state) {
    if (millis_.empty()) return;
    std::sort(millis_.begin(), millis_.end());
    const auto at = [&](std::size_t percent) {
      return millis_[std::min(millis_.size() - 1, millis_.size() * percent / 100)];
    };
    const auto n = static_cast<double>(millis_.size());
    state.counters["p50_ms"] = at(50);
    state.counters["p95_ms"] = at(95);
    state.counters["folds_per_q"] = static_cast<double>(calls_) / n;
    state.counters["icu_folds_per_q"] = static_cast<double>(icuCalls_) / n;
    state.counters["name_scans_per_q"] = static_cast<double>(nameScans_) / n;
  }

 private:
  std::vector<double> millis_;
  std::chrono::steady_clock::time_point start_;
  text::FoldCounts folds_;
  std::uint64_t calls_ = 0;
  std::uint64_t icuCalls_ = 0;
  std::uint64_t scans_ = 0;
  std::uint64_t nameScans_ = 0;
};

void BM_NearNames(benchmark::State& state) {
  const AssistantCatalogue& catalogue = tenThousandNames(state.range(0) != 0);
  const std::vector<std::string> terms = {"farmacai del sol"};
  Latencies latencies;
  for (auto _ : state) {
    latencies.start();
    benchmark::DoNotOptimize(
        AssistantSuggestions::nearNames(terms, AssistantNameKind::payee, 5, catalogue));
    latencies.stop();
  }
  latencies.report(state);
  state.counters["names"] =
      static_cast<double>(catalogue.payees.size() + catalogue.products.size());
}
BENCHMARK(BM_NearNames)->ArgName("folded")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

struct Question {
  const char* text;
  AssistantReading reading;
};

std::vector<Question> questions() {
  const AssistantCatalogue& catalogue = fullCatalogue();
  AssistantReading payee;
  payee.payees = std::vector<std::string>{catalogue.payees.at(17).name};
  AssistantReading product;
  product.products = std::vector<std::string>{catalogue.products.at(42).name};
  const std::string payeeQuestion = "cuanto gaste en " + catalogue.payees.at(17).name + " este ano";
  const std::string productQuestion = "cuando compre " + catalogue.products.at(42).name;
  static std::vector<std::string> texts = {payeeQuestion, productQuestion};
  return {{"gastos por categoria el mes pasado", {}},
          {texts[0].c_str(), payee},
          {texts[1].c_str(), product},
          {"que pagos tengo la semana que viene", {}},
          {"cuanto gasto al dia en cafe", {}},
          {"lo mas caro que he comprado", {}}};
}

// One question from its reading to a plan or a refusal.
AssistantOutcome resolve(const Question& question, const AssistantCatalogue& catalogue) {
  namespace R = AssistantResolver;
  const AssistantCues::Words words = foldQuestion(question.text);
  const AssistantReading reading = AssistantCues::settleReading(question.reading, words, kToday);
  const R::FunctionAndFigure chosen = R::functionAndFigure(reading, words);
  const R::PlanBuilder builder = R::planBuilderFor(chosen.function);
  if (!builder || AssistantFunctions::isStatisticsQuestion(chosen.function, chosen.figure)) {
    const AssistantReading statistics =
        R::statisticsReading(reading, chosen.function, chosen.figure, chosen.figureGiven, words);
    return R::resolveStatistics(statistics, std::string(question.text), words, catalogue, {},
                                CurrencyCode::eur(), kToday);
  }
  R::Context context{chosen.function,
                     chosen.figure,
                     R::builderReading(reading, words, kToday),
                     std::string(question.text),
                     words,
                     &catalogue,
                     {},
                     CurrencyCode::eur(),
                     kToday};
  try {
    return builder(context);
  } catch (const R::Declined& declined) {
    return declined.outcome();
  }
}

void BM_ResolveToPlan(benchmark::State& state) {
  const AssistantCatalogue& catalogue = fullCatalogue(state.range(0) != 0);
  const std::vector<Question> all = questions();
  Latencies latencies;
  std::size_t q = 0;
  for (auto _ : state) {
    latencies.start();
    benchmark::DoNotOptimize(resolve(all[q++ % all.size()], catalogue));
    latencies.stop();
  }
  latencies.report(state);
}
BENCHMARK(BM_ResolveToPlan)->ArgName("folded")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The whole entry, from the typed question: the same questions with an
// empty reading, a follow-up of the first and a how-to question.
void BM_ResolveQuestion(benchmark::State& state) {
  const AssistantCatalogue& catalogue = fullCatalogue(state.range(0) != 0);
  std::vector<std::string> texts;
  for (const Question& q : questions()) texts.emplace_back(q.text);
  texts.emplace_back("y el mes anterior");
  texts.emplace_back("como anado una cuenta");
  // Refused: a name the catalogue lacks, and one a letter off.
  texts.emplace_back("cuanto gaste en Casa Qwxyz el mes pasado");
  texts.emplace_back("how much did I spend at " + fullCatalogue().payees.at(17).name + "x");
  AssistantPrevious previous;
  previous.question = texts.front();
  previous.reading.groupBy = "category";
  Latencies latencies;
  std::size_t q = 0;
  for (auto _ : state) {
    const std::string& text = texts[q++ % texts.size()];
    latencies.start();
    benchmark::DoNotOptimize(
        resolveQuestion({}, text, previous, catalogue, {}, CurrencyCode::eur(), kToday));
    latencies.stop();
  }
  latencies.report(state);
}
BENCHMARK(BM_ResolveQuestion)->ArgName("folded")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace coffer::bench
