// The assistant's ask road through the app model and the phrasing of its
// cards, on five years of the generated ledger (bench/ledger_fixture.h at
// half scale: 50,000 transactions) grown to 3,000 payees and 2,000 products.
//
// BM_AskCatalogue: the names read for one question (off the user-interface
// thread, waited for). BM_AskResolve: the questions resolved against a read
// catalogue. BM_AskAnswer: their plans answered. BM_Ask: the whole road of
// AssistantModel::send, catalogue and answer included. The counters give the
// median and the 95th percentile over the questions.
//
// BM_CardContent: the phrasing of 200 answered exchanges: the figure, basis,
// comparison and rows of a grouped answer, or the card of a balances, budget
// or when answer, with the understood line of each.
//
// Measured (Release, shared machine at load average 15, one run, so rough),
// 16 questions, 15 of them answered with a plan:
//   catalogue     median 5.5 ms, 95th percentile 5.7 ms
//   resolve       median 0.7 ms, 95th percentile 1.2 ms
//   answer        median 8.8 ms, 95th percentile 77 ms
//   whole road    median 18 ms,  95th percentile 74 ms
//   200 cards     12 ms, worded afresh each time
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/assistant/assistant_model.h"
#include "app/assistant/assistant_phrasing.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_loads.h"
#include "core/assistant/question_resolving.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

QCoreApplication& askApplication() {
  static int argc = 1;
  static char name[] = "app_assistant_ask_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

CofferStore& askStore() {
  askApplication();
  static CofferStore* store = [] {
    static std::unique_ptr<bench::Ledger> ledger = bench::buildLedger(5, 5);
    bench::addPayeeLoad(*ledger, 3000);
    bench::addProductLoad(*ledger, 2000);
    return bench::openedStore(*ledger);
  }();
  return *store;
}

const std::vector<std::string>& questions() {
  static const std::vector<std::string> list = {
      "How much did I spend this month?",
      "How much did I spend last month?",
      "How much money do I have?",
      "How much is left of my budget?",
      "What bills are coming this week?",
      "What subscriptions do I have?",
      "What was my biggest expense this year?",
      "What did I spend more on than last month?",
      "Which day of the week do I spend most?",
      "How much did I spend on groceries this year?",
      "When did I last pay at the bakery?",
      "What is my net worth?",
      "How much do I owe on my cards?",
      "Where did I spend the most last year?",
      "¿Cuánto gasté el mes pasado?",
      "¿Cuánto dinero tengo?",
  };
  return list;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void reportPercentiles(benchmark::State& state, std::vector<double> milliseconds) {
  if (milliseconds.empty()) return;
  std::sort(milliseconds.begin(), milliseconds.end());
  const auto at = [&](double share) {
    return milliseconds[static_cast<std::size_t>(share *
                                                 static_cast<double>(milliseconds.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
}

std::shared_ptr<const AssistantCatalogue> readCatalogue(CofferStore& store) {
  auto read = bench::settled(store.assistant().catalogue());
  if (auto* catalogue = std::get_if<std::shared_ptr<const AssistantCatalogue>>(&read))
    return *catalogue;
  return nullptr;
}

std::vector<AssistantPlan> plansOf(CofferStore& store, const AssistantCatalogue& catalogue) {
  std::vector<AssistantPlan> plans;
  for (const auto& question : questions()) {
    const AssistantOutcome outcome =
        resolveQuestion(AssistantReading{}, question, std::nullopt, catalogue, {},
                        CurrencyCode::eur(), store.today());
    if (const auto* plan = outcome.get<AssistantOutcome::Plan>()) plans.push_back(plan->plan);
  }
  return plans;
}

void BM_AskCatalogue(benchmark::State& state) {
  CofferStore& store = askStore();
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto catalogue = readCatalogue(store);
    times.push_back(millisecondsSince(start));
    if (!catalogue) {
      state.SkipWithError("the names could not be read");
      break;
    }
  }
  reportPercentiles(state, times);
}
BENCHMARK(BM_AskCatalogue)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AskResolve(benchmark::State& state) {
  CofferStore& store = askStore();
  const auto catalogue = readCatalogue(store);
  std::vector<double> times;
  for (auto _ : state) {
    for (const auto& question : questions()) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(resolveQuestion(AssistantReading{}, question, std::nullopt,
                                               *catalogue, {}, CurrencyCode::eur(), store.today()));
      times.push_back(millisecondsSince(start));
    }
  }
  reportPercentiles(state, times);
}
BENCHMARK(BM_AskResolve)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AskAnswer(benchmark::State& state) {
  CofferStore& store = askStore();
  const auto plans = plansOf(store, *readCatalogue(store));
  std::vector<double> times;
  for (auto _ : state) {
    for (const auto& plan : plans) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(bench::settled(store.assistant().answer(plan)));
      times.push_back(millisecondsSince(start));
    }
  }
  state.counters["plans"] = static_cast<double>(plans.size());
  reportPercentiles(state, times);
}
BENCHMARK(BM_AskAnswer)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Ask(benchmark::State& state) {
  CofferStore& store = askStore();
  std::vector<double> times;
  for (auto _ : state) {
    for (const auto& question : questions()) {
      AssistantModel model;
      const auto start = Clock::now();
      bench::settled(model.send(question, store));
      times.push_back(millisecondsSince(start));
      if (model.isThinking()) state.SkipWithError("an exchange stayed thinking");
    }
  }
  reportPercentiles(state, times);
}
BENCHMARK(BM_Ask)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The texts of one answered exchange, as its card shows them.
std::size_t phrased(const AssistantPhrasing& phrasing, const AssistantAnswer& answer) {
  std::size_t size = 0;
  for (const auto& part : phrasing.understoodParts(answer)) size += part.size();
  if (const auto* balances = answer.facts.get<AssistantBalances>()) {
    size += phrasing.balances(*balances, answer.plan.figure, CurrencyCode::eur()).rows.size();
  } else if (const auto* budget = answer.facts.get<AssistantBudget>()) {
    size += phrasing.budget(*budget, answer.plan.figure).rows.size();
  } else if (const auto* when = answer.facts.get<AssistantWhen>()) {
    size += phrasing.when(*when, answer).rows.size();
  } else if (answer.facts.is<AssistantFacts::Statistics>()) {
    size += phrasing.figure(answer).size() + phrasing.basis(answer).size();
    if (auto comparison = phrasing.previousComparison(answer)) size += comparison->size();
    for (const auto& row : answer.rows) {
      size += phrasing.rowValue(row, answer).size() + phrasing.rowDetail(row, answer).size();
    }
  }
  return size;
}

void BM_CardContent(benchmark::State& state) {
  CofferStore& store = askStore();
  std::vector<AssistantAnswer> answers;
  for (const auto& plan : plansOf(store, *readCatalogue(store))) {
    auto read = bench::settled(store.assistant().answer(plan));
    if (auto* answer = std::get_if<AssistantAnswer>(&read)) answers.push_back(std::move(*answer));
  }
  if (answers.empty()) {
    state.SkipWithError("nothing was answered");
    return;
  }
  const AssistantPhrasing phrasing{store.today(), false};
  for (auto _ : state) {
    std::size_t size = 0;
    for (int i = 0; i < 200; ++i) size += phrased(phrasing, answers[i % answers.size()]);
    benchmark::DoNotOptimize(size);
  }
  state.counters["kinds"] = static_cast<double>(answers.size());
}
BENCHMARK(BM_CardContent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
