// The shop browser over the ten-year ledger grown to 3,000 payees
// (bench/ledger_fixture.h, addPayeeLoad), read through the app model: a
// keystroke that narrows the list (the filter over the folded names, the
// rows laid out and drawn) and opening the browser (the names folded once).
//
// Measured (Release -O2, offscreen, shared machine; means of 3):
//   BM_BrowserOpen        6.6 ms
//   BM_BrowserKeystroke   2.2 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>

#include "app/categories/payee_browser.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

using bench::settled;

CofferStore& loadedStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    bench::addPayeeLoad(ledger);
    return bench::openedStore(ledger);
  }();
  return *store;
}

void BM_BrowserOpen(benchmark::State& state) {
  CofferStore& store = loadedStore();
  for (auto _ : state) {
    PayeeBrowser browser(store, std::nullopt, std::nullopt, [](const Uuid&) {});
    browser.resize(420, 560);
    browser.show();
    QApplication::processEvents();
    browser.repaint();
  }
  state.counters["payees"] = static_cast<double>(store.payees().size());
}
BENCHMARK(BM_BrowserOpen)->Unit(benchmark::kMillisecond);

// Typing "caf" then clearing it: each step filters and redraws.
void BM_BrowserKeystroke(benchmark::State& state) {
  CofferStore& store = loadedStore();
  PayeeBrowser browser(store, std::nullopt, std::nullopt, [](const Uuid&) {});
  browser.resize(420, 560);
  browser.show();
  QApplication::processEvents();
  const QString steps[] = {QStringLiteral("c"),  QStringLiteral("ca"), QStringLiteral("caf"),
                           QStringLiteral("ca"), QStringLiteral("c"),  QString()};
  std::size_t step = 0;
  for (auto _ : state) {
    browser.searchField()->setText(steps[step++ % std::size(steps)]);
    browser.repaint();
  }
}
BENCHMARK(BM_BrowserKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
