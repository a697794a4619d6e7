// The resolver's steps on the generated catalogue (5,000 payees with 20,000
// aliases, 10,000 products): near names of one unknown term against 10,000
// names, and questions taken from the reading through the function and
// figure to a plan (the grouped-statistics road or a plan builder), and the
// whole entry from the typed question.
// Per-question times are collected to report a 95th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "bench/assistant_catalogue_ledger.h"
#include "core/assistant/near_names.h"
#include "core/assistant/plan_steps.h"
#include "core/assistant/question_resolving.h"
#include "core/assistant/question_words.h"
#include "core/assistant/reading_settling.h"
#include "core/assistant/resolver_context.h"
#include "core/assistant/statistics_questions.h"
#include "services/assistant/assistant_catalogue_loader.h"

namespace coffer::bench {
namespace {

const CalendarDate kToday{2025, 6, 15};

const AssistantCatalogue& fullCatalogue() {
  static const AssistantCatalogue catalogue =
      AssistantCatalogueLoader::load(*assistantLedger().database);
  return catalogue;
}

// 10,000 names: the payees without their aliases and the first products.
const AssistantCatalogue& tenThousandNames() {
  static const AssistantCatalogue catalogue = [] {
    AssistantCatalogue c;
    c.payees = fullCatalogue().payees;
    for (auto& payee : c.payees) payee.aliases.clear();
    const std::size_t products = 10000 - std::min<std::size_t>(c.payees.size(), 10000);
    c.products.assign(
        fullCatalogue().products.begin(),
        fullCatalogue().products.begin() +
            static_cast<std::ptrdiff_t>(std::min(products, fullCatalogue().products.size())));
    return c;
  }();
  return catalogue;
}

void BM_NearNames(benchmark::State& state) {
  const AssistantCatalogue& catalogue = tenThousandNames();
  const std::vector<std::string> terms = {"farmacai del sol"};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        AssistantSuggestions::nearNames(terms, AssistantNameKind::payee, 5, catalogue));
  state.counters["names"] =
      static_cast<double>(catalogue.payees.size() + catalogue.products.size());
}
BENCHMARK(BM_NearNames)->Unit(benchmark::kMillisecond);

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
                     catalogue,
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
  const AssistantCatalogue& catalogue = fullCatalogue();
  const std::vector<Question> all = questions();
  std::vector<double> millis;
  std::size_t q = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(resolve(all[q++ % all.size()], catalogue));
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(millis.begin(), millis.end());
  if (!millis.empty())
    state.counters["p95_ms"] = millis[std::min(millis.size() - 1, millis.size() * 95 / 100)];
}
BENCHMARK(BM_ResolveToPlan)->Unit(benchmark::kMillisecond);

// The whole entry, from the typed question: the same questions with an
// empty reading, a follow-up of the first and a how-to question.
void BM_ResolveQuestion(benchmark::State& state) {
  const AssistantCatalogue& catalogue = fullCatalogue();
  std::vector<std::string> texts;
  for (const Question& q : questions()) texts.emplace_back(q.text);
  texts.emplace_back("y el mes anterior");
  texts.emplace_back("como anado una cuenta");
  AssistantPrevious previous;
  previous.question = texts.front();
  previous.reading.groupBy = "category";
  std::vector<double> millis;
  std::size_t q = 0;
  for (auto _ : state) {
    const std::string& text = texts[q++ % texts.size()];
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        resolveQuestion({}, text, previous, catalogue, {}, CurrencyCode::eur(), kToday));
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(millis.begin(), millis.end());
  if (!millis.empty())
    state.counters["p95_ms"] = millis[std::min(millis.size() - 1, millis.size() * 95 / 100)];
}
BENCHMARK(BM_ResolveQuestion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace coffer::bench
