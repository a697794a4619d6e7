// The commitment screens over the ten-year ledger given 300 commitments
// (every sixth daily with 400 occurrences left unrecorded, so each listing
// of its due dates walks 400 dates before the month), read through the app
// model: the month's occurrences worked out afresh and as the page, its
// totals and the overview ask for them again between two changes (kept for
// the commitments and month last asked); the calendar of the month drawn;
// and the schedule editor opened until it is laid out and drawn, new and
// on a stored commitment.
//
// Measured (Release -O1, offscreen, shared machine; means of 3):
//   BM_MonthOccurrencesAfresh     1.9 ms (1,799 occurrences)
//   BM_MonthOccurrencesKept       0.06 ms
//   BM_CalendarDrawn              76 ms (most of it the card and the grab)
//   BM_ScheduleEditorOpenNew      16.5 ms
//   BM_ScheduleEditorOpenStored   19.2 ms
//   BM_ListRows                   0.4 ms (the full list's rows worked out)
//   BM_PageOpen                   93 ms
//   BM_PageRedraw                 43 ms (the side column's cards built
//                                 afresh, the calendar's cells and chips)
//   BM_ListOpen                   185 ms (50 waiting rows' controls worded
//                                 and built)
//   BM_ListRedraw                 9.5 ms (controls kept while unchanged)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/commitments/commitment_calendar.h"
#include "app/commitments/commitments_page.h"
#include "app/commitments/commitments_view.h"
#include "app/commitments/schedule_editor_view.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "platform/user_defaults.h"
#include "services/settings/reminder_settings.h"

namespace {

using namespace coffer;
using bench::settled;

// The app model over the ten-year ledger with its commitments, loaded once.
struct Loaded {
  Loaded()
      : environment(ledger().db(), CurrencyCode::eur(), true, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr),
        defaults(std::filesystem::path("/nonexistent/tallyfern-bench/defaults.json")),
        reminders(defaults, nullptr) {
    store.setEnvironment(environment);
    settled(store.reload());
    store.stopObserving();
  }

  static bench::Ledger& ledger() {
    static bench::Ledger& shared = []() -> bench::Ledger& {
      bench::Ledger& built = bench::sharedLedger();
      bench::useProgramPageCache(built);
      bench::addCommitmentLoad(built);
      return built;
    }();
    return shared;
  }

  AppEnvironment environment;
  CofferStore store;
  UserDefaults defaults;
  ReminderSetting reminders;
};

Loaded& loaded() { return bench::screenFixture<Loaded>(); }

constexpr YearMonth kMonth{2024, 12};

void BM_MonthOccurrencesAfresh(benchmark::State& state) {
  Loaded& model = loaded();
  std::size_t found = 0;
  for (auto _ : state) {
    found = CommitmentCalendar::occurrences(model.store.schedules(), kMonth).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["commitments"] = static_cast<double>(model.store.schedules().size());
  state.counters["occurrences"] = static_cast<double>(found);
}
BENCHMARK(BM_MonthOccurrencesAfresh)->Unit(benchmark::kMillisecond);

void BM_MonthOccurrencesKept(benchmark::State& state) {
  Loaded& model = loaded();
  (void)CommitmentCalendar::occurrences(kMonth, model.store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CommitmentCalendar::occurrences(kMonth, model.store).size());
  }
}
BENCHMARK(BM_MonthOccurrencesKept)->Unit(benchmark::kMillisecond);

void BM_CalendarDrawn(benchmark::State& state) {
  Loaded& model = loaded();
  std::optional<CalendarDate> selected;
  for (auto _ : state) {
    CommitmentCalendar calendar(
        model.store, kMonth,
        {[&] { return selected; }, [&](std::optional<CalendarDate> day) { selected = day; }},
        [](std::int64_t) {});
    calendar.resize(900, 640);
    calendar.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(calendar.grab());
  }
}
BENCHMARK(BM_CalendarDrawn)->Unit(benchmark::kMillisecond);

void openEditor(benchmark::State& state, bool stored) {
  Loaded& model = loaded();
  const std::optional<ScheduledTransaction> schedule =
      stored ? std::optional<ScheduledTransaction>(model.store.schedules()[1]) : std::nullopt;
  for (auto _ : state) {
    ScheduleEditorView editor(model.store, schedule, model.reminders);
    editor.resize(460, 720);
    editor.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(editor.grab());
  }
  state.counters["accounts"] = static_cast<double>(model.store.accounts().size());
  state.counters["categories"] = static_cast<double>(model.store.categories().size());
}

void BM_ScheduleEditorOpenNew(benchmark::State& state) { openEditor(state, false); }
BENCHMARK(BM_ScheduleEditorOpenNew)->Unit(benchmark::kMillisecond);

void BM_ScheduleEditorOpenStored(benchmark::State& state) { openEditor(state, true); }
BENCHMARK(BM_ScheduleEditorOpenStored)->Unit(benchmark::kMillisecond);

// The commitments page and the full list over the 300 commitments: opened
// until drawn, and drawn again as after a change of the app model (the
// header's totals, the calendar, the side column and the list's rows
// worked out again).
template <class Screen>
void screenDrawn(benchmark::State& state, bool again) {
  Loaded& model = loaded();
  if (again) {
    Screen screen(model.store, model.reminders);
    screen.resize(1240, 820);
    screen.show();
    QApplication::processEvents();
    for (auto _ : state) {
      screen.refresh();
      benchmark::DoNotOptimize(screen.grab());
    }
    return;
  }
  for (auto _ : state) {
    Screen screen(model.store, model.reminders);
    screen.resize(1240, 820);
    screen.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(screen.grab());
  }
}

// Where a redraw of the list goes: its rows worked out from the app model.
void BM_ListRows(benchmark::State& state) {
  Loaded& model = loaded();
  for (auto _ : state) benchmark::DoNotOptimize(commitmentListRows(model.store).size());
}
BENCHMARK(BM_ListRows)->Unit(benchmark::kMillisecond);

void BM_PageOpen(benchmark::State& state) { screenDrawn<CommitmentsPage>(state, false); }
BENCHMARK(BM_PageOpen)->Unit(benchmark::kMillisecond);

void BM_PageRedraw(benchmark::State& state) { screenDrawn<CommitmentsPage>(state, true); }
BENCHMARK(BM_PageRedraw)->Unit(benchmark::kMillisecond);

void BM_ListOpen(benchmark::State& state) { screenDrawn<CommitmentsView>(state, false); }
BENCHMARK(BM_ListOpen)->Unit(benchmark::kMillisecond);

void BM_ListRedraw(benchmark::State& state) { screenDrawn<CommitmentsView>(state, true); }
BENCHMARK(BM_ListRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
