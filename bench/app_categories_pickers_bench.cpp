// The category pickers over the ten-year ledger grown to 1,500 categories
// (bench/ledger_fixture.h, addCategoryLoad), the options and most used ids
// read through the app model as a screen gets them:
//
// - BM_BrowserKeystroke: one keystroke in the browser's search ("r", "re",
//   "ren", "rent", "café", "caf", "ca", "c", then cleared), the tree
//   filtered, its rows rebuilt and unfolded, and the sheet laid out and
//   painted;
// - BM_BrowserOpen: the browser made, shown, laid out and painted;
// - BM_MenuOpen: what a click on the category menu builds before the menu
//   shows: its entries from the current inputs (the options' tree made
//   afresh) and the native menu of them;
// - BM_TreeFromOptions: the options' tree alone, which the menu makes at
//   every click and the field's text at every refresh.
//
// Measured (Release -O2, offscreen, shared machine at load average about 9;
// means of 3), 1,500 categories over 100,000 transactions:
//   BM_BrowserKeystroke   4.6 ms
//   BM_BrowserOpen        6.3 ms
//   BM_MenuOpen           1.8 ms  (nearly all of it the tree: 1.7 ms)
//   BM_TreeFromOptions    1.7 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/categories/category_browser.h"
#include "app/categories/category_menu.h"
#include "app/kit/popup_menu.h"
#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

template <class T>
T await(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

// What the pickers are given, read once.
struct Offered {
  std::vector<Category> options;
  std::vector<Uuid> mostUsed;
};

const Offered& offered() {
  static const Offered read = [] {
    auto& ledger = bench::sharedLedger();
    bench::addCategoryLoad(ledger);
    bench::useProgramPageCache(ledger);
    CofferStore store(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                      nullptr);
    store.setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true, std::nullopt));
    await(store.reload());
    Offered o{store.categories(), store.mostUsedCategoryIDs()};
    store.stopObserving();
    return o;
  }();
  return read;
}

void BM_BrowserKeystroke(benchmark::State& state) {
  const Offered& o = offered();
  std::optional<Uuid> chosen = o.mostUsed.empty() ? std::nullopt : std::optional(o.mostUsed[0]);
  CategoryBrowser browser(
      CategoryTree::fromCategories(o.options),
      CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{
          [&chosen] { return chosen; }, [&chosen](std::optional<Uuid> id) { chosen = id; }}},
      std::string("Leave unchanged"), std::nullopt);
  browser.resize(440, 640);
  browser.show();
  QApplication::processEvents();
  const std::vector<const char*> texts = {"r",    "re",  "ren", "rent", "",
                                          "café", "caf", "ca",  "c",    ""};
  std::size_t i = 0;
  for (auto _ : state) {
    browser.searchField()->setText(QString::fromUtf8(texts[i++ % texts.size()]));
    browser.repaint();
    QApplication::processEvents();
  }
  state.counters["categories"] = static_cast<double>(o.options.size());
}
BENCHMARK(BM_BrowserKeystroke)->Unit(benchmark::kMillisecond);

void BM_BrowserOpen(benchmark::State& state) {
  const Offered& o = offered();
  std::optional<Uuid> chosen = o.mostUsed.empty() ? std::nullopt : std::optional(o.mostUsed[0]);
  for (auto _ : state) {
    CategoryBrowser browser(
        CategoryTree::fromCategories(o.options),
        CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{
            [&chosen] { return chosen; }, [&chosen](std::optional<Uuid> id) { chosen = id; }}},
        std::string("Leave unchanged"), std::nullopt);
    browser.resize(440, 640);
    browser.show();
    browser.repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_BrowserOpen)->Unit(benchmark::kMillisecond);

void BM_MenuOpen(benchmark::State& state) {
  const Offered& o = offered();
  std::optional<Uuid> chosen = o.mostUsed.empty() ? std::nullopt : std::optional(o.mostUsed[0]);
  CategoryMenu menu(
      kit::Binding<std::optional<Uuid>>{[&chosen] { return chosen; },
                                        [&chosen](std::optional<Uuid> id) { chosen = id; }},
      o.options, o.mostUsed, std::string("Leave unchanged"), std::nullopt);
  for (auto _ : state) {
    kit::BuiltMenu built = kit::buildMenu(menu.entries());
    benchmark::DoNotOptimize(built.menu.get());
  }
}
BENCHMARK(BM_MenuOpen)->Unit(benchmark::kMillisecond);

void BM_TreeFromOptions(benchmark::State& state) {
  const Offered& o = offered();
  for (auto _ : state) {
    CategoryTree tree = CategoryTree::fromCategories(o.options);
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_TreeFromOptions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
