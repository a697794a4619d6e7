#include <gtest/gtest.h>

#include "db/tests/figures/report_figures_fixture.h"

namespace coffer::report_figures_test {
namespace {

// A long summary with its months, read from the kept sums, gives what the
// walk and the month reads give: months cut short at both ends, refunds
// moved across an end, in another currency and as the only entry of their
// day, after changes that move them; rows the kept sums cannot vouch for
// leave it to the walk.
TEST(ReportFigures, SummaryAndMonthsFromKeptSumsAgreeWithTheReadsAlone) {
  ReportSpace space;
  seedAwkwardLedger(space);
  space.rate({2022, 12, 1}, 2);
  auto early = space.spend({2022, 12, 31}, 40, space.food);
  auto back = space.refund({2023, 1, 2}, 15, space.food, early);
  auto late = space.spend({2025, 6, 15}, 25, space.rent);
  space.refund({2025, 6, 16}, 5, space.rent, late);
  auto dollars = space.spend({2023, 3, 10}, 12, space.food, "USD");
  auto dollarsBack = space.spend({2024, 3, 9}, -12, space.food, "USD", false, dollars.id);
  space.spend({2023, 1, 1}, 7, space.food, "USD");
  space.spend({2025, 6, 30}, -900, space.salary);
  // A currency without rates, met only through a refund moved out.
  auto pounds = space.spend({2022, 12, 31}, 9, space.food, "GBP");
  space.spend({2023, 1, 5}, -9, space.food, "GBP", false, pounds.id);

  const Periods periods{{{2023, 1, 1}, {2025, 6, 15}}, {{2022, 12, 31}, {2025, 6, 30}},
                        {{2023, 1, 2}, {2025, 6, 16}}, {{2023, 1, 15}, {2025, 1, 14}},
                        {{2023, 2, 1}, {2025, 5, 31}}, {{1990, 1, 1}, {2040, 1, 1}}};
  const std::vector<std::vector<YearMonth>> monthLists{
      {{2024, 3}}, {{2022, 12}, {2023, 1}, {2023, 2}, {2023, 3}}, {{2025, 6}}};
  auto readsAlone = [&](CalendarDate from, CalendarDate to, const std::vector<YearMonth>& months) {
    return std::pair(space.reports.periodSummary(from, to, kEUR),
                     space.reports.monthFlows(months, kEUR));
  };
  auto agree = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const auto& [from, to] : periods)
      for (const std::vector<YearMonth>& months : monthLists) {
        SCOPED_TRACE(from.isoString() + " to " + to.isoString() + " with " +
                     months.front().isoString());
        EXPECT_EQ(space.reports.periodSummaryAndMonthFlows(from, to, months, kEUR),
                  readsAlone(from, to, months));
      }
  };
  agree("as seeded");
  // 2023-01-01 to 2025-06-15: income 2500 - 300; spending 146, 25 - 5 and
  // 7 × 2. The first refund counts before the period with its purchase, the
  // USD one with its purchase: 12 × 2 - 12 × 2.
  EXPECT_EQ(space.reports.periodSummaryAndMonthFlows({2023, 1, 1}, {2025, 6, 15}, {{2024, 3}}, kEUR)
                .first.value,
            (PeriodSummary{eur(2200), eur(146 + 25 - 5 + 14), 897}));

  const std::string earlyID = early.id.uuidString(), backID = back.id.uuidString(),
                    dollarsID = dollars.id.uuidString();
  space.sql("UPDATE ledgerTransaction SET deletedAt = '2024-01-01T00:00:00Z' WHERE id = '" +
            dollarsID + "'");
  agree("a refund's purchase trashed");
  space.sql("UPDATE ledgerTransaction SET deletedAt = NULL WHERE id = '" + dollarsID + "'");
  space.sql("UPDATE ledgerTransaction SET date = '2023-02-01' WHERE id = '" + backID + "'");
  space.sql("UPDATE entry SET amountMinor = amountMinor - 3 WHERE transactionId = '" + earlyID +
            "' AND categoryId IS NOT NULL");
  agree("a refund moved, its purchase edited");
  space.sql("UPDATE ledgerTransaction SET date = '2022-12-31' WHERE id = '" + backID + "'");
  space.sql("UPDATE entry SET currency = 'GBP' WHERE transactionId = '" +
            dollarsBack.id.uuidString() + "'");
  agree("a refund on its purchase's day, another in a currency without rates");
  space.sql("DELETE FROM ledgerTransaction WHERE id = '" + earlyID + "'");
  agree("a purchase deleted");

  // The kept sums are what is read ...
  const auto kept = [&] {
    return space.reports.periodSummaryAndMonthFlows({2023, 1, 1}, {2025, 6, 15}, {{2024, 3}}, kEUR);
  };
  const auto fromEntries = space.read([&](Connection& db) {
    return detail::periodSummary(db, {2023, 1, 1}, {2025, 6, 15}, kEUR, detail::TotalsRead::merged);
  });
  // Damaged on purpose from here on: the summary alone reads them too.
  space.checksKeptTotals = false;
  space.sql("UPDATE budgetCategoryTotal SET total = total + 1000 WHERE kind = 0");
  EXPECT_NE(kept().first, fromEntries);
  EXPECT_EQ(kept(), readsAlone({2023, 1, 1}, {2025, 6, 15}, {{2024, 3}}));
  space.sql("UPDATE budgetCategoryTotal SET total = total - 1000 WHERE kind = 0");
  agree("the kept sums mended");
  // ... unless they or the entries are not as a save writes them.
  struct Damage {
    const char* what;
    std::string sql;
  };
  const std::vector<Damage> damages{
      {"an amount stored as a real", "UPDATE entry SET amountMinor = 2.5 WHERE amountMinor = 2"},
      {"a kept sum stored as a real",
       "UPDATE entry SET amountMinor = 2 WHERE amountMinor = 2.5;"
       "UPDATE budgetCategoryTotal SET total = total + 0.5 WHERE kind = 1"},
      {"sums that could leave the 64-bit range",
       "UPDATE budgetCategoryTotal SET total = CAST(total AS INTEGER) WHERE kind = 1;"
       "UPDATE entry SET amountMinor = 4611686018427387904 WHERE amountMinor = 1;"
       "UPDATE entry SET amountMinor = -4611686018427387904 WHERE amountMinor = -2500"}};
  for (const Damage& damage : damages) {
    space.sql(damage.sql);
    agree(damage.what);
  }
}

// Spending and income by category over long periods, read from the kept
// sums, give what the statement gives by date: months cut short at both
// ends, refunds moved across an end and in other currencies, after changes
// that move them; a damaged kept row leaves it to the entries.
TEST(ReportFigures, CategoryTotalsFromKeptSumsAgreeWithTheStatement) {
  ReportSpace space;
  seedAwkwardLedger(space);
  space.rate({2022, 12, 1}, 2);
  auto early = space.spend({2022, 12, 31}, 40, space.food);
  auto back = space.refund({2023, 1, 2}, 15, space.food, early);
  auto late = space.spend({2025, 6, 15}, 25, space.rent);
  space.refund({2025, 6, 16}, 5, space.rent, late);
  auto dollars = space.spend({2023, 3, 10}, 12, space.food, "USD");
  auto dollarsBack = space.spend({2024, 3, 9}, -12, space.food, "USD", false, dollars.id);
  space.spend({2025, 6, 30}, -900, space.salary);
  auto pounds = space.spend({2022, 12, 31}, 9, space.food, "GBP");
  space.spend({2023, 1, 5}, -9, space.food, "GBP", false, pounds.id);

  const Periods periods{{{2023, 1, 1}, {2025, 6, 15}},
                        {{2022, 12, 31}, {2025, 6, 30}},
                        {{2023, 1, 2}, {2025, 6, 16}},
                        {{2023, 1, 15}, {2025, 2, 14}},
                        {{1990, 1, 1}, {2040, 1, 1}}};
  auto read = [&](CategoryKind kind, CalendarDate from, CalendarDate to, detail::TotalsRead how) {
    return space.read(
        [&](Connection& db) { return detail::categoryTotals(db, kind, from, to, kEUR, how); });
  };
  // Short periods take the kept sums too: a month, a few days across a
  // refund's purchase and its own day, a year cut short.
  const Periods shortPeriods{{{2023, 1, 1}, {2023, 1, 31}},
                             {{2022, 12, 31}, {2023, 1, 2}},
                             {{2024, 3, 1}, {2024, 3, 9}},
                             {{2025, 1, 1}, {2025, 6, 15}}};
  auto summary = [&](CalendarDate from, CalendarDate to, detail::TotalsRead how) {
    return space.read(
        [&](Connection& db) { return detail::periodSummary(db, from, to, kEUR, how); });
  };
  auto agree = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const auto& [from, to] : periods)
      for (CategoryKind kind : {CategoryKind::expense, CategoryKind::income}) {
        SCOPED_TRACE(from.isoString() + " to " + to.isoString());
        ASSERT_EQ(detail::totalsReadFor(from, to), detail::TotalsRead::merged);
        EXPECT_EQ(read(kind, from, to, detail::TotalsRead::merged),
                  read(kind, from, to, detail::TotalsRead::byDate));
      }
    for (const auto& [from, to] : shortPeriods) {
      SCOPED_TRACE(from.isoString() + " to " + to.isoString());
      ASSERT_EQ(detail::totalsReadFor(from, to), detail::TotalsRead::byDate);
      for (CategoryKind kind : {CategoryKind::expense, CategoryKind::income})
        EXPECT_EQ(read(kind, from, to, detail::TotalsRead::kept),
                  read(kind, from, to, detail::TotalsRead::byDate));
      EXPECT_EQ(summary(from, to, detail::TotalsRead::kept),
                summary(from, to, detail::TotalsRead::byDate));
    }
  };
  agree("as seeded");
  const std::string dollarsID = dollars.id.uuidString(), backID = back.id.uuidString();
  space.sql("UPDATE ledgerTransaction SET deletedAt = '2024-01-01T00:00:00Z' WHERE id = '" +
            dollarsID + "'");
  agree("a refund's purchase trashed");
  space.sql("UPDATE ledgerTransaction SET deletedAt = NULL WHERE id = '" + dollarsID + "'");
  space.sql("UPDATE ledgerTransaction SET date = '2023-02-01' WHERE id = '" + backID + "'");
  space.sql("UPDATE entry SET currency = 'GBP' WHERE transactionId = '" +
            dollarsBack.id.uuidString() + "'");
  agree("a refund moved, another in a currency without rates");
  space.sql("DELETE FROM ledgerTransaction WHERE id = '" + early.id.uuidString() + "'");
  agree("a purchase deleted");

  // The kept sums are what is read, unless a row is not as the triggers
  // write it.
  const auto spending = [&] {
    return read(CategoryKind::expense, {2023, 1, 1}, {2025, 6, 15}, detail::TotalsRead::merged);
  };
  // Damaged on purpose from here on.
  space.checksKeptTotals = false;
  space.sql("UPDATE budgetCategoryTotal SET total = total + 1000 WHERE kind = 0");
  EXPECT_NE(spending(),
            read(CategoryKind::expense, {2023, 1, 1}, {2025, 6, 15}, detail::TotalsRead::byDate));
  EXPECT_NE(space.reports.spendingByCategory({2025, 6, 1}, {2025, 6, 30}, kEUR),
            read(CategoryKind::expense, {2025, 6, 1}, {2025, 6, 30}, detail::TotalsRead::byDate));
  space.sql("UPDATE budgetCategoryTotal SET total = total - 1000 WHERE kind = 0");
  space.sql("UPDATE budgetCategoryTotal SET total = total + 0.5 WHERE kind = 1");
  agree("a kept sum stored as a real");
}

// Month flows over many months, read from the kept sums, give what each
// month read on its own gives, in other currencies and after edits; a
// damaged kept row leaves them to the entries.
TEST(ReportFigures, ManyMonthFlowsFromKeptSumsAgreeWithEachMonthAlone) {
  ReportSpace space;
  seedAwkwardLedger(space);
  space.rate({2022, 12, 1}, 2);
  auto early = space.spend({2022, 12, 31}, 40, space.food);
  space.refund({2023, 1, 2}, 15, space.food, early);
  space.spend({2023, 3, 10}, 12, space.food, "USD");
  space.spend({2025, 6, 30}, -900, space.salary);
  space.spend({2023, 1, 5}, 9, space.food, "GBP");
  std::vector<YearMonth> many;
  for (YearMonth m{2022, 12}; m <= YearMonth{2025, 6}; m = m.next()) many.push_back(m);
  auto agree = [&](const char* step) {
    SCOPED_TRACE(step);
    const auto flows = space.reports.monthFlows(many, kEUR);
    ASSERT_EQ(flows.value.size(), many.size());
    CurrencyCodeSet unconvertible;
    for (std::size_t m = 0; m < many.size(); ++m) {
      const auto alone = space.reports.monthFlows({many[m]}, kEUR);
      EXPECT_EQ(flows.value[m], alone.value.at(0)) << many[m].isoString();
      unconvertible.insert(alone.unconvertible.begin(), alone.unconvertible.end());
    }
    EXPECT_EQ(flows.unconvertible, unconvertible);
  };
  agree("as seeded");
  space.sql("UPDATE ledgerTransaction SET date = '2024-02-29' WHERE id = '" +
            early.id.uuidString() + "'");
  agree("a purchase moved");
  // Damaged on purpose from here on: a month alone takes the kept sums too.
  space.checksKeptTotals = false;
  const MonthFlow last = space.reports.monthFlows({many.back()}, kEUR).value.at(0);
  space.sql("UPDATE budgetCategoryTotal SET total = total + 1000 WHERE kind = 0");
  EXPECT_NE(space.reports.monthFlows({many.back()}, kEUR).value.at(0), last);
  EXPECT_EQ(space.reports.monthFlows(many, kEUR).value.back(),
            space.reports.monthFlows({many.back()}, kEUR).value.at(0));
  space.sql("UPDATE budgetCategoryTotal SET total = total - 1000 WHERE kind = 0");
  space.sql("UPDATE budgetCategoryTotal SET total = total + 0.5 WHERE kind = 1");
  agree("a kept sum stored as a real");
}

}  // namespace
}  // namespace coffer::report_figures_test
