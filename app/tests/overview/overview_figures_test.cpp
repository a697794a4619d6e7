/*
 * Checks the figures behind the overview's pieces on a seeded ledger: first the store's single
 * load, then the task that keeps the latest answer and signals each replacement. FiguresSpace
 * writes rows straight to the database and reloads the store once; a later write reaches the task
 * only when a reload or a changed indicator starts another load. Answers arrive through the event
 * loop, so tests wait for a signal count, or call settle to show that no further answer is coming.
 * The last test compares the store's answer with one from a new repository after each commit.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/overview/overview_figures_task.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "db/figures/sql_report_repository.h"
#include "db/records/reference_records.h"
#include "db/tests/support/ledger_seed.h"
#include "services/reports/panel_figures_loader.h"

namespace coffer {
namespace overview_figures_test {
namespace {

using Figure = PanelIndicator::Figure;
using Period = PanelIndicator::Period;
using Comparison = PanelIndicator::Comparison;
using testing::spinUntil;
using testing::waitFor;

// Amounts are in minor units, so eur(84000) is 840.00 euros.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Rent 800 on the first of each month from December to March, salary in
// February and March, groceries (under food) on 2 March; seen on 15 March.
struct FiguresSpace {
  testing::StoreSpace s;
  Account checking = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");
  // Members are initialised in the order they are declared, so food has to stand above groceries,
  // which takes its id as parent.
  Category groceries = testing::makeCategory("Groceries", CategoryKind::expense, food.id);
  Category rent = testing::makeCategory("Rent");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);

  // The account and categories are written before the transactions that refer to their ids, and
  // the reload comes last so that the store starts with the whole ledger.
  FiguresSpace() {
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, checking);
      for (const Category* c : {&food, &groceries, &rent, &salary}) testing::seedCategory(db, *c);
    });
    // December belongs to the year before: month 12 gives 2025-12-01, month 1 gives 2026-01-01.
    for (int month : {12, 1, 2, 3}) spend(rent, 80000, {month == 12 ? 2025 : 2026, month, 1});
    // The minus sign makes this income: spend negates its amount, so -250000 is written as
    // +250000.
    spend(salary, -250000, {2026, 2, 1});
    spend(salary, -250000, {2026, 3, 1});
    spend(groceries, 4000, {2026, 3, 2});
    waitFor(s.store.reload());
  }
  // Takes money out as a positive amount and writes it without reloading the store, so a test
  // decides for itself when, or whether, the app model learns of the change.
  void spend(const Category& c, std::int64_t minor, CalendarDate date) {
    const auto t = testing::makeCategorised(checking.id, c.id, -minor, date);
    s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
};

// Runs the event loop until the app model's pool has stayed idle for 300 ms,
// so every load started has handed over its answer.
void settle(CofferStore& store) {
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < 300) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // A busy pool starts the 300 ms over, so a load set off by an answer delivered here is waited
    // for too. The loop has no other limit: it goes on for as long as the pool stays busy.
    if (store.pool().activeThreadCount() > 0) idle.restart();
  }
}

// The piece gets the id that pieceID(n) returns, so a reading can be looked up by the same small
// number. Two pieces built with one n are the same piece to the id map, even with different
// indicators.
PanelPiece indicatorPiece(int n, PanelIndicator indicator) {
  return PanelPiece(PanelLayout::fixedID(100 + n), PanelPieceKind::indicator, 1, 1, indicator);
}
Uuid pieceID(int n) { return PanelLayout::fixedID(100 + n); }

// With the seeded ledger this reads 84000 against 80000: rent and groceries so far in March,
// against the rent that each earlier month had seen by the same day.
const PanelIndicator kSpendingAgainstUsual{Figure::spending, std::nullopt, Period::thisMonth,
                                           Comparison::usual};
// Reads 250000 against 250000, the March salary beside the February one.
const PanelIndicator kIncomeAgainstBefore{Figure::income, std::nullopt, Period::thisMonth,
                                          Comparison::lastPeriod};

TEST(OverviewFigures, TheAppModelLoadsEveryPartForThePieces) {
  FiguresSpace ledger;
  const PanelIndicator food{Figure::spending, ledger.food.id, Period::thisMonth, Comparison::none};
  const auto figures = waitFor(
      ledger.s.store.panelFigures({indicatorPiece(0, kSpendingAgainstUsual),
                                   indicatorPiece(1, food), indicatorPiece(2, kIncomeAgainstBefore),
                                   PanelPiece(pieceID(3), PanelPieceKind::recentMovements, 2, 2)}));

  EXPECT_TRUE(figures.isLoaded);
  ASSERT_TRUE(figures.monthSoFar);
  // 80000 of rent on the 1st plus 4000 of groceries on the 2nd.
  EXPECT_EQ(figures.monthSoFar->spent, eur(84000));
  ASSERT_TRUE(figures.details);
  EXPECT_EQ(figures.details->flow, (OverviewDetails::Flow{eur(250000), eur(84000)}));
  ASSERT_EQ(figures.months.size(), 6u);
  // Six months ending in March 2026 begin in October 2025, two months before the first
  // transaction, so months with no movement keep their place.
  EXPECT_EQ(figures.months.front().month, (YearMonth{2025, 10}));
  EXPECT_EQ(figures.months.back(), (MonthFlow{{2026, 3}, eur(250000), eur(84000)}));
  // One entry for each day from 1 to 15 March, which puts the 2nd at index 1.
  ASSERT_EQ(figures.days.size(), 15u);
  EXPECT_EQ(figures.days[1], (DaySpend{{2026, 3, 2}, eur(4000)}));

  // The usual comes from the month so far, so the readings follow the parts;
  // food counts its subcategory from the app model's categories.
  EXPECT_EQ(figures.indicators,
            (std::unordered_map<Uuid, IndicatorReading>{{pieceID(0), {eur(84000), eur(80000)}},
                                                        {pieceID(1), {eur(4000), std::nullopt}},
                                                        {pieceID(2), {eur(250000), eur(250000)}}}));
}

TEST(OverviewFigures, WithoutASpaceTheFiguresAreEmpty) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  // The load still completes when there is no environment to read, and its answer equals a
  // default-constructed value.
  EXPECT_EQ(waitFor(store.panelFigures({indicatorPiece(0, kSpendingAgainstUsual)})),
            OverviewPanelFigures{});
}

// The signal count adds up over the whole test: 1 after the first load, 2 after the reload, 3
// after the space is closed. Waiting for the exact count also catches a step that signals twice
// before it is seen.
TEST(OverviewFigures, TheTaskLoadsAgainAfterEachCommittedChange) {
  FiguresSpace ledger;
  OverviewFiguresTask task(ledger.s.store);
  QSignalSpy replaced(&task, &OverviewFiguresTask::figuresChanged);
  EXPECT_FALSE(task.figures().isLoaded);

  task.setPieces({indicatorPiece(0, kSpendingAgainstUsual)});
  ASSERT_TRUE(spinUntil([&] { return replaced.count() == 1; }));
  EXPECT_EQ(task.figures().indicators.at(pieceID(0)).value, eur(84000));

  // A commit is seen once the app model's reload advances its revision.
  ledger.spend(ledger.groceries, 1000, {2026, 3, 14});
  waitFor(ledger.s.store.reload());
  ASSERT_TRUE(spinUntil([&] { return replaced.count() == 2; }));
  // 84000 plus the 1000 just spent. The indicator and the month so far must move together, as they
  // come from the same answer.
  EXPECT_EQ(task.figures().indicators.at(pieceID(0)).value, eur(85000));
  EXPECT_EQ(task.figures().monthSoFar->spent, eur(85000));

  // Closing the space empties them.
  ledger.s.store.setEnvironment(std::nullopt);
  ASSERT_TRUE(spinUntil([&] { return replaced.count() == 3; }));
  EXPECT_EQ(task.figures(), OverviewPanelFigures{});
}

// Uses a write the store has not been told about as a probe. While the reading stays at 84000 no
// load has taken place; any load would bring 85000.
TEST(OverviewFigures, OnlyIndicatorsChangeTheKey) {
  FiguresSpace ledger;
  OverviewFiguresTask task(ledger.s.store);
  QSignalSpy replaced(&task, &OverviewFiguresTask::figuresChanged);
  const PanelPiece chart(pieceID(1), PanelPieceKind::netWorthTrend, 2, 1);
  const PanelPiece list(pieceID(2), PanelPieceKind::recentMovements, 2, 2);
  task.setPieces({chart, list, indicatorPiece(0, kSpendingAgainstUsual)});
  ASSERT_TRUE(spinUntil([&] { return replaced.count() == 1; }));

  // Written without a reload: a load now would see it.
  ledger.spend(ledger.groceries, 1000, {2026, 3, 14});
  // Only the width and the order of the pieces differ from the first call, and the indicator is
  // the same.
  PanelPiece wide = list;
  wide.columns = 1;
  task.setPieces({indicatorPiece(0, kSpendingAgainstUsual), wide, chart});
  settle(ledger.s.store);
  EXPECT_EQ(replaced.count(), 1);
  EXPECT_EQ(task.figures().indicators.at(pieceID(0)).value, eur(84000));

  task.setPieces({indicatorPiece(0, kIncomeAgainstBefore), wide, chart});
  ASSERT_TRUE(spinUntil([&] { return replaced.count() == 2; }));
  EXPECT_EQ(task.figures().indicators.at(pieceID(0)), (IndicatorReading{eur(250000), eur(250000)}));
  // The new indicator loads every part again, not just its own reading, so the month so far now
  // includes the unannounced 1000.
  EXPECT_EQ(task.figures().monthSoFar->spent, eur(85000));
}

TEST(OverviewFigures, ANewerLoadIsNeverReplacedByAnOlderOne) {
  FiguresSpace ledger;
  OverviewFiguresTask task(ledger.s.store);
  QSignalSpy replaced(&task, &OverviewFiguresTask::figuresChanged);
  {
    // Both loads start before either can read; either may end first.
    testing::PoolHold hold(ledger.s.store.pool());
    task.setPieces({indicatorPiece(0, kSpendingAgainstUsual)});
    task.setPieces({indicatorPiece(0, kIncomeAgainstBefore)});
  }
  // The wait stands outside the block because the loads cannot read while the hold is alive.
  ASSERT_TRUE(spinUntil([&] { return replaced.count() >= 1; }));
  // Gives the overtaken load time to finish as well. Without this, a count of 1 could simply mean
  // that its answer had not arrived yet.
  settle(ledger.s.store);
  // Only the second load's answer was taken.
  EXPECT_EQ(replaced.count(), 1);
  EXPECT_EQ(task.figures().indicators,
            (std::unordered_map<Uuid, IndicatorReading>{{pieceID(0), {eur(250000), eur(250000)}}}));
}

// The figures after each kind of commit, read through the space's reports
// (which keep some sums between reads), are those a load that keeps nothing
// reads.
TEST(OverviewFigures, AfterEachKindOfCommitTheFiguresAreThoseOfAFullRead) {
  FiguresSpace ledger;
  Account dollars = testing::makeAccount("Dollars", "USD");
  const CurrencyCode usd = CurrencyCode::usd();
  ledger.s.space.write([&](Connection& db) {
    testing::seedAccount(db, dollars);
    // The rate is dated before the earliest dollar purchase, on 20 December 2025, so there is one
    // to convert each dollar amount below.
    FXRate rate(Uuid::random(), usd, CurrencyCode::eur(), 2, 0, {2025, 11, 1});
    ExchangeRateRecord::fromRate(rate, testing::seedTime()).insert(db);
  });
  // Does for the dollar account what spend does for the euro one, and returns the transaction so
  // that later statements can find it by id.
  auto inDollars = [&](const Category& c, std::int64_t minor, CalendarDate date) {
    const auto t = testing::makeCategorised(dollars.id, c.id, -minor, date, "USD");
    ledger.s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  };
  const LedgerTransaction early = inDollars(ledger.rent, 3000, {2025, 12, 20});
  const LedgerTransaction march = inDollars(ledger.groceries, 1500, {2026, 3, 3});
  // Between them these pieces read this month, last month and this year, with and without a
  // category, so a kept sum that goes stale has several places to show.
  const std::vector<PanelPiece> pieces{
      indicatorPiece(0, kSpendingAgainstUsual), indicatorPiece(1, kIncomeAgainstBefore),
      indicatorPiece(2,
                     {Figure::spending, ledger.food.id, Period::thisYear, Comparison::lastPeriod}),
      indicatorPiece(3, {Figure::left, std::nullopt, Period::thisYear, Comparison::none}),
      indicatorPiece(
          4, {Figure::spending, ledger.rent.id, Period::lastMonth, Comparison::lastPeriod})};
  CofferStore& store = ledger.s.store;
  // Loads the same pieces twice, through the store and through a repository built for this call
  // alone, which has no sums from earlier reads. Both sides use the same currency, day and
  // categories, so a difference can only come from what was kept.
  auto agree = [&](const std::string& after) {
    SCOPED_TRACE(after);
    const OverviewPanelFigures kept = waitFor(store.panelFigures(pieces));
    const AppEnvironment& env = ledger.s.environment;
    const OverviewPanelFigures full =
        PanelFiguresLoader{.database = env.database,
                           .reports = std::make_shared<SqlReportRepository>(env.database),
                           .currency = env.baseCurrency,
                           .today = store.today()}
            .load(pieces, store.categories());
    // Checked separately because two answers that failed alike could still compare equal.
    EXPECT_FALSE(kept.failure);
    EXPECT_EQ(kept, full);
  };
  // This read comes before any commit so that there are kept sums for the commits to make stale.
  agree("the first read");
  const auto id = [](const LedgerTransaction& t) { return "'" + t.id.uuidString() + "'"; };
  auto sql = [&](const std::string& statement) {
    ledger.s.space.write([&](Connection& db) { db.exec(statement); });
  };
  // The commits run in this order on one ledger and each builds on the last: the March purchase
  // changes month and then currency, and the early one is amended before it is deleted.
  const std::vector<std::pair<std::string, std::function<void()>>> commits{
      {"a purchase in dollars today",
       [&] {
         inDollars(ledger.groceries, 700, {2026, 3, 15});
       }},
      {"an early amount",
       [&] {
         sql("UPDATE entry SET amountMinor = 3100 WHERE transactionId = " + id(early) +
             " AND categoryId IS NOT NULL");
       }},
      {"a purchase moved to another month",
       [&] { sql("UPDATE ledgerTransaction SET date = '2026-02-10' WHERE id = " + id(march)); }},
      {"a purchase moved to the euros",
       [&] {
         sql("UPDATE entry SET currency = 'EUR', accountId = '" + ledger.checking.id.uuidString() +
             "' WHERE transactionId = " + id(march));
       }},
      {"a purchase in euros",
       [&] {
         ledger.spend(ledger.rent, 900, {2026, 1, 9});
       }},
      {"deleting for good", [&] { sql("DELETE FROM ledgerTransaction WHERE id = " + id(early)); }}};
  for (const auto& [what, commit] : commits) {
    // The store is not reloaded between the commit and the comparison, so the reports have to
    // notice the change themselves.
    commit();
    agree(what);
  }
}

}  // namespace
}  // namespace overview_figures_test
}  // namespace coffer
