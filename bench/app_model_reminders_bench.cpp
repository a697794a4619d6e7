// One full replanning of the notifications on the generated ten-year ledger
// (bench/ledger_fixture.h) with its reminder load: 200 commitments, 50
// documents and a monthly tax year; every kind of notice on, names and
// amounts shown. It reads the documents, the tax outlook and the day's
// notice, words every request and hands the list to a scheduler that keeps
// it (the desktop's side is not in it).
//
// Measured (Release -O2, shared machine at load average 21 to 29; medians
// of 3, rough), 100,000 transactions, 75 requests (64 commitment, document
// and tax reminders, 4 weekly summaries, 7 end-of-day notices):
//   BM_RescheduleReminders           310 to 360 ms
//   BM_ReminderParts  documents        0.3 ms
//                     tax outlook      131 ms   (two tax years' sums)
//                     day notice        53 ms   (the month's budget)
//                     wording           20 ms   (ICU formats made per text)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/private_folder.h"
#include "core/dates/clock.h"
#include "platform/user_defaults.h"
#include "services/rules/day_notice_loader.h"
#include "services/rules/reminder_requests.h"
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

// The reads of one run, one at a time: 0 the documents, 1 the tax outlook,
// 2 the day's notice; 3 the wording of the whole plan from reads made once.
void BM_ReminderParts(benchmark::State& state) {
  auto& ledger = reminderLedger();
  AppEnvironment environment(ledger.db(), ledger.base, true, std::nullopt);
  const CalendarDate today = ledger.lastDay;
  const DayNoticeLoader loader{environment.transactions, environment.categories,
                               environment.accounts, environment.budgets, environment.accountTypes};
  ReminderReads reads;
  for (auto& entry : environment.documents.documents(today)) {
    reads.documents.push_back(entry.attachment);
  }
  reads.outlook = environment.taxSummaries.outlook(today, ledger.base);
  reads.day = loader.load(today, ledger.base);
  const auto schedules = environment.schedules->schedules();
  ReminderChoices choices;
  choices.showsName = choices.showsAmount = true;
  choices.weeklySummary = choices.dayNotice = choices.budgetNotices = true;
  const auto part = state.range(0);
  for (auto _ : state) {
    if (part == 0) benchmark::DoNotOptimize(environment.documents.documents(today));
    if (part == 1) benchmark::DoNotOptimize(environment.taxSummaries.outlook(today, ledger.base));
    if (part == 2) benchmark::DoNotOptimize(loader.load(today, ledger.base));
    if (part == 3) {
      benchmark::DoNotOptimize(ReminderRequests::plan(choices, false, today, schedules, reads));
    }
  }
}
BENCHMARK(BM_ReminderParts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
