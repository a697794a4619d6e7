#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/figures/other_days_memo.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/sql_report_repository.h"
#include "db/kept/kept_sums_internal.h"
#include "db/records/reference_records.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace report_figures_test {
namespace {

using testing::thrownFailure;

const CurrencyCode kEUR = CurrencyCode::eur();
const CurrencyCode kUSD = CurrencyCode::usd();

Money eur(std::int64_t minor) { return Money(minor, kEUR); }

struct ReportSpace : testing::TestSpace {
  SqlReportRepository reports{database};
  Account checking = testing::makeAccount("Checking");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food = testing::makeCategory("Food");
  Category rent = testing::makeCategory("Rent");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);

  ReportSpace() {
    write([&](Connection& db) {
      for (const Account* a : {&checking, &dollars}) testing::seedAccount(db, *a);
      for (const Category* c : {&food, &rent, &salary}) testing::seedCategory(db, *c);
    });
  }

  // `spent` leaves `account` into `category` (income: a negative `spent`).
  LedgerTransaction spend(CalendarDate on, std::int64_t spent, const Category& category,
                          const char* currency = "EUR", bool trashed = false,
                          std::optional<Uuid> refunds = std::nullopt) {
    const Account& account = std::string(currency) == "USD" ? dollars : checking;
    LedgerTransaction t = testing::makeCategorised(account.id, category.id, -spent, on, currency);
    t.refundsTransactionID = refunds;
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t;
  }
  LedgerTransaction refund(CalendarDate on, std::int64_t back, const Category& category,
                           const LedgerTransaction& purchase) {
    return spend(on, -back, category, "EUR", false, purchase.id);
  }
  // One USD is worth `euros` EUR from `on`.
  void rate(CalendarDate on, std::int64_t euros) {
    FXRate r(Uuid::random(), kUSD, kEUR, euros, 0, on);
    write([&](Connection& db) { ExchangeRateRecord::fromRate(r, testing::seedTime()).insert(db); });
  }
  void sql(const std::string& statement) {
    write([&](Connection& db) { db.exec(statement); });
  }
};

std::vector<std::pair<std::string, std::int64_t>> totals(const std::vector<CategorySpend>& list) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const auto& c : list) out.emplace_back(c.name, c.total.minorUnits);
  return out;
}

using Totals = std::vector<std::pair<std::string, std::int64_t>>;
constexpr CalendarDate kJan1{2024, 1, 1}, kDec31{2024, 12, 31};

TEST(ReportFigures, EmptyLedgerGivesZeros) {
  ReportSpace space;
  EXPECT_EQ(space.reports.spendingByCategory(kJan1, kDec31, kEUR).value.size(), 0u);
  EXPECT_EQ(space.reports.incomeByCategory(kJan1, kDec31, kEUR).value.size(), 0u);
  auto summary = space.reports.periodSummary(kJan1, kDec31, kEUR);
  EXPECT_EQ(summary.value, (PeriodSummary{eur(0), eur(0), 366}));
  EXPECT_TRUE(summary.unconvertible.empty());
  EXPECT_EQ(space.reports.periodSummary(kJan1, kJan1, kEUR).value.days, 1);
  auto flows = space.reports.monthFlows({{2024, 1}, {2024, 2}}, kEUR);
  EXPECT_EQ(flows.value,
            (std::vector<MonthFlow>{{{2024, 1}, eur(0), eur(0)}, {{2024, 2}, eur(0), eur(0)}}));
  EXPECT_TRUE(space.reports.monthFlows({}, kEUR).value.empty());
}

TEST(ReportFigures, RefundsCountOnThePurchaseDateExceptInMonthFlows) {
  ReportSpace space;
  auto purchase = space.spend({2024, 4, 10}, 100, space.food);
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
  EXPECT_EQ(space.reports.periodSummary(april1, april30, kEUR).value.expense, eur(70));
  EXPECT_EQ(space.reports.periodSummary(may1, may31, kEUR).value.expense, eur(-15));
  auto flows = space.reports.monthFlows({{2024, 4}, {2024, 5}}, kEUR).value;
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
  space.spend({2024, 3, 4}, 40, space.rent);
  space.spend({2024, 3, 5}, 40, space.food);

  EXPECT_EQ(totals(space.reports.incomeByCategory(kJan1, kDec31, kEUR).value),
            (Totals{{"Salary", 2500}}));
  EXPECT_EQ(totals(space.reports.spendingByCategory(kJan1, kDec31, kEUR).value),
            (Totals{{"Food", 40}, {"Rent", 40}}));
  auto summary = space.reports.periodSummary(kJan1, kDec31, kEUR).value;
  EXPECT_EQ(summary.income, eur(2450));
  EXPECT_EQ(summary.expense, eur(80));
  auto march = space.reports.monthFlows({{2024, 3}}, kEUR).value.at(0);
  EXPECT_EQ(march.income, eur(2450));
  EXPECT_EQ(march.expense, eur(80));
}

TEST(ReportFigures, ForeignAmountsConvertPerDayWithinAYear) {
  ReportSpace space;
  space.rate({2023, 3, 1}, 2);
  space.rate({2024, 3, 2}, 3);
  space.spend({2024, 3, 1}, 10, space.food, "USD");  // the rate of 2023-03-01, 366 days: none
  space.spend({2024, 3, 2}, 10, space.food, "USD");  // 30
  space.spend({2024, 3, 3}, 10, space.food, "USD");  // 30
  space.spend({2024, 3, 3}, 7, space.food);          // base: never converted
  space.spend({2025, 3, 2}, 10, space.food, "USD");  // exactly 365 days: 30
  // Refunded in full, yet its currency still goes unconverted.
  auto bought = space.spend({2022, 1, 5}, 10, space.rent, "USD");
  space.spend({2022, 1, 6}, -10, space.rent, "USD", false, bought.id);

  auto year = space.reports.spendingByCategory(kJan1, kDec31, kEUR);
  EXPECT_EQ(totals(year.value), (Totals{{"Food", 67}}));
  EXPECT_EQ(year.unconvertible, CurrencyCodeSet{kUSD});
  EXPECT_TRUE(
      space.reports.spendingByCategory({2024, 3, 2}, {2025, 3, 2}, kEUR).unconvertible.empty());
  EXPECT_EQ(space.reports.periodSummary({2024, 3, 2}, {2025, 3, 2}, kEUR).value.expense, eur(97));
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
  for (YearMonth m{2021, 6}; m <= YearMonth{2024, 5}; m = m.next()) many.push_back(m);
  const auto fewFlows = space.reports.monthFlows(few, kEUR);
  const auto manyFlows = space.reports.monthFlows(many, kEUR);
  ASSERT_EQ(manyFlows.value.size(), 36u);
  EXPECT_EQ(manyFlows.value.front(), (MonthFlow{{2021, 6}, eur(0), eur(999)}));
  EXPECT_EQ(std::vector<MonthFlow>(manyFlows.value.end() - 4, manyFlows.value.end()),
            fewFlows.value);
  EXPECT_EQ(fewFlows.value.at(1), (MonthFlow{{2024, 3}, eur(0), eur(130)}));
  EXPECT_EQ(fewFlows.unconvertible, CurrencyCodeSet{kUSD});
  EXPECT_EQ(manyFlows.unconvertible, fewFlows.unconvertible);

  // An entry the kept sums doubt (a day that is no date) sends both to the
  // entries, by date and by the walk, to the same flows.
  space.spend({2010, 1, 5}, 7, space.food);
  space.sql("UPDATE ledgerTransaction SET date = '2010-02-30' WHERE date = '2010-01-05'");
  ASSERT_TRUE(space.read([](Connection& db) {
    return db.prepare("SELECT 1 FROM budgetCategoryTotal WHERE kind = 2").step();
  }));
  EXPECT_EQ(space.reports.monthFlows(few, kEUR), fewFlows);
  EXPECT_EQ(space.reports.monthFlows(many, kEUR), manyFlows);
}

TEST(ReportFigures, ForeignRowWithUnreadableDateIsCorrupt) {
  ReportSpace space;
  auto t = space.spend({2024, 5, 10}, 10, space.food, "USD");
  space.sql("UPDATE ledgerTransaction SET date = '2024-05-1x' WHERE id = '" + t.id.uuidString() +
            "'");
  const CalendarDate may1{2024, 5, 1}, may31{2024, 5, 31};
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.reports.spendingByCategory(may1, may31, kEUR); }),
      CofferDBError(CofferDBError::CorruptRow{"category", "2024-05-1x", "date"}));
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.reports.monthFlows({{2024, 5}}, kEUR);
            }),
            CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", "2024-05-1x", "date"}));
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.reports.periodSummary(may1, may31, kEUR); }),
            CofferDBError(CofferDBError::CorruptRow{"category", "2024-05-1x", "date"}));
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
  space.sql("PRAGMA defer_foreign_keys = ON; UPDATE category SET id = 'not-a-uuid' WHERE id = '" +
            id + "'; UPDATE entry SET categoryId = 'not-a-uuid' WHERE categoryId = '" + id + "'");
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.reports.spendingByCategory(kJan1, kDec31, kEUR); }),
      CofferDBError(CofferDBError::CorruptRow{"category", "not-a-uuid", "id"}));
}

// Refunds across month edges and of trashed purchases, the trash, letter
// case, split entries, a transfer, rounding per currency as stored, a
// currency without a rate yet, a valuation and income.
void seedAwkwardLedger(ReportSpace& space) {
  Category gone = testing::makeCategory("Gone", CategoryKind::valuation);
  space.write([&](Connection& db) {
    testing::seedCategory(db, gone);
    // One USD is 1.5 EUR from 2024-03-02: 3 cents round on their own.
    FXRate r(Uuid::random(), kUSD, kEUR, 15, 1, {2024, 3, 2});
    ExchangeRateRecord::fromRate(r, testing::seedTime()).insert(db);
  });
  auto bought = space.spend({2024, 3, 10}, 100, space.food);
  space.refund({2024, 5, 2}, 30, space.food, bought);  // counts on 03-10
  auto before = space.spend({2024, 2, 27}, 80, space.rent);
  space.refund({2024, 3, 3}, 20, space.rent, before);  // counts on 02-27
  auto trashed = space.spend({2024, 3, 5}, 50, space.rent, "EUR", true);
  space.refund({2024, 3, 6}, 10, space.rent, trashed);  // counts on its own date
  space.spend({2024, 3, 15}, 999, space.food, "EUR", true);
  space.spend({2024, 3, 2}, 3, space.food, "USD");
  auto lower = space.spend({2024, 3, 2}, 3, space.food, "USD");
  space.spend({2024, 2, 20}, 10, space.food, "USD");  // no rate yet
  auto lowerBase = space.spend({2024, 4, 30}, 5, space.food);
  for (const auto& [t, code] : {std::pair{&lower, "usd"}, std::pair{&lowerBase, "eur"}})
    space.sql(std::string("UPDATE entry SET currency = '") + code + "' WHERE transactionId = '" +
              t->id.uuidString() + "'");
  space.spend({2024, 2, 29}, 1, space.food);
  space.spend({2024, 5, 1}, 2, space.food);
  space.spend({2024, 3, 1}, -2500, space.salary);
  space.spend({2024, 4, 1}, 300, space.salary);  // income lost
  space.spend({2024, 3, 20}, 70, gone);
  space.write([&](Connection& db) {
    LedgerTransaction split =
        testing::makeCategorised(space.checking.id, space.food.id, -4, {2024, 4, 12});
    split.entries.at(0).amount = eur(-10);
    split.entries.push_back(testing::makeEntry(space.checking.id, 6, "EUR", space.rent.id));
    testing::seedTransaction(db, split);
    testing::seedTransaction(
        db, testing::makeTransfer(space.checking.id, space.dollars.id, 500, {2024, 3, 15}));
  });
}

// Long periods meet transactions and entries side by side, short ones by
// date; on refunds across the edges, the trash, letter case, split
// entries and rounding per currency as stored, both give the same figures.
TEST(ReportFigures, CategoryTotalsAgreeReadByDateAndMerged) {
  ReportSpace space;
  seedAwkwardLedger(space);
  auto read = [&](CategoryKind kind, CalendarDate from, CalendarDate to, detail::TotalsRead how) {
    return space.read(
        [&](Connection& db) { return detail::categoryTotals(db, kind, from, to, kEUR, how); });
  };
  auto summary = [&](CalendarDate from, CalendarDate to, detail::TotalsRead how) {
    return space.read(
        [&](Connection& db) { return detail::periodSummary(db, from, to, kEUR, how); });
  };
  const std::vector<std::pair<CalendarDate, CalendarDate>> periods{
      {{2024, 3, 1}, {2024, 4, 30}}, {{2024, 2, 1}, {2024, 2, 29}},  {{2024, 3, 3}, {2024, 3, 6}},
      {{2024, 5, 2}, {2024, 5, 2}},  {{2024, 1, 1}, {2024, 12, 31}}, {{1990, 1, 1}, {2040, 1, 1}},
      {{2025, 1, 1}, {2025, 12, 31}}};
  for (const auto& [from, to] : periods) {
    SCOPED_TRACE(from.isoString() + " to " + to.isoString());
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
  bothAgree();

  // Income 2500 - 300; spending in every expense category, below zero
  // too, the valuation apart.
  EXPECT_EQ(summary({1990, 1, 1}, {2040, 1, 1}, detail::TotalsRead::merged).value,
            (PeriodSummary{eur(2200), eur(146), 18263}));

  // An amount stored as a real is left to the engine's sum.
  space.sql("UPDATE entry SET amountMinor = 2.5 WHERE amountMinor = 2");
  EXPECT_EQ(summary({1990, 1, 1}, {2040, 1, 1}, detail::TotalsRead::byDate),
            summary({1990, 1, 1}, {2040, 1, 1}, detail::TotalsRead::merged));
  bothAgree();

  // Food 100 - 30 + 4 + 4 + 5 + 4: "USD" and "usd" each round 4.5 to even
  // (together they would make 9); Rent -10 + 6 is left out.
  const auto spring =
      read(CategoryKind::expense, {2024, 3, 1}, {2024, 4, 30}, detail::TotalsRead::merged);
  EXPECT_EQ(totals(spring.value), (Totals{{"Food", 87}}));
  EXPECT_TRUE(spring.unconvertible.empty());
  EXPECT_EQ(
      totals(read(CategoryKind::expense, {2024, 2, 1}, {2024, 2, 29}, detail::TotalsRead::merged)
                 .value),
      (Totals{{"Rent", 60}, {"Food", 1}}));
  EXPECT_EQ(
      totals(
          read(CategoryKind::income, {1990, 1, 1}, {2040, 1, 1}, detail::TotalsRead::merged).value),
      (Totals{{"Salary", 2200}}));
  EXPECT_EQ(detail::totalsReadFor({2024, 12, 1}, {2024, 12, 31}), detail::TotalsRead::byDate);
  EXPECT_EQ(detail::totalsReadFor({2015, 1, 1}, {2024, 12, 31}), detail::TotalsRead::merged);
}

using Periods = std::vector<std::pair<CalendarDate, CalendarDate>>;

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

// Spending over this month so far and earlier months cut short, summaries
// of whole months and of everything.
const Periods kSpendingPeriods{{{2024, 5, 1}, {2024, 5, 2}},  {{2024, 4, 1}, {2024, 4, 2}},
                               {{2024, 3, 1}, {2024, 3, 6}},  {{2024, 2, 1}, {2024, 2, 29}},
                               {{2024, 3, 1}, {2024, 4, 30}}, {{2025, 1, 1}, {2025, 1, 31}}};
const Periods kSummaryPeriods{{{2024, 4, 1}, {2024, 4, 30}},
                              {{2024, 3, 1}, {2024, 3, 31}},
                              {{2024, 2, 1}, {2024, 2, 29}},
                              {{1990, 1, 1}, {2040, 1, 1}}};

using MerchantsAsked = SqlReportRepository::MerchantsAsked;
const MerchantsAsked kMarch{{{2024, 3, 1}, {2024, 3, 31}}, 10};

// Each figure read alone as `how` says (the repository's reads take the
// kept sums).
SqlReportRepository::SpendingAndSummaries readAlone(
    ReportSpace& space, const std::optional<MerchantsAsked>& merchants = std::nullopt,
    detail::TotalsRead how = detail::TotalsRead::kept,
    const Periods& spendingPeriods = kSpendingPeriods,
    const Periods& summaryPeriods = kSummaryPeriods) {
  SqlReportRepository::SpendingAndSummaries out;
  for (const auto& period : spendingPeriods)
    out.spending.push_back(space.read([&](Connection& db) {
      return detail::categoryTotals(db, CategoryKind::expense, period.first, period.second, kEUR,
                                    how);
    }));
  for (const auto& period : summaryPeriods)
    out.summaries.push_back(space.read([&](Connection& db) {
      return detail::periodSummary(db, period.first, period.second, kEUR, how);
    }));
  if (merchants)
    out.merchants = space.reports.topMerchants(merchants->period.first, merchants->period.second,
                                               kEUR, merchants->limit);
  return out;
}

// Payees of the awkward ledger: a purchase and its refund in another month,
// two of one name and equal totals in "USD" and "usd", a valuation's, one
// whose id is no uuid; the rest without one.
void seedAwkwardPayees(ReportSpace& space) {
  const Payee shop{.id = Uuid::random(), .name = "Shop"};
  const Payee twin{.id = Uuid::random(), .name = "Twin"};
  const Payee otherTwin{.id = Uuid::random(), .name = "Twin"};
  const Payee bakery{.id = Uuid::random(), .name = "Bakery"};
  const Payee landlord{.id = Uuid::random(), .name = "Landlord"};
  space.write([&](Connection& db) {
    for (const Payee* p : {&shop, &twin, &otherTwin, &bakery, &landlord})
      testing::seedPayee(db, *p);
  });
  auto pay = [&](const Payee& payee, const std::string& which) {
    space.sql("UPDATE ledgerTransaction SET payeeId = '" + payee.id.uuidString() + "' WHERE " +
              which);
  };
  pay(shop, "date IN ('2024-03-10', '2024-05-02', '2024-03-15')");
  for (const auto& [payee, code] : {std::pair{&twin, "USD"}, std::pair{&otherTwin, "usd"}})
    pay(*payee, std::string("id IN (SELECT transactionId FROM entry WHERE amountMinor = 3 AND ") +
                    "currency = '" + code + "')");
  pay(bakery, "date IN ('2024-03-20', '2024-04-30', '2024-05-01')");
  pay(landlord, "date IN ('2024-02-27', '2024-03-03', '2024-03-01')");
  space.sql(
      "PRAGMA defer_foreign_keys = ON;"
      "UPDATE payee SET id = 'not-a-uuid' WHERE name = 'Landlord';"
      "UPDATE ledgerTransaction SET payeeId = 'not-a-uuid' WHERE payeeId = '" +
      landlord.id.uuidString() + "'");
}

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

// A category sum beyond the 64-bit range fails as money out of bounds,
// whichever way it is read.
TEST(ReportFigures, CategorySumOutOfRangeFailsBothWays) {
  ReportSpace space;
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
  EXPECT_EQ(thrownFailure<MoneyError>([&] {
              space.reports.periodSummaryAndMonthFlows({2015, 1, 1}, {2024, 12, 31}, march, kEUR);
            }),
            MoneyError(MoneyError::AmountOutOfBounds{}));
  const auto alone = thrownFailure<MoneyError>([&] {
    space.reports.periodSummaryAndMonthFlows({2010, 1, 1}, {2020, 12, 31}, march, kEUR);
  });
  ASSERT_TRUE(alone.has_value());
  EXPECT_EQ(alone, thrownFailure<MoneyError>([&] { space.reports.monthFlows(march, kEUR); }));
}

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
}  // namespace report_figures_test
}  // namespace coffer
