// One full replanning of the notifications on the generated ten-year ledger
// (bench/ledger_fixture.h) with its reminder load: 200 commitments, 50
// documents and a monthly tax year; every kind of notice on, names and
// amounts shown. It reads the documents, the tax outlook and the day's
// notice, words every request and hands the list to a scheduler that keeps
// it (the desktop's side is not in it).
//
// Measured: see the report of the change that added it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/private_folder.h"
#include "core/dates/clock.h"
#include "platform/user_defaults.h"
#include "services/tests/support/recording_scheduler.h"

namespace {

using namespace coffer;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "app_model_reminders_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

template <class T>
void await(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

bench::Ledger& reminderLedger() {
  static bench::Ledger& ledger = []() -> bench::Ledger& {
    auto& shared = bench::sharedLedger();
    bench::addReminderLoad(shared);
    bench::useProgramPageCache(shared);
    return shared;
  }();
  return ledger;
}

void BM_RescheduleReminders(benchmark::State& state) {
  auto& ledger = reminderLedger();
  application();
  CofferStore store(std::make_shared<FixedClock>(ledger.lastDay), std::nullopt, nullptr);
  store.setEnvironment(
      AppEnvironment(ledger.db(), ledger.base, true, ledger.folder.file("Attachments")));
  await(store.reloadLoadedState());

  bench::PrivateFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  auto scheduler = std::make_shared<testing::RecordingScheduler>();
  ReminderSetting setting(defaults, scheduler);
  setting.setEnabled(true);
  setting.setShowsName(true);
  setting.setShowsAmount(true);
  setting.setWeeklySummary(true);
  setting.setDayNotice(true);
  setting.setBudgetNotices(true);
  setting.refreshAuthorization();

  for (auto _ : state) {
    scheduler->clear();
    await(store.rescheduleReminders(setting, false));
  }
  const auto plan = scheduler->lastPlan();
  state.counters["requests"] = plan ? static_cast<double>(plan->size()) : 0;
  state.counters["commitments"] = static_cast<double>(store.schedules().size());
}
BENCHMARK(BM_RescheduleReminders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
