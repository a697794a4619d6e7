// Many months' assignments and activity in one read, against the monthly
// reads, on a real encrypted space.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "db/access/app_database.h"
#include "db/figures/budget_month_memo.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_budget_repository_internal.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/schema/schema.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/seeded_rates.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace budget_month_figures_test {
namespace {

// These constants fix the range of the tests below: January 2020 to December 2022, both months
// included, 36 months or 1096 days.
const CurrencyCode EUR("EUR");
const CurrencyCode USD("USD");
const YearMonth kFirst{2020, 1}, kLast{2022, 12};

// Two years of random spending and assignments in euros, dollars, pounds
// and yen (no yen rate, pounds' rates end early), with trash, transfers,
// splits, refunds and rows dated around the range.
struct Ledger {
  // Declared before the repository, because members are built in this order and the repository is
  // built from this space's database.
  testing::TestSpace space{61};
  SqlBudgetRepository repository{space.database};
  std::vector<Account> accounts{
      testing::makeAccount("Checking", "EUR"), testing::makeAccount("Savings", "EUR"),
      testing::makeAccount("Dollars", "USD"), testing::makeAccount("Pounds", "GBP"),
      testing::makeAccount("Yen", "JPY")};
  // Transactions draw from all four categories, assignments from the first three only, so Salary
  // has activity but no assignment. Tests pick categories by index, so the order matters.
  std::vector<Category> categories{testing::makeCategory("Food"), testing::makeCategory("Rent"),
                                   testing::makeCategory("Fuel"),
                                   testing::makeCategory("Salary", CategoryKind::income)};
  // Live categorised transactions dated in the range.
  std::vector<Uuid> liveIDs;

  // Fills the ledger in one write and then sets assignments through the repository. `liveIDs`
  // grows in insertion order, and tests take fixed positions from it (3, 5, 6 and 8 to 11), so a
  // change to the draws changes which transactions those are.
  Ledger() {
    // The fixed seed gives each Ledger the same series of draws, which lets a test build a fresh
    // one per case. Rates, transactions and assignments share this one generator: an extra draw
    // anywhere shifts everything after it.
    std::mt19937_64 random(17);
    // Both bounds can be drawn: `pick(0, 4)` reaches all five accounts.
    auto pick = [&](std::int64_t low, std::int64_t high) {
      return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    const CalendarDate start = kFirst.firstDay();
    space.write([&](Connection& db) {
      for (const Account& account : accounts) testing::seedAccount(db, account);
      for (const Category& category : categories) testing::seedCategory(db, category);
      // Dollar rates start 400 days before the range and are seeded for 1595 days, so they run
      // past its end; the pound's 400 days stop in early February 2021. Later pound amounts are
      // what puts GBP among the unconvertible currencies.
      testing::seedRates(db, random, EUR, {USD}, start.addingDays(-400), 3 * 365 + 500);
      testing::seedRates(db, random, EUR, {CurrencyCode("GBP")}, start, 400);
      for (int i = 0; i < 900; ++i) {
        const Account& account = accounts[static_cast<std::size_t>(pick(0, 4))];
        const Uuid& category = categories[static_cast<std::size_t>(pick(0, 3))].id;
        // Days run from 40 days before the first month to 40 days after the last one, since 3 *
        // 365 + 40 = 1135 and the last day of the range is day 1095. Reads that let in a
        // neighbouring month's rows would differ.
        const CalendarDate day = start.addingDays(pick(-40, 3 * 365 + 40));
        const char* currency = account.currency.code().c_str();
        LedgerTransaction t;
        // One in six is a transfer, one in six a split, and the other four kinds are plain
        // categorised transactions.
        const std::int64_t kind = pick(0, 5);
        switch (kind) {
          case 0:
            // Both sides are euro accounts and neither entry has a category, so transfers are also
            // kept out of `liveIDs`, whose users need a categorised entry.
            t = testing::makeTransfer(accounts[0].id, accounts[1].id, pick(1, 9000), day);
            break;
          case 1: {  // a split over two categories
            t = testing::makeCategorised(account.id, category, pick(-9000, 9000), day, currency);
            const std::int64_t part = pick(-500, 500);
            // The part is taken from the categorised entry and given to a new one, so the
            // transaction's sum stays as it was: with a part of 200, entry 1 loses 200 and the
            // third entry carries 200. The part may be zero, and its category may be the same as
            // the first one.
            t.entries[1].amount.minorUnits -= part;
            t.entries.push_back(testing::makeEntry(account.id, part, currency, categories[0].id));
            break;
          }
          default:
            t = testing::makeCategorised(account.id, category, pick(-90000, 90000), day, currency);
        }
        testing::seedTransaction(db, t);
        // About one transaction in fifteen goes to the trash. The draw is made for each
        // transaction, transfers included, so the series doesn't depend on the outcome.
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
      // 700 and -700 cancel out for Rent in dollars on 9 June 2021: rows exist, yet together they
      // add nothing. Neither is put in `liveIDs`.
      for (std::int64_t minor : {700, -700})
        testing::seedTransaction(db, testing::makeCategorised(accounts[2].id, categories[1].id,
                                                              minor, {2021, 6, 9}, "USD"));
    });
    // Eighty draws over 41 months (November 2019 to March 2023) and three categories. Some land
    // outside the range, and the same month and category can come up more than once.
    for (int i = 0; i < 80; ++i) {
      const YearMonth month = kFirst.addingMonths(pick(-2, 38));
      const Category& category = categories[static_cast<std::size_t>(pick(0, 2))];
      // Amounts may be negative, and about one in ten is in dollars, which gives the figures
      // assignments in a currency other than the base.
      repository.setAssignment(category.id, month,
                               Money(pick(-5000, 50000), pick(0, 9) == 0 ? USD : EUR));
    }
  }

  // The expected value for most tests here: one pair of monthly reads for each month from `kFirst`
  // to `last`, both included, in calendar order. The position in the result is therefore the
  // number of months since `kFirst`.
  std::vector<BudgetMonthFigures> monthByMonth(const CurrencyCode& base,
                                               const YearMonth& last = kLast) {
    std::vector<BudgetMonthFigures> months;
    for (YearMonth month = kFirst; month <= last; month = month.next())
      months.push_back({repository.assignments(month), repository.activity(month, base)});
    return months;
  }
};

// The repository's figures of many months, each month as the monthly reads
// give them.
std::optional<std::vector<BudgetMonthFigures>> readTogether(Ledger& ledger, const YearMonth& first,
                                                            const YearMonth& last,
                                                            const CurrencyCode& base) {
  // Empty means that the repository declined the range, and the caller is then left with the
  // monthly reads. That is a result the tests check, not an error, so it is passed on.
  auto table = ledger.repository.monthFigures(first, last, base);
  if (!table) return std::nullopt;
  // The table is spread into one entry per month so that it can be compared with what
  // `monthByMonth` builds.
  return detail::monthsOf(*table);
}

// The repository's reads of many months, which take the months no commit
// touched since its last read as they were, each as the monthly reads give
// them: over the range, one shorter and one longer.
void expectKeptMonthsExact(Ledger& ledger) {
  // The ends are December 2022, July 2022, February 2023 and December 2022 again, all through the
  // same repository. Each read starts from what the one before left behind, so the order is part
  // of the test: shrink, grow past the first end, then return.
  for (const YearMonth& last : {kLast, kLast.addingMonths(-5), kLast.addingMonths(2), kLast}) {
    SCOPED_TRACE(last.isoString());
    // An empty optional equals no vector, so a declined read fails here too.
    EXPECT_EQ(readTogether(ledger, kFirst, last, EUR), ledger.monthByMonth(EUR, last));
  }
}

// Compares month by month instead of the whole vectors at once, so that a failure names the month.
// It uses ASSERT, which leaves only this function: the calling test goes on.
void expectMonthByMonth(Ledger& ledger, const CurrencyCode& base) {
  auto together = readTogether(ledger, kFirst, kLast, base);
  ASSERT_TRUE(together);
  const std::vector<BudgetMonthFigures> expected = ledger.monthByMonth(base);
  // The loop indexes both vectors by the same position, so their sizes have to agree first.
  ASSERT_EQ(together->size(), expected.size());
  for (std::size_t at = 0; at < expected.size(); ++at) {
    SCOPED_TRACE(kFirst.addingMonths(static_cast<std::int64_t>(at)).isoString());
    EXPECT_EQ((*together)[at], expected[at]);
  }
}

TEST(BudgetMonthFigures, EqualTheMonthlyReadsInEveryBaseCurrency) {
  Ledger ledger;
  // No rate is seeded for the yen, so this base takes both reads through amounts that can't be
  // converted, while euros and dollars convert between each other.
  for (const CurrencyCode& base : {EUR, USD, CurrencyCode("JPY")}) {
    SCOPED_TRACE(base.code());
    expectMonthByMonth(ledger, base);
  }
  // The figures hold what the test is about: conversions, currencies left
  // out, assignments in another currency and a group summing to zero.
  auto figures = *readTogether(ledger, kFirst, kLast, EUR);
  // Gathered over all months, because a single month need not hold each of these situations.
  // Without these checks the comparison above could pass on a ledger that has none of them.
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
  // Both ends count, so this asks for 4 months and is declined, while the next asks for 31 and is
  // served. Where between the two the limit lies is not tested.
  EXPECT_FALSE(readTogether(ledger, kFirst, kFirst.addingMonths(3), EUR));
  EXPECT_TRUE(readTogether(ledger, kFirst, kFirst.addingMonths(30), EUR));
}

// The months before the first one a dated commit touched are taken as the
// last read left them: a change the writer does not date (here the
// assignments) shows only once a dated one reaches back to its month.
TEST(BudgetMonthFigures, ReadsAgainOnlyTheMonthsFromTheFirstOneACommitTouched) {
  // Uses a bare in-memory pool instead of a Ledger, because the test has to decide which commits
  // carry a date.
  auto pool = DatabasePool::inMemory({});
  pool->barrierWrite([](Connection& db) { AppDatabase::migrator().apply(db); });
  // Commits are dated by the `bucket` column of this table. A write that touches only
  // `budgetAssignment` leaves the table alone and so gives the memo no month to start again from.
  pool->dateChanges({{"budgetCategoryTotal", "bucket"}});
  const Account account = testing::makeAccount("Checking", "EUR");
  const Category food = testing::makeCategory("Food");
  // Inserts the month's assignment, or changes just the amount if the month and category already
  // have one. This is the undated kind of commit.
  auto assign = [&](const YearMonth& month, std::int64_t minor) {
    pool->write([&](Connection& db) {
      db.prepare(
            "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, "
            "createdAt, updatedAt) VALUES (?1, ?2, ?3, ?4, 'EUR', '2025-01-01', '2025-01-01') "
            "ON CONFLICT (month, categoryId) DO UPDATE SET assignedMinor = excluded.assignedMinor")
          .bindAll(Uuid::random().uuidString(), month.isoString(), food.id.uuidString(), minor)
          .run();
    });
  };
  // Adds a transaction, whose entries change the stored category sums in the same commit. This is
  // the dated kind, and its day decides how far back the memo reads again.
  auto spend = [&](const CalendarDate& day, std::int64_t minor) {
    pool->write([&](Connection& db) {
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, minor, day, "EUR"));
    });
  };
  pool->write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedCategory(db, food);
  });
  // Gives each of the 36 months an assignment of 1000 before the memo exists, so a 1000 seen later
  // can only be what the first read found or a month not reassigned since.
  for (YearMonth month = kFirst; month <= kLast; month = month.next()) {
    assign(month, 1000);
    spend(month.firstDay().addingDays(3), 400);
  }
  detail::BudgetMonthMemo memo;
  // Expects a table that starts at `kFirst`, as the index is the distance from it: April 2020 is
  // index 3. `at` throws if the month has no assignment for the category.
  auto assignedIn = [&](const BudgetFigureTable& table, const YearMonth& month) {
    return table.figures(static_cast<std::size_t>(kFirst.months(month)))
        .assigned.at(food.id)
        .minorUnits;
  };
  auto readThroughMemo = [&] {
    auto table = memo.read(*pool, kFirst, kLast, EUR);
    // A lambda that returns a value can't use ASSERT, so a declined read is recorded as a failure
    // and an empty table is handed on.
    EXPECT_TRUE(table);
    return table.value_or(BudgetFigureTable{});
  };
  // April 2020 and September 2021.
  const YearMonth early = kFirst.addingMonths(3), middle = kFirst.addingMonths(20);
  // The first read fills the memo with 1000 for each month; the steps below depend on it.
  readThroughMemo();
  assign(early, 7);
  assign(middle, 8);
  // The database now holds 7 for April 2020, but both assignments were undated, so the memo still
  // answers with 1000.
  EXPECT_EQ(assignedIn(readThroughMemo(), early), 1000);
  // A save two months after `middle` reads again from the month before it.
  spend(middle.addingMonths(2).firstDay(), 5);
  // The save is dated 1 November 2021, so months are read again from October. September keeps its
  // old 1000 although 8 is stored, and October shows 1000 because that is still what is stored.
  BudgetFigureTable read = readThroughMemo();
  EXPECT_EQ(assignedIn(read, early), 1000);
  EXPECT_EQ(assignedIn(read, middle), 1000);
  EXPECT_EQ(assignedIn(read, middle.next()), 1000);
  // October 2021 gets 9 without a date, then a save on 30 November dates the next commit. Only
  // reading again from the month before the dated one brings the 9 to light.
  assign(middle.next(), 9);
  spend(middle.addingMonths(2).lastDay(), 5);
  EXPECT_EQ(assignedIn(readThroughMemo(), middle.next()), 9);
  // A save before every kept month reads them all again.
  spend(kFirst.firstDay(), 5);
  // A save on 1 January 2020 leaves no month before it to keep, so the 7 and the 8 written long
  // before show at last.
  read = readThroughMemo();
  EXPECT_EQ(assignedIn(read, early), 7);
  EXPECT_EQ(assignedIn(read, middle), 8);
  // After a full read the memo must hold exactly what a read without it gives, in all months and
  // not only in the two checked above.
  EXPECT_EQ(detail::monthsOf(read), pool->read([&](Connection& db) {
    return detail::monthFigures(db, kFirst, kLast, EUR, detail::ActivityFrom::storedTotalsOnly);
  }));
}

// Rows the monthly reads refuse or might (damaged, or adding up past 64
// bits) leave every month to them; damage they never meet changes nothing.
TEST(BudgetMonthFigures, RowsItCannotReadAsTheMonthlyReadsDoLeaveThemToThoseReads) {
  // Each case damages a fresh ledger and says whether the joint read may still answer.
  struct Case {
    const char* label;
    // ?1 and ?2 are live categorised transactions of the range; a
    // category 'food' exists.
    std::string sql;
    // True where the damage lies outside what the monthly reads look at, so the joint figures must
    // still be served and equal theirs. False where the joint read has to decline.
    bool together;
  };
  // In the overflow case each amount fits in 64 bits, but two of them don't add up within it. In
  // the twin case `lower(id)` and `id` are different texts, so the table takes both rows for April
  // 2021, yet they name one identifier.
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
    // Built anew for each case, so that damage doesn't pile up from one to the next.
    Ledger ledger;
    ledger.space.write([&](Connection& db) {
      // Gives the entries that some cases point at 'food' a category row to refer to. Its id is
      // deliberately not an identifier.
      db.exec(
          "INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES ('food', 'Odd', "
          "'expense', '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
      std::string sql = c.sql;
      // Puts the quoted ids into the text, since `exec` runs several statements and takes no bound
      // values. Each pass replaces two characters, as in `?1`; the loop ends because an id's text
      // holds no question mark.
      for (std::size_t at; (at = sql.find('?')) != std::string::npos;) {
        std::string quoted(1, '\'');
        // `?1` becomes position 5 and anything else position 6. `liveIDs` holds no transfers, so
        // both have a categorised entry for the damage to hit.
        quoted.append(ledger.liveIDs[sql[at + 1] == '1' ? 5 : 6].uuidString()).push_back('\'');
        sql.replace(at, 2, quoted);
      }
      db.exec(sql);
    });
    if (c.together)
      expectMonthByMonth(ledger, EUR);
    else
      EXPECT_FALSE(readTogether(ledger, kFirst, kLast, EUR));
  }
}

// Categories whose identifiers' texts share their first characters, and
// texts that name one identifier in either case, each count where the
// monthly reads count them, in the base currency and converted by day.
TEST(BudgetMonthFigures, CategoriesWhoseTextsBeginAlikeStayApart) {
  testing::TestSpace space{62};
  SqlBudgetRepository repository{space.database};
  const Account euros = testing::makeAccount("Checking", "EUR");
  const Account dollars = testing::makeAccount("Dollars", "USD");
  std::vector<Category> categories;
  // The first two texts differ only in the last character, the third shares just the first eight
  // with them. A comparison that stops at a prefix would merge them.
  for (const char* id :
       {"ABCDEF12-3456-4789-8ABC-000000000001", "ABCDEF12-3456-4789-8ABC-000000000002",
        "ABCDEF12-0000-4000-8000-000000000003"}) {
    categories.push_back(testing::makeCategory(std::string("Category ") + id));
    // Replaces the id that `makeCategory` gave, and has to happen before the category is seeded or
    // used in an entry.
    categories.back().id = *Uuid::parse(id);
  }
  std::mt19937_64 random(5);
  space.write([&](Connection& db) {
    testing::seedAccount(db, euros);
    testing::seedAccount(db, dollars);
    for (const Category& category : categories) testing::seedCategory(db, category);
    // The twin is a second row whose id differs from the first category's only in letter case.
    // Entries can then refer to either text while both name the same identifier.
    db.exec(
        "INSERT INTO category (id, name, kind, createdAt, updatedAt) SELECT lower(id), 'Twin', "
        "kind, createdAt, updatedAt FROM category WHERE id = "
        "'ABCDEF12-3456-4789-8ABC-000000000001'");
    // Covers the range on both sides: from 30 days before the first month, for 1155 days.
    testing::seedRates(db, random, EUR, {USD}, kFirst.firstDay().addingDays(-30), 3 * 365 + 60);
    // The account and the category both follow `i % 3`, so the first category's 100 rows are all
    // in dollars and the other two categories' rows in euros. With base EUR the first is
    // converted, with base USD the others are.
    for (int i = 0; i < 300; ++i) {
      const Account& account = i % 3 == 0 ? dollars : euros;
      const Category& category = categories[static_cast<std::size_t>(i) % categories.size()];
      // The remainder is made signed before 5000 is taken off, so amounts run from -5000 to 14999
      // instead of wrapping round. Days run from 0 to 1094 after the start, which stays inside the
      // range.
      LedgerTransaction t = testing::makeCategorised(
          account.id, category.id, static_cast<std::int64_t>(random() % 20000) - 5000,
          kFirst.firstDay().addingDays(static_cast<std::int64_t>(random() % (3 * 365))),
          account.currency.code().c_str());
      testing::seedTransaction(db, t);
      // Every fifth of the first category's entries names it in small letters.
      if (i % 15 == 0)
        db.prepare("UPDATE entry SET categoryId = lower(categoryId) WHERE transactionId = ?")
            .bind(1, t.id.uuidString())
            .run();
    }
  });
  for (const CurrencyCode& base : {EUR, USD}) {
    SCOPED_TRACE(base.code());
    // Reads from the stored sums with no way back to the entries, so the assertion below also
    // shows that ids in small letters are no reason to decline.
    auto together = space.read([&](Connection& db) {
      return detail::monthFigures(db, kFirst, kLast, base, detail::ActivityFrom::storedTotalsOnly);
    });
    ASSERT_TRUE(together);
    std::size_t at = 0;
    for (YearMonth month = kFirst; month <= kLast; month = month.next(), ++at) {
      SCOPED_TRACE(month.isoString());
      // Only the activity is compared, as this ledger has no assignments.
      EXPECT_EQ((*together)[at].activity, repository.activity(month, base));
    }
  }
}

// Empty when the stored sums can't serve the range. Because it never turns to the entries, a
// result here proves that the sums alone gave it.
std::optional<std::vector<BudgetMonthFigures>> storedFigures(Ledger& ledger,
                                                             const CurrencyCode& base) {
  return ledger.space.read([&](Connection& db) {
    return detail::monthFigures(db, kFirst, kLast, base, detail::ActivityFrom::storedTotalsOnly);
  });
}

// `from` chooses the source: the entries, the kept day sums with the entries as a fallback, or the
// sums alone, which gives an empty result where they can't serve. Reading the entries may throw on
// damaged rows.
std::optional<ConvertedTotal> budgetableTotal(Ledger& ledger, const CurrencyCode& base,
                                              const CalendarDate& asOf,
                                              detail::MovementsFrom from) {
  return ledger.space.read(
      [&](Connection& db) { return detail::convertedBudgetableBalance(db, base, asOf, from); });
}

// The budgetable total read from the kept day sums alone is the one read
// from the entries, in two base currencies and at two dates.
void expectBudgetableTotalsExact(Ledger& ledger) {
  // The earlier date falls inside the ledger, so rows after it have to be left out; the later one
  // still has up to 40 days of rows behind it.
  for (const CurrencyCode& base : {EUR, USD})
    for (const CalendarDate& asOf : {CalendarDate{2021, 5, 31}, kLast.lastDay()}) {
      SCOPED_TRACE(base.code() + " " + asOf.isoString());
      auto kept = budgetableTotal(ledger, base, asOf, detail::MovementsFrom::keptSumsOnly);
      // Checked on its own, since two empty results would compare equal and hide that the sums
      // didn't serve.
      ASSERT_TRUE(kept);
      EXPECT_EQ(*kept, budgetableTotal(ledger, base, asOf, detail::MovementsFrom::entries));
    }
}

// The stored sums are what the ledger gives, and the months read from them
// alone are the monthly reads' in two base currencies; so for the kept
// account days and the budgetable total.
void expectStoredTotalsExact(Ledger& ledger) {
  // Checks the sums themselves first; the reads below then show that they are also used rightly.
  ledger.space.expectKeptTotals();
  for (const CurrencyCode& base : {EUR, USD}) {
    SCOPED_TRACE(base.code());
    auto stored = storedFigures(ledger, base);
    // Leaves the whole function when the sums don't serve, so the second base and the budgetable
    // total are then not looked at.
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, ledger.monthByMonth(base));
  }
  expectBudgetableTotalsExact(ledger);
}

// All steps run on one ledger, in order, and each builds on the state the last one left: edits
// need the split to be saved, and restoring needs it trashed. After each step the stored sums and
// the repository's kept months are compared with the ledger.
TEST(BudgetCategoryTotals, StayExactThroughEveryKindOfChange) {
  Ledger ledger;
  SqlTransactionRepository transactions(ledger.space.database);
  const Uuid food = ledger.categories[0].id, rent = ledger.categories[1].id,
             fuel = ledger.categories[2].id;
  const Uuid dollars = ledger.accounts[2].id;
  // Dated on the last day of March, so that moving it by one day later also moves it to another
  // month.
  LedgerTransaction split = testing::makeCategorised(dollars, food, 4200, {2021, 3, 31}, "USD");
  split.entries.push_back(testing::makeEntry(dollars, -800, "USD", rent));
  // The added Rent entry of -800 is balanced on the account side, so the transaction still sums to
  // zero.
  split.entries[0].amount.minorUnits += 800;
  // Loads the split afresh for each edit, so that earlier steps' changes are kept, and saves it
  // through the repository. The split must exist by then.
  auto edit = [&](const std::function<void(LedgerTransaction&)>& change) {
    LedgerTransaction t = *transactions.transaction(split.id);
    change(t);
    transactions.save(t);
  };
  // Writes past the repository, so only the database's own triggers can keep the sums right.
  auto sql = [&](const std::string& text) {
    ledger.space.write([&](Connection& db) { db.exec(text); });
  };
  auto quoted = [](const Uuid& id) { return "'" + id.uuidString() + "'"; };
  // Carries what trashing returns to the later step that restores it.
  std::optional<TrashedTransaction> trashed;

  const std::pair<const char*, std::function<void()>> steps[] = {
      {"as the ledger was written", [] {}},
      {"filled by the migration from existing rows",
       [&] {
         // Dropping a table takes along only the triggers defined on it. These six sit on other
         // tables and would outlive it, so they are dropped by name before the migration makes
         // them again.
         sql("DROP TABLE budgetCategoryTotal;"
             "DROP TRIGGER budgetCategoryTotal_entryInsert;"
             "DROP TRIGGER budgetCategoryTotal_entryDelete;"
             "DROP TRIGGER budgetCategoryTotal_entryUpdate;"
             "DROP TRIGGER budgetCategoryTotal_transactionInsert;"
             "DROP TRIGGER budgetCategoryTotal_transactionDelete;"
             "DROP TRIGGER budgetCategoryTotal_transactionUpdate;");
         // The migration meets a full ledger here, so it must compute the sums from rows that were
         // there before its triggers.
         ledger.space.write([](Connection& db) { schema::v051_budgetCategoryTotals(db); });
         sql("DROP TABLE accountDayTotal;"
             "DROP TRIGGER accountDayTotal_entryInsert;"
             "DROP TRIGGER accountDayTotal_entryDelete;"
             "DROP TRIGGER accountDayTotal_entryUpdate;"
             "DROP TRIGGER accountDayTotal_transactionInsert;"
             "DROP TRIGGER accountDayTotal_transactionDelete;"
             "DROP TRIGGER accountDayTotal_transactionUpdate;");
         ledger.space.write([](Connection& db) { schema::v053_accountDayTotals(db); });
       }},
      {"a new split saved", [&] { transactions.save(split); }},
      {"an amount and a category changed",
       [&] {
         // The 300 moves between the account side and the Food entry, so the balance holds, while
         // the Rent entry goes to Fuel. One save thus changes an amount in one group and empties
         // another.
         edit([&](LedgerTransaction& t) {
           t.entries[1].amount.minorUnits -= 300;
           t.entries[0].amount.minorUnits += 300;
           t.entries[2].categoryID = fuel;
         });
       }},
      {"a part added to the split and another taken away",
       [&] {
         // Takes out the -800 entry and adds one of -795 on Rent; the account side gives up 5, so
         // the sum stays zero. An entry is deleted and another inserted, where the step before
         // only changed rows.
         edit([&](LedgerTransaction& t) {
           const Entry gone = t.entries[2];
           t.entries.erase(t.entries.begin() + 2);
           t.entries.push_back(
               testing::makeEntry(dollars, gone.amount.minorUnits + 5, "USD", rent));
           t.entries[0].amount.minorUnits -= 5;
         });
       }},
      {"the date moved into the next month",
       [&] { edit([](LedgerTransaction& t) {
               // One day later, from 31 March to 1 April: both the day sums and the month sums
               // have to move, though no entry changes.
               t.date = {2021, 4, 1};
             }); }},
      {"trashed", [&] { trashed = transactions.trashTransaction(split.id); }},
      {"an entry of a trashed transaction changed",
       [&] {
         // Touches the entries while their transaction is out of the sums, so the sums must not
         // move.
         sql("UPDATE entry SET amountMinor = amountMinor + 1 WHERE transactionId = " +
             quoted(split.id));
       }},
      {"restored", [&] { transactions.restoreTrashed(*trashed); }},
      {"the currency of its entries changed",
       [&] { sql("UPDATE entry SET currency = 'GBP' WHERE transactionId = " + quoted(split.id)); }},
      {"an entry moved to another transaction",
       [&] {
         // Moves the split's newest row to a transaction with its own date. The amount and
         // category stay, but the day and month it counts in follow the new owner.
         sql("UPDATE entry SET transactionId = " + quoted(ledger.liveIDs[8]) +
             " WHERE rowid = (SELECT MAX(rowid) FROM entry WHERE transactionId = " +
             quoted(split.id) + ")");
       }},
      {"its account side moved to another account",
       [&] {
         // Entries without a category are the account side. They go to the pound account, which
         // changes the day sums of two accounts and no category sum.
         sql("UPDATE entry SET accountId = " + quoted(ledger.accounts[3].id) +
             " WHERE categoryId IS NULL AND transactionId = " + quoted(split.id));
       }},
      {"an entry on its category's identifier written in small letters",
       [&] {
         // An SQL expression, not a value: it is put into the statements as `lower('...')` and
         // evaluated there.
         const std::string twin = "lower(" + quoted(food) + ")";
         sql("INSERT INTO category (id, name, kind, createdAt, updatedAt) SELECT " + twin +
             ", 'Twin', kind, createdAt, updatedAt FROM category WHERE id = " + quoted(food) +
             ";"
             "UPDATE entry SET categoryId = " +
             twin +
             " WHERE rowid = (SELECT MIN(e.rowid) FROM entry e JOIN ledgerTransaction t ON "
             "t.id = e.transactionId WHERE t.deletedAt IS NULL AND t.date BETWEEN '2020-01-01' "
             "AND '2022-12-31' AND e.categoryId = " +
             quoted(food) + ")");
         // An UPDATE that matches no row succeeds silently, so this makes sure that exactly one
         // entry was moved to the twin.
         ASSERT_EQ(ledger.space.count("SELECT COUNT(*) FROM entry WHERE categoryId = " + twin), 1);
       }},
      {"two transactions merged",
       [&] {
         // The two lie in different months, so merging has to move at least one of them between
         // months.
         const LedgerTransaction a =
             testing::makeCategorised(dollars, fuel, 100, {2022, 2, 1}, "USD");
         const LedgerTransaction b =
             testing::makeCategorised(dollars, rent, 250, {2022, 3, 9}, "USD");
         transactions.save(a);
         transactions.save(b);
         transactions.merge({a.id, b.id}, std::nullopt);
       }},
      {"a transaction and its entries written as sync applies them",
       [&] {
         // The row exists already, so the insert turns into an update of its date. Its old entries
         // first follow it to 30 November 2020, are then deleted, and two new ones come in: the
         // sums must survive all three changes in turn.
         const std::string id = quoted(ledger.liveIDs[9]);
         sql("INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES (" +
             id +
             ", '2020-11-30', 'cleared', '2025-01-01 00:00:00.000', "
             "'2025-01-01 00:00:00.000') ON CONFLICT (id) DO UPDATE SET date = excluded.date, "
             "status = excluded.status, updatedAt = excluded.updatedAt;"
             "DELETE FROM entry WHERE transactionId = " +
             id +
             ";"
             "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
             "createdAt, updatedAt) VALUES ('S1', " +
             id + ", " + quoted(dollars) +
             ", NULL, "
             "-900, 'USD', '2025-01-01', '2025-01-01'), ('S2', " +
             id + ", " + quoted(dollars) + ", " + quoted(food) +
             ", 900, 'USD', '2025-01-01', '2025-01-01')");
       }},
      {"a new transaction written as sync applies it, entries first",
       [&] {
         ledger.space.write([&](Connection& db) {
           // Puts off the foreign key check until the commit, because the entries come before the
           // transaction they name. The setting lasts for this transaction only. Until the
           // transaction row arrives the entries have no date, so its insert has to bring them
           // into the sums.
           db.exec("PRAGMA defer_foreign_keys = ON");
           db.exec(
               "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, "
               "currency, createdAt, updatedAt) VALUES ('S3', 'T-S', " +
               quoted(dollars) + ", " + quoted(fuel) +
               ", 77, 'USD', '2025-01-01', '2025-01-01'), ('S4', 'T-S', " + quoted(dollars) +
               ", NULL, -77, 'USD', '2025-01-01', '2025-01-01');"
               "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES "
               "('T-S', '2021-07-04', 'cleared', '2025-01-01', '2025-01-01') ON CONFLICT (id) "
               "DO UPDATE SET date = excluded.date");
         });
       }},
      {"trashed by sync",
       [&] {
         // Sets the mark directly on the row, without the repository's own trashing.
         sql("UPDATE ledgerTransaction SET deletedAt = '2025-02-01 00:00:00.000' "
             "WHERE id = 'T-S'");
       }},
      {"deleted for good", [&] { transactions.deletePermanently(ledger.liveIDs[10]); }},
      {"deleted by its row, its entries by the cascade",
       [&] { sql("DELETE FROM ledgerTransaction WHERE id = " + quoted(ledger.liveIDs[11])); }},
      {"a trashed transaction deleted",
       [&] { sql("DELETE FROM ledgerTransaction WHERE id = 'T-S'"); }},
  };
  // The label goes into the trace, so a failure tells after which step the sums went wrong.
  for (const auto& [label, change] : steps) {
    SCOPED_TRACE(label);
    // Stops the test at a step that throws, as the later ones would start from a state they don't
    // expect.
    ASSERT_NO_THROW(change());
    expectStoredTotalsExact(ledger);
    expectKeptMonthsExact(ledger);
  }
}

// A live categorised row stored unlike a save stores it leaves the read to
// the entries, whatever it is; once mended, the sums serve again.
TEST(BudgetCategoryTotals, RowsNotInStoredFormLeaveTheReadToTheEntries) {
  // A case breaks stored rows, checks that the sums refuse to serve, and then mends them.
  struct Case {
    const char* label;
    // ?1 and ?2 are live categorised transactions of the range.
    std::string damage;
    // Puts rows back into a valid form, not to their old values, so the results are compared with
    // the ledger as it then is. Empty means the case ends with the damage.
    std::string mend;
    // Whether the sums serve again once mended: a group whose sums left the
    // 64-bit range keeps them as reals while it has rows, and every read of
    // it reads the entries.
    bool servesMended = true;
  };
  // Shared beginnings and ends of the statements; each case puts its amount and its choice of
  // transactions between them.
  const std::string entries = "UPDATE entry SET amountMinor = ";
  const std::string categorised = " WHERE categoryId IS NOT NULL AND transactionId ";
  // The lowest 64-bit integer has no positive counterpart: negating -9223372036854775808 needs
  // 9223372036854775808, one more than the highest value. Two amounts of the highest value each
  // fit, but their sum doesn't.
  const Case cases[] = {
      {"amount stored as text", entries + "'12x'" + categorised + "= ?1",
       entries + "12" + categorised + "= ?1"},
      {"the one amount without a negation", entries + "-9223372036854775808" + categorised + "= ?1",
       entries + "-5" + categorised + "= ?1"},
      {"amounts that could overflow", entries + "9223372036854775807" + categorised + "IN (?1, ?2)",
       entries + "7" + categorised + "IN (?1, ?2)", false},
      {"day written otherwise", "UPDATE ledgerTransaction SET date = '2021-3-05' WHERE id = ?1",
       "UPDATE ledgerTransaction SET date = '2021-03-05' WHERE id = ?1"},
      {"day that is no date", "UPDATE ledgerTransaction SET date = '2021-02-30' WHERE id = ?1",
       "UPDATE ledgerTransaction SET date = '2021-02-28' WHERE id = ?1"},
      {"day stored as a number", "UPDATE ledgerTransaction SET date = 20210305 WHERE id = ?1",
       "UPDATE ledgerTransaction SET date = '2021-03-05' WHERE id = ?1"},
      {"currency stored as a blob", "UPDATE entry SET currency = x'555344'" + categorised + "= ?1",
       "UPDATE entry SET currency = 'USD'" + categorised + "= ?1"},
      {"category that is no identifier",
       "UPDATE entry SET categoryId = 'food'" + categorised + "= ?1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Ledger ledger;
    // Takes the text by value because it fills in the ids there. It runs once for the damage and
    // once for the mend, so the second insert of 'food' must be allowed to do nothing.
    auto run = [&](std::string sql) {
      for (std::size_t at; (at = sql.find('?')) != std::string::npos;) {
        std::string quoted(1, '\'');
        quoted.append(ledger.liveIDs[sql[at + 1] == '1' ? 5 : 6].uuidString()).push_back('\'');
        sql.replace(at, 2, quoted);
      }
      ledger.space.write([&](Connection& db) {
        db.exec(
            "INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES ('food', 'Odd', "
            "'expense', '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000') "
            "ON CONFLICT DO NOTHING");
        db.exec(sql);
      });
    };
    // Reads before the damage, so that the repository already holds good months and the read after
    // it must notice that they no longer stand.
    expectKeptMonthsExact(ledger);
    run(c.damage);
    // In whichever currency the damaged rows are, every base reads them.
    for (const char* base : {"EUR", "USD", "GBP", "JPY"})
      EXPECT_FALSE(storedFigures(ledger, CurrencyCode(base))) << base;
    // The repository must give what the entries give, and where the entries' read declines, it
    // must decline as well: two empty results count as equal here.
    EXPECT_EQ(readTogether(ledger, kFirst, kLast, EUR), ledger.space.read([&](Connection& db) {
      return detail::monthFigures(db, kFirst, kLast, EUR, detail::ActivityFrom::entries);
    }));
    if (c.mend.empty()) continue;
    run(c.mend);
    if (c.servesMended) {
      expectStoredTotalsExact(ledger);
      expectKeptMonthsExact(ledger);
    } else {
      // Here a pound group that went past 64 bits; the others still serve.
      EXPECT_FALSE(storedFigures(ledger, CurrencyCode("GBP")));
      // The overflow spoils one group only, so a base that doesn't need it must be served again,
      // and exactly.
      auto stored = storedFigures(ledger, EUR);
      ASSERT_TRUE(stored);
      EXPECT_EQ(*stored, ledger.monthByMonth(EUR));
    }
  }
}

// A live account-side row stored unlike a save stores it, in any account,
// leaves the budgetable total to the entries, which give it or fail as
// before; once mended, the day sums serve again.
TEST(AccountDayTotals, RowsNotInStoredFormLeaveTheTotalToTheEntries) {
  // The counterpart of the category cases for the account side: these rows feed the day sums
  // behind the budgetable total.
  struct Case {
    const char* label;
    // ?1 and ?2 are live transactions of the range in foreign accounts.
    std::string damage;
    std::string mend;
    // Whether the sums serve again once mended (a day whose sums left the
    // 64-bit range may keep them as reals).
    bool servesMended = true;
  };
  const std::string entries = "UPDATE entry SET amountMinor = ";
  // An entry without a category is the account side of its transaction, so this leaves the
  // categorised entries untouched.
  const std::string accountSide = " WHERE categoryId IS NULL AND transactionId ";
  const Case cases[] = {
      {"amount stored as text", entries + "'12x'" + accountSide + "= ?1",
       entries + "12" + accountSide + "= ?1"},
      {"amount stored as a real", entries + "2.5" + accountSide + "= ?1",
       entries + "2" + accountSide + "= ?1"},
      {"the one amount without a negation", entries + "-9223372036854775808" + accountSide + "= ?1",
       entries + "-5" + accountSide + "= ?1"},
      {"amounts that could overflow", entries + "9223372036854775807" + accountSide + "IN (?1, ?2)",
       entries + "7" + accountSide + "IN (?1, ?2)", false},
      {"day written otherwise", "UPDATE ledgerTransaction SET date = '2021-3-05' WHERE id = ?1",
       "UPDATE ledgerTransaction SET date = '2021-03-05' WHERE id = ?1"},
      {"day that is no date", "UPDATE ledgerTransaction SET date = '2021-02-30' WHERE id = ?1",
       "UPDATE ledgerTransaction SET date = '2021-02-28' WHERE id = ?1"},
      {"day stored as a number", "UPDATE ledgerTransaction SET date = 20210305 WHERE id = ?1",
       "UPDATE ledgerTransaction SET date = '2021-03-05' WHERE id = ?1"},
      {"currency stored as a blob", "UPDATE entry SET currency = x'555344'" + accountSide + "= ?1",
       "UPDATE entry SET currency = 'USD'" + accountSide + "= ?1"},
  };
  // The total, or the kind of error it fails with.
  using Outcome = std::variant<std::optional<ConvertedTotal>, std::string>;
  // Turns a read into a value that can be compared, whether it returns or throws. Errors are
  // compared by type and not by message, so two reads agree when they fail with the same kind.
  auto result = [](Ledger& ledger, const CalendarDate& asOf, detail::MovementsFrom from) {
    try {
      return Outcome(budgetableTotal(ledger, EUR, asOf, from));
    } catch (const std::exception& error) {
      return Outcome(std::string(typeid(error).name()));
    }
  };
  // An empty total, which is not the same as an error: it matches only a read that came back
  // without an answer and didn't throw.
  const Outcome notServed(std::optional<ConvertedTotal>{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Ledger ledger;
    // Live transactions in the dollar and pound accounts.
    std::vector<std::string> foreign;
    // Looks for transactions whose account side is in the dollar or pound account, in the order of
    // `liveIDs`. Fixed positions wouldn't do here, as the account of each one was drawn at random.
    for (const Uuid& id : ledger.liveIDs) {
      const std::string quoted = "'" + id.uuidString() + "'";
      if (ledger.space.count("SELECT COUNT(*) FROM entry WHERE transactionId = " + quoted +
                             " AND categoryId IS NULL AND accountId IN ('" +
                             ledger.accounts[2].id.uuidString() + "', '" +
                             ledger.accounts[3].id.uuidString() + "')") > 0)
        foreign.push_back(quoted);
    }
    // The cases use the first two, so there must be at least two.
    ASSERT_GE(foreign.size(), 2u);
    auto run = [&](std::string sql) {
      // The ids were quoted when they were collected, so they go in as they are: `?1` takes the
      // first, `?2` the second.
      for (std::size_t at; (at = sql.find('?')) != std::string::npos;)
        sql.replace(at, 2, foreign[sql[at + 1] == '1' ? 0 : 1]);
      ledger.space.write([&](Connection& db) { db.exec(sql); });
    };
    run(c.damage);
    const CalendarDate asOf = kLast.lastDay();
    // The sums alone must decline by returning nothing, even where reading the entries would
    // throw.
    EXPECT_EQ(result(ledger, asOf, detail::MovementsFrom::keptSumsOnly), notServed);
    // With the fallback allowed, the outcome has to be that of the entries, be it a total or an
    // error of the same type.
    EXPECT_EQ(result(ledger, asOf, detail::MovementsFrom::keptSums),
              result(ledger, asOf, detail::MovementsFrom::entries));
    run(c.mend);
    EXPECT_EQ(result(ledger, asOf, detail::MovementsFrom::keptSums),
              result(ledger, asOf, detail::MovementsFrom::entries));
    // Where sums past the 64-bit range may stay behind as reals, nothing is demanded of the sums
    // alone; the comparison above still holds.
    if (c.servesMended) expectBudgetableTotalsExact(ledger);
  }
}

// The month figures and the budgetable total read together, with one load
// of the rates, are what each read alone gives, or fail as it does: also
// where a damaged rate lies within the reach of one of them only.
TEST(BudgetFiguresAndTotal, ReadTogetherGiveWhatEachReadAloneGives) {
  using Outcome = std::variant<std::string, ConvertedTotal>;
  // Needs a set pointer, as rethrowing an empty one is undefined. Only exceptions derived from
  // `std::exception` are turned into a name.
  auto errorName = [](const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return std::string(typeid(e).name());
    }
  };
  // An unfinished statement: each case adds two dates and the closing bracket, and the first rate
  // row between them becomes unreadable.
  const std::string damagedRate =
      "UPDATE exchangeRate SET rateMinor = 'x' WHERE rowid = (SELECT MIN(rowid) FROM exchangeRate "
      "WHERE date BETWEEN ";
  struct Case {
    const char* label;
    std::string damage;
    // Whether the month figures are served, and below it whether the total fails. The two are
    // independent, as the second case shows with both true.
    bool monthsRead;
    bool totalFails;
  };
  // Dollar rates begin on 27 November 2018, so the December 2018 damage hits a real row more than
  // a year before the first month. The 2021 damage lies inside the range, where both reads meet
  // it.
  const Case cases[] = {
      {"as written", "", true, false},
      {"a damaged rate only the total reaches", damagedRate + "'2018-12-01' AND '2018-12-20')",
       true, true},
      {"a damaged rate both reach", damagedRate + "'2021-06-01' AND '2021-07-01')", false, true},
      {"a foreign day that is no date",
       "UPDATE ledgerTransaction SET date = '2021-02-30' WHERE id = (SELECT MIN(e.transactionId) "
       "FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId "
       "WHERE e.currency = 'GBP' AND e.categoryId IS NULL AND t.deletedAt IS NULL)",
       false, true},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.label);
    const bool monthsRead = testCase.monthsRead, totalFails = testCase.totalFails;
    Ledger ledger;
    if (!testCase.damage.empty())
      ledger.space.write([&](Connection& db) { db.exec(testCase.damage); });
    for (const CurrencyCode& base : {EUR, USD}) {
      SCOPED_TRACE(base.code());
      const CalendarDate asOf = kLast.lastDay();
      // Both results come from one read of the database. A failing total is handed back as an
      // error beside the months instead of being thrown, so it doesn't take the months with it.
      detail::FiguresAndBudgetable together = ledger.space.read([&](Connection& db) {
        return detail::monthFiguresAndBudgetable(db, kFirst, kLast, base, asOf);
      });
      std::optional<std::vector<BudgetMonthFigures>> months;
      if (together.months) months = detail::monthsOf(*together.months);
      // Two empty results are equal too, so this covers the cases where the months are left to the
      // monthly reads.
      EXPECT_EQ(months, ledger.space.read([&](Connection& db) {
        return detail::monthFigures(db, kFirst, kLast, base, detail::ActivityFrom::storedTotals);
      }));
      // Pins down which outcome it was; agreement alone would also hold if both reads declined.
      EXPECT_EQ(together.months.has_value(), monthsRead);
      EXPECT_EQ(static_cast<bool>(together.budgetableError), totalFails);
      // Exactly one of the total and the error is set, never both and never neither.
      EXPECT_NE(together.budgetable.has_value(), static_cast<bool>(together.budgetableError));
      // Brings the joint result into the same form as the separate one: a total, or the type name
      // of the error.
      const Outcome read = together.budgetable ? Outcome(*together.budgetable)
                                               : Outcome(errorName(together.budgetableError));
      Outcome alone;
      try {
        // The separate read is the repository's public one, which throws where the joint read
        // returns its error.
        alone = SqlAccountRepository(ledger.space.database).convertedBudgetableBalance(base, asOf);
      } catch (...) {
        alone = errorName(std::current_exception());
      }
      EXPECT_EQ(read, alone);
    }
  }
}

}  // namespace
}  // namespace budget_month_figures_test
}  // namespace coffer
