// From a navigator request to its sheet on screen: the request is set, the
// window's sheet layer builds the registered view, wraps it in the
// forwarding chrome and shows it window-modally, drawn once; then the
// sheet is dismissed, which clears the request. The view is a managing
// screen (a stack with its title and Done button over a form of three
// sections of eight rows), shown for a flag (the importer) and for an item
// (the list sheet, which also names its kind).
//
// Measured (Release, shared machine under load, medians of 3):
//   BM_NavigatorRequestToSheet/item:0   5.7 ms   (a flag)
//   BM_NavigatorRequestToSheet/item:1   6.6 ms   (a list sheet)
// against 6.5 ms for the same screen opened straight in its chrome
// (app_shell_sheet_bench, chrome:1): the time is the sheet's layout and its
// first drawing, not the navigator or the registry.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <memory>

#include "app/kit/form_style.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/root_sheets.h"
#include "app/shell/sheet_views.h"
#include "bench/managing_sheet_screen.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

void BM_NavigatorRequestToSheet(benchmark::State& state) {
  const bool item = state.range(0) != 0;
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  Navigator navigator;
  SheetViews views;
  views.add(SheetKind::importer,
            [](const HostedSheet&) { return bench_support::managingSheetScreen(); });
  views.add(SheetKind::tagList,
            [](const HostedSheet&) { return bench_support::managingSheetScreen(); });
  QWidget window;
  window.resize(1240, 820);
  window.show();
  RootSheets sheets(window, {.store = &store, .navigator = &navigator}, views);
  const RootSheets::Slot slot = item ? RootSheets::Slot::category : RootSheets::Slot::importer;
  QApplication::processEvents();

  for (auto _ : state) {
    if (item) {
      navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::tags));
    } else {
      navigator.setShowingImporter(true);
    }
    kit::SheetHost* sheet = sheets.sheet(slot);
    QApplication::processEvents();
    if (sheet == nullptr || !sheet->isVisible()) {
      state.SkipWithError("no sheet was shown");
      break;
    }
    benchmark::DoNotOptimize(sheet->grab());
    state.PauseTiming();
    sheet->reject();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (navigator.isPresentingSheet()) state.SkipWithError("the request was not cleared");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NavigatorRequestToSheet)
    ->ArgName("item")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
