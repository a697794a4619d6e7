// The transactions screen opened on a list, over generated ledgers of
// 10,000, 100,000 and 300,000 transactions (bench/ledger_fixture.h at scales
// 0.1, 1 and 3), by two roads:
//   BM_AccountListed      the program's own: the screen opened on the
//                         account the user defaults hold (Main checking,
//                         about a quarter of the ledger), with the balance
//                         at the end of each day
//   BM_WholeLedgerListed  every account over a window of every day from the
//                         ledger's first, no balance
// From the screen shown to its first rows drawn, and on until everything the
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
// BM_AccountListed as printed (the -O1 build of scripts/build, one run
// each, 10k first, load average 8 to 27), before / after the account's
// first rows walked the ledger by date from the day its newest begin (the
// account's uses by day kept) and its day balances came from the kept day
// sums:
//                  first rows       settled            grown
//   10,000          70 /  79 ms      97 /  109 ms      19.2 / 19.8 MiB
//   100,000        244 /  64 ms     858 /  933 ms      19.8 / 17.6 MiB
//   300,000        980 /  63 ms    3600 / 2878 ms      21.8 / 18.6 MiB
// (rows 2,448 / 25,166 / 75,761). After, 300,000 shown first in its process
// (load average about 30): first rows 119.5 ms, settled 2894 ms, grown
// 43.8 MiB, heap 22.3 MiB, peak 49.2 MiB.
// Again (load 5.5 to 6.4, 10k first): first rows 93.6 / 43.2 / 40.9 ms,
// settled 125 / 859 / 2641 ms, grown 19.5 / 17.7 / 21.6 MiB. The program
// itself on this road (bench/program_list_open, 300,000, load 4.2 to 4.3):
// its new page's first frame holds the rows 130 to 149 ms after the click,
// drawn in full at 310 to 319 ms (the page's fade takes 280 ms at any
// scale), the count at 1.9 to 2.1 s, grown 32.1 to 34.1 MiB.
// Before, the first 200 rows were found by looking up every transaction of
// the account and sorting them all, and waited for the account's day sums
// from every entry of it; the whole list is still read that way, lean, each
// row with its entries, and that read is what settled_ms still grows with.
//
// BM_WholeLedgerListed measured (gcc, shared machine under load, one run
// each, 10k first):
//                  first rows   settled   grown      heap       peak
//   10,000           92 ms        212 ms  17.9 MiB   12.6 MiB   20.3 MiB
//   100,000          36 ms       1208 ms  16.4 MiB   17.8 MiB   24.7 MiB
//   300,000          13 ms       3013 ms  43.8 MiB   43.9 MiB   44.0 MiB
// 300,000 shown first in its process: heap 48.6 MiB, grown 49.3 MiB.
// Printed again beside BM_AccountListed's first figures (load average 8 to
// 11): first rows 56.9 / 16.6 / 19.8 ms, settled 139 / 1623 / 5638 ms,
// grown 19.4 / 17.6 / 45.4 MiB, heap 12.9 / 17.8 / 43.9 MiB.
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
#include <optional>
#include <string>

#include "app/ledger/ledger_account_choice.h"
#include "app/ledger/ledger_day_list.h"
#include "app/ledger/transactions_view.h"
#include "app/navigation/navigator.h"
#include "bench/app_store_fixture.h"
#include "bench/child_measure.h"
#include "bench/screen_bench_main.h"
#include "db/cipher/decoded_page_cache.h"
#include "platform/user_defaults.h"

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

// One show of a new screen, measured as above: on `filter` where one is
// given, else on the account choice `defaults` hold, as the program opens it.
void measureShow(benchmark::State& state, Opened& ledger,
                 const std::optional<TransactionFilter>& filter, UserDefaults* defaults) {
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
      TransactionsView view(*ledger.store, navigator, defaults);
      if (filter) view.setFilter(*filter);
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

// The all-accounts road: every account over a window of every day, no
// running balance.
void BM_WholeLedgerListed(benchmark::State& state) {
  Opened& ledger = opened(static_cast<int>(state.range(0)));
  TransactionFilter everything;
  everything.dates = DateWindow::between(ledger.ledger->firstDay, std::nullopt);
  measureShow(state, ledger, everything, nullptr);
}
BENCHMARK(BM_WholeLedgerListed)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The program's own road: the screen opened on Main checking (the account
// the ledger opens on), with the balance at the end of each day.
void BM_AccountListed(benchmark::State& state) {
  Opened& ledger = opened(static_cast<int>(state.range(0)));
  UserDefaults defaults(ledger.ledger->folder.file("defaults.json"));
  LedgerAccountChoice::account(ledger.ledger->accounts.front().id).store(defaults);
  measureShow(state, ledger, std::nullopt, &defaults);
}
BENCHMARK(BM_AccountListed)->Arg(1)->Arg(10)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
