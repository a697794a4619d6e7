// The weekly summary read from a real encrypted ledger.
#include "services/reports/weekly_summary_loader.h"

#include <gtest/gtest.h>

#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace weekly_summary_loader_test {
namespace {

// This is also the currency each load in these tests reports in, so every expected amount is in
// euros.
const CurrencyCode kEUR("EUR");
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

struct WeekSpace {
  testing::TestSpace space{61};
  Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 100000);
  // No exchange rate is seeded for this account's currency, so its spending can be stored but not
  // turned into euros.
  Account dollars = testing::makeAccount("Dollars", "USD", AccountType::checking, 100000);

  WeekSpace() {
    space.write([&](Connection& db) {
      testing::seedAccount(db, checking);
      testing::seedAccount(db, dollars);
    });
  }
  Category category(const char* name) {
    Category c = testing::makeCategory(name, CategoryKind::expense);
    space.write([&](Connection& db) { testing::seedCategory(db, c); });
    return c;
  }
  // Takes a positive amount in minor units and stores it negated, because money leaving an account
  // is negative in the ledger. The currency follows the account: without `from` it is euros from
  // checking, with `&s.dollars` it is USD.
  void spend(const Category& c, std::int64_t minor, CalendarDate date,
             const Account* from = nullptr) {
    const Account& account = from ? *from : checking;
    auto t =
        testing::makeCategorised(account.id, c.id, -minor, date, account.currency.code().c_str());
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  WeeklySummary load(CalendarDate today) {
    return WeeklySummaryLoader{space.database}.load(today, kEUR);
  }
};

TEST(WeeklySummaryLoaderTest, LastWeekAgainstTheRecordedEarlierWeeks) {
  WeekSpace s;
  Category food = s.category("Food"), travel = s.category("Travel"), books = s.category("Books");
  // Last week (10th to 16th March): food as usual, travel new, books absent.
  s.spend(food, 20000, {2025, 3, 10});
  s.spend(food, 10000, {2025, 3, 16});
  s.spend(travel, 9000, {2025, 3, 12});
  s.spend(food, 2000, {2025, 3, 17});  // this week: not read
  // Earlier weeks, most recent first: 360.00, 300.00, 60.00, 300.00, 60.00
  // and three empty ones.
  for (CalendarDate day : {CalendarDate{2025, 3, 9}, {2025, 2, 24}, {2025, 2, 10}}) {
    // Food falls in the first, second and fourth weeks before last week. Books, one day earlier,
    // falls in the first, third and fifth (8 March, 23 February, 9 February), since two of those
    // steps back cross from Monday into the week before.
    s.spend(food, 30000, day);
    s.spend(books, 6000, day.addingDays(-1));
  }
  s.spend(food, 99999, {2025, 1, 12});  // nine weeks back: outside the window

  WeeklySummary w = s.load({2025, 3, 17});
  EXPECT_EQ(w.start, (CalendarDate{2025, 3, 10}));
  EXPECT_EQ(w.end(), (CalendarDate{2025, 3, 16}));
  EXPECT_EQ(w.spent, eur(39000));
  EXPECT_TRUE(w.isRecorded);
  // The usual figure is the median of the five weeks with spending: 60, 60, 300, 300, 360 gives
  // 300.00. Counting the three empty weeks as zeros would pull it down to 60.00.
  EXPECT_EQ(w.usual, Evidence<Money>::enough({eur(30000), 5}));
  ASSERT_TRUE(w.rose);
  EXPECT_EQ(w.rose->categoryID, travel.id);
  EXPECT_EQ(w.rose->name, "Travel");
  // Travel has no earlier spending, yet its usual is a measured zero over the same five weeks, so
  // the 90.00 counts as a rise.
  EXPECT_EQ(w.rose->usual, (Measured<Money>{eur(0), 5}));
  ASSERT_TRUE(w.fell);  // food is at its usual 300.00
  EXPECT_EQ(*w.fell, (WeeklySummary::CategoryMove{
                         books.id, "Books", books.colorIndex, eur(0), {eur(6000), 5}}));
  EXPECT_TRUE(w.unconvertible.empty());

  // On the Sunday, last week is the one that ended eight days earlier.
  WeeklySummary sunday = s.load({2025, 3, 16});
  EXPECT_EQ(sunday.start, (CalendarDate{2025, 3, 3}));
  // Food on 9 March and books on 8 March: 300.00 + 60.00.
  EXPECT_EQ(sunday.spent, eur(36000));
}

TEST(WeeklySummaryLoaderTest, AmountsWithoutARateAreLeftOutAndNamed) {
  WeekSpace s;
  Category food = s.category("Food");
  s.spend(food, 5000, {2025, 3, 11});
  s.spend(food, 7000, {2025, 3, 12}, &s.dollars);
  s.spend(food, 7000, {2025, 2, 12}, &s.dollars);
  WeeklySummary w = s.load({2025, 3, 19});
  EXPECT_EQ(w.spent, eur(5000));
  // The February week holds only dollars, so it does not count as a recorded week, and none of the
  // 3 in the expected value is reached.
  EXPECT_EQ(w.usual, Evidence<Money>::notEnough({0, 3}));
  EXPECT_EQ(w.unconvertible, CurrencyCodeSet{CurrencyCode("USD")});
}

TEST(WeeklySummaryLoaderTest, EmptyLedger) {
  WeekSpace s;
  WeeklySummary w = s.load({2025, 3, 19});
  // The start still comes from the calendar, and spent is a zero in the requested currency. The
  // fields not listed keep their defaults, so no category rose or fell and no currency is named.
  EXPECT_EQ(w, (WeeklySummary{.start = {2025, 3, 10},
                              .spent = eur(0),
                              .isRecorded = false,
                              .usual = Evidence<Money>::notEnough({0, 3})}));
}

}  // namespace
}  // namespace weekly_summary_loader_test
}  // namespace coffer
