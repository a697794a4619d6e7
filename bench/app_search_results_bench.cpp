// The search palette's results on a generated ledger of five years and
// 50,000 transactions (bench/ledger_fixture.h), as of its last day:
//   BM_SearchKeystrokeToRows  each keystroke of a typed query, from the end
//                             of the pause to its rows laid out and painted
//                             (the 200 ms pause itself taken out): the
//                             ledger search, the tags of its transactions,
//                             the display rows and the list.
//
// Target: rows within 100 ms of the pause (an opening).
//
// Measured (Release, load average 6 to 8, rough): p50 13-16 ms, p95
// 97-190 ms when the count and the page of a text naming many payees and an
// amount ("payee 12") tested every transaction and the payees' use counts
// read each transaction's row; p50 6-7 ms, p95 22-24 ms with few matches
// read through the candidates of their text, words naming payees counted by
// row numbers from the indexes and the use counts from the payee index. The
// slowest left are "12" (about 40 ms: its amount and the eleven payees it
// names give some 3,000 candidates, each looked up) and the first keystroke
// (about 30 ms, the catalogue's load).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/navigation/navigator.h"
#include "app/search/search_model.h"
#include "app/search/search_results_view.h"
#include "bench/app_store_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

CofferStore& fiveYears() {
  static bench::Ledger* ledger = bench::buildLedger(5, 5).release();
  static CofferStore* store = bench::openedStore(*ledger);
  return *store;
}

void BM_SearchKeystrokeToRows(benchmark::State& state) {
  CofferStore& store = fiveYears();
  Navigator navigator;
  SearchModel model(store, nullptr);
  model.pauseTimer().setInterval(0);
  SearchResultsView view(model, navigator, nullptr, {});
  view.resize(640, 440);
  view.show();
  QCoreApplication::processEvents();
  const std::vector<std::string> typed = {"payee 12 marzo", "receipt", "12,50", "mes pasado"};
  std::vector<double> times;
  for (auto _ : state) {
    for (const std::string& query : typed) {
      for (std::size_t length = 2; length <= query.size(); ++length) {
        const std::string text = query.substr(0, length);
        const auto start = Clock::now();
        view.showResultsFor(text);
        // The model reads the text trimmed.
        while (!(model.answer() && model.answer()->reading.text == model.asked() &&
                 model.state() == SearchModel::State::answered) &&
               model.state() != SearchModel::State::failed)
          QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        view.repaint();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    }
  }
  std::sort(times.begin(), times.end());
  const auto at = [&](double share) {
    return times[static_cast<std::size_t>(share * static_cast<double>(times.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
  state.counters["keystrokes"] = static_cast<double>(times.size());
}
BENCHMARK(BM_SearchKeystrokeToRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
