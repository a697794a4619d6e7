// From a committed write to the screen drawn again, one road per screen, on
// the generated ten-year ledger (bench/ledger_fixture.h, grown with the
// people of shared expenses) through the shared app model observing its
// ledger as the program does: the commit, the reload it starts up to the
// revision (only the reads its tables affect), the screen's own reads and
// its frame.
//
//   BM_WriteToScreen/0/..  the transactions list, about 400 rows
//   BM_WriteToScreen/1/..  the transactions list, about 5,000 rows
//   BM_WriteToScreen/2/..  the overview's figures replaced (12 pieces)
//   BM_WriteToScreen/3/..  the shared expenses page
//   BM_WriteToScreen/4/..  the editor's pickers: the reload's last read (the
//                          most used categories), the recent accounts and
//                          payees read and the category menu built
//   ../0 alone: everything the commit started has ended before the next
//   ../1 back to back: the next commit as soon as the screen is drawn
//
// Counters: p50/p95 of the whole road (ms), of the commit alone (commit_),
// from the commit to the next revision (reload_) and, for the screens that
// read at the revision, from the revision to the frame (screen_). The
// transactions list does not wait for the revision: the whole list takes
// the reload's newest rows as they land, a longer one reads its own as they
// land, so its road may end before the revision.
//
// Targets: 400 rows < 50 ms, 5,000 rows < 100 ms, overview < 200 ms.
//
// Measured (the -O1 build of scripts/build, shared machine at load average
// 12 to 20; 20 commits each), 100,000 transactions, p50 / p95 in ms:
//                      alone          back to back   reload   screen (p50)
//   list, 400 rows      79 /  84       80 /  87       76       3.5
//   list, 5,000 rows   169 / 188      171 / 177       76      92
//   overview figures   154 / 164      161 / 170       80      74
//   shared expenses     78 /  80       81 /  83       77       0.7
//   editor's pickers   199 / 219      228 / 243       77     122
// (at the same load before the reload's reads ran side by side: 136, 193,
// 209, 137 and 275 alone, the reload about 125.) The commit itself takes
// about 2 ms. The reload after a saved transaction reads the balances with
// the net-worth trend and today's summary (about 55 ms), the 400 newest rows
// (9), the subscriptions (22) and the alerts (42), the last two each from
// the recurrence observations; the four start together on the store's two
// threads and land in that order. Keeping the balances and trend up to date
// from the commit instead of reading them again would meet the list's
// targets.
//   Since the subscriptions and the alerts share one read of the outflows
// (started first), the balances are read beside the trend and the roll-up
// reads each currency's rate once, the reload takes 72 to 90 ms against 96
// to 101 before, run in turns at load average 12 to 16 (list of 400 rows
// 86 to 105 against 105 to 110; overview 173 to 183 against 182 to 235).
// Its reads now: the outflows 12 ms with the alerts' budget 36 (every month
// since the earliest), the balances 38 (the trash and the uncleared
// entries), the trend 24, the rows 8; the two threads carry about 120 ms
// of work, so the budget's months kept or the balances' corrections kept
// would be the next steps. The pickers' own part is the recent accounts and payees (the
// recent accounts count the uses of accounts tied on their last day); the
// overview's, its figures; the 5,000 rows', their read.
//   Each read alone on a quieter machine (load average 1 to 8, medians of
// 7): balances 5 to 8 ms, the trend 19 to 20 before its kept day sums
// before the first month were added up by the engine and 12 after, the
// outflows 11 to 19, the alerts' budget 18 to 33 (about 40,000 kept rows:
// 7,000 months in the base currency, 33,000 days of the other currencies,
// each converted at its day's rate). The road did not move with the trend
// (400 rows 68 to 80 ms alone, before and after, run in turns at load
// average 7 to 13): the outflows with the budget, on one of the two
// threads, are the longest chain. Reading the budget beside the outflows,
// or keeping the carried envelopes, would be the next step.
//   With the budget's months kept between reads (a save reads its own
// month and the one before again), each read of the reload after a save,
// timed inside this road (load average 12, 40 reloads): the alerts' budget
// 23 -> 1.9 ms, the outflows 17 -> 18, the balances 26 -> 30, the trend 19
// -> 20, the rows 5.6 -> 7.0 (the last four unchanged but for the load).
// The road, before at load average 5 and after at 12: list
// of 400 rows 64 / 64 ms (reload 54 / 53), overview 143 / 124 ms (reload 66
// / 51). The two threads now carry the balances (30) and the outflows with
// the alerts (20), then the trend (20) and the rows: the balances and the
// trend, read again whole after every save, are the longest chain;
// reading the alerts' budget beside the outflows would save its 2 ms at
// most, on threads that are both busy.
//   Since the list takes the reload's rows (landed before the balances,
// trend and outflows) or reads its own first on the store's threads, and
// a run of rows of one day has its date label made once (load average 12
// to 23, 20 commits each), p50 / p95 in ms:
//                      alone          back to back   reload
//   list, 400 rows      17 /  19       54 /  57       54
//   list, 5,000 rows    93 / 114       96 / 118       93
//   overview figures   127 / 131      130 / 137       59
//   shared expenses     61 /  72       60 /  61       58
//   editor's pickers   167 / 188      174 / 187       57
// against 92 / 102 and 98 / 116 (400 rows), 211 / 239 and 228 / 252 (5,000)
// before, run just before at load average 5 to 12. The 400 rows' road is
// now the commit, the rows read (8) and the frame; back to back the next
// commit's reload waits for the last one's reads to end. The 5,000 rows'
// own read takes about 43 ms on a pool thread (the entries' pages read
// again after the commit, a third of it decrypting pages that the reload's
// other reads pushed out of the decoded-page cache), their row items about
// 11 ms and the list's update about 10 on the window's thread; the reload
// ends later by the length of that read when such a list is open.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/categories/category_menu.h"
#include "app/kit/popup_menu.h"
#include "app/ledger/transactions_view.h"
#include "app/model/session_area.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_figures_task.h"
#include "app/sharing/shared_expenses_view.h"
#include "bench/app_store_fixture.h"
#include "bench/panel_pieces.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

void spin() { QCoreApplication::processEvents(QEventLoop::AllEvents, 1); }

template <class Done>
void spinUntil(Done done) {
  while (!done()) spin();
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void reportPercentiles(benchmark::State& state, std::vector<double> milliseconds,
                       const std::string& prefix = "") {
  if (milliseconds.empty()) return;
  std::sort(milliseconds.begin(), milliseconds.end());
  const auto at = [&](double share) {
    return milliseconds[static_cast<std::size_t>(share *
                                                 static_cast<double>(milliseconds.size() - 1))];
  };
  state.counters[prefix + "p50_ms"] = at(0.50);
  state.counters[prefix + "p95_ms"] = at(0.95);
}

bench::Ledger& ledger() {
  static bench::Ledger& grown = []() -> bench::Ledger& {
    bench::screenApplication();
    auto& shared = bench::sharedLedger();
    bench::addSharedExpensesLoad(shared);
    return shared;
  }();
  return grown;
}

CofferStore& sharedStore() {
  static CofferStore* store = bench::openedStore(ledger());
  return *store;
}

// Until the reloads under way have ended.
void settleReloads(CofferStore& store) {
  spinUntil([&] { return !store.isReloading(); });
}

// A new expense on the ledger's last day, of a new amount: among the newest
// rows, which the transactions list reads again after, and in every figure.
LedgerTransaction newExpense(std::int64_t serial) {
  const auto& l = ledger();
  LedgerTransaction t;
  t.id = Uuid::random();
  t.date = {2024, 12, 31};
  t.entries = {{Uuid::random(), l.accounts.front().id, std::nullopt,
                Money(-(1000 + serial), CurrencyCode::eur())},
               {Uuid::random(), l.accounts.front().id, l.categories.at(1).id,
                Money(1000 + serial, CurrencyCode::eur())}};
  return t;
}

// The filter that lists about `count` rows: none for the page, else the
// days from the date of the count-th newest transaction on.
TransactionFilter filterListing(std::int64_t count) {
  if (count <= ledger_screen::kPageLimit) return {};
  auto read = bench::settled(sharedStore().filteredRows(TransactionFilter{}));
  if (!read || read->empty()) std::abort();
  const auto at = static_cast<std::size_t>(std::min<std::int64_t>(count, read->size()) - 1);
  TransactionFilter filter;
  filter.dates = DateWindow::between((*read)[at].date, std::nullopt);
  return filter;
}

// One screen on the road: made and drawn once; then, after each commit,
// `redrawn(before)` waits for its reads after the revision and draws it.
struct Screen {
  virtual ~Screen() = default;
  // Its reads start only at the revision; else as soon as the commit's
  // reload has read what the screen needs.
  virtual bool waitsForRevision() const { return true; }
  virtual void redrawn() = 0;
  // Until its reads under way have ended.
  virtual void idle() {}
};

struct TransactionsScreen final : Screen {
  Navigator navigator;
  TransactionsView view;
  QImage frame{1240, 820, QImage::Format_ARGB32_Premultiplied};
  std::uint64_t generation = 0;

  explicit TransactionsScreen(const TransactionFilter& filter)
      : view(sharedStore(), navigator, nullptr) {
    view.setFilter(filter);
    view.resize(1240, 820);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    settle();
  }
  bool waitsForRevision() const override { return false; }
  void settle() {
    spinUntil([&] { return !view.loader().isLoading(); });
    view.refresh();
    view.render(&frame);
    generation = view.loader().generation();
  }
  void redrawn() override {
    spinUntil([&] { return view.loader().generation() != generation; });
    settle();
  }
  void idle() override {
    if (view.loader().generation() != generation) settle();
  }
};

struct OverviewScreen final : Screen {
  OverviewFiguresTask task{sharedStore()};
  bool replaced = false;

  OverviewScreen() {
    QObject::connect(&task, &OverviewFiguresTask::figuresChanged, [this] { replaced = true; });
    task.setPieces(bench::twelvePanelPieces(ledger()));
    spinUntil([&] { return replaced; });
    replaced = false;
  }
  void redrawn() override {
    spinUntil([&] { return replaced; });
    replaced = false;
  }
};

struct SharedScreen final : Screen {
  SharedExpensesView view{sharedStore()};
  int reads = 0;

  SharedScreen() {
    view.resize(1240, 820);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    bench::settled(view.groupsLoad());
    QApplication::processEvents();
    view.repaint();
    reads = view.groupReads();
  }
  void redrawn() override {
    spinUntil([&] { return view.groupReads() != reads; });
    reads = view.groupReads();
    bench::settled(view.groupsLoad());
    QApplication::processEvents();
    view.repaint();
  }
  void idle() override { bench::settled(view.groupsLoad()); }
};

struct PickersScreen final : Screen {
  std::size_t entries = 0;
  void redrawn() override {
    CofferStore& store = sharedStore();
    settleReloads(store);
    const RecentPicks picks = bench::settled(store.recentPicks());
    std::optional<Uuid> chosen;
    CategoryMenu menu(
        kit::Binding<std::optional<Uuid>>{[&chosen] { return chosen; },
                                          [&chosen](std::optional<Uuid> id) { chosen = id; }},
        store.categories(), store.mostUsedCategoryIDs(), std::string("Leave unchanged"),
        std::nullopt);
    kit::BuiltMenu built = kit::buildMenu(menu.entries());
    benchmark::DoNotOptimize(built.menu.get());
    entries = picks.accounts.size() + picks.payees.size();
  }
};

std::unique_ptr<Screen> makeScreen(std::int64_t road) {
  switch (road) {
    case 0:
      return std::make_unique<TransactionsScreen>(filterListing(400));
    case 1:
      return std::make_unique<TransactionsScreen>(filterListing(5'000));
    case 2:
      return std::make_unique<OverviewScreen>();
    case 3:
      return std::make_unique<SharedScreen>();
    default:
      return std::make_unique<PickersScreen>();
  }
}

void BM_WriteToScreen(benchmark::State& state) {
  CofferStore& store = sharedStore();
  const bool backToBack = state.range(1) == 1;
  std::unique_ptr<Screen> screen = makeScreen(state.range(0));
  store.startObserving(*store.environment());
  const auto transactions = store.environment()->transactions;
  // When each revision came, by its number.
  std::map<std::int64_t, Clock::time_point> revised;
  QObject watching;
  QObject::connect(&store.sessionArea(), &SessionArea::changed, &watching,
                   [&](SessionChange change) {
                     if (change == SessionChange::revision)
                       revised.emplace(store.revision(), Clock::now());
                   });
  std::vector<double> total, commit, reload, drawn;
  std::vector<std::pair<std::int64_t, Clock::time_point>> starts;
  static std::int64_t serial = 0;
  for (auto _ : state) {
    const LedgerTransaction made = newExpense(++serial);
    const std::int64_t before = store.revision();
    const auto start = Clock::now();
    transactions->save(made);
    commit.push_back(millisecondsSince(start));
    starts.emplace_back(before, start);
    if (screen->waitsForRevision()) {
      spinUntil([&] { return store.revision() > before; });
      drawn.push_back(-millisecondsSince(start));
    }
    screen->redrawn();
    total.push_back(millisecondsSince(start));
    if (screen->waitsForRevision()) drawn.back() += total.back();
    if (!backToBack) {
      state.PauseTiming();
      settleReloads(store);
      QApplication::processEvents();
      screen->idle();
      state.ResumeTiming();
    }
  }
  store.stopObserving();
  settleReloads(store);
  // From each commit to the next revision.
  for (const auto& [before, start] : starts) {
    const auto next = revised.upper_bound(before);
    if (next != revised.end())
      reload.push_back(std::chrono::duration<double, std::milli>(next->second - start).count());
  }
  reportPercentiles(state, total);
  reportPercentiles(state, commit, "commit_");
  reportPercentiles(state, reload, "reload_");
  reportPercentiles(state, drawn, "screen_");
}
BENCHMARK(BM_WriteToScreen)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
