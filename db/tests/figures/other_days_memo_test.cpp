/*
 * Checks what is kept for amounts in currencies other than the base one, at two levels: rows by
 * day, category and currency, and converted figures summed by period. The first test sets a memo's
 * rows against those its statement gives in the same read, the second a long-lived memo against an
 * empty one. Both also compare the fixture's repository, which lives through the test, with one
 * newly built. Commits run in a fixed order on one database, and later ones change rows that
 * earlier ones made. The last test overlaps reads with commits and compares after the threads end.
 */
#include "db/figures/other_days_memo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "db/figures/converted_days_memo.h"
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
  // The first two periods overlap, so a purchase on 2024-12-30 counts in both December and the
  // year.
  const Periods spending{
      {{2024, 12, 1}, {2024, 12, 31}}, {kJan1, kDec31}, {{2023, 1, 1}, {2023, 12, 31}}};
  const Periods summaries{{kJan1, kDec31}, {{2024, 6, 1}, {2024, 6, 30}}};
  // The span reaches from the earliest start among the periods to their latest end.
  const std::string first = "2023-01-01", last = "2024-12-31";
  detail::OtherDaysMemo memo;
  // Declared outside the lambda so that the rows of one step can be compared with those of the
  // next.
  std::shared_ptr<const detail::OtherDaysMemo::Rows> kept;
  auto agree = [&](const std::string& after) {
    SCOPED_TRACE(after);
    using Rows = detail::OtherDaysMemo::Rows;
    // Taken before the read begins. With a single thread no commit can fall between the ticket and
    // the read.
    const auto ticket = detail::OtherDaysMemo::ticket(space.database.writer());
    const auto [fromMemo, fromStatement] = space.read([&](Connection& db) {
      // The memo and the statement are asked inside one read, so both answer for the same state of
      // the database.
      kept = memo.rows(db, ticket, kEUR, first, last);
      Rows read;
      detail::eachKeptCategoryRow(
          db, detail::kKeptCategoryOtherDays, kEUR, first, last,
          [&](std::string_view day, std::string_view category, std::string_view currency,
              std::int64_t total, std::int64_t magnitude, std::int64_t entries) {
            // The views own no text, so each row copies them into strings that outlive the
            // callback.
            read.push_back({std::string(day), std::string(category), std::string(currency), total,
                            magnitude, entries});
            return true;
          });
      // A null pointer becomes an empty list here only so that the read can return; the assertion
      // that follows reports it.
      return std::pair(kept ? *kept : Rows{}, read);
    });
    // A failed ASSERT leaves this lambda, not the test, so the remaining commits still run and
    // report under their own names.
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
  // Compares the pointers, not the rows: a list read again with equal contents would fail.
  EXPECT_EQ(kept, before);
  const auto id = [](const LedgerTransaction& t) { return "'" + t.id.uuidString() + "'"; };
  const std::vector<std::pair<std::string, std::function<void()>>> commits{
      {"a purchase on the last day", [&] { space.spend(kDec31, 7, space.food, "USD"); }},
      {"an early amount",
       [&] {
         // The category side is changed because the rows are summed by category; a change to the
         // account side alone would not alter their totals.
         space.sql("UPDATE entry SET amountMinor = 41 WHERE transactionId = " + id(early) +
                   " AND categoryId IS NOT NULL");
       }},
      {"a purchase moved to an earlier month",
       [&] {
         // The amount leaves 2024-06-05 and joins 2024-02-01, so rows kept for the days between
         // cannot mark where to start: the earlier day must.
         space.sql("UPDATE ledgerTransaction SET date = '2024-02-01' WHERE id = " + id(june));
       }},
      {"a purchase moved to the dollars",
       [&] {
         // Covers an entry that enters the other currencies without a new transaction: its day
         // stays 2024-06-07 while its currency changes.
         space.sql("UPDATE entry SET currency = 'USD', accountId = '" +
                   space.dollars.id.uuidString() + "' WHERE transactionId = " + id(euros));
       }},
      {"a rate",
       [&] {
         // The rows hold unconverted amounts, so they should stay equal while the figures made
         // from them may change.
         space.rate({2024, 5, 1}, 3);
       }},
      {"a purchase in the base currency",
       [&] {
         space.spend({2024, 12, 2}, 5, space.rent);
       }},
      {"the trash",
       [&] {
         // The earlier step dated this purchase 2024-02-01, so that is the day it now drops out
         // of, not 2024-06-05.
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

// The other currencies' figures are kept converted and summed by period
// between reads: after each kind of commit those kept give what a fresh
// memo gives over the same rows, and the repository what one that reads
// everything afresh gives.
TEST(ReportFigures, ConvertedDaysKeptBetweenReadsFollowEachCommit) {
  ReportSpace space;
  space.rate({2023, 12, 1}, 2);
  // A category of this test's own, since later steps change its kind, parent and name and at last
  // delete it.
  const Category fuel = testing::makeCategory("Fuel");
  space.write([&](Connection& db) { testing::seedCategory(db, fuel); });
  const LedgerTransaction early = space.spend({2024, 1, 10}, 40, space.food, "USD");
  const LedgerTransaction june = space.spend({2024, 6, 5}, 25, space.rent, "USD");
  const LedgerTransaction euros = space.spend({2024, 6, 7}, 30, space.food);
  // Kept by name because the refund made in a later step points at it.
  const LedgerTransaction fill = space.spend({2024, 12, 3}, 16, fuel, "USD");
  space.spend({2024, 12, 30}, 12, space.food, "USD");
  space.spend({2024, 3, 3}, -500, space.salary, "USD");
  // A gap between the periods: 2023-03 to 2023-06 counts in none.
  const Periods spending{{{2024, 12, 1}, {2024, 12, 31}},
                         {kJan1, kDec31},
                         {{2023, 1, 1}, {2023, 2, 28}},
                         {{2023, 7, 1}, {2023, 12, 31}}};
  const Periods summaries{{kJan1, kDec31}, {{2024, 6, 1}, {2024, 6, 30}}};
  const std::string first = "2023-01-01", last = "2024-12-31";
  auto texts = [](const Periods& periods) {
    detail::ConvertedDaysMemo::Periods out;
    for (const auto& [from, to] : periods) out.emplace_back(from.isoString(), to.isoString());
    return out;
  };
  detail::ConvertedDaysMemo memo;
  // Takes the memo as a parameter so that the long-lived one and an empty one are asked in exactly
  // the same way.
  auto figuresOf = [&](detail::ConvertedDaysMemo& from) {
    const auto ticket = detail::OtherDaysMemo::ticket(space.database.writer());
    return space.read([&](Connection& db) {
      detail::ConvertedDaysMemo::Categories categories;
      // Read again on each call, as the steps change kinds and delete a category; a list made once
      // would go stale.
      Statement rows = db.prepare("SELECT id, kind FROM category");
      while (rows.step())
        categories.emplace(rows.text(0), detail::ConvertedDaysMemo::Category{rows.text(1), true});
      std::vector<detail::ConvertedDaysMemo::Moved> moved;
      detail::eachMovedRefundEntry(db, first, last, [&](const detail::MovedRefundEntry& e) {
        // Base currency entries are left out, as the memo is asked only about the others.
        if (e.currency == "EUR") return true;
        // A moved refund is given as a pair, one part undoing it at its own place and one counting
        // it at the purchase's. For an amount of -5 the first carries 5 and a count of -1, the
        // second -5 and a count of 1, both with size 5, so the totals and the counts each cancel
        // to zero.
        const std::int64_t size = e.amount < 0 ? -e.amount : e.amount;
        moved.push_back({std::string(e.own), std::string(e.categoryID), std::string(e.currency),
                         -e.amount, size, -1});
        moved.push_back({std::string(e.purchase), std::string(e.categoryID),
                         std::string(e.currency), e.amount, size, 1});
        return true;
      });
      auto read = from.read(db, ticket, kEUR, first, last, texts(spending), texts(summaries),
                            categories, moved);
      // What sets the figures apart, as comparable texts.
      std::vector<std::string> out;
      // No answer gives an empty list, which the caller rejects, so two memos that both give
      // nothing cannot pass as equal.
      if (!read) return out;
      for (const auto* periods : {&read->spending, &read->summaries}) {
        // Pushed once for the spending and once for the summaries. It keeps a line of one from
        // passing for a line of the other, and makes an answered read non-empty even when it has
        // no figures.
        out.push_back("|");
        for (const auto& sums : *periods)
          for (const auto& [key, sum] : sums) {
            std::string line = key + " " + std::to_string(static_cast<std::int64_t>(sum.total)) +
                               " " + std::to_string(sum.groups);
            for (const auto& [code, n] : sum.unconvertible) line += " " + code;
            out.push_back(line);
          }
      }
      return out;
    });
  };
  auto agree = [&](const std::string& after) {
    SCOPED_TRACE(after);
    const auto figures = figuresOf(memo);
    detail::ConvertedDaysMemo fresh;
    ASSERT_FALSE(figures.empty());
    EXPECT_EQ(figures, figuresOf(fresh));
    SqlReportRepository afresh{space.database};
    const SqlReportRepository::MerchantsAsked merchants{{{2024, 12, 1}, kDec31}, 10};
    const auto kept = space.reports.spendingAndSummaries(spending, summaries, kEUR, merchants);
    // Without this, two missing answers would compare equal.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept, afresh.spendingAndSummaries(spending, summaries, kEUR, merchants));
  };
  agree("the first read");
  const auto id = [](const Uuid& of) { return "'" + of.uuidString() + "'"; };
  // Set by the step that makes the refund and dereferenced by later ones, so those must stay after
  // it in the list.
  std::optional<LedgerTransaction> dollarRefund;
  const Uuid shop = Uuid::random(), stall = Uuid::random();
  for (const auto& [payee, name] : {std::pair(shop, "Shop"), std::pair(stall, "Stall")})
    space.sql("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES (" + id(payee) + ", '" +
              name + "', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z')");
  const auto payeeOf = [&](const Uuid& payee, const LedgerTransaction& t) {
    space.sql("UPDATE ledgerTransaction SET payeeId = " + id(payee) + " WHERE id = " + id(t.id));
  };
  const std::vector<std::pair<std::string, std::function<void()>>> commits{
      {"a purchase on the last day", [&] { space.spend(kDec31, 7, space.food, "USD"); }},
      {"a purchase in a gap between the periods",
       [&] {
         // 2023-04-02 lies inside the span but in no period, so the rows change while no figure
         // should.
         space.spend({2023, 4, 2}, 9, space.food, "USD");
       }},
      {"a purchase before the span",
       [&] {
         // 2022-05-02 lies before the span begins, so the commit touches an early day yet must
         // leave the figures as they were.
         space.spend({2022, 5, 2}, 9, space.food, "USD");
       }},
      {"an early amount",
       [&] {
         space.sql("UPDATE entry SET amountMinor = 41 WHERE transactionId = " + id(early.id) +
                   " AND categoryId IS NOT NULL");
       }},
      {"a purchase moved to an earlier month",
       [&] {
         space.sql("UPDATE ledgerTransaction SET date = '2024-02-01' WHERE id = " + id(june.id));
       }},
      {"a purchase moved to the dollars",
       [&] {
         space.sql("UPDATE entry SET currency = 'USD', accountId = '" +
                   space.dollars.id.uuidString() + "' WHERE transactionId = " + id(euros.id));
       }},
      {"a rate that changes",
       [&] { space.sql("UPDATE exchangeRate SET rateMinor = 3 WHERE date = '2023-12-01'"); }},
      {"a new rate",
       [&] {
         // Leaves the rate changed in the previous step alone and adds another, so both an altered
         // and an added rate are covered.
         space.rate({2024, 5, 1}, 4);
       }},
      {"a currency without a rate",
       [&] {
         // No GBP rate has been entered yet, so this amount cannot be converted until the next
         // step adds one.
         LedgerTransaction t =
             testing::makeCategorised(space.checking.id, space.food.id, -11, {2024, 12, 4}, "GBP");
         space.write([&](Connection& db) { testing::seedTransaction(db, t); });
       }},
      {"its rate",
       [&] {
         // Dated 2024-11-01, before the purchase of 2024-12-04. No entry changes, so only the rate
         // can turn the unconvertible amount into a converted one.
         FXRate r(Uuid::random(), CurrencyCode("GBP"), kEUR, 5, 0, {2024, 11, 1});
         space.write([&](Connection& db) {
           ExchangeRateRecord::fromRate(r, testing::seedTime()).insert(db);
         });
       }},
      {"a category made income",
       [&] { space.sql("UPDATE category SET kind = 'income' WHERE id = " + id(fuel.id)); }},
      {"a category moved under another",
       [&] {
         // Also sets the kind back to expense, so one commit undoes the previous step and changes
         // the parent.
         space.sql("UPDATE category SET kind = 'expense', parentId = " + id(space.food.id) +
                   " WHERE id = " + id(fuel.id));
       }},
      {"a category renamed",
       [&] { space.sql("UPDATE category SET name = 'Petrol' WHERE id = " + id(fuel.id)); }},
      {"a refund in dollars of an earlier purchase",
       [&] {
         // The refund is dated 2024-12-20 and its purchase 2024-12-03. Each period holds both days
         // or neither, so counting it on the other day should not shift a period's total.
         dollarRefund = space.spend({2024, 12, 20}, -5, fuel, "USD", false, fill.id);
       }},
      {"a payee of the refunded purchase", [&] { payeeOf(shop, fill); }},
      {"a payee of the refund, counted on the purchase's day",
       [&] { payeeOf(stall, *dollarRefund); }},
      {"a payee renamed",
       [&] { space.sql("UPDATE payee SET name = 'Market' WHERE id = " + id(stall)); }},
      {"the refund unlinked",
       [&] {
         // With the link gone the refund is no longer a moved one and counts on its own day.
         space.sql("UPDATE ledgerTransaction SET refundsTransactionId = NULL WHERE id = " +
                   id(dollarRefund->id));
       }},
      {"the refund linked again",
       [&] {
         space.sql("UPDATE ledgerTransaction SET refundsTransactionId = " + id(fill.id) +
                   " WHERE id = " + id(dollarRefund->id));
       }},
      {"the refunded purchase in the trash",
       [&] {
         // The refund itself is not trashed and still points at the purchase, which covers a link
         // whose target is deleted.
         space.sql(
             "UPDATE ledgerTransaction SET deletedAt = '2024-12-31T00:00:00.000Z' WHERE id = " +
             id(fill.id));
       }},
      {"a purchase in the base currency",
       [&] {
         space.spend({2024, 12, 2}, 5, space.rent);
       }},
      {"deleting for good",
       [&] { space.sql("DELETE FROM ledgerTransaction WHERE id = " + id(early.id)); }},
      {"a category deleted", [&] {
         // The entries naming the category go first, so that none is left pointing at a deleted
         // one.
         space.sql("DELETE FROM entry WHERE categoryId = " + id(fuel.id) + ";" +
                   "DELETE FROM category WHERE id = " + id(fuel.id));
       }}};
  for (const auto& [what, commit] : commits) {
    commit();
    // Reading here brings the long-lived memo up to date, so each commit is tested on figures kept
    // from the step just before.
    agree(what);
  }
}

// Reads on several threads while commits land keep the figures of their
// own snapshots: the read once the commits are in is a fresh read's.
TEST(ReportFigures, ConvertedDaysKeptWhileReadsAndCommitsOverlap) {
  ReportSpace space;
  space.rate({2023, 12, 1}, 2);
  space.spend({2024, 6, 5}, 25, space.food, "USD");
  // December lies within the year, so each commit below has to show in both periods.
  const Periods spending{{{2024, 12, 1}, kDec31}, {kJan1, kDec31}};
  const Periods summaries{{kJan1, kDec31}};
  const SqlReportRepository::MerchantsAsked merchants{{{2024, 12, 1}, kDec31}, 10};
  std::atomic<bool> done = false;
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      while (!done) space.reports.spendingAndSummaries(spending, summaries, kEUR, merchants);
    });
  // Even days are in dollars and odd days in euros, 14 of each, so commits to the converted
  // figures alternate with commits to the base currency's.
  for (int day = 1; day <= 28; ++day)
    space.spend({2024, 12, day}, day, space.food, day % 2 == 0 ? "USD" : "EUR");
  // The readers loop until this is set, so joining them first would never return.
  done = true;
  for (std::thread& reader : readers) reader.join();
  SqlReportRepository afresh{space.database};
  // With the readers joined and the commits done, both repositories see the same data, so a
  // difference can only come from something kept during the overlap.
  EXPECT_EQ(space.reports.spendingAndSummaries(spending, summaries, kEUR, merchants),
            afresh.spendingAndSummaries(spending, summaries, kEUR, merchants));
}

}  // namespace
}  // namespace coffer::report_figures_test
