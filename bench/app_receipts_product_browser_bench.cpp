// The product browser over the ten-year ledger grown to 20,000 products
// (bench/ledger_fixture.h, addProductLoad), read through the app model: a
// keystroke that narrows the list (the filter over the folded names, the
// rows told to the list and drawn), the same filter without a widget, and
// opening the browser (the catalogue put in order by collation keys and
// folded once).
//
// Measured (the -O1 build of scripts/build, offscreen, shared machine with
// other builds running; medians of 3, wall time / CPU time):
//   BM_BrowserOpen        28-45 ms / 28-40 ms
//   BM_BrowserKeystroke   8.2 ms / 5.4 ms   (the target: under 10 ms)
//   BM_ChoicesKeystroke   0.16-0.27 ms
// A keystroke's time is almost all the list's keyed update (rows removed
// and inserted as the matches change) and its redraw; the filter itself is
// a pass over the folded names.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/receipts/product_browser.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

using bench::settled;

const std::vector<Product>& catalogue() {
  static const std::vector<Product> products = [] {
    auto& ledger = bench::sharedLedger();
    bench::addProductLoad(ledger);
    CofferStore* store = bench::openedStore(ledger);
    auto read = settled(store->receipts().productList());
    return std::get<std::vector<Product>>(std::move(read));
  }();
  return products;
}

// What typing "le", "lec", "leche" and back to nothing asks of the browser.
const QString kSteps[] = {
    QStringLiteral("l"),   QStringLiteral("le"), QStringLiteral("lec"), QStringLiteral("leche"),
    QStringLiteral("lec"), QStringLiteral("le"), QStringLiteral("l"),   QString()};

void BM_BrowserOpen(benchmark::State& state) {
  const std::vector<Product>& products = catalogue();
  for (auto _ : state) {
    ProductBrowser browser(
        products, std::nullopt, [](const Uuid&) {}, [](const std::string&) {});
    browser.resize(420, 560);
    browser.show();
    QApplication::processEvents();
    browser.repaint();
  }
  state.counters["products"] = static_cast<double>(products.size());
}
BENCHMARK(BM_BrowserOpen)->Unit(benchmark::kMillisecond);

void BM_BrowserKeystroke(benchmark::State& state) {
  const std::vector<Product>& products = catalogue();
  ProductBrowser browser(
      products, products[products.size() / 2].id, [](const Uuid&) {}, [](const std::string&) {});
  browser.resize(420, 560);
  browser.show();
  QApplication::processEvents();
  std::size_t step = 0;
  for (auto _ : state) {
    browser.searchField()->setText(kSteps[step++ % std::size(kSteps)]);
    browser.repaint();
  }
  state.counters["products"] = static_cast<double>(products.size());
}
BENCHMARK(BM_BrowserKeystroke)->Unit(benchmark::kMillisecond);

// The filter and the new-name check alone, as a keystroke runs them.
void BM_ChoicesKeystroke(benchmark::State& state) {
  const ProductChoices choices(catalogue(), interfaceLocale());
  std::size_t step = 0;
  for (auto _ : state) {
    const std::string typed = kSteps[step++ % std::size(kSteps)].toStdString();
    benchmark::DoNotOptimize(choices.matches(typed));
    benchmark::DoNotOptimize(choices.newName(typed));
  }
}
BENCHMARK(BM_ChoicesKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
