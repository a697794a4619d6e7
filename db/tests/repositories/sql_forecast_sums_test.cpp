/*
 * Tests the sums of categorised entries per currency over a period, the query plan behind them and
 * the id lists written as JSON. The fixture seeds a fresh ledger before each of its tests, with
 * amounts chosen so that a wrongly counted entry changes the total in a recognisable way. Several
 * tests then rewrite stored rows with plain SQL, to reach states such as lower-case ids or huge
 * amounts, and ask for the sums again.
 */
#include "db/repositories/sql_forecast_sums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "db/access/sqlite_error.h"
#include "db/repositories/sql_forecast_sums_internal.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;

// The seeded spending of 28 February and 1 April lies one day outside this period on either side,
// while that of 1 March is on its first day and counts.
const CalendarDate kFirst{2025, 3, 1};
const CalendarDate kLast{2025, 3, 31};

// Results are compared as a whole, so a currency too many fails a test just as a wrong amount
// does.
CurrencySums sumsOf(std::initializer_list<std::pair<const char*, std::int64_t>> pairs) {
  CurrencySums result;
  for (const auto& [code, minor] : pairs) result.emplace(CurrencyCode(code), minor);
  return result;
}

// One account, several categories, and transactions around March 2025 that
// each test one rule of what counts.
class ForecastSumsTest : public ::testing::Test {
 protected:
  // Must stay above `forecast`: members are built in the order of declaration, and the next one
  // takes its database.
  testing::TestSpace space{61};
  SqlForecastSums forecast{space.database};
  Account a = makeAccount("Current");
  Account b = makeAccount("Other");
  Account u = makeAccount("Dollars", "USD");
  Category food = makeCategory("Food");
  Category rent = makeCategory("Rent");
  Category salary = makeCategory("Salary", CategoryKind::income);
  Category value = makeCategory("Value", CategoryKind::valuation);
  Uuid kept = Uuid::random(), excluded = Uuid::random(), schedule = Uuid::random();
  Uuid lowerCaseCurrency;

  // Spending of `parts` (category, minor) from `account` on `date`.
  LedgerTransaction spend(const Account& account, CalendarDate date,
                          std::vector<std::pair<Uuid, std::int64_t>> parts,
                          std::optional<Uuid> payee = std::nullopt,
                          testing::TransactionSeed seed = {}) {
    // Each part becomes two entries that cancel out: 1000 of food is −1000 on the account without
    // a category and +1000 with the category. The sums expected below are those of the category
    // side.
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = date;
    t.payeeID = payee;
    const char* currency = account.currency.code().c_str();
    for (const auto& [category, minor] : parts) {
      t.entries.push_back(makeEntry(account.id, -minor, currency));
      t.entries.push_back(makeEntry(account.id, minor, currency, category));
    }
    space.write([&](Connection& db) { testing::seedTransaction(db, t, seed); });
    return t;
  }

  void SetUp() override {
    // Accounts, categories, payees and the schedule go in before the transactions that refer to
    // them.
    space.write([&](Connection& db) {
      for (const Account* account : {&a, &b, &u}) testing::seedAccount(db, *account);
      for (const Category* category : {&food, &rent, &salary, &value})
        testing::seedCategory(db, *category);
      testing::seedPayee(db, Payee{.id = kept, .name = "Kept"});
      testing::seedPayee(db, Payee{.id = excluded, .name = "Excluded"});
      testing::seedSchedule(db, schedule, "Gym");
    });
    spend(a, kFirst, {{food.id, 1000}}, kept);
    // A split: excluding rent must drop its 200 and still keep the 300 of food.
    spend(a, {2025, 3, 2}, {{food.id, 300}, {rent.id, 200}});
    spend(a, {2025, 3, 3}, {{food.id, 400}}, std::nullopt, {.schedule = schedule});
    spend(a, {2025, 3, 4}, {{food.id, 50}}, excluded);
    spend(a, {2025, 3, 5}, {{food.id, 70}}, std::nullopt, {.trashed = true});
    spend(a, {2025, 2, 28}, {{food.id, 9}});
    spend(a, {2025, 4, 1}, {{food.id, 11}});
    spend(b, kLast, {{food.id, 5000}});
    spend(u, {2025, 3, 11}, {{food.id, 2500}});
    spend(a, {2025, 3, 13}, {{value.id, 8000}});
    // Income is a negative part, so the account side is +200000 and the category side −200000.
    spend(a, {2025, 3, 15}, {{salary.id, -200000}});
    // Seeded as EUR like the others; the update below then puts both of its entries in lower case.
    lowerCaseCurrency = spend(a, {2025, 3, 12}, {{food.id, 25}}).id;
    space.write([&](Connection& db) {
      db.prepare("UPDATE entry SET currency = 'eur' WHERE transactionId = ?")
          .bindAll(lowerCaseCurrency.uuidString())
          .run();
      LedgerTransaction transfer = testing::makeTransfer(a.id, b.id, 700, {2025, 3, 10});
      testing::seedTransaction(db, transfer);
    });
  }
};

TEST_F(ForecastSumsTest, SumsTheCategorisedEntriesThatCount) {
  // Food 1000 + 300 of the split + 25 stored as "eur"; rent, the commitment,
  // the excluded payee, the trash, other dates, other accounts, transfers
  // and valuations stay out.
  EXPECT_EQ(
      forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id, u.id}, {excluded}, {rent.id}),
      sumsOf({{"EUR", 1000 + 300 + 25}, {"USD", 2500}}));
  // Nothing excluded: the rent share and the excluded payee come back, the
  // commitment still does not.
  EXPECT_EQ(forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id}, {}, {}),
            sumsOf({{"EUR", 1000 + 300 + 200 + 50 + 25}}));
  // The sum keeps the sign of the category side, so income comes out negative.
  EXPECT_EQ(forecast.sums(CategoryKind::income, kFirst, kLast, {a.id, b.id}, {}, {}),
            sumsOf({{"EUR", -200000}}));
  // A period without entries gives no currencies at all, not a zero for EUR.
  EXPECT_EQ(forecast.sums(CategoryKind::expense, {2026, 1, 1}, {2026, 12, 31}, {a.id}, {}, {}),
            CurrencySums{});
}

TEST_F(ForecastSumsTest, CurrenciesThatDifferOnlyInLetterCaseAddUp) {
  space.write([&](Connection& db) {
    // Changes only the category side of the 1000, as the account side holds −1000. Food is now
    // 1000 + 25 under "eur" and 300 under "EUR", and must come out as one 1325.
    db.exec("UPDATE entry SET currency = 'eur' WHERE currency = 'EUR' AND amountMinor = 1000");
  });
  EXPECT_EQ(forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id}, {excluded}, {rent.id}),
            sumsOf({{"EUR", 1325}}));
}

TEST_F(ForecastSumsTest, IdsStoredInLowerCaseStillMatch) {
  space.write([&](Connection& db) {
    // Ids and the columns that refer to them change in separate statements, so references are
    // broken in between. Deferring the check to the commit, when each pair matches again, lets the
    // updates through.
    db.exec("PRAGMA defer_foreign_keys = ON");
    // Each text is a table name with its SET clause, completed to an UPDATE below. There is no
    // WHERE, so whole columns change.
    for (const char* table :
         {"entry SET accountId = lower(accountId)", "account SET id = lower(id)",
          "entry SET categoryId = lower(categoryId)", "category SET id = lower(id)",
          "ledgerTransaction SET payeeId = lower(payeeId)", "payee SET id = lower(id)"})
      db.exec(std::string("UPDATE ") + table);
  });
  EXPECT_EQ(forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id}, {excluded}, {rent.id}),
            sumsOf({{"EUR", 1325}}));
}

TEST_F(ForecastSumsTest, NoAccountsReadsNothing) {
  // With the table renamed, a statement that reads `entry` fails. The empty account list still
  // gets its answer, so it is given without reading entries; the throw below proves that the
  // renaming does break a real read.
  space.write([](Connection& db) { db.exec("ALTER TABLE entry RENAME TO entryElsewhere"); });
  EXPECT_EQ(forecast.sums(CategoryKind::expense, kFirst, kLast, {}, {excluded}, {food.id}),
            CurrencySums{});
  EXPECT_THROW(forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id}, {}, {}), SQLiteError);
}

TEST_F(ForecastSumsTest, ASumBeyondSixtyFourBitsFails) {
  space.write([&](Connection& db) {
    // Hits the single food entry stored as "eur", the former 25. The other expenses of the month
    // push the total past the largest 64-bit value, which must raise an error and not wrap around.
    db.prepare("UPDATE entry SET amountMinor = ? WHERE categoryId = ? AND currency = 'eur'")
        .bindAll(std::numeric_limits<std::int64_t>::max(), food.id.uuidString())
        .run();
  });
  EXPECT_THROW(forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id}, {}, {}), MoneyError);
}

TEST(ForecastSumsPlan, LedByThePeriodAndReadFromTheCategorySideIndex) {
  AppDatabase database = AppDatabase::inMemory();
  const std::string plan = database.writer().read([](Connection& db) {
    // Only the plan is asked for; the sums themselves are not computed, so an empty database and
    // empty id lists will do.
    Statement rows = db.prepare(std::string("EXPLAIN QUERY PLAN ") + detail::kForecastSums);
    rows.bindAll(std::string("expense"), std::string("2025-03-01"), std::string("2025-03-31"),
                 std::string("[]"), std::string("[]"), std::string("[]"));
    // Column 3 of SQLite's plan rows holds the readable description of a step.
    std::string details;
    while (rows.step()) details += rows.text(3) + "\n";
    return details;
  });
  // Nearly every transaction has no schedule: led by that index, each month
  // read the whole ledger.
  EXPECT_NE(plan.find("SEARCH t USING INDEX idx_transaction_date"), std::string::npos) << plan;
  // A covering index holds every column the query needs from the table, so the entry rows
  // themselves are not visited.
  EXPECT_NE(plan.find("USING COVERING INDEX idx_entry_transactionCategory"), std::string::npos)
      << plan;
}

TEST(JsonIDListTest, UpperCaseTextsInTextOrder) {
  // Parsed from lower case and passed in reverse below, so that both the upper case and the order
  // of the output come from the function.
  const Uuid low = *Uuid::parse("0a000000-0000-4000-8000-000000000001");
  const Uuid high = *Uuid::parse("fb000000-0000-4000-8000-000000000002");
  EXPECT_EQ(jsonIDList({}), "[]");
  EXPECT_EQ(jsonIDList({high, low}),
            "[\"0A000000-0000-4000-8000-000000000001\",\"FB000000-0000-4000-8000-000000000002\"]");
}

}  // namespace
}  // namespace coffer
