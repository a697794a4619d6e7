// The transactions screen opened on a list of the whole ledger (a filter of
// every day from its first), over generated ledgers of 10,000, 100,000 and
// 300,000 transactions (bench/ledger_fixture.h at scales 0.1, 1 and 3):
// from the screen shown to its first rows drawn, and on until everything the
// list holds (the count, the total, every day's heading, the scroll bar) has
// arrived. Counters: first_rows_ms and settled_ms from the show; grown_MiB,
// the process's resident memory once settled less before the show (freed
// memory handed back first), and peak_MiB, its peak over the same span less
// the same start; heap_MiB, what the allocator has handed out and not had
// back, over the same span (resident memory also moves with what the
// allocator keeps or reuses; this does not); decoded_MiB, what of the growth
// the process's cache of decoded pages took (DecodedPageCache, filled by any
// read of the whole ledger up to its fixed capacity, 32 MiB here). Each
// ledger is built once and opened as the program opens it; each run is one
// show of a new screen, in a window of its own (its backing store, 4 MiB, is
// counted; the frame the bench draws into is made before).
//
// Targets: the first rows within 300 ms; under 50 MiB grown on 300,000.
//
// Measured (gcc, shared machine under load, one run each, 10k first):
//                  first rows   settled   grown      heap       peak
//   10,000           92 ms        212 ms  17.9 MiB   12.6 MiB   20.3 MiB
//   100,000          36 ms       1208 ms  16.4 MiB   17.8 MiB   24.7 MiB
//   300,000          13 ms       3013 ms  43.8 MiB   43.9 MiB   44.0 MiB
// 300,000 shown first in its process: heap 48.6 MiB, grown 49.3 MiB.
// Before the lean list, the program showed its rows 0.66-0.74 s after the
// click at 100,000 (132 -> 301 MiB) and 1.9-2.1 s at 300,000 (146 -> 505).
// What grows with the ledger: the lean rows (48 bytes each, and 4 to find
// one by id), the list model's order and positions (8), and the tree view's
// own item per line (40).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/ledger/ledger_day_list.h"
#include "app/ledger/transactions_view.h"
#include "app/navigation/navigator.h"
#include "bench/app_store_fixture.h"
#include "bench/child_measure.h"
#include "bench/screen_bench_main.h"
#include "db/cipher/decoded_page_cache.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

struct Opened {
  std::unique_ptr<bench::Ledger> ledger;
  CofferStore* store = nullptr;
};

// The ledger of `tenths` tenths of the shape, opened once.
Opened& opened(int tenths) {
  static std::map<int, Opened> ledgers;
  auto found = ledgers.find(tenths);
  if (found != ledgers.end()) return found->second;
  bench::screenApplication();
  Opened made;
  made.ledger = bench::buildLedger(tenths);
  made.store = bench::openedStore(*made.ledger);
  return ledgers.emplace(tenths, std::move(made)).first->second;
}

// The process's peak resident memory since the last reset, in KiB.
std::int64_t peakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// What the allocator has handed out and not had back, in bytes.
double heapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

void BM_WholeLedgerListed(benchmark::State& state) {
  Opened& ledger = opened(static_cast<int>(state.range(0)));
  TransactionFilter everything;
  everything.dates = DateWindow::between(ledger.ledger->firstDay, std::nullopt);
  double firstRows = 0, settledMs = 0, grown = 0, peak = 0, decoded = 0, heap = 0;
  // What the screen is drawn into here, made before the measure: the
  // program draws into its window's own backing store, counted.
  QImage frame(1240, 820, QImage::Format_ARGB32_Premultiplied);
  frame.fill(0);
  for (auto _ : state) {
    malloc_trim(0);
    const std::size_t decodedBefore = DecodedPageCache::shared().counts().bytes;
    const std::int64_t before = bench::residentKiB();
    const double heapBefore = heapBytes();
    resetPeak();
    const Clock::time_point shown = Clock::now();
    {
      Navigator navigator;
      TransactionsView view(*ledger.store, navigator, nullptr);
      view.setFilter(everything);
      view.resize(1240, 820);
      view.setAttribute(Qt::WA_DontShowOnScreen);
      view.show();
      while (view.state() != TransactionsView::State::full)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      view.refresh();
      view.render(&frame);
      firstRows = std::chrono::duration<double, std::milli>(Clock::now() - shown).count();
      while (view.loader().isLoading() || !view.isListed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      view.refresh();
      view.render(&frame);
      settledMs = std::chrono::duration<double, std::milli>(Clock::now() - shown).count();
      benchmark::DoNotOptimize(frame.bits());
      malloc_trim(0);
      grown = static_cast<double>(bench::residentKiB() - before) / 1024;
      heap = (heapBytes() - heapBefore) / (1024 * 1024);
      peak = static_cast<double>(peakKiB() - before) / 1024;
      decoded = (static_cast<double>(DecodedPageCache::shared().counts().bytes) -
                 static_cast<double>(decodedBefore)) /
                (1024 * 1024);
      state.counters["rows"] = static_cast<double>(view.listedCount());
    }
    ledger.store->pool().waitForDone();
  }
  state.counters["first_rows_ms"] = firstRows;
  state.counters["settled_ms"] = settledMs;
  state.counters["grown_MiB"] = grown;
  state.counters["peak_MiB"] = peak;
  state.counters["heap_MiB"] = heap;
  state.counters["decoded_MiB"] = decoded;
}
BENCHMARK(BM_WholeLedgerListed)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
