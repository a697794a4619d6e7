/*
 * Checks the spending per day that the debt repository reports over a range of dates in one
 * currency. Space stores accounts and categories, and its helpers then add spending and rates;
 * dailySpending() returns one DaySpend per day together with the currencies it could not convert.
 * The later tests turn to failing reads and to the kept day sums, which stand in for the entries
 * as long as they are readable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/money/exchange_rate.h"
#include "db/access/coffer_db_error.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_debt_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace daily_spending_test {
namespace {

using namespace testing;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

struct Space : TestSpace {
  // Built on database from the base class, which is constructed before the members here.
  SqlDebtRepository debts{database};
  Account checking = makeAccount("Checking");
  Account savings = makeAccount("Savings");
  Account dollars = makeAccount("Dollars", "USD");
  Category food = makeCategory("Food");
  Category salary = makeCategory("Salary", CategoryKind::income);

  Space() : TestSpace(61) {
    write([&](Connection& db) {
      for (const Account* a : {&checking, &savings, &dollars}) seedAccount(db, *a);
      seedCategory(db, food);
      seedCategory(db, salary);
    });
  }
  // `minor` spent in `category` (negative for a refund).
  void spend(CalendarDate on, std::int64_t minor, const char* currency = "EUR",
             bool trashed = false) {
    // USD goes to the dollar account; other codes would land in checking, which is the euro one.
    const Account& account = std::string(currency) == "USD" ? dollars : checking;
    write([&](Connection& db) {
      // Money leaving the account is negative, so spending 1250 is stored as -1250 and a refund of
      // -100 as +100.
      seedTransaction(db, makeCategorised(account.id, food.id, -minor, on, currency),
                      TransactionSeed{.trashed = trashed});
    });
  }
  void rate(CalendarDate on, std::int64_t usdInEuros) {
    write([&](Connection& db) {
      // The scale is 0, so the argument is in whole euros: 2 means 1 USD = 2 EUR.
      ExchangeRateRecord::fromRate(FXRate(Uuid::random(), CurrencyCode::usd(), CurrencyCode::eur(),
                                          usdInEuros, 0, on, FXRate::Source::typed),
                                   seedTime())
          .insert(db);
    });
  }
  // For ranges in which everything converts; a leftover currency fails the test here. Tests that
  // expect one call debts directly.
  std::vector<DaySpend> days(CalendarDate first, CalendarDate last) {
    auto outcome = debts.dailySpending(CurrencyCode::eur(), first, last);
    EXPECT_TRUE(outcome.unconvertible.empty());
    return outcome.value;
  }
};

TEST(DailySpending, EveryDayOfTheRangeIsPresentZerosIncluded) {
  Space space;
  EXPECT_EQ(space.days({2025, 3, 2}, {2025, 3, 2}),
            (std::vector<DaySpend>{{{2025, 3, 2}, eur(0)}}));

  space.spend({2025, 3, 1}, 1250);
  space.spend({2025, 3, 1}, 750);
  space.spend({2025, 3, 3}, 400);
  space.spend({2025, 3, 3}, -100);  // a refund lowers its day
  // Both ends belong to the range. 1250 + 750 = 2000, the day between has no entries and shows
  // zero, and 400 - 100 = 300.
  EXPECT_EQ(space.days({2025, 3, 1}, {2025, 3, 3}),
            (std::vector<DaySpend>{
                {{2025, 3, 1}, eur(2000)}, {{2025, 3, 2}, eur(0)}, {{2025, 3, 3}, eur(300)}}));
  // Backwards: empty, without reading.
  auto backwards = space.debts.dailySpending(CurrencyCode::eur(), {2025, 3, 3}, {2025, 3, 1});
  EXPECT_TRUE(backwards.value.empty());
  EXPECT_TRUE(backwards.unconvertible.empty());
}

TEST(DailySpending, TrashTransfersIncomeAndUncategorisedEntriesDoNotCount) {
  Space space;
  const CalendarDate day{2025, 4, 10};
  space.spend(day, 500);
  space.spend(day, 9000, "EUR", /*trashed=*/true);
  space.write([&](Connection& db) {
    // A transfer moves money between two accounts without a category, so its outgoing side must
    // not look like spending.
    seedTransaction(db, makeTransfer(space.checking.id, space.savings.id, 7000, day));
    seedTransaction(db, makeCategorised(space.checking.id, space.salary.id, 300000, day));
  });
  EXPECT_EQ(space.days(day, day), (std::vector<DaySpend>{{day, eur(500)}}));
}

TEST(DailySpending, ForeignAmountsConvertAtTheirDaysRateOrAreReported) {
  Space space;
  // The rate comes a day later and is not applied backwards, so 1 May shows zero. The dollar is
  // reported even though 2 May converts: 1000 x 2 + 100 = 2100.
  space.spend({2025, 5, 1}, 1000, "USD");  // before any rate
  space.spend({2025, 5, 2}, 1000, "USD");  // the rate of that very day
  space.spend({2025, 5, 2}, 100);
  space.rate({2025, 5, 2}, 2);
  auto outcome = space.debts.dailySpending(CurrencyCode::eur(), {2025, 5, 1}, {2025, 5, 2});
  EXPECT_EQ(outcome.value,
            (std::vector<DaySpend>{{{2025, 5, 1}, eur(0)}, {{2025, 5, 2}, eur(2100)}}));
  EXPECT_EQ(outcome.unconvertible, CurrencyCodeSet{CurrencyCode::usd()});
}

TEST(DailySpending, AnUnreadableForeignDateFailsTheRead) {
  Space space;
  space.spend({2025, 5, 1}, 1000, "USD");
  // Still inside the range as text, but no date.
  space.write([](Connection& db) { db.exec("UPDATE ledgerTransaction SET date = '2025-05-01 '"); });
  // The row is named by the date text as stored, trailing space included, not by the transaction's
  // id.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.debts.dailySpending(CurrencyCode::eur(), {2025, 5, 1}, {2025, 5, 2});
            }),
            CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", "2025-05-01 ", "date"}));
}

TEST(DailySpending, ADaySumOutsideTheIntegerRangeFailsInsteadOfWrapping) {
  Space space;
  space.rate({2025, 5, 1}, 2);
  // INT64_MAX / 2 + 1 is 2^62 and fits; doubled by the rate it is 2^63, one more than the largest
  // value.
  space.spend({2025, 5, 1}, INT64_MAX / 2 + 1, "USD");
  EXPECT_THROW(space.debts.dailySpending(CurrencyCode::eur(), {2025, 5, 1}, {2025, 5, 1}),
               MoneyError);
}

// The days come from the kept day sums while every one of them reads as the
// triggers write it; else from the entries.
TEST(DailySpending, KeptDaySumsAreReadWhileTheyCanBeTrusted) {
  Space space;
  space.rate({2025, 5, 1}, 2);
  space.spend({2025, 5, 1}, 300);
  space.spend({2025, 5, 1}, 100, "USD");
  space.spend({2025, 5, 2}, 50);
  const std::vector<DaySpend> read{{{2025, 5, 1}, eur(500)}, {{2025, 5, 2}, eur(50)}};
  EXPECT_EQ(space.days({2025, 5, 1}, {2025, 5, 2}), read);

  // Damaged on purpose from here on.
  space.checksKeptTotals = false;
  space.write([](Connection& db) {
    // The entries stay as they are, so totals of 507 and 57 show that the kept sums were read.
    db.exec("UPDATE budgetCategoryTotal SET total = total + 7 WHERE kind = 1 AND currency = 'EUR'");
  });
  EXPECT_EQ(space.days({2025, 5, 1}, {2025, 5, 2}),
            (std::vector<DaySpend>{{{2025, 5, 1}, eur(507)}, {{2025, 5, 2}, eur(57)}}));
  space.write([](Connection& db) {
    // Half a cent is not a whole number, so the dollar sum no longer reads as the triggers write
    // it. The whole read then falls back to the entries: the euro days lose their extra 7 as well
    // and give 500 and 50 again.
    db.exec(
        "UPDATE budgetCategoryTotal SET total = total + 0.5 WHERE kind = 1 AND currency = 'USD'");
  });
  EXPECT_EQ(space.days({2025, 5, 1}, {2025, 5, 2}), read);
}

}  // namespace
}  // namespace daily_spending_test
}  // namespace coffer
