/*
 * Checks spending, income, period summaries and month flows against figures worked out by hand,
 * and the ways of reading them against each other. Each test fills a ReportSpace of its own, so no
 * ledger carries over, then asks the repository or calls the detail functions with a chosen
 * TotalsRead. The small ledgers pin down single rules: the date a refund counts on, signs, order
 * and conversion. The awkward ledger then has the reads by date, merged and from the kept sums
 * agree on the same periods. The remaining tests damage stored rows or overflow a sum and compare
 * the error thrown.
 */
#include <gtest/gtest.h>

#include "db/tests/figures/report_figures_fixture.h"

namespace coffer::report_figures_test {
namespace {

TEST(ReportFigures, EmptyLedgerGivesZeros) {
  ReportSpace space;
  EXPECT_EQ(space.reports.spendingByCategory(kJan1, kDec31, kEUR).value.size(), 0u);
  EXPECT_EQ(space.reports.incomeByCategory(kJan1, kDec31, kEUR).value.size(), 0u);
  auto summary = space.reports.periodSummary(kJan1, kDec31, kEUR);
  // Both ends of a period count, so the leap year has 366 days, and a period that starts and ends
  // on one day has 1.
  EXPECT_EQ(summary.value, (PeriodSummary{eur(0), eur(0), 366}));
  EXPECT_TRUE(summary.unconvertible.empty());
  EXPECT_EQ(space.reports.periodSummary(kJan1, kJan1, kEUR).value.days, 1);
  // A month without entries still gets its flow, with zeros, so the result lines up with the
  // months asked for.
  auto flows = space.reports.monthFlows({{2024, 1}, {2024, 2}}, kEUR);
  EXPECT_EQ(flows.value,
            (std::vector<MonthFlow>{{{2024, 1}, eur(0), eur(0)}, {{2024, 2}, eur(0), eur(0)}}));
  EXPECT_TRUE(space.reports.monthFlows({}, kEUR).value.empty());
}

TEST(ReportFigures, RefundsCountOnThePurchaseDateExceptInMonthFlows) {
  ReportSpace space;
  auto purchase = space.spend({2024, 4, 10}, 100, space.food);
  // Bought in April and refunded in May: the totals by category and the summary put the 30 in
  // April, the month flows in May.
  space.refund({2024, 5, 2}, 30, space.food, purchase);
  // A refund of a purchase in the trash counts on its own date.
  auto gone = space.spend({2024, 4, 12}, 80, space.rent, "EUR", true);
  space.refund({2024, 5, 3}, 20, space.rent, gone);
  space.spend({2024, 5, 20}, 5, space.rent);
  // A transfer never counts.
  space.write([&](Connection& db) {
    testing::seedTransaction(
        db, testing::makeTransfer(space.checking.id, space.dollars.id, 500, {2024, 4, 15}));
  });

  const CalendarDate april1{2024, 4, 1}, april30{2024, 4, 30}, may1{2024, 5, 1}, may31{2024, 5, 31};
  EXPECT_EQ(totals(space.reports.spendingByCategory(april1, april30, kEUR).value),
            (Totals{{"Food", 70}}));
  // Rent nets to -15 in May and is left out.
  EXPECT_TRUE(space.reports.spendingByCategory(may1, may31, kEUR).value.empty());
  // April is 100 - 30 = 70; the purchase of 80 is in the trash and adds nothing.
  EXPECT_EQ(space.reports.periodSummary(april1, april30, kEUR).value.expense, eur(70));
  // The summary keeps what the list by category drops: 5 - 20 = -15 for rent.
  EXPECT_EQ(space.reports.periodSummary(may1, may31, kEUR).value.expense, eur(-15));
  auto flows = space.reports.monthFlows({{2024, 4}, {2024, 5}}, kEUR).value;
  // By month, April keeps its full 100, and May takes both refunds: 5 - 30 - 20 = -45.
  EXPECT_EQ(flows[0].expense, eur(100));
  EXPECT_EQ(flows[1].expense, eur(-45));
}

TEST(ReportFigures, IncomeReadsPositiveAndTiesGoByName) {
  ReportSpace space;
  Category bonus = testing::makeCategory("Bonus", CategoryKind::income);
  space.write([&](Connection& db) { testing::seedCategory(db, bonus); });
  space.spend({2024, 3, 1}, -2500, space.salary);
  space.spend({2024, 3, 2}, -100, bonus);
  space.spend({2024, 3, 3}, 150, bonus);  // a loss: left out
  // Rent is entered before food with the same 40, so neither the order of entry nor the amount can
  // put food first.
  space.spend({2024, 3, 4}, 40, space.rent);
  space.spend({2024, 3, 5}, 40, space.food);

  // Bonus nets to 100 - 150 = -50, and a category below zero is not listed.
  EXPECT_EQ(totals(space.reports.incomeByCategory(kJan1, kDec31, kEUR).value),
            (Totals{{"Salary", 2500}}));
  EXPECT_EQ(totals(space.reports.spendingByCategory(kJan1, kDec31, kEUR).value),
            (Totals{{"Food", 40}, {"Rent", 40}}));
  auto summary = space.reports.periodSummary(kJan1, kDec31, kEUR).value;
  // The loss still lowers the sum: 2500 + 100 - 150 = 2450.
  EXPECT_EQ(summary.income, eur(2450));
  EXPECT_EQ(summary.expense, eur(80));
  auto march = space.reports.monthFlows({{2024, 3}}, kEUR).value.at(0);
  EXPECT_EQ(march.income, eur(2450));
  EXPECT_EQ(march.expense, eur(80));
}

TEST(ReportFigures, ForeignAmountsConvertPerDayWithinAYear) {
  ReportSpace space;
  // The day from which a rate holds matters as much as its value: a purchase takes the latest rate
  // up to its own day, and only if that is at most 365 days old. The leap day of 2024 makes March
  // 1 to March 1 one day too many.
  space.rate({2023, 3, 1}, 2);
  space.rate({2024, 3, 2}, 3);
  space.spend({2024, 3, 1}, 10, space.food, "USD");  // the rate of 2023-03-01, 366 days: none
  space.spend({2024, 3, 2}, 10, space.food, "USD");  // 30
  space.spend({2024, 3, 3}, 10, space.food, "USD");  // 30
  space.spend({2024, 3, 3}, 7, space.food);          // base: never converted
  space.spend({2025, 3, 2}, 10, space.food, "USD");  // exactly 365 days: 30
  // Refunded in full, yet its currency still goes unconverted.
  auto bought = space.spend({2022, 1, 5}, 10, space.rent, "USD");
  // Written with spend, since the refund helper deals in euros only.
  space.spend({2022, 1, 6}, -10, space.rent, "USD", false, bought.id);

  // 30 + 30 + 7 = 67. The 10 dollars of March 1 have no usable rate: they are left out of the sum
  // and their currency is reported instead.
  auto year = space.reports.spendingByCategory(kJan1, kDec31, kEUR);
  EXPECT_EQ(totals(year.value), (Totals{{"Food", 67}}));
  EXPECT_EQ(year.unconvertible, CurrencyCodeSet{kUSD});
  EXPECT_TRUE(
      space.reports.spendingByCategory({2024, 3, 2}, {2025, 3, 2}, kEUR).unconvertible.empty());
  // Starting on March 2 leaves out the purchase without a rate and takes in the one of 2025: 30 +
  // 30 + 7 + 30 = 97.
  EXPECT_EQ(space.reports.periodSummary({2024, 3, 2}, {2025, 3, 2}, kEUR).value.expense, eur(97));
  // Nothing is left to list after the refund, yet USD is reported: the currency is noted from the
  // entries, not from what they net to.
  auto refunded = space.reports.spendingByCategory({2022, 1, 1}, {2022, 1, 31}, kEUR);
  EXPECT_TRUE(refunded.value.empty());
  EXPECT_EQ(refunded.unconvertible, CurrencyCodeSet{kUSD});
  auto flows = space.reports.monthFlows({{2024, 3}}, kEUR);
  EXPECT_EQ(flows.value.at(0).expense, eur(67));
  EXPECT_EQ(flows.unconvertible, CurrencyCodeSet{kUSD});
}

// A few months and many, from the kept sums and, where those are in doubt,
// by date and by every entry of the ledger: all give the same figures.
TEST(ReportFigures, MonthFlowsAgreeOverFewAndManyMonths) {
  ReportSpace space;
  space.rate({2024, 3, 2}, 3);
  auto purchase = space.spend({2024, 3, 10}, 100, space.food);
  space.refund({2024, 4, 2}, 30, space.food, purchase);
  space.spend({2024, 3, 2}, 10, space.food, "USD");
  space.spend({2024, 2, 20}, 10, space.food, "USD");  // no rate yet
  space.spend({2024, 4, 12}, 80, space.rent, "EUR", true);
  space.spend({2024, 5, 1}, -2500, space.salary);
  space.spend({2021, 6, 1}, 999, space.food);

  const std::vector<YearMonth> few{{2024, 2}, {2024, 3}, {2024, 4}, {2024, 5}};
  std::vector<YearMonth> many;
  // June 2021 to May 2024, both included, makes 36 months.
  for (YearMonth m{2021, 6}; m <= YearMonth{2024, 5}; m = m.next()) many.push_back(m);
  const auto fewFlows = space.reports.monthFlows(few, kEUR);
  const auto manyFlows = space.reports.monthFlows(many, kEUR);
  ASSERT_EQ(manyFlows.value.size(), 36u);
  // The one purchase of 2021 sits in the first month, which shows that the long list reaches back
  // to its start.
  EXPECT_EQ(manyFlows.value.front(), (MonthFlow{{2021, 6}, eur(0), eur(999)}));
  // The last four of the many months are the few, so the two reads have to match there.
  EXPECT_EQ(std::vector<MonthFlow>(manyFlows.value.end() - 4, manyFlows.value.end()),
            fewFlows.value);
  // 100 and 10 dollars at 3 make 130; the refund of 30 lowers April instead.
  EXPECT_EQ(fewFlows.value.at(1), (MonthFlow{{2024, 3}, eur(0), eur(130)}));
  EXPECT_EQ(fewFlows.unconvertible, CurrencyCodeSet{kUSD});
  EXPECT_EQ(manyFlows.unconvertible, fewFlows.unconvertible);

  // An entry the kept sums doubt (a day that is no date) sends both to the
  // entries, by date and by the walk, to the same flows.
  space.spend({2010, 1, 5}, 7, space.food);
  // The changed entry lies years before the months asked for, so it can alter the way the flows
  // are read but not the flows.
  space.sql("UPDATE ledgerTransaction SET date = '2010-02-30' WHERE date = '2010-01-05'");
  // Makes sure that the bad day did leave its mark in the kept table. Without it the reads below
  // could still come from the kept sums and would prove nothing about the other ways.
  ASSERT_TRUE(space.read([](Connection& db) {
    return db.prepare("SELECT 1 FROM budgetCategoryTotal WHERE kind = 2").step();
  }));
  EXPECT_EQ(space.reports.monthFlows(few, kEUR), fewFlows);
  EXPECT_EQ(space.reports.monthFlows(many, kEUR), manyFlows);
}

TEST(ReportFigures, ForeignRowWithUnreadableDateIsCorrupt) {
  ReportSpace space;
  auto t = space.spend({2024, 5, 10}, 10, space.food, "USD");
  // As text, 2024-05-1x still sorts between the first and the last of May, so the row falls within
  // the period. Its dollars need the rate of their day, and that day cannot be read.
  space.sql("UPDATE ledgerTransaction SET date = '2024-05-1x' WHERE id = '" + t.id.uuidString() +
            "'");
  const CalendarDate may1{2024, 5, 1}, may31{2024, 5, 31};
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.reports.spendingByCategory(may1, may31, kEUR); }),
      CofferDBError(CofferDBError::CorruptRow{"category", "2024-05-1x", "date"}));
  // The month flows name the transaction's table, the reads by category the category's; both carry
  // the text as it is stored.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.reports.monthFlows({{2024, 5}}, kEUR);
            }),
            CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", "2024-05-1x", "date"}));
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.reports.periodSummary(may1, may31, kEUR); }),
            CofferDBError(CofferDBError::CorruptRow{"category", "2024-05-1x", "date"}));
  // The merged read is asked for by name, so that it has to fail with the same error as the
  // repository's own read.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.read([&](Connection& db) {
                return detail::periodSummary(db, may1, may31, kEUR, detail::TotalsRead::merged);
              });
            }),
            CofferDBError(CofferDBError::CorruptRow{"category", "2024-05-1x", "date"}));
}

TEST(ReportFigures, CategoryIdThatIsNoUuidIsCorrupt) {
  ReportSpace space;
  space.spend({2024, 5, 10}, 10, space.food);
  const std::string id = space.food.id.uuidString();
  // The category and the entries that point to it change in one write. With the keys deferred, the
  // reference may be broken between the two updates and has to hold again at the commit.
  space.sql("PRAGMA defer_foreign_keys = ON; UPDATE category SET id = 'not-a-uuid' WHERE id = '" +
            id + "'; UPDATE entry SET categoryId = 'not-a-uuid' WHERE categoryId = '" + id + "'");
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.reports.spendingByCategory(kJan1, kDec31, kEUR); }),
      CofferDBError(CofferDBError::CorruptRow{"category", "not-a-uuid", "id"}));
}

// Long periods meet transactions and entries side by side, short ones by
// date; on refunds across the edges, the trash, letter case, split
// entries and rounding per currency as stored, both give the same figures.
TEST(ReportFigures, CategoryTotalsAgreeReadByDateAndMerged) {
  ReportSpace space;
  // Over all dates its spending is 146: Food 100 - 30 + 4 + 4 + 5 + 1 + 2 + 4 = 90 and Rent 80 -
  // 20 - 10 + 6 = 56. The 10 dollars of February 20 have no rate and are missing from it.
  seedAwkwardLedger(space);
  auto read = [&](CategoryKind kind, CalendarDate from, CalendarDate to, detail::TotalsRead how) {
    return space.read(
        [&](Connection& db) { return detail::categoryTotals(db, kind, from, to, kEUR, how); });
  };
  auto summary = [&](CalendarDate from, CalendarDate to, detail::TotalsRead how) {
    return space.read(
        [&](Connection& db) { return detail::periodSummary(db, from, to, kEUR, how); });
  };
  // Chosen for their edges: March 3 to 6 has a refund that counts in February and one that counts
  // on its own date, May 2 has just a refund that counts in March, and 2025 has nothing.
  const std::vector<std::pair<CalendarDate, CalendarDate>> periods{
      {{2024, 3, 1}, {2024, 4, 30}}, {{2024, 2, 1}, {2024, 2, 29}},  {{2024, 3, 3}, {2024, 3, 6}},
      {{2024, 5, 2}, {2024, 5, 2}},  {{2024, 1, 1}, {2024, 12, 31}}, {{1990, 1, 1}, {2040, 1, 1}},
      {{2025, 1, 1}, {2025, 12, 31}}};
  for (const auto& [from, to] : periods) {
    SCOPED_TRACE(from.isoString() + " to " + to.isoString());
    // The read by date is the yardstick for the other two.
    for (detail::TotalsRead how : {detail::TotalsRead::merged, detail::TotalsRead::kept}) {
      for (CategoryKind kind : {CategoryKind::expense, CategoryKind::income})
        EXPECT_EQ(read(kind, from, to, detail::TotalsRead::byDate), read(kind, from, to, how));
      EXPECT_EQ(summary(from, to, detail::TotalsRead::byDate), summary(from, to, how));
    }
  }
  // A summary with its months in one walk gives what the two reads give.
  const std::vector<std::vector<YearMonth>> monthLists{
      {}, {{2024, 2}, {2024, 3}, {2024, 4}, {2024, 5}}, {{2024, 3}}, {{2030, 1}}};
  auto bothAgree = [&] {
    for (const auto& [from, to] : periods)
      for (const std::vector<YearMonth>& months : monthLists) {
        SCOPED_TRACE(from.isoString() + " to " + to.isoString() + ", " +
                     std::to_string(months.size()) + " months");
        EXPECT_EQ(space.reports.periodSummaryAndMonthFlows(from, to, months, kEUR),
                  std::pair(space.reports.periodSummary(from, to, kEUR),
                            space.reports.monthFlows(months, kEUR)));
      }
  };
  // Run here over whole amounts, and again below once one of them is a fraction.
  bothAgree();

  // Income 2500 - 300; spending in every expense category, below zero
  // too, the valuation apart.
  EXPECT_EQ(summary({1990, 1, 1}, {2040, 1, 1}, detail::TotalsRead::merged).value,
            (PeriodSummary{eur(2200), eur(146), 18263}));

  // An amount stored as a real is left to the engine's sum.
  space.sql("UPDATE entry SET amountMinor = 2.5 WHERE amountMinor = 2");
  // Only the category's entry of the May 1 purchase was 2, so a single amount has changed; the
  // account's side is still -2.
  EXPECT_EQ(summary({1990, 1, 1}, {2040, 1, 1}, detail::TotalsRead::byDate),
            summary({1990, 1, 1}, {2040, 1, 1}, detail::TotalsRead::merged));
  bothAgree();

  // Food 100 - 30 + 4 + 4 + 5 + 4: "USD" and "usd" each round 4.5 to even
  // (together they would make 9); Rent -10 + 6 is left out.
  const auto spring =
      read(CategoryKind::expense, {2024, 3, 1}, {2024, 4, 30}, detail::TotalsRead::merged);
  EXPECT_EQ(totals(spring.value), (Totals{{"Food", 87}}));
  // The dollars of spring were spent on the very day the rate begins; the ones without a rate
  // belong to February.
  EXPECT_TRUE(spring.unconvertible.empty());
  // Rent is 80 less the refund of 20 made in March, and the larger total comes first.
  EXPECT_EQ(
      totals(read(CategoryKind::expense, {2024, 2, 1}, {2024, 2, 29}, detail::TotalsRead::merged)
                 .value),
      (Totals{{"Rent", 60}, {"Food", 1}}));
  // 2500 earned less the 300 lost.
  EXPECT_EQ(
      totals(
          read(CategoryKind::income, {1990, 1, 1}, {2040, 1, 1}, detail::TotalsRead::merged).value),
      (Totals{{"Salary", 2200}}));
  // One month is short enough to go by date, ten years are not.
  EXPECT_EQ(detail::totalsReadFor({2024, 12, 1}, {2024, 12, 31}), detail::TotalsRead::byDate);
  EXPECT_EQ(detail::totalsReadFor({2015, 1, 1}, {2024, 12, 31}), detail::TotalsRead::merged);
}

// A category sum beyond the 64-bit range fails as money out of bounds,
// whichever way it is read.
TEST(ReportFigures, CategorySumOutOfRangeFailsBothWays) {
  ReportSpace space;
  // INT64_MAX / 2 + 1 is 2^62: each purchase fits, but two of them make 2^63, one more than the
  // range holds.
  space.spend({2024, 3, 10}, INT64_MAX / 2 + 1, space.food);
  space.spend({2024, 3, 11}, INT64_MAX / 2 + 1, space.food);
  for (auto how :
       {detail::TotalsRead::byDate, detail::TotalsRead::merged, detail::TotalsRead::kept})
    EXPECT_EQ(thrownFailure<MoneyError>([&] {
                space.read([&](Connection& db) {
                  return detail::categoryTotals(db, CategoryKind::expense, {2024, 3, 1},
                                                {2024, 3, 31}, kEUR, how);
                });
              }),
              MoneyError(MoneyError::AmountOutOfBounds{}));
  for (auto how :
       {detail::TotalsRead::byDate, detail::TotalsRead::merged, detail::TotalsRead::kept})
    EXPECT_EQ(thrownFailure<MoneyError>([&] {
                space.read([&](Connection& db) {
                  return detail::periodSummary(db, {2024, 3, 1}, {2024, 3, 31}, kEUR, how);
                });
              }),
              MoneyError(MoneyError::AmountOutOfBounds{}));
  // The summary fails first; a month alone fails as the month flows do.
  const std::vector<YearMonth> march{{2024, 3}};
  // The summary's period includes March 2024, so the summary itself overflows.
  EXPECT_EQ(thrownFailure<MoneyError>([&] {
              space.reports.periodSummaryAndMonthFlows({2015, 1, 1}, {2024, 12, 31}, march, kEUR);
            }),
            MoneyError(MoneyError::AmountOutOfBounds{}));
  // This summary ends in 2020, before both purchases, so it has nothing to overflow and the
  // failure has to come from the month.
  const auto alone = thrownFailure<MoneyError>([&] {
    space.reports.periodSummaryAndMonthFlows({2010, 1, 1}, {2020, 12, 31}, march, kEUR);
  });
  // If neither call threw, the comparison below would find two empty results equal and pass.
  ASSERT_TRUE(alone.has_value());
  EXPECT_EQ(alone, thrownFailure<MoneyError>([&] { space.reports.monthFlows(march, kEUR); }));
}

}  // namespace
}  // namespace coffer::report_figures_test
