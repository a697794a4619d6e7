#include "db/figures/other_days_memo.h"

#include <gtest/gtest.h>

#include "db/tests/figures/report_figures_fixture.h"

namespace coffer::report_figures_test {
namespace {

// The other currencies' day sums are kept between reads and read again
// only from the first day a commit since touched: after each kind of
// commit the kept rows are the statement's, and the figures over them
// those of a repository that reads everything afresh.
TEST(ReportFigures, OtherCurrencyDaysKeptBetweenReadsFollowEachCommit) {
  ReportSpace space;
  space.rate({2023, 12, 1}, 2);
  const LedgerTransaction early = space.spend({2024, 1, 10}, 40, space.food, "USD");
  const LedgerTransaction june = space.spend({2024, 6, 5}, 25, space.rent, "USD");
  const LedgerTransaction euros = space.spend({2024, 6, 7}, 30, space.food);
  space.spend({2024, 12, 30}, 12, space.food, "USD");
  space.spend({2024, 3, 3}, -500, space.salary, "USD");
  const Periods spending{
      {{2024, 12, 1}, {2024, 12, 31}}, {kJan1, kDec31}, {{2023, 1, 1}, {2023, 12, 31}}};
  const Periods summaries{{kJan1, kDec31}, {{2024, 6, 1}, {2024, 6, 30}}};
  const std::string first = "2023-01-01", last = "2024-12-31";
  detail::OtherDaysMemo memo;
  std::shared_ptr<const detail::OtherDaysMemo::Rows> kept;
  auto agree = [&](const std::string& after) {
    SCOPED_TRACE(after);
    using Rows = detail::OtherDaysMemo::Rows;
    const auto ticket = detail::OtherDaysMemo::ticket(space.database.writer());
    const auto [fromMemo, fromStatement] = space.read([&](Connection& db) {
      kept = memo.rows(db, ticket, kEUR, first, last);
      Rows read;
      detail::eachKeptCategoryRow(
          db, detail::kKeptCategoryOtherDays, kEUR, first, last,
          [&](std::string_view day, std::string_view category, std::string_view currency,
              std::int64_t total, std::int64_t magnitude, std::int64_t entries) {
            read.push_back({std::string(day), std::string(category), std::string(currency), total,
                            magnitude, entries});
            return true;
          });
      return std::pair(kept ? *kept : Rows{}, read);
    });
    ASSERT_TRUE(kept);
    EXPECT_EQ(fromMemo, fromStatement);
    SqlReportRepository afresh{space.database};
    EXPECT_EQ(space.reports.spendingAndSummaries(spending, summaries, kEUR),
              afresh.spendingAndSummaries(spending, summaries, kEUR));
  };
  agree("the first read");
  // With no commit between, the kept rows are given as they are.
  const auto before = kept;
  agree("read again");
  EXPECT_EQ(kept, before);
  const auto id = [](const LedgerTransaction& t) { return "'" + t.id.uuidString() + "'"; };
  const std::vector<std::pair<std::string, std::function<void()>>> commits{
      {"a purchase on the last day", [&] { space.spend(kDec31, 7, space.food, "USD"); }},
      {"an early amount",
       [&] {
         space.sql("UPDATE entry SET amountMinor = 41 WHERE transactionId = " + id(early) +
                   " AND categoryId IS NOT NULL");
       }},
      {"a purchase moved to an earlier month",
       [&] {
         space.sql("UPDATE ledgerTransaction SET date = '2024-02-01' WHERE id = " + id(june));
       }},
      {"a purchase moved to the dollars",
       [&] {
         space.sql("UPDATE entry SET currency = 'USD', accountId = '" +
                   space.dollars.id.uuidString() + "' WHERE transactionId = " + id(euros));
       }},
      {"a rate",
       [&] {
         space.rate({2024, 5, 1}, 3);
       }},
      {"a purchase in the base currency",
       [&] {
         space.spend({2024, 12, 2}, 5, space.rent);
       }},
      {"the trash",
       [&] {
         space.sql(
             "UPDATE ledgerTransaction SET deletedAt = '2024-12-31T00:00:00.000Z' WHERE id = " +
             id(june));
       }},
      {"deleting for good",
       [&] { space.sql("DELETE FROM ledgerTransaction WHERE id = " + id(early)); }}};
  for (const auto& [what, commit] : commits) {
    commit();
    agree(what);
  }
}

}  // namespace
}  // namespace coffer::report_figures_test
