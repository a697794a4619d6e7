// Many months' assignments and activity in one read, against the monthly
// reads, on a real encrypted space.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "db/repositories/sql_budget_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/seeded_rates.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace {

const CurrencyCode EUR("EUR");
const CurrencyCode USD("USD");
// Both ends count, so the range is 36 months or, with the leap year 2020, 1096 days.
const YearMonth kFirst{2020, 1}, kLast{2022, 12};

// Two years of random spending and assignments in euros, dollars, pounds
// and yen (no yen rate, pounds' rates end early), with trash, transfers,
// splits, refunds and rows dated around the range.
struct Ledger {
  // Members are built in the order they are declared, and the repository takes the space's
  // database, so the space has to come first.
  testing::TestSpace space{61};
  SqlBudgetRepository repository{space.database};
  std::vector<Account> accounts{
      testing::makeAccount("Checking", "EUR"), testing::makeAccount("Savings", "EUR"),
      testing::makeAccount("Dollars", "USD"), testing::makeAccount("Pounds", "GBP"),
      testing::makeAccount("Yen", "JPY")};
  // The order matters below: transactions draw from all four, assignments from the first three,
  // and the extra part of a split goes to the first one.
  std::vector<Category> categories{testing::makeCategory("Food"), testing::makeCategory("Rent"),
                                   testing::makeCategory("Fuel"),
                                   testing::makeCategory("Salary", CategoryKind::income)};
  // Live categorised transactions dated in the range.
  std::vector<Uuid> liveIDs;

  Ledger() {
    // The seed is fixed, so each Ledger built in a run draws the same numbers. A draw added or
    // moved changes what all later draws give, and with that which rows stand in liveIDs.
    std::mt19937_64 random(17);
    auto pick = [&](std::int64_t low, std::int64_t high) {
      return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    const CalendarDate start = kFirst.firstDay();
    space.write([&](Connection& db) {
      for (const Account& account : accounts) testing::seedAccount(db, account);
      for (const Category& category : categories) testing::seedCategory(db, category);
      // Dollar rates start 400 days before the range and run for 3 * 365 + 500 = 1595, past its
      // end. The pounds' run of 400 starts on the first day and covers little more than the first
      // of the three years.
      testing::seedRates(db, random, EUR, {USD}, start.addingDays(-400), 3 * 365 + 500);
      testing::seedRates(db, random, EUR, {CurrencyCode("GBP")}, start, 400);
      for (int i = 0; i < 900; ++i) {
        const Account& account = accounts[static_cast<std::size_t>(pick(0, 4))];
        const Uuid& category = categories[static_cast<std::size_t>(pick(0, 3))].id;
        // The last day of the range is start + 1095, so days run from 40 before the range to 40
        // after it. Rows outside must not leak into the first or last month.
        const CalendarDate day = start.addingDays(pick(-40, 3 * 365 + 40));
        const char* currency = account.currency.code().c_str();
        LedgerTransaction t;
        // One draw in six is a transfer between the two euro accounts, one in six a split, and the
        // other four are plain categorised transactions.
        const std::int64_t kind = pick(0, 5);
        switch (kind) {
          case 0:
            t = testing::makeTransfer(accounts[0].id, accounts[1].id, pick(1, 9000), day);
            break;
          case 1: {  // a split over two categories
            t = testing::makeCategorised(account.id, category, pick(-9000, 9000), day, currency);
            const std::int64_t part = pick(-500, 500);
            // What the new entry takes is taken off the second one, so the transaction's sum stays
            // as it was: -3000 with a part of 200 becomes -3200 and 200. The chosen category may
            // be the first one too, which puts two entries of one category in a transaction.
            t.entries[1].amount.minorUnits -= part;
            t.entries.push_back(testing::makeEntry(account.id, part, currency, categories[0].id));
            break;
          }
          default:
            t = testing::makeCategorised(account.id, category, pick(-90000, 90000), day, currency);
        }
        testing::seedTransaction(db, t);
        // About one in fifteen goes to the trash and is then not listed in liveIDs. Transfers and
        // rows dated outside the range are left out as well, so damage done to a listed row always
        // meets a row the figures count.
        if (pick(0, 14) == 0)
          db.prepare(
                "UPDATE ledgerTransaction SET deletedAt = '2025-01-01 00:00:00.000' "
                "WHERE id = ?")
              .bind(1, t.id.uuidString())
              .run();
        else if (kind != 0 && day >= start && day <= kLast.lastDay())
          liveIDs.push_back(t.id);
      }
      // The same currency stored in small letters, and a group that adds up to zero.
      db.prepare("UPDATE entry SET currency = 'usd' WHERE transactionId = ?")
          .bind(1, liveIDs[3].uuidString())
          .run();
      for (std::int64_t minor : {700, -700})
        testing::seedTransaction(db, testing::makeCategorised(accounts[2].id, categories[1].id,
                                                              minor, {2021, 6, 9}, "USD"));
    });
    // Months run from 2019-11 to 2023-03, again past both ends of the range. About one assignment
    // in ten is in dollars.
    for (int i = 0; i < 80; ++i) {
      const YearMonth month = kFirst.addingMonths(pick(-2, 38));
      const Category& category = categories[static_cast<std::size_t>(pick(0, 2))];
      repository.setAssignment(category.id, month,
                               Money(pick(-5000, 50000), pick(0, 9) == 0 ? USD : EUR));
    }
  }

  // The reference the joint read is measured against: index 0 is kFirst and index 35 is kLast,
  // each filled by the two single-month reads.
  std::vector<BudgetMonthFigures> monthByMonth(const CurrencyCode& base) {
    std::vector<BudgetMonthFigures> months;
    for (YearMonth month = kFirst; month <= kLast; month = month.next())
      months.push_back({repository.assignments(month), repository.activity(month, base)});
    return months;
  }
};

void expectMonthByMonth(Ledger& ledger, const CurrencyCode& base) {
  auto together = ledger.repository.monthFigures(kFirst, kLast, base);
  // The result is dereferenced and indexed below, so both its presence and its size are asserted
  // first. A failed assertion leaves just this helper; the calling test goes on.
  ASSERT_TRUE(together);
  const std::vector<BudgetMonthFigures> expected = ledger.monthByMonth(base);
  ASSERT_EQ(together->size(), expected.size());
  for (std::size_t at = 0; at < expected.size(); ++at) {
    // Names the month in a failure: index 14 is 2021-03.
    SCOPED_TRACE(kFirst.addingMonths(static_cast<std::int64_t>(at)).isoString());
    EXPECT_EQ((*together)[at], expected[at]);
  }
}

TEST(BudgetMonthFigures, EqualTheMonthlyReadsInEveryBaseCurrency) {
  Ledger ledger;
  // The rates are seeded with EUR as their base, so a USD base needs them the other way round, and
  // JPY has no rate at all.
  for (const CurrencyCode& base : {EUR, USD, CurrencyCode("JPY")}) {
    SCOPED_TRACE(base.code());
    expectMonthByMonth(ledger, base);
  }
  // The figures hold what the test is about: conversions, currencies left
  // out, assignments in another currency and a group summing to zero.
  auto figures = *ledger.repository.monthFigures(kFirst, kLast, EUR);
  // Gathered over all months, since a single month need not hold each of these. Without this check
  // the comparison above could pass on data that never meets the hard cases.
  CurrencyCodeSet unconvertible;
  bool foreignAssignment = false;
  for (const auto& month : figures) {
    unconvertible.insert(month.activity.unconvertible.begin(), month.activity.unconvertible.end());
    for (const auto& [id, amount] : month.assigned) foreignAssignment |= amount.currency == USD;
  }
  EXPECT_TRUE(unconvertible.contains(CurrencyCode("GBP")));
  EXPECT_TRUE(unconvertible.contains(CurrencyCode("JPY")));
  EXPECT_TRUE(foreignAssignment);
}

TEST(BudgetMonthFigures, ShortRangesAreLeftToTheMonthlyReads) {
  Ledger ledger;
  // Both ends count, so this asks for 4 months and the next line for 31. The limit lies somewhere
  // between. A missing result tells the caller to use the monthly reads; it does not mean that
  // there are no figures.
  EXPECT_FALSE(ledger.repository.monthFigures(kFirst, kFirst.addingMonths(3), EUR));
  EXPECT_TRUE(ledger.repository.monthFigures(kFirst, kFirst.addingMonths(30), EUR));
}

// Rows the monthly reads refuse or might (damaged, or adding up past 64
// bits) leave every month to them; damage they never meet changes nothing.
TEST(BudgetMonthFigures, RowsItCannotReadAsTheMonthlyReadsDoLeaveThemToThoseReads) {
  struct Case {
    const char* label;
    // ?1 and ?2 are live categorised transactions of the range; a
    // category 'food' exists.
    std::string sql;
    // True where the damage must not matter and the joint read has to equal the monthly ones,
    // false where it must give no result.
    bool together;
  };
  // '12x' stays text, as SQLite cannot turn it into an integer. 9223372036854775807 is the largest
  // 64-bit integer, so adding two of them overflows. The twin category has the id of 'Food' in
  // small letters, so as identifiers the two are one, with 5 and 6 assigned in 2021-04. In the
  // last three cases the damaged row lies outside what is read: '2019-1-05' sorts before 2020,
  // trashed rows do not count, and '2021-3' equals no month as the reads write it.
  const Case cases[] = {
      {"category that is no identifier",
       "UPDATE entry SET categoryId = 'food' WHERE categoryId IS NOT NULL AND transactionId = ?1",
       false},
      {"day written otherwise", "UPDATE ledgerTransaction SET date = '2021-3-05' WHERE id = ?1",
       false},
      {"day that is no date", "UPDATE ledgerTransaction SET date = '2021-02-30' WHERE id = ?1",
       false},
      {"amount stored as text",
       "UPDATE entry SET amountMinor = '12x' WHERE categoryId IS NOT NULL AND transactionId = ?1",
       false},
      {"amounts that could overflow",
       "UPDATE entry SET amountMinor = 9223372036854775807 WHERE categoryId IS NOT NULL AND "
       "transactionId IN (?1, ?2)",
       false},
      {"unreadable rate",
       "UPDATE exchangeRate SET rateMinor = 'x' WHERE rowid = (SELECT MIN(rowid) FROM "
       "exchangeRate WHERE date BETWEEN '2021-06-01' AND '2021-07-01')",
       false},
      {"a category twice in a month",
       "INSERT INTO category (id, name, kind, createdAt, updatedAt) SELECT lower(id), 'Twin', "
       "kind, createdAt, updatedAt FROM category WHERE name = 'Food';"
       "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, createdAt, "
       "updatedAt) SELECT 'B1', '2021-04', lower(id), 5, 'EUR', createdAt, updatedAt FROM "
       "category WHERE name = 'Food';"
       "INSERT OR REPLACE INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, "
       "createdAt, updatedAt) SELECT 'B2', '2021-04', id, 6, 'EUR', createdAt, updatedAt FROM "
       "category WHERE name = 'Food'",
       false},
      {"damage before the range",
       "UPDATE ledgerTransaction SET date = '2019-1-05' WHERE id = ?1;"
       "UPDATE entry SET categoryId = 'food' WHERE categoryId IS NOT NULL AND transactionId = ?1",
       true},
      {"damage in the trash",
       "UPDATE ledgerTransaction SET deletedAt = '2025-01-01 00:00:00.000' WHERE id = ?1;"
       "UPDATE entry SET categoryId = 'food', amountMinor = 'x' WHERE categoryId IS NOT NULL "
       "AND transactionId = ?1",
       true},
      {"assignment month no read asks for",
       "UPDATE budgetAssignment SET month = '2021-3' WHERE rowid = (SELECT MIN(rowid) FROM "
       "budgetAssignment WHERE month BETWEEN '2020-01' AND '2022-12')",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new ledger for each case, so that no damage carries over to the next.
    Ledger ledger;
    ledger.space.write([&](Connection& db) {
      // Gives entries a category row to point to whose id is a text but no identifier.
      db.exec(
          "INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES ('food', 'Odd', "
          "'expense', '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
      std::string sql = c.sql;
      // The cases may hold several statements, which run through exec without bound values, so the
      // ids are put in by hand: ?1 becomes the quoted liveIDs[5] and ?2 the quoted liveIDs[6]. The
      // loop ends because an id holds no question mark; for the same reason a case's SQL may use
      // '?' for nothing else.
      for (std::size_t at; (at = sql.find('?')) != std::string::npos;) {
        std::string quoted(1, '\'');
        quoted.append(ledger.liveIDs[sql[at + 1] == '1' ? 5 : 6].uuidString()).push_back('\'');
        sql.replace(at, 2, quoted);
      }
      db.exec(sql);
    });
    if (c.together)
      expectMonthByMonth(ledger, EUR);
    else
      EXPECT_FALSE(ledger.repository.monthFigures(kFirst, kLast, EUR));
  }
}

}  // namespace
}  // namespace coffer
