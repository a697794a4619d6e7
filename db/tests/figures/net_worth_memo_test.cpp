/*
 * Compares the net worth trend of a report repository that lives through a whole test with that of
 * one newly built over the same database. The long-lived one carries whatever it kept from earlier
 * reads, the new one starts with nothing, so a difference points to something kept too long. The
 * first test runs commits one by one and compares after each, every step building on the state the
 * earlier ones left. The second lets reader threads overlap with commits and compares once, after
 * the threads are joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/repositories/sql_statement_import_repository.h"
#include "db/sync/sql_sync_store.h"
#include "db/tests/figures/report_figures_fixture.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/sync/sync_apply_support.h"

namespace coffer::report_figures_test {
namespace {

// The trend's kept day sums are kept between reads and read again only
// from the first day a commit since touched: after each kind of commit its
// months are those of a repository that reads everything afresh.
TEST(ReportFigures, NetWorthDaysKeptBetweenReadsFollowEachCommit) {
  ReportSpace space;
  space.rate({2023, 12, 1}, 2);
  space.rate({2024, 11, 15}, 2);
  // Dated before the first asked month, so a later change to it can reach the trend only through
  // what is carried into January 2024.
  const LedgerTransaction early = space.spend({2023, 3, 10}, 40, space.food);
  const LedgerTransaction june = space.spend({2024, 6, 5}, 25, space.rent, "USD");
  const LedgerTransaction euros = space.spend({2024, 6, 7}, 30, space.food);
  space.spend({2024, 12, 30}, 12, space.food, "USD");
  space.spend({2024, 3, 3}, -500, space.salary);
  std::vector<YearMonth> months;
  for (YearMonth m{2024, 1}; m <= YearMonth{2024, 12}; m = m.next()) months.push_back(m);
  auto agree = [&](const std::string& after) {
    SCOPED_TRACE(after);
    // Built anew in each comparison: one shared between steps would keep sums of its own and could
    // be stale in the same way.
    SqlReportRepository afresh{space.database};
    const auto kept = space.reports.netWorthHistory(months, kEUR);
    const auto read = afresh.netWorthHistory(months, kEUR);
    EXPECT_EQ(kept.value, read.value);
    EXPECT_EQ(kept.unconvertible, read.unconvertible);
  };
  SqlSyncStore sync{space.database};
  agree("the first read");
  agree("read again");
  const auto id = [](const auto& t) { return "'" + t.id.uuidString() + "'"; };
  const std::vector<std::pair<std::string, std::function<void()>>> commits{
      {"a purchase on the last day", [&] { space.spend(kDec31, 7, space.food, "USD"); }},
      {"an amount before the months",
       [&] {
         // The entry without a category is the account side, so the category side keeps its
         // amount.
         space.sql("UPDATE entry SET amountMinor = -41 WHERE transactionId = " + id(early) +
                   " AND categoryId IS NULL");
       }},
      {"a purchase moved to an earlier month",
       [&] {
         // The move from 2024-06-05 to 2024-02-01 touches two days, and reading must restart at
         // the earlier one: starting in June would leave February to May without the purchase.
         space.sql("UPDATE ledgerTransaction SET date = '2024-02-01' WHERE id = " + id(june));
       }},
      {"a purchase moved to the dollars",
       [&] {
         space.sql("UPDATE entry SET currency = 'USD', accountId = '" +
                   space.dollars.id.uuidString() + "' WHERE transactionId = " + id(euros));
       }},
      {"a rate",
       [&] {
         // No entry changes here, only what amounts are converted with.
         space.rate({2024, 5, 1}, 3);
       }},
      {"an account archived",
       [&] {
         space.sql("UPDATE account SET isArchived = 1 WHERE id = '" +
                   space.dollars.id.uuidString() + "'");
       }},
      {"an account back",
       [&] {
         space.sql("UPDATE account SET isArchived = 0 WHERE id = '" +
                   space.dollars.id.uuidString() + "'");
       }},
      {"the trash",
       [&] {
         // The row stays and only gets a deletion time, unlike the DELETE in the next step.
         space.sql(
             "UPDATE ledgerTransaction SET deletedAt = '2024-12-31T00:00:00.000Z' WHERE id = " +
             id(june));
       }},
      {"deleting for good",
       [&] { space.sql("DELETE FROM ledgerTransaction WHERE id = " + id(early)); }},
      {"a transfer in the last month",
       [&] {
         space.write([&](Connection& db) {
           testing::seedTransaction(
               db, testing::makeTransfer(space.checking.id, space.dollars.id, 300, {2024, 12, 3}));
         });
       }},
      {"an import",
       [&] {
         std::vector<LedgerTransaction> list;
         // One purchase a day from 2024-03-01 to 2024-12-25, with amounts from -10 down to -309,
         // so a single import touches many months.
         for (int i = 0; i < 300; ++i)
           list.push_back(testing::makeCategorised(space.checking.id, space.food.id, -(10 + i),
                                                   CalendarDate{2024, 3, 1}.addingDays(i)));
         space.write([&](Connection& db) {
           SqlStatementImportRepository::recordImport(db, list, {}, {}, space.checking.id,
                                                      testing::at("2025-01-01 10:00:00.000"));
         });
       }},
      {"an account from another computer",
       [&] {
         sync.enable(false);
         // The account and category arrive one step before the transaction that refers to them.
         sync.apply({testing::accountRecord("AS"), testing::categoryRecord("CS", "Synced")});
       }},
      {"a transaction from another computer", [&] {
         // Its first entry the account side.
         SyncChange paid = testing::transactionRecord("TS", "AS", "CS", {-500, 500});
         paid.payload->rows.at("entry").at(0).erase("categoryId");
         sync.apply({paid});
       }}};
  for (const auto& [what, commit] : commits) {
    commit();
    // This also reads the long-lived repository, so each commit meets sums brought up to date
    // after the one before.
    agree(what);
  }
}

// Reads on several threads while commits land keep the sums of their own
// snapshots: the trend read once the commits are in is a fresh read's.
TEST(ReportFigures, NetWorthDaysKeptWhileReadsAndCommitsOverlap) {
  ReportSpace space;
  space.spend({2024, 6, 5}, 25, space.food);
  std::vector<YearMonth> months;
  for (YearMonth m{2024, 1}; m <= YearMonth{2024, 12}; m = m.next()) months.push_back(m);
  std::atomic<bool> done = false;
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      while (!done) space.reports.netWorthHistory(months, kEUR);
    });
  for (int day = 1; day <= 28; ++day) space.spend({2024, 12, day}, day, space.food);
  // Must come before the joins, as the readers loop until they see it.
  done = true;
  for (std::thread& reader : readers) reader.join();
  SqlReportRepository afresh{space.database};
  EXPECT_EQ(space.reports.netWorthHistory(months, kEUR).value,
            afresh.netWorthHistory(months, kEUR).value);
}

}  // namespace
}  // namespace coffer::report_figures_test
