// A main window's start-up and keyed tasks on the generated ten-year ledger
// (bench/ledger_fixture.h) with its reminder load: the whole start-up (the
// bootstrap over the open ledger: finishing deletions, the reload, recording
// due commitments, then the backup step with backups off, a rate download
// from a provider that answers at once, the permission and the replanning),
// and the two keyed tasks a committed change starts (the budget of the
// month, the reminders).
//
// Measured (Release -O2, shared machine at load average 9 to 12; medians of
// 3, rough), 100,000 transactions, 75 requests planned:
//   BM_WindowStartUp                  1,370 ms  (bootstrap with its reload,
//                                                rates and replanning)
//   BM_WindowKeyedTask  budget           35 ms
//                       reminders       182 ms
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "app/model/backup_schedule.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/model/rate_fetch_setting.h"
#include "app/model/window_tasks.h"
#include "bench/ledger_fixture.h"
#include "bench/private_folder.h"
#include "core/dates/clock.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/reminder_settings.h"
#include "services/tests/support/recording_scheduler.h"

namespace {

using namespace coffer;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "app_model_window_tasks_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

template <class T>
void await(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

bench::Ledger& windowLedger() {
  static bench::Ledger& ledger = []() -> bench::Ledger& {
    auto& shared = bench::sharedLedger();
    bench::addReminderLoad(shared);
    bench::useProgramPageCache(shared);
    return shared;
  }();
  return ledger;
}

// Published rates for every currency asked, answered without a network.
class InstantRates final : public ExchangeRateProvider {
 public:
  ReferenceRateSheet latestSheet() override {
    return {CalendarDate{2026, 3, 13}, CurrencyCode::eur(), {}};
  }
};

// The app's settings of one window, every notice on.
struct WindowSettings {
  WindowSettings() {
    rateFetch.setEnabled(true);
    reminders.setEnabled(true);
    reminders.setShowsName(true);
    reminders.setShowsAmount(true);
    reminders.setWeeklySummary(true);
    reminders.setDayNotice(true);
    reminders.setBudgetNotices(true);
  }
  bench::PrivateFolder folder;
  UserDefaults defaults{folder.file("defaults.json")};
  BackupSchedule backups{defaults, AppPlaces{}};
  RateFetchSetting rateFetch{defaults, [] { return std::make_shared<InstantRates>(); }};
  std::shared_ptr<testing::RecordingScheduler> scheduler =
      std::make_shared<testing::RecordingScheduler>();
  ReminderSetting reminders{defaults, scheduler};
  AmountPrivacy privacy{defaults};
};

std::unique_ptr<CofferStore> closedStore(bench::Ledger& ledger) {
  auto store = std::make_unique<CofferStore>(std::make_shared<FixedClock>(ledger.lastDay),
                                             std::nullopt, nullptr);
  store->setEnvironmentMaker(
      [&ledger] { return AppEnvironment(ledger.db(), ledger.base, true, std::nullopt); });
  return store;
}

// The whole start-up of a window, from a closed app model to the replanned
// reminders.
void BM_WindowStartUp(benchmark::State& state) {
  auto& ledger = windowLedger();
  application();
  WindowSettings settings;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = closedStore(ledger);
    BudgetScope scope(store->clock());
    WindowTasks tasks({*store, scope, settings.backups, settings.rateFetch, settings.reminders,
                       settings.privacy});
    state.ResumeTiming();
    tasks.start();
    await(*tasks.startup());
    state.PauseTiming();
    store->stopObserving();
    await(store->reload());
    state.ResumeTiming();
  }
  const auto plan = settings.scheduler->lastPlan();
  state.counters["requests"] = plan ? static_cast<double>(plan->size()) : 0;
}
BENCHMARK(BM_WindowStartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What a committed change starts in a window once loaded: 0 the budget of
// the month (T6), 1 the reminders (T7).
void BM_WindowKeyedTask(benchmark::State& state) {
  auto& ledger = windowLedger();
  application();
  WindowSettings settings;
  auto store = closedStore(ledger);
  await(store->bootstrap());
  settings.reminders.refreshAuthorization();
  BudgetScope scope(store->clock());
  const auto task = state.range(0);
  for (auto _ : state) {
    if (task == 0) await(scope.load(*store));
    if (task == 1) await(store->rescheduleReminders(settings.reminders, false));
  }
  store->stopObserving();
  await(store->reload());
}
BENCHMARK(BM_WindowKeyedTask)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
