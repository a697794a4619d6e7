// The shell's two small strips. One frame of the library tabs' slide: a
// change of place under a strip of six tabs, then the strip drawn (its
// capsule, the pill between two tabs, each label split over the pill). And
// the space switcher's menu of five spaces made as it opens: its entries
// read from the list and the menu built and laid out.
//
// Measured (Release, shared machine under load, medians of 3):
//   BM_LibraryTabsSlideFrame   0.36 ms   (well inside a 16 ms frame)
//   BM_SpaceSwitcherMenu       0.19 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/model/space_book_model.h"
#include "app/navigation/navigator.h"
#include "app/shell/library_tabs.h"
#include "app/shell/space_switcher.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "services/spaces/space_book.h"

namespace {

using namespace coffer;

void BM_LibraryTabsSlideFrame(benchmark::State& state) {
  Navigator navigator;
  navigator.go(Destination::categories);
  LibraryTabs tabs(navigator, *tabGroup(Destination::categories));
  tabs.resize(1240, LibraryTabs::kMaximumHeight);
  tabs.show();
  QApplication::processEvents();
  const Destination places[] = {Destination::rates, Destination::categories};
  int turn = 0;
  for (auto _ : state) {
    navigator.go(places[turn++ % 2]);
    if (!tabs.isPillMoving()) {
      state.SkipWithError("the pill did not move");
      break;
    }
    benchmark::DoNotOptimize(tabs.grab());
  }
}
BENCHMARK(BM_LibraryTabsSlideFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SpaceSwitcherMenu(benchmark::State& state) {
  QTemporaryDir folder;
  auto book = std::make_shared<SpaceBook>(std::filesystem::path(folder.path().toStdString()));
  std::vector<LedgerSpace> spaces = {{LedgerSpace::defaultID(), std::string("Home")}};
  for (int i = 1; i < 5; ++i) spaces.push_back({Uuid::random(), "Space " + std::to_string(i)});
  book->setList(SpaceList(spaces, LedgerSpace::defaultID()));
  SpaceBookModel model(book);
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  store.setEnvironment(
      AppEnvironment(AppDatabase::inMemory(), CurrencyCode::eur(), true, std::nullopt));
  SpaceSwitcher switcher(store, model, nullptr, [] {});
  switcher.show();
  QApplication::processEvents();
  for (auto _ : state) {
    kit::BuiltMenu built = kit::buildMenu(switcher.entries());
    built.menu->adjustSize();
    benchmark::DoNotOptimize(built.menu->sizeHint());
  }
}
BENCHMARK(BM_SpaceSwitcherMenu)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
