/*
 * Follows a store from bootstrap through reloads and rebuilds to its destruction. The fixture
 * supplies a database on disk and a maker function that bootstrap and later rebuilds call for an
 * environment; tests swap in makers that throw, block or return another ledger. Rows are mostly
 * written straight to the database, so the store sees them through its observation or an explicit
 * reload. Two counters carry much of the evidence: revision moves with reloads and generation with
 * rebuilds. Since work finishes through the event loop, tests wait on futures, spin until a
 * condition holds, or let a fixed time pass.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <future>

#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/access/stored_time.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_lifecycle_test {
namespace {

using testing::LogRecorder;
using testing::waitFor;

std::string lowerCased(std::string text) {
  // tolower is undefined for negative values other than EOF, so the character passes through
  // unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Processes events for a fixed 300 ms instead of waiting for a condition. Tests use it before
// checking that no further work happened, where there is nothing to wait for.
void settle() {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A space on disk and a store that has not loaded yet; its maker hands out
// the space's environment.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // The lambda holds its own copy of the environment, so it does not refer back to the fixture.
    store.setEnvironmentMaker([environment = environment] { return environment; });
  }

  void seedLedger() {
    space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, rent);
    });
  }
  // Written straight to the database and not through the store, so a running store learns of it
  // only by observing or reloading.
  LedgerTransaction add(CalendarDate date = {2026, 3, 1}) {
    const auto t = testing::makeCategorised(account.id, rent.id, -100, date);
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }
  // autoPost decides whether bootstrap records the due occurrences itself. The account is a
  // parameter of its own, and the template is dated on the start date.
  ScheduledTransaction monthly(bool autoPost, CalendarDate start, Uuid accountID) {
    return {.id = Uuid::random(),
            .name = "Rent",
            .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
            .startDate = start,
            .template_ = testing::makeCategorised(accountID, rent.id, -50000, start),
            .autoPost = autoPost,
            .postedCount = 0,
            .isPaused = false,
            .remindDaysBefore = std::nullopt};
  }
  // count returns the single number a query yields, so it can read a stored column as well as a
  // COUNT.
  std::int64_t postedCount(const Uuid& scheduleID) {
    return space.count("SELECT postedCount FROM scheduledTransaction WHERE id = '" +
                       scheduleID.uuidString() + "'");
  }

  testing::TestSpace space;
  AppEnvironment environment{space.database, CurrencyCode::eur(), true,
                             std::filesystem::path(space.folder.file("Attachments"))};
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
  Account account = testing::makeAccount("Everyday");
  Category rent = testing::makeCategory("Rent");
};

TEST_F(Lifecycle, AnEnvironmentThatCannotBeMadeEndsInTheFailedState) {
  // The lambda only throws, so its return type is spelled out; it would otherwise be deduced as
  // void and not fit a maker.
  store.setEnvironmentMaker(
      []() -> AppEnvironment { throw CofferDBError(CofferDBErrorCases::StorageFailure{}); });
  LogRecorder log;
  waitFor(store.bootstrap());
  EXPECT_EQ(log.messages("store"), std::vector<std::string>{"bootstrap failed: CofferDBError"});
  EXPECT_TRUE(store.didFailToLoad());
  EXPECT_FALSE(store.isLoading());
  EXPECT_FALSE(store.environment());
  EXPECT_FALSE(store.isObserving());
  // With no environment a reload still finishes, but it loads nothing and the revision stays 0.
  waitFor(store.reload());
  EXPECT_EQ(store.revision(), 0);
}

TEST_F(Lifecycle, BootstrapPurgesOldDeletionsLoadsObservesAndRunsOnce) {
  seedLedger();
  const auto old = add();
  const auto recent = add();
  environment.transactions->trashTransaction(old.id);
  environment.transactions->trashTransaction(recent.id);
  // Trashing stamps the current time, so one deletion is moved back two minutes by SQL. That one
  // is old enough to be purged at the start; the one trashed just now is not.
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET deletedAt = ? WHERE id = ?")
        .bindAll(storedTimestampText(timestampNow() - std::chrono::minutes(2)), old.id.uuidString())
        .run();
  });
  const auto live = add();
  waitFor(store.bootstrap());
  EXPECT_FALSE(store.isLoading());
  EXPECT_FALSE(store.didFailToLoad());
  EXPECT_FALSE(store.isFresh());
  EXPECT_TRUE(store.isObserving());
  EXPECT_EQ(store.revision(), 1);
  ASSERT_EQ(store.allRows().size(), 1u);
  EXPECT_EQ(store.allRows().front().id, live.id);
  const auto rowsOf = [&](const Uuid& id) {
    return space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE id = '" + id.uuidString() +
                       "'");
  };
  EXPECT_EQ(rowsOf(old.id), 0);
  // The recent deletion is missing from allRows but its row is still stored, so hidden and purged
  // are told apart.
  EXPECT_EQ(rowsOf(recent.id), 1);

  waitFor(store.bootstrap());
  // A second load would have made this 2.
  EXPECT_EQ(store.revision(), 1);
}

// The shell shows once the first screens' reads landed; the rest of the
// start lands after it without moving the revision, each read once, and
// leaves the areas as a full reload does.
TEST_F(Lifecycle, TheRestOfTheStartLandsAfterTheFirstScreenAndIsRight) {
  seedLedger();
  for (int day = 1; day <= 5; ++day) add({2026, 3, day});
  // One rate has to exist, so that an empty list at the first screen means not read yet rather
  // than nothing to read.
  environment.fx->save(
      FXRate(Uuid::random(), CurrencyCode::eur(), CurrencyCode("USD"), 108, 2, {2026, 3, 1}));
  struct Shown {
    std::size_t rows = 0;
    std::size_t balances = 0;
    std::int64_t revision = 0;
    bool mostUsed = false, trend = false, rates = false;
  };
  std::optional<Shown> shown;
  // Connected before bootstrap so the moment is not missed. The early return passes over other
  // changes and the start of loading; the snapshot is taken as loading turns off.
  QObject::connect(&store.sessionArea(), &SessionArea::changed, [&](SessionChange change) {
    if (change != SessionChange::isLoading || store.isLoading()) return;
    shown = Shown{store.allRows().size(),
                  store.balances().size(),
                  store.revision(),
                  !store.mostUsedCategoryIDs().empty(),
                  !store.netWorthTrend().empty(),
                  !store.rates().empty()};
  });
  waitFor(store.bootstrap());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->rows, 5u);
  EXPECT_EQ(shown->balances, 1u);
  EXPECT_EQ(shown->revision, 1);
  EXPECT_FALSE(shown->mostUsed);
  EXPECT_FALSE(shown->trend);
  EXPECT_FALSE(shown->rates);

  // Still 1 although the late reads have landed, so they do not count as a reload.
  EXPECT_EQ(store.revision(), 1);
  EXPECT_EQ(store.mostUsedCategoryIDs(), std::vector<Uuid>{rent.id});
  EXPECT_EQ(store.netWorthTrend().size(), 12u);
  EXPECT_EQ(store.rates().size(), 1u);
  for (std::size_t i = 0; i < kReloadReadCount; ++i)
    EXPECT_EQ(store.reloadReads(static_cast<ReloadRead>(i)), 1u) << "read " << i;

  int changes = 0;
  // The generic parameter lets one counter serve signals whose arguments differ in type; its
  // copies share the same variable by reference.
  auto count = [&changes](auto) { ++changes; };
  QObject::connect(&store.ledgerArea(), &LedgerArea::changed, count);
  QObject::connect(&store.accountsArea(), &AccountsArea::changed, count);
  QObject::connect(&store.categoriesArea(), &CategoriesArea::changed, count);
  QObject::connect(&store.budgetArea(), &BudgetArea::changed, count);
  QObject::connect(&store.commitmentsArea(), &CommitmentsArea::changed, count);
  QObject::connect(&store.currenciesArea(), &CurrenciesArea::changed, count);
  waitFor(store.reload());
  // A full reload that finds the same data announces no change, so silence here means the two-part
  // start left the same state.
  EXPECT_EQ(changes, 0);
}

// The newest page of the unfiltered ledger is the kept rows while no reload
// reads them again; once one is asked for, the page is read from the ledger.
TEST_F(Lifecycle, TheNewestPageIsTheKeptRowsUntilAReloadOfThemIsUnderWay) {
  seedLedger();
  add({2026, 3, 1});
  waitFor(store.bootstrap());
  // Without observation the next commit causes no reload, and the kept rows fall one behind the
  // database.
  store.stopObserving();
  const auto unseen = add({2026, 3, 2});
  TransactionFilter page;
  page.limit = LedgerArea::kNewestRowCount;
  const auto kept = waitFor(store.filteredRows(page));
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, store.allRows());
  // The database holds two transactions by now, so one row proves that the answer came from the
  // kept rows.
  EXPECT_EQ(kept->size(), 1u);

  // Deliberately not awaited: the query that follows has to run while this reload is still
  // pending.
  QFuture<void> reloading = store.reload(ReloadScope::forTables({"ledgerTransaction"}));
  const auto read = waitFor(store.filteredRows(page));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  // Newest first, so the transaction of 2 March stands before that of 1 March.
  EXPECT_EQ(read->front().id, unseen.id);
  waitFor(reloading);
  EXPECT_EQ(*waitFor(store.filteredRows(page)), store.allRows());
  EXPECT_EQ(store.allRows().size(), 2u);
}

// A store closed while its work runs: at each moment, the steps still to
// come find it gone and run nothing, and its start ends.
TEST_F(Lifecycle, AStoreDestroyedWhileItsWorkRunsLeavesNoStepToRunOnIt) {
  seedLedger();
  add();
  enum class Moment { makingTheEnvironment, reloading };
  for (const Moment moment : {Moment::makingTheEnvironment, Moment::reloading}) {
    SCOPED_TRACE(static_cast<int>(moment));
    // Held by pointer so the test can destroy it at a chosen moment while its work is pending.
    auto doomed = std::make_unique<CofferStore>(
        std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
    doomed->setEnvironmentMaker([environment = environment] { return environment; });
    const QFuture<void> started = doomed->bootstrap();
    if (moment == Moment::reloading) {
      ASSERT_TRUE(testing::spinUntil([&] { return doomed->isReloading(); }));
    }
    doomed.reset();
    // The future outlives the store and must still finish, or a caller waiting on it would hang.
    ASSERT_TRUE(testing::spinUntil([&] { return started.isFinished(); }));
    // Leaves time for any remaining step to run against the destroyed store, which would show up
    // as a crash.
    settle();
  }
}

// The example asked for while the switch to another space is still making
// its environment: the later rebuild's environment holds, however late the
// earlier one comes.
TEST_F(Lifecycle, AnEnvironmentMadeForAnEarlierRebuildGivesWayToTheLaterOne) {
  // The example's reopening closes this space's handle.
  space.checksKeptTotals = false;
  waitFor(store.bootstrap());
  testing::TestSpace other;
  testing::TestSpace example;
  // The currencies tell the environments apart: euros for the fixture's, dollars for the other
  // space, pounds for the example.
  const AppEnvironment otherSpace{other.database, CurrencyCode::usd(), true, std::nullopt};
  const AppEnvironment exampleLedger{example.database, CurrencyCode::gbp(), false, std::nullopt};
  auto gate = std::make_shared<std::promise<void>>();
  auto calls = std::make_shared<std::atomic<int>>(0);
  // The first call blocks on the gate while the test goes on, so the maker runs off the test's
  // thread and the call counter is atomic. The future is shared because a plain one cannot be
  // copied along with the lambda.
  store.setEnvironmentMaker([=, opened = gate->get_future().share()] {
    if (calls->fetch_add(1) == 0) {
      opened.wait();
      return otherSpace;
    }
    return exampleLedger;
  });
  const QFuture<void> switched = store.reopenForSpaceChange();
  // Makes sure the first call belongs to the space change; otherwise the example could take the
  // gated branch and the wait below would not end.
  ASSERT_TRUE(testing::spinUntil([&] { return calls->load() == 1; }));
  waitFor(store.reopenAfterExampleChange());
  ASSERT_TRUE(store.environment());
  EXPECT_EQ(store.environment()->baseCurrency, CurrencyCode::gbp());

  // Now the earlier environment arrives late. Its future still finishes, but the pounds of the
  // example must stay.
  gate->set_value();
  waitFor(switched);
  ASSERT_TRUE(store.environment());
  EXPECT_EQ(store.environment()->baseCurrency, CurrencyCode::gbp());
  EXPECT_FALSE(store.environment()->isOnDisk);
  EXPECT_TRUE(store.isObserving());
  EXPECT_FALSE(store.isLoading());
}

TEST_F(Lifecycle, AnEmptyLedgerIsFresh) {
  waitFor(store.bootstrap());
  EXPECT_TRUE(store.isFresh());
}

TEST_F(Lifecycle, SelfRecordingCommitmentsAreRecordedUpToTheLimitAndShown) {
  seedLedger();
  // The two schedules differ just in autoPost, so what is recorded for the first and not for the
  // second comes from that flag.
  const auto due = monthly(true, {2020, 5, 1}, account.id);
  const auto manual = monthly(false, {2020, 5, 1}, account.id);
  environment.schedules->save(due);
  environment.schedules->save(manual);
  waitFor(store.bootstrap());
  EXPECT_EQ(postedCount(due.id), CofferStore::kAutoRecordLimit);
  EXPECT_EQ(postedCount(manual.id), 0);
  // What was recorded is on screen without a further commit.
  EXPECT_EQ(store.allRows().size(), static_cast<std::size_t>(CofferStore::kAutoRecordLimit));
  // One revision for the first load and one for the reload that shows what was recorded.
  EXPECT_EQ(store.revision(), 2);
  EXPECT_FALSE(store.writeFailure());

  // The next start of the program, with this one gone.
  store.stopObserving();
  // Works on the same database, so it carries on from the stored postedCount rather than from the
  // start date.
  CofferStore next(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  next.setEnvironmentMaker([environment = environment] { return environment; });
  waitFor(next.bootstrap());
  // May 2020 through March 2026: 71 occurrences in all.
  EXPECT_EQ(postedCount(due.id), 71);
}

TEST_F(Lifecycle, AFailingCommitmentStopsAtItsFirstFailureAndTheOthersAreRecorded) {
  seedLedger();
  // Four occurrences are due by 15 March 2026, from December to March, yet a single log message is
  // expected: the first failure ends this schedule's turn.
  const auto broken = monthly(true, {2025, 12, 1}, account.id);
  const auto working = monthly(true, {2026, 2, 1}, account.id);
  environment.schedules->save(broken);
  environment.schedules->save(working);
  // The broken one's template names an account that does not exist.
  const std::string gone = Uuid::random().uuidString();
  space.write([&](Connection& db) {
    // SQLite's replace is case-sensitive, so both spellings of the id are tried and the test does
    // not depend on how the JSON writes it.
    for (const std::string& id : {account.id.uuidString(), lowerCased(account.id.uuidString())}) {
      db.prepare(
            "UPDATE scheduledTransaction SET templateJSON = replace(templateJSON, ?, ?) "
            "WHERE id = ?")
          .bindAll(id, gone, broken.id.uuidString())
          .run();
    }
  });
  LogRecorder log;
  waitFor(store.bootstrap());
  EXPECT_EQ(log.messages("writes").size(), 1u);
  EXPECT_TRUE(store.writeFailure());
  EXPECT_EQ(postedCount(broken.id), 0);
  // Due on 1 February and 1 March; both are recorded despite the other schedule's failure.
  EXPECT_EQ(postedCount(working.id), 2);
}

TEST_F(Lifecycle, ABurstOfCommitsIsOneReloadAndCommitsDuringAReloadOneMore) {
  seedLedger();
  waitFor(store.bootstrap());
  const std::int64_t before = store.revision();
  for (int i = 0; i < 100; ++i) add();
  ASSERT_TRUE(testing::spinUntil([&] { return store.allRows().size() == 100; }));
  settle();
  // One reload for what was pending at the first wake-up, at most one more
  // for what came in while it ran.
  EXPECT_GE(store.revision(), before + 1);
  EXPECT_LE(store.revision(), before + 2);
  const std::int64_t afterBurst = store.revision();

  // Asked for while one runs: the asks share one further run, which sees
  // what was written before them.
  QFuture<void> first = store.reload();
  add();
  QFuture<void> second = store.reload();
  QFuture<void> third = store.reload();
  // Waiting for the last request is enough, as the next two checks confirm that the earlier ones
  // have ended by then.
  waitFor(third);
  EXPECT_TRUE(first.isFinished());
  EXPECT_TRUE(second.isFinished());
  EXPECT_EQ(store.allRows().size(), 101u);
  settle();
  // Room for three: the first reload, the one the later requests share, and one more from
  // observing the added row.
  EXPECT_LE(store.revision(), afterBurst + 3);
}

TEST_F(Lifecycle, AFailedRebuildKeepsTheOldEnvironmentUnobserved) {
  waitFor(store.bootstrap());
  store.setEnvironmentMaker(
      []() -> AppEnvironment { throw CofferDBError(CofferDBErrorCases::StorageFailure{}); });
  QFuture<void> rebuilt = store.rebuildEnvironment();
  waitFor(rebuilt);
  // The wait above returns even for a failed future; waitForFinished is what throws the stored
  // exception again.
  EXPECT_THROW(rebuilt.waitForFinished(), CofferDBError);
  EXPECT_TRUE(store.environment());
  EXPECT_FALSE(store.isObserving());
  // The failed rebuild is not counted, so the successful one below brings the generation to 1.
  EXPECT_EQ(store.generation(), 0);

  testing::TestSpace other;
  store.setEnvironmentMaker([database = other.database] {
    return AppEnvironment(database, CurrencyCode::eur(), true, std::nullopt);
  });
  const std::int64_t revision = store.revision();
  waitFor(store.reopenForSpaceChange());
  EXPECT_EQ(store.generation(), 1);
  EXPECT_EQ(store.revision(), revision + 1);
  EXPECT_TRUE(store.isObserving());
  EXPECT_EQ(store.environment()->database.writerHandle(), other.database.writerHandle());
}

}  // namespace
}  // namespace coffer_store_lifecycle_test
}  // namespace coffer
