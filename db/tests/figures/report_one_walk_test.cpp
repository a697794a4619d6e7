#include <gtest/gtest.h>

#include "db/tests/figures/report_figures_fixture.h"

namespace coffer::report_figures_test {
namespace {

// Many figures read in one walk give what each read gives alone.
TEST(ReportFigures, SpendingAndSummariesInOneReadAgreeWithTheReadsAlone) {
  ReportSpace space;
  seedAwkwardLedger(space);
  seedAwkwardPayees(space);
  // A refund in a currency without rates, in another period than its
  // purchase.
  auto pounds = space.spend({2024, 1, 20}, 9, space.food, "GBP");
  space.spend({2024, 3, 4}, -9, space.food, "GBP", false, pounds.id);
  const auto together = space.reports.spendingAndSummaries(kSpendingPeriods, kSummaryPeriods, kEUR);
  ASSERT_TRUE(together.has_value());
  EXPECT_EQ(*together, readAlone(space));
  EXPECT_EQ(*together, readAlone(space, std::nullopt, detail::TotalsRead::byDate));
  for (const MerchantsAsked& merchants : {kMarch, MerchantsAsked{{{2024, 2, 1}, {2024, 5, 31}}, 3},
                                          MerchantsAsked{{{2024, 2, 1}, {2024, 2, 29}}, 10},
                                          MerchantsAsked{{{2024, 4, 1}, {2024, 4, 30}}, 0}}) {
    SCOPED_TRACE(merchants.period.first.isoString() + " " + merchants.period.second.isoString());
    EXPECT_EQ(
        space.reports.spendingAndSummaries(kSpendingPeriods, kSummaryPeriods, kEUR, merchants),
        readAlone(space, merchants));
  }
  // The kept sums follow the trash and the refunds' links and days.
  for (const char* change :
       {"UPDATE ledgerTransaction SET deletedAt = '2024-06-01T00:00:00.000Z' WHERE date = "
        "'2024-03-10'",
        "UPDATE ledgerTransaction SET deletedAt = NULL WHERE date = '2024-03-10'",
        "UPDATE ledgerTransaction SET date = '2024-04-20' WHERE date = '2024-03-03'",
        "UPDATE ledgerTransaction SET refundsTransactionId = (SELECT id FROM ledgerTransaction "
        "WHERE date = '2024-02-29') WHERE date = '2024-03-06'"}) {
    SCOPED_TRACE(change);
    space.sql(change);
    const auto read =
        space.reports.spendingAndSummaries(kSpendingPeriods, kSummaryPeriods, kEUR, kMarch);
    EXPECT_EQ(read, readAlone(space, kMarch));
    EXPECT_EQ(read, readAlone(space, kMarch, detail::TotalsRead::byDate));
  }

  // With an entry the kept sums doubt (a day that is no date), the entries
  // are walked instead, to the same answers.
  space.spend({2010, 1, 5}, 7, space.food);
  space.sql("UPDATE ledgerTransaction SET date = '2010-02-30' WHERE date = '2010-01-05'");
  ASSERT_TRUE(space.read([](Connection& db) {
    return db.prepare("SELECT 1 FROM budgetCategoryTotal WHERE kind = 2").step();
  }));
  EXPECT_EQ(space.reports.spendingAndSummaries(kSpendingPeriods, kSummaryPeriods, kEUR, kMarch),
            readAlone(space, kMarch));

  // Shop 100 - 30 (the refund on the purchase's date), the twins 4 each;
  // the valuation, the income and the trash's refund are left out.
  const auto march =
      space.reports.spendingAndSummaries(kSpendingPeriods, kSummaryPeriods, kEUR, kMarch);
  ASSERT_TRUE(march.has_value() && march->merchants.has_value());
  std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> named;
  for (const MerchantSpend& m : march->merchants->value)
    named.emplace_back(m.name, m.total.minorUnits, m.transactionCount);
  EXPECT_EQ(named, (std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>{
                       {"Shop", 70, 2}, {"Twin", 4, 1}, {"Twin", 4, 1}}));
  // Food 100 - 30 + 4 + 4 + 5 + 4 (each currency as stored rounds apart).
  EXPECT_EQ(totals(together->spending.at(4).value), (Totals{{"Food", 87}}));
  EXPECT_EQ(totals(together->spending.at(3).value), (Totals{{"Rent", 60}, {"Food", 1}}));
  EXPECT_EQ(together->spending.at(3).unconvertible, CurrencyCodeSet{kUSD});
  EXPECT_EQ(together->summaries.at(3).value, (PeriodSummary{eur(2200), eur(146), 18263}));

  EXPECT_EQ(space.reports.spendingAndSummaries({}, {}, kEUR),
            SqlReportRepository::SpendingAndSummaries{});
}

// A month under way: its whole month's spending beside summaries of its
// first days and of the same days of the month before.
TEST(ReportFigures, SummariesOfAMonthsFirstDaysAgreeWithTheReadsAlone) {
  ReportSpace space;
  seedAwkwardLedger(space);
  seedAwkwardPayees(space);
  for (const Periods& summaries :
       {Periods{{{2024, 5, 1}, {2024, 5, 2}}, {{2024, 4, 1}, {2024, 4, 2}}},
        Periods{{{2024, 3, 1}, {2024, 3, 1}}, {{2024, 2, 1}, {2024, 2, 1}}},
        Periods{{{2024, 3, 1}, {2024, 3, 30}}, {{2024, 2, 1}, {2024, 2, 29}}}}) {
    const CalendarDate first = summaries.front().first;
    const Periods spending{{first, YearMonth::of(first).lastDay()}};
    const MerchantsAsked merchants{spending.front(), 8};
    SCOPED_TRACE(summaries.front().second.isoString());
    EXPECT_EQ(space.reports.spendingAndSummaries(spending, summaries, kEUR, merchants),
              readAlone(space, merchants, detail::TotalsRead::kept, spending, summaries));
    EXPECT_EQ(space.reports.spendingAndSummaries({}, summaries, kEUR),
              readAlone(space, std::nullopt, detail::TotalsRead::kept, {}, summaries));
  }
}

// Where the walk cannot promise the answers of the reads alone, it gives
// nothing.
TEST(ReportFigures, SpendingAndSummariesLeaveDamagedRowsToTheReadsAlone) {
  struct Case {
    const char* what;
    std::string damage;
  };
  const std::vector<Case> cases{
      {"an amount stored as a real", "UPDATE entry SET amountMinor = 2.5 WHERE amountMinor = 2"},
      {"an amount stored as text", "UPDATE entry SET amountMinor = 'two' WHERE amountMinor = 2"},
      {"a foreign date that does not read",
       "UPDATE ledgerTransaction SET date = '2024-03-0x' WHERE date = '2024-03-02'"},
      {"a category id that is no uuid",
       "PRAGMA defer_foreign_keys = ON;"
       "UPDATE entry SET categoryId = 'not-a-uuid' WHERE categoryId = (SELECT id FROM "
       "category WHERE name = 'Food');"
       "UPDATE category SET id = 'not-a-uuid' WHERE name = 'Food'"},
      {"a currency stored as a blob",
       "UPDATE entry SET currency = CAST(currency AS BLOB) WHERE amountMinor = 2"},
      {"amounts near the 64-bit bound",
       "UPDATE entry SET amountMinor = 4611686018427387904 WHERE amountMinor = 1;"
       "UPDATE entry SET amountMinor = -4611686018427387904 WHERE amountMinor = -2500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportSpace space;
    seedAwkwardLedger(space);
    seedAwkwardPayees(space);
    space.sql(c.damage);
    EXPECT_EQ(space.reports.spendingAndSummaries(kSpendingPeriods, kSummaryPeriods, kEUR),
              std::nullopt);
    EXPECT_EQ(space.reports.spendingAndSummaries(kSpendingPeriods, kSummaryPeriods, kEUR, kMarch),
              std::nullopt);
  }
  // A payee's name that is no text is left to the merchants' own read.
  ReportSpace space;
  seedAwkwardLedger(space);
  seedAwkwardPayees(space);
  space.sql("UPDATE payee SET name = CAST(name AS BLOB) WHERE name = 'Shop'");
  EXPECT_TRUE(space.reports.spendingAndSummaries(kSpendingPeriods, kSummaryPeriods, kEUR));
  EXPECT_EQ(space.reports.spendingAndSummaries(kSpendingPeriods, kSummaryPeriods, kEUR, kMarch),
            std::nullopt);
}

}  // namespace
}  // namespace coffer::report_figures_test
