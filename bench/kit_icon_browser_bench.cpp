// The icon browser sheet: opening it (369 tiles made, laid out and drawn
// once) and one keystroke of its search (the catalogue filtered, tiles and
// groups shown or hidden, the grid laid out again and drawn).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <vector>

#include "app/kit/symbol_picker.h"
#include "bench/screen_bench_main.h"

namespace {

using coffer::kit::IconBrowser;

// Making the sheet's content alone: the groups, their titles and 369 tiles.
void BM_IconBrowserBuild(benchmark::State& state) {
  for (auto _ : state) {
    IconBrowser browser("banknote");
    benchmark::DoNotOptimize(browser.shownTiles());
  }
}
BENCHMARK(BM_IconBrowserBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IconBrowserOpen(benchmark::State& state) {
  for (auto _ : state) {
    IconBrowser browser("banknote");
    browser.resize(IconBrowser::kMinimumWidth, IconBrowser::kMinimumHeight);
    browser.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(browser.grab());
  }
}
BENCHMARK(BM_IconBrowserOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing "car insurance" and then clearing it, one keystroke a step.
void BM_IconBrowserKeystroke(benchmark::State& state) {
  std::vector<QString> texts;
  const QString word = QStringLiteral("car insurance");
  for (qsizetype n = 1; n <= word.size(); ++n) texts.push_back(word.left(n));
  texts.emplace_back();
  IconBrowser browser("banknote");
  browser.resize(IconBrowser::kMinimumWidth, IconBrowser::kMinimumHeight);
  browser.show();
  QApplication::processEvents();
  std::size_t i = 0;
  for (auto _ : state) {
    browser.setQuery(texts[i++ % texts.size()]);
    QApplication::processEvents();
    benchmark::DoNotOptimize(browser.grab());
  }
}
BENCHMARK(BM_IconBrowserKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
