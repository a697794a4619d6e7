#include "app/model/window_tasks.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/model/rate_fetch_setting.h"
#include "app/model/sync_controller.h"
#include "app/model/sync_hooks.h"
#include "app/sync/serial_executor.h"
#include "app/tests/support/live_space_fixture.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/reminder_settings.h"
#include "services/spaces/space_book.h"

namespace coffer {
namespace window_tasks_test {
namespace {

using namespace std::chrono_literals;
using testing::spinUntil;
using testing::waitFor;

// What the start-up touched, in order, from any thread.
struct EventLog {
  void add(std::string event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
  }
  std::vector<std::string> all() {
    std::lock_guard lock(mutex);
    // Returns a copy made under the lock, so a test can go through it while other threads are
    // still adding.
    return events;
  }
  std::mutex mutex;
  std::vector<std::string> events;
};

// Grants permission at once and notes the question, so the log shows whether the reminder step
// went on to plan. The reply to requestAuthorization is not logged.
class LoggingScheduler final : public ReminderScheduling {
 public:
  explicit LoggingScheduler(EventLog& log) : log_(log) {}
  bool requestAuthorization() override { return true; }
  bool isAuthorized() override {
    log_.add("authorization");
    return true;
  }
  void replacePending(const std::vector<ReminderRequest>& requests) override {
    // An empty plan has its own word, which keeps it apart from removeAll: with reminders on and
    // nothing due the log says "plan nothing", with reminders off "remove all".
    log_.add(requests.empty() ? "plan nothing" : "plan");
  }
  void removeAll() override { log_.add("remove all"); }

 private:
  EventLog& log_;
};

// Answers without a network and notes that it was asked. The sheet holds no rates, which is enough
// for tests that only count downloads.
class LoggingRates final : public ExchangeRateProvider {
 public:
  explicit LoggingRates(EventLog& log) : log_(log) {}
  ReferenceRateSheet latestSheet() override {
    log_.add("rates");
    return {CalendarDate{2026, 3, 13}, CurrencyCode::eur(), {}};
  }

 private:
  EventLog& log_;
};

// The live ledger of one space with accounts in euros and dollars (so a rate
// download has a currency to ask for), opened anew by the tasks' bootstrap;
// the app's settings over the same user defaults.
class WindowTasksTest : public testing::LiveStoreTest {
 protected:
  // Loads a first store just to seed the ledger, then closes it and makes a second one. That one
  // has not been bootstrapped, so startWindow is what opens it.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    seedLedger();
    // Two currencies: whichever is the base, the other wants a rate.
    write([](Connection& db) { testing::seedAccount(db, testing::makeAccount("Travel", "USD")); });
    settleAndClose();
    store = makeStore();
    backups = std::make_unique<BackupSchedule>(defaults, places);
    // The signal can come for other changes and more than once. The flag makes one log entry each
    // time lastRun arrives at now, and a lastRun set back to an earlier time clears it for the
    // next case.
    QObject::connect(backups.get(), &BackupSchedule::changed, [this] {
      if (backups->lastRun() == now && !backedUp) log.add("backup");
      backedUp = backups->lastRun() == now;
    });
  }
  void TearDown() override {
    // The hooks and tasks were built on the store, so they go before the base class takes the
    // store down.
    hooks.reset();
    tasks.reset();
    LiveStoreTest::TearDown();
  }
  void startWindow() {
    // The clock handed in returns the fixture's fixed instant. A backup made during the start-up
    // therefore has a lastRun exactly equal to now, and the tests can compare with ==.
    tasks = std::make_unique<WindowTasks>(
        WindowTasks::Models{*store, scope, *backups, rateFetch, reminders, privacy},
        [this] { return now; });
    tasks->start();
    ASSERT_TRUE(tasks->startup());
    waitFor(*tasks->startup());
  }
  // The events from the backup step on.
  std::vector<std::string> fromBackupStep() {
    std::vector<std::string> events = log.all();
    // Reminders run once when the window opens, before there is a ledger, and that run is left out
    // here. If "bootstrapped" never came, the whole log is returned, so the failed comparison
    // shows what did happen.
    const auto start = std::find(events.begin(), events.end(), "bootstrapped");
    return start == events.end() ? events : std::vector<std::string>(start + 1, events.end());
  }

  EventLog log;
  Timestamp now = timestampNow();
  bool backedUp = false;
  // Made once the places are known.
  std::unique_ptr<BackupSchedule> backups;
  // The lambda reads log when it is called, and the schedulers below keep a reference to it, so
  // log has to stay declared above them.
  RateFetchSetting rateFetch{defaults, [this] { return std::make_shared<LoggingRates>(log); }};
  ReminderSetting reminders{defaults, std::make_shared<LoggingScheduler>(log)};
  AmountPrivacy privacy{defaults};
  FixedClock clock{CalendarDate{2026, 3, 15}};
  // Built from the clock above it, so the scope opens on March 2026 and the order of these two
  // members matters.
  BudgetScope scope{clock};
  std::unique_ptr<WindowTasks> tasks;
  std::unique_ptr<SyncHooks> hooks;
};

TEST_F(WindowTasksTest, TheStartUpBacksUpWhenADayHasPassedThenFetchesThenPlans) {
  struct Case {
    const char* name;
    std::chrono::hours sinceBackup;
    bool rates, reminders;
    std::vector<std::string> expected;
  };
  // The cases sit on both sides of the limit: 23 hours is too soon for a backup, exactly 24 is
  // enough. With rates and reminders on, the 24 hour case gives "backup", "rates",
  // "authorization", "plan nothing".
  const Case cases[] = {
      {"backup 23 hours ago, rates off, reminders off", 23h, false, false, {"remove all"}},
      {"backup 24 hours ago, rates on, reminders on",
       24h,
       true,
       true,
       {"backup", "rates", "authorization", "plan nothing"}},
      {"backup 30 hours ago, rates on, reminders off",
       30h,
       true,
       false,
       {"backup", "rates", "remove all"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backups->setEnabled(true);
    backups->setLastRun(now - c.sinceBackup);
    rateFetch.setEnabled(c.rates);
    reminders.setEnabled(c.reminders);
    // The store is the context object, so the connection ends with it. Each case makes a new store
    // and connects again without logging the same load twice.
    QObject::connect(&store->sessionArea(), &SessionArea::changed, store.get(),
                     [this](SessionChange change) {
                       // isLoading changes when loading begins and again when it ends. Testing the
                       // value keeps only the end, which is the point that fromBackupStep looks
                       // for.
                       if (change == SessionChange::isLoading && !store->isLoading())
                         log.add("bootstrapped");
                     });
    startWindow();
    EXPECT_FALSE(store->didFailToLoad());
    EXPECT_EQ(fromBackupStep(), c.expected);
    // For 23 hours lastRun stays at now - 23h and both sides are false. For 24 and 30 hours both
    // are true.
    EXPECT_EQ(backups->lastRun() == now, c.sinceBackup >= 24h);
    // The next window: the ledger is open already.
    tasks.reset();
    settleAndClose();
    store = makeStore();
    // Emptied after the old store has been closed, so this case's events cannot appear in the next
    // one's list.
    log.events.clear();
  }
}

TEST_F(WindowTasksTest, ALoadThatFailsStillRunsEveryStepWithoutALedgerAndCanBeTriedAgain) {
  // A maker that throws makes the bootstrap fail. The start-up is expected to carry on through its
  // later steps all the same.
  store->setEnvironmentMaker([]() -> AppEnvironment { throw std::runtime_error("no key"); });
  backups->setEnabled(true);
  backups->setLastRun(now - 48h);
  rateFetch.setEnabled(true);
  reminders.setEnabled(true);
  startWindow();
  EXPECT_TRUE(store->didFailToLoad());
  EXPECT_FALSE(store->isLoading());
  // No copy, no download (there is no ledger to ask for), and nothing from
  // the ledger planned.
  EXPECT_NE(backups->lastRun(), now);
  const auto events = log.all();
  EXPECT_EQ(std::count(events.begin(), events.end(), "rates"), 0);
  ASSERT_FALSE(events.empty());
  // Reminders are on, so the last step plans an empty list; it does not fall back to removing
  // everything.
  EXPECT_EQ(events.back(), "plan nothing");
  // The status is set although no download was made, which shows that the rates step ran and found
  // no ledger.
  EXPECT_TRUE(rateFetch.status().has_value());

  // Trying again once the ledger can be opened runs the whole start-up.
  store->setEnvironmentMaker({});
  log.events.clear();
  // The backup is still due because the failed start left lastRun at now - 48h, so a full second
  // run shows in both the backup and the rates.
  waitFor(tasks->retryStartup());
  EXPECT_FALSE(store->didFailToLoad());
  EXPECT_EQ(store->loadFailure(), LoadFailure::none);
  ASSERT_TRUE(store->environment());
  EXPECT_EQ(backups->lastRun(), now);
  const auto again = log.all();
  EXPECT_EQ(std::count(again.begin(), again.end(), "rates"), 1);
  // Over an open ledger there is nothing to try again.
  waitFor(tasks->retryStartup());
  EXPECT_EQ(backups->lastRun(), now);
}

TEST_F(WindowTasksTest, TheBudgetFollowsRevisionsAndMonthsAndTheRemindersFollowRevisions) {
  startWindow();
  // At the window's opening (no ledger yet) and after each reload.
  const int budgets = tasks->budgetRuns();
  const int plans = tasks->reminderRuns();
  // The 1 stands for the run at the opening; each reload raises the revision by one and adds
  // another. Comparing with the revision avoids fixing the number of reloads that a load takes.
  EXPECT_EQ(budgets, 1 + store->revision());
  EXPECT_EQ(plans, 1 + store->revision());
  // Runs are counted apart from their results: the count has already risen while the budget itself
  // may still be on its way, so the value is waited for.
  ASSERT_TRUE(spinUntil([&] { return scope.budget().has_value(); }));
  EXPECT_EQ(scope.budget()->month, (YearMonth{2026, 3}));

  const std::int64_t revision = store->revision();
  addTransaction(-1250);
  // One write must give exactly one new revision, and with it one more run of each kind.
  ASSERT_TRUE(spinUntil([&] { return store->revision() == revision + 1; }));
  EXPECT_EQ(tasks->budgetRuns(), budgets + 1);
  EXPECT_EQ(tasks->reminderRuns(), plans + 1);

  // The month matters to the budget alone. Its count goes from budgets + 1 to budgets + 2, while
  // the reminders stay at plans + 1.
  scope.setMonth(YearMonth{2026, 2});
  EXPECT_EQ(tasks->budgetRuns(), budgets + 2);
  EXPECT_EQ(tasks->reminderRuns(), plans + 1);
  ASSERT_TRUE(spinUntil([&] {
    return scope.budget() && scope.budget()->month == YearMonth{2026, 2};
  }));
  // The same month again is no new key.
  scope.setMonth(YearMonth{2026, 2});
  EXPECT_EQ(tasks->budgetRuns(), budgets + 2);
}

TEST_F(WindowTasksTest, TheSyncControllerIsAttachedAfterLoadingAndHearsEveryChangeOncePerWindow) {
  // No backend maker is set and sync is not turned on: the test looks at what the hooks tell the
  // controller, not at any transfer.
  SyncControllerSetup setup;
  setup.defaults = &defaults;
  setup.places = places;
  setup.executor = std::make_shared<ThreadExecutor>();
  setup.automaticallySync = false;
  SyncController sync(setup);
  auto spaces = std::make_shared<SpaceBook>(places.dataHome);
  QSignalSpy attached(&sync, &SyncController::changed);
  hooks = std::make_unique<SyncHooks>(*store, sync, spaces);
  // The hooks exist before the ledger is loaded, so they have nothing to attach yet. The load in
  // startWindow brings the count to 1.
  EXPECT_EQ(hooks->attaches(), 0);
  startWindow();
  EXPECT_EQ(hooks->attaches(), 1);
  ASSERT_TRUE(spinUntil([&] {
    // Each signal carries the field that changed as its first argument. Other fields may be
    // announced too, so the recorded signals are searched for the store field.
    for (const auto& signal : attached)
      if (signal.front().value<SyncField>() == SyncField::store) return true;
    return false;
  }));
  // A second window opened after loading attaches at once.
  SyncHooks second(*store, sync, spaces);
  EXPECT_EQ(second.attaches(), 1);

  const int pushes = hooks->pushes();
  const std::int64_t revision = store->revision();
  addTransaction(-800);
  ASSERT_TRUE(spinUntil([&] { return store->revision() == revision + 1; }));
  // The two hooks count separately. The first is measured from its count before the change, the
  // second was made after the load and so goes from 0 to 1.
  EXPECT_EQ(hooks->pushes(), pushes + 1);
  EXPECT_EQ(second.pushes(), 1);

  const std::int64_t generation = store->generation();
  // Rebuilding swaps the environment under the same store. The generation rises by one and each
  // hooks object reports the change once, not once per window for both.
  waitFor(store->rebuildEnvironment());
  EXPECT_EQ(store->generation(), generation + 1);
  EXPECT_EQ(hooks->environmentChanges(), 1);
  EXPECT_EQ(second.environmentChanges(), 1);
}

}  // namespace
}  // namespace window_tasks_test
}  // namespace coffer
