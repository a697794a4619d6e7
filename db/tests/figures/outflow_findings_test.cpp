// The findings over the outflows a repository keeps between its reads: after
// every kind of commit they are what a fresh detection over the outflows
// read by date gives.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/budget/ledger_alerts.h"
#include "core/rules/recurrence_detector.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/sql_report_repository.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace outflow_findings_test {
namespace {

const CurrencyCode kEUR = CurrencyCode::eur();

// One repository serves a whole test, and every expectation reads through the same `reports`. What
// it keeps from one read is therefore still there when the next commit lands; a new repository for
// each read would start with nothing kept.
struct FindingsSpace : testing::TestSpace {
  SqlReportRepository reports{database};
  Account main = testing::makeAccount("Main", "EUR", AccountType::checking, 0);
  Account dollars = testing::makeAccount("Dollars", "USD", AccountType::checking, 0);
  Category food = testing::makeCategory("Food");
  Payee stream{.id = Uuid::random(), .name = "Stream"};
  Payee gym{.id = Uuid::random(), .name = "Gym"};
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  Payee cafe{.id = Uuid::random(), .name = "Cafe"};
  Payee paper{.id = Uuid::random(), .name = "Paper"};

  FindingsSpace() {
    main.openingDate = dollars.openingDate = {2022, 1, 1};
    write([&](Connection& db) {
      testing::seedAccount(db, main);
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, food);
      for (const Payee* p : {&stream, &gym, &shop, &cafe, &paper}) testing::seedPayee(db, *p);
      // A subscription, a rising price, a shop with one far charge lately
      // and a charge made twice.
      for (std::int64_t m = 0; m < 22; ++m)
        seed(db, main, 999, CalendarDate{2023, 3, 5}.addingMonths(m), stream.id);
      for (std::int64_t m = 0; m < 11; ++m)
        seed(db, main, 3000, CalendarDate{2024, 1, 15}.addingMonths(m), gym.id);
      seed(db, main, 3500, {2024, 12, 15}, gym.id);
      const std::int64_t amounts[] = {20, 45, 31, 27, 50, 38, 22, 41};
      // The shop follows no rhythm: i * 37 % 90 + i * 30 puts its charges 0, 67, 134, 111, 178,
      // 155, 222 and 289 days after 2024-02-03, the last on 2024-11-18. Against amounts of 20 to
      // 50, the 900 of December stands out.
      for (std::int64_t i = 0; i < 8; ++i)
        seed(db, main, amounts[i], CalendarDate{2024, 2, 3}.addingDays(i * 37 % 90 + i * 30),
             shop.id);
      seed(db, main, 900, {2024, 12, 20}, shop.id);
      seed(db, main, 450, {2024, 12, 28}, cafe.id);
      seed(db, main, 450, {2024, 12, 29}, cafe.id);
      seed(db, dollars, 700, {2024, 12, 2}, cafe.id);  // no rate yet
    });
  }
  // Takes the connection of a write already open, so many charges can share one commit. `spent` is
  // positive and leaves the account: 999 is passed on as -999, in the account's own currency.
  void seed(Connection& db, const Account& from, std::int64_t spent, CalendarDate on,
            const Uuid& payee) const {
    LedgerTransaction t =
        testing::makeCategorised(from.id, food.id, -spent, on, from.currency.code().c_str());
    t.payeeID = payee;
    testing::seedTransaction(db, t);
  }
  // Raw statements go past SqlTransactionRepository, and nothing here tells `reports` about them:
  // the kept findings have to notice the change by themselves.
  void sql(const std::string& statement) {
    write([&](Connection& db) { db.exec(statement); });
  }
};

// The candidates and alerts a fresh detection over the outflows read by
// date gives, against those of the kept findings.
void expectFresh(FindingsSpace& space, const CalendarDate& from, const CalendarDate& today,
                 const std::unordered_set<Uuid>& excluding) {
  // The two sides are separate reads, so no write may land between them. The threaded test calls
  // this only once its commits are done.
  const auto byDate = space.read([&](Connection& db) {
    return detail::recurrenceObservations(db, from, today, kEUR, detail::OutflowsRead::byDate);
  });
  const auto kept = space.reports.outflowFindings(from, today, kEUR);
  EXPECT_EQ(kept->observations(), byDate.value);
  EXPECT_EQ(kept->unconvertible(), byDate.unconvertible);
  const auto candidates = RecurrenceDetector::subscriptionCandidates(
      byDate.value, today, excluding, RecurrenceDetector::kMinimumCount,
      RecurrenceDetector::kTolerancePercent);
  EXPECT_EQ(kept->candidates(excluding), candidates);
  // Both sides get the fresh candidates, so a difference in the alerts is not just the echo of one
  // in the candidates.
  EXPECT_EQ(kept->alerts(candidates, std::nullopt, {}),
            LedgerAlerts::build(byDate.value, candidates, std::nullopt, {}, today));
}

TEST(OutflowFindings, KeptFindingsFollowEveryKindOfCommit) {
  FindingsSpace space;
  SqlTransactionRepository transactions(space.database);
  const CalendarDate today{2024, 12, 31};
  // 2024 has 366 days, so 730 days back from 2024-12-31 is 2023-01-01.
  const CalendarDate from = today.addingDays(-730);
  // Both sets are asked of the same kept findings: an answer worked out for one must not turn up
  // for the other.
  const std::unordered_set<Uuid> none, gymScheduled{space.gym.id};
  auto agree = [&](const std::string& after) {
    SCOPED_TRACE(after);
    expectFresh(space, from, today, none);
    expectFresh(space, from, today, gymScheduled);
  };
  agree("the first read");
  // What the ledger holds before the table's commits: each kind of finding.
  const auto first = space.reports.outflowFindings(from, today, kEUR);
  // Two empty results would agree as well; these counts make sure that there is something to
  // compare.
  EXPECT_EQ(first->candidates(none).size(), 2U);
  EXPECT_EQ(first->alerts(first->candidates(none), std::nullopt, {}).size(), 3U);

  auto spend = [&](std::int64_t spent, CalendarDate on, const Uuid& payee) {
    space.write([&](Connection& db) { space.seed(db, space.main, spent, on, payee); });
  };
  // Gives a subquery, not an id. It is looked up when the statement runs and sees the ledger as
  // the earlier steps left it, so the payee has to be the current one: the step that moves the far
  // charge back asks for the cafe's.
  auto idOf = [&](const Payee& payee, const char* day) {
    return "(SELECT id FROM ledgerTransaction WHERE payeeId = '" + payee.id.uuidString() +
           "' AND date = '" + day + "' LIMIT 1)";
  };
  // Lives outside the steps because two of them save it: the second save carries the same id and
  // so edits the first.
  LedgerTransaction saved =
      testing::makeCategorised(space.main.id, space.food.id, -1200, {2024, 12, 30});
  saved.payeeID = space.paper.id;
  // The steps build on each other, so their order matters: a charge is added before it is deleted,
  // and moved before it is moved back. The lambdas hold references to the locals above.
  const std::vector<std::pair<std::string, std::function<void()>>> commits{
      {"a charge of the subscription on the last day", [&] { spend(999, today, space.stream.id); }},
      {"a charge of the subscription taken back",
       [&] {
         space.sql("DELETE FROM ledgerTransaction WHERE id = " + idOf(space.stream, "2024-12-31"));
       }},
      {"an early charge's amount",
       [&] {
         // Only the leg below zero changes, from -999 to -5000; the category's leg stays as it
         // was.
         space.sql(
             "UPDATE entry SET amountMinor = -5000 WHERE amountMinor < 0 AND transactionId = " +
             idOf(space.stream, "2023-03-05"));
       }},
      {"the far charge moved to another payee",
       [&] {
         space.sql("UPDATE ledgerTransaction SET payeeId = '" + space.cafe.id.uuidString() +
                   "' WHERE id = " + idOf(space.shop, "2024-12-20"));
       }},
      {"and back",
       [&] {
         space.sql("UPDATE ledgerTransaction SET payeeId = '" + space.shop.id.uuidString() +
                   "' WHERE id = " + idOf(space.cafe, "2024-12-20"));
       }},
      {"a saved expense of a new payee", [&] { transactions.save(saved); }},
      {"its amount edited",
       [&] {
         saved.entries = {testing::makeEntry(space.main.id, -1300, "EUR"),
                          testing::makeEntry(space.main.id, 1300, "EUR", space.food.id)};
         transactions.save(saved);
       }},
      {"the new payee's earlier months",
       [&] {
         spend(1300, {2024, 10, 30}, space.paper.id);
         spend(1300, {2024, 11, 30}, space.paper.id);
       }},
      {"the price rise put in the trash",
       [&] {
         space.sql(
             "UPDATE ledgerTransaction SET deletedAt = '2024-12-31T00:00:00.000Z' WHERE id = " +
             idOf(space.gym, "2024-12-15"));
       }},
      {"an outflow after the window",
       [&] {
         // Outside the window read after each step; the last read of the test, up to 2025-01-05,
         // does reach it.
         spend(80, {2025, 1, 4}, space.shop.id);
       }},
      {"an outflow before the window",
       [&] {
         spend(80, {2022, 12, 1}, space.shop.id);
       }},
      {"a rate for the dollars",
       [&] {
         // One to one from 2024-12-01, which gives the 700 dollars of December 2 a rate.
         FXRate r(Uuid::random(), CurrencyCode::usd(), kEUR, 1, 0, {2024, 12, 1});
         space.write([&](Connection& db) {
           ExchangeRateRecord::fromRate(r, testing::seedTime()).insert(db);
         });
       }},
      {"the duplicate deleted for good",
       [&] {
         // The cafe's second 450 is the one transaction on that date, so the date alone finds it.
         transactions.deletePermanently(*Uuid::parse(
             space.text("SELECT id FROM ledgerTransaction WHERE date = '2024-12-29'")));
       }},
      {"a payee taken off", [&] {
         space.sql("UPDATE ledgerTransaction SET payeeId = NULL WHERE id = " +
                   idOf(space.paper, "2024-11-30"));
       }}};
  // A check of the kept tables in a write would date it from the start, and
  // every read after it would read the whole window: the check at the end
  // stands for them.
  space.checksKeptTotals = false;
  for (const auto& [what, commit] : commits) {
    commit();
    agree(what);
  }
  space.checksKeptTotals = true;
  // The next day reads a window of its own.
  SCOPED_TRACE("the next day");
  spend(999, {2025, 1, 5}, space.stream.id);
  // Neither window was asked for before. The first, 2023-01-02 to 2025-01-01, leaves the new
  // charge out; the second, 2023-01-07 to 2025-01-05, takes it in.
  expectFresh(space, from.addingDays(1), today.addingDays(1), none);
  expectFresh(space, from.addingDays(6), {2025, 1, 5}, none);
}

// Readers on other threads share the kept findings while commits land: each
// answer agrees with its own outflows, and the last with a fresh detection.
TEST(OutflowFindings, ReadersOnOtherThreadsShareTheKeptFindings) {
  FindingsSpace space;
  space.checksKeptTotals = false;
  const CalendarDate today{2024, 12, 31};
  const CalendarDate from = today.addingDays(-730);
  std::atomic<bool> done = false;
  std::atomic<int> disagreements = 0;
  // A reader cannot know which commits its answer includes, so it checks the candidates against
  // the observations of that same answer. Differences are counted here and asserted once the
  // threads have ended.
  auto reader = [&] {
    while (!done) {
      const auto kept = space.reports.outflowFindings(from, today, kEUR);
      const auto fresh = RecurrenceDetector::subscriptionCandidates(
          kept->observations(), today, {}, RecurrenceDetector::kMinimumCount,
          RecurrenceDetector::kTolerancePercent);
      if (kept->candidates({}) != fresh) ++disagreements;
    }
  };
  std::thread first(reader), second(reader);
  for (std::int64_t day = 1; day <= 20; ++day)
    space.write([&](Connection& db) {
      // Odd days go to the stream and even ones to the paper, ten each. December 5 then has two
      // equal charges of the stream, since the seed already put one there.
      space.seed(db, space.main, 999, {2024, 12, day}, day % 2 ? space.stream.id : space.paper.id);
    });
  // The readers loop until this is set, so it has to come before the joins.
  done = true;
  first.join();
  second.join();
  EXPECT_EQ(disagreements, 0);
  space.checksKeptTotals = true;
  expectFresh(space, from, today, {});
}

}  // namespace
}  // namespace outflow_findings_test
}  // namespace coffer
