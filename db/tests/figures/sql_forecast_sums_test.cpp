/*
 * Checks sums of categorised entries per currency, read from a seeded ledger either one period at
 * a time with sums or for many periods and two asks at once with sumsOfPeriods. The fixture seeds
 * the ledger before each of its tests, and some tests then change stored rows with raw SQL to
 * reach odd spellings, dates and amounts. Answers of sums are compared with written-out figures,
 * while those of sumsOfPeriods are compared with sums itself or must be absent. The last two tests
 * pin the query plans and the JSON text of id lists.
 */
#include "db/figures/sql_forecast_sums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "db/access/engine_failure.h"
#include "db/figures/sql_forecast_sums_internal.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_forecast_sums_test {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;

const CalendarDate kFirst{2025, 3, 1};
const CalendarDate kLast{2025, 3, 31};

CurrencySums sumsOf(std::initializer_list<std::pair<const char*, std::int64_t>> pairs) {
  CurrencySums result;
  for (const auto& [code, minor] : pairs) result.emplace(CurrencyCode(code), minor);
  return result;
}

// One account, several categories, and transactions around March 2025 that
// each test one rule of what counts.
class ForecastSumsTest : public ::testing::Test {
 protected:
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
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = date;
    t.payeeID = payee;
    const char* currency = account.currency.code().c_str();
    for (const auto& [category, minor] : parts) {
      // The two entries cancel out: spending 1000 on food stores -1000 on the account side and
      // 1000 on the category side. The sums take the category side, so spending is positive and
      // the salary, seeded as -200000, stays negative.
      t.entries.push_back(makeEntry(account.id, -minor, currency));
      t.entries.push_back(makeEntry(account.id, minor, currency, category));
    }
    space.write([&](Connection& db) { testing::seedTransaction(db, t, seed); });
    return t;
  }

  void SetUp() override {
    space.write([&](Connection& db) {
      for (const Account* account : {&a, &b, &u}) testing::seedAccount(db, *account);
      for (const Category* category : {&food, &rent, &salary, &value})
        testing::seedCategory(db, *category);
      testing::seedPayee(db, Payee{.id = kept, .name = "Kept"});
      testing::seedPayee(db, Payee{.id = excluded, .name = "Excluded"});
      testing::seedSchedule(db, schedule, "Gym");
    });
    spend(a, kFirst, {{food.id, 1000}}, kept);
    spend(a, {2025, 3, 2}, {{food.id, 300}, {rent.id, 200}});
    spend(a, {2025, 3, 3}, {{food.id, 400}}, std::nullopt, {.schedule = schedule});
    spend(a, {2025, 3, 4}, {{food.id, 50}}, excluded);
    spend(a, {2025, 3, 5}, {{food.id, 70}}, std::nullopt, {.trashed = true});
    // These two days lie just outside March. A slipped bound would show in the food total of 1325,
    // as 1334 or 1336.
    spend(a, {2025, 2, 28}, {{food.id, 9}});
    spend(a, {2025, 4, 1}, {{food.id, 11}});
    spend(b, kLast, {{food.id, 5000}});
    spend(u, {2025, 3, 11}, {{food.id, 2500}});
    spend(a, {2025, 3, 13}, {{value.id, 8000}});
    spend(a, {2025, 3, 15}, {{salary.id, -200000}});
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
  EXPECT_EQ(forecast.sums(CategoryKind::income, kFirst, kLast, {a.id, b.id}, {}, {}),
            sumsOf({{"EUR", -200000}}));
  EXPECT_EQ(forecast.sums(CategoryKind::expense, {2026, 1, 1}, {2026, 12, 31}, {a.id}, {}, {}),
            CurrencySums{});
}

TEST_F(ForecastSumsTest, CurrenciesThatDifferOnlyInLetterCaseAddUp) {
  space.write([&](Connection& db) {
    // Only the category side of the 1 March spending holds 1000; its account side holds -1000.
    // Food in account a is then stored partly as eur (1000 and 25) and partly as EUR (300), and
    // must still come out as one sum.
    db.exec("UPDATE entry SET currency = 'eur' WHERE currency = 'EUR' AND amountMinor = 1000");
  });
  EXPECT_EQ(forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id}, {excluded}, {rent.id}),
            sumsOf({{"EUR", 1325}}));
}

// Ids another writer stored in lower case match once the file stores them
// in upper case.
TEST_F(ForecastSumsTest, IdsStoredInLowerCaseStillMatch) {
  space.write([&](Connection& db) {
    // The referring columns are changed before the ids they refer to, which breaks the references
    // for a moment. Deferring moves the check to the commit, when both sides are in lower case.
    db.exec("PRAGMA defer_foreign_keys = ON");
    for (const char* table :
         {"entry SET accountId = lower(accountId)", "account SET id = lower(id)",
          "entry SET categoryId = lower(categoryId)", "category SET id = lower(id)",
          "ledgerTransaction SET payeeId = lower(payeeId)", "payee SET id = lower(id)"})
      db.exec(std::string("UPDATE ") + table);
  });
  space.canonicalIdsAgain();
  EXPECT_EQ(forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id}, {excluded}, {rent.id}),
            sumsOf({{"EUR", 1325}}));
}

TEST_F(ForecastSumsTest, NoAccountsReadsNothing) {
  // With the table renamed, a read of entries fails. An empty account list must therefore be
  // answered without that read, and the throw for account a shows that the rename really breaks
  // it.
  space.write([](Connection& db) { db.exec("ALTER TABLE entry RENAME TO entryElsewhere"); });
  EXPECT_EQ(forecast.sums(CategoryKind::expense, kFirst, kLast, {}, {excluded}, {food.id}),
            CurrencySums{});
  EXPECT_THROW(forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id}, {}, {}), CofferDBError);
}

TEST_F(ForecastSumsTest, ASumBeyondSixtyFourBitsFails) {
  // Each spelling fits on its own: the eur entry becomes 9223372036854775807, and the EUR entries
  // make 1000 + 300 + 200 + 50 = 1550. Only adding the two overflows, and that must end in a
  // MoneyError, not in a wrapped number.
  space.write([&](Connection& db) {
    db.prepare("UPDATE entry SET amountMinor = ? WHERE categoryId = ? AND currency = 'eur'")
        .bindAll(std::numeric_limits<std::int64_t>::max(), food.id.uuidString())
        .run();
  });
  EXPECT_THROW(forecast.sums(CategoryKind::expense, kFirst, kLast, {a.id}, {}, {}), MoneyError);
}

// What sumsOfPeriods gives against the reads one by one, over periods that
// split March, overlap, run backwards and miss every entry.
class ForecastPeriodSumsTest : public ForecastSumsTest {
 protected:
  // An entry can count in several periods. As seeded, spending in EUR is 1500 up to 11 March and
  // 25 from 12 March, 1525 for the whole month, and 300 + 200 + 25 + 11 = 536 from 2 March to 30
  // April.
  const std::vector<ForecastPeriod> periods = {
      {{2025, 2, 1}, {2025, 2, 28}}, {kFirst, kLast},
      {kFirst, {2025, 3, 11}},       {{2025, 3, 12}, kLast},
      {{2025, 3, 2}, {2025, 4, 30}}, {kLast, kFirst},
      {{2024, 1, 1}, {2024, 1, 31}}, {{2025, 4, 1}, {2025, 4, 1}}};
  // The two asks share account a but not their filters. Applying the filters of income to spending
  // would drop the 1000 paid to kept and the 200 of rent.
  ForecastSumsAsk spending{CategoryKind::expense, {a.id, u.id}, {excluded}, {}};
  ForecastSumsAsk income{CategoryKind::income, {a.id, b.id}, {kept}, {rent.id}};

  std::vector<std::pair<CurrencySums, CurrencySums>> oneByOne(const ForecastSumsAsk& first,
                                                              const ForecastSumsAsk& second) {
    std::vector<std::pair<CurrencySums, CurrencySums>> sums;
    for (const ForecastPeriod& p : periods)
      sums.emplace_back(forecast.sums(first.kind, p.first, p.last, first.accounts,
                                      first.excludedPayees, first.excludedCategories),
                        forecast.sums(second.kind, p.first, p.last, second.accounts,
                                      second.excludedPayees, second.excludedCategories));
    return sums;
  }

  void expectAgree(const ForecastSumsAsk& first, const ForecastSumsAsk& second, const char* step) {
    // An empty optional means that the single read declined, so it is ruled out before the value
    // is taken. The assertion leaves only this helper; the caller's later steps still run.
    auto together = forecast.sumsOfPeriods(periods, first, second);
    ASSERT_TRUE(together) << step;
    EXPECT_EQ(*together, oneByOne(first, second)) << step;
  }

  void change(const char* sql) {
    space.write([&](Connection& db) {
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec(sql);
    });
  }
};

TEST_F(ForecastPeriodSumsTest, OneReadGivesWhatEachPeriodsReadsGive) {
  // None of these three counts for spending or income. Account b is asked for income only, without
  // the payee kept; the Dollars account is asked for expenses only, and its entry is a salary; the
  // last one is posted from a schedule. Mixing up the accounts or payees of the two asks would let
  // some of them in.
  spend(b, {2025, 3, 20}, {{salary.id, -900}, {rent.id, 40}}, kept);
  spend(u, {2025, 3, 11}, {{salary.id, -300}}, excluded);
  spend(a, {2025, 3, 31}, {{salary.id, -77}, {food.id, 5}}, std::nullopt, {.schedule = schedule});
  expectAgree(spending, income, "as saved");
  expectAgree(income, spending, "asks swapped");
  expectAgree({CategoryKind::expense, {}, {}, {}}, income, "no spending accounts");
  expectAgree(spending, {CategoryKind::valuation, {a.id}, {}, {}}, "valuations");

  change("UPDATE entry SET currency = 'usd' WHERE currency = 'USD' AND amountMinor = -300");
  expectAgree(spending, income, "a currency in lower case");
  // As text, the new value sorts after '2025-03-11' and before '2025-03-12'. Compared that way it
  // falls in neither the period ending on the 11th nor the one starting on the 12th, yet inside
  // March, and both ways of reading must agree on that.
  change("UPDATE ledgerTransaction SET date = '2025-03-11T08:00' WHERE date = '2025-03-11'");
  expectAgree(spending, income, "a day with a time");
  change(
      "UPDATE entry SET accountId = lower(accountId), categoryId = lower(categoryId);"
      "UPDATE account SET id = lower(id); UPDATE category SET id = lower(id);"
      "UPDATE ledgerTransaction SET payeeId = lower(payeeId); UPDATE payee SET id = lower(id);");
  // The two ways of reading are compared with each other, not with fixed figures. The ids stay in
  // lower case here, since canonicalIdsAgain is not called.
  expectAgree(spending, income, "ids in lower case");
  // Asking for no periods is valid: the answer is present and holds an empty list.
  EXPECT_EQ(forecast.sumsOfPeriods({}, spending, income),
            (std::vector<std::pair<CurrencySums, CurrencySums>>{}));
}

// Where one read could answer differently from the reads one by one, it
// gives nothing, and the reads one by one keep their own answers and errors.
TEST_F(ForecastPeriodSumsTest, LeavesToTheReadsOneByOneWhatOneReadCannotAnswer) {
  // This is refused even though the accounts of the two asks, a and u against b, do not overlap.
  EXPECT_FALSE(forecast.sumsOfPeriods(periods, spending, {CategoryKind::expense, {b.id}, {}, {}}))
      << "one kind asked twice";

  // Sums that stay within 64 bits only in some orders: 2^62 + 2^62 - 2^62.
  const std::int64_t quarter = std::int64_t{1} << 62;
  // The first two amounts make 2^63, one more than a signed 64-bit number holds, though the third
  // brings the sum back to 2^62. The row order would decide between an answer and an overflow, so
  // the single read has to decline.
  spend(a, {2025, 3, 6}, {{food.id, quarter}});
  spend(a, {2025, 3, 7}, {{food.id, quarter}});
  spend(a, {2025, 3, 8}, {{food.id, -quarter}});
  EXPECT_FALSE(forecast.sumsOfPeriods(periods, spending, income)) << "sizes beyond 64 bits";
  change("DELETE FROM ledgerTransaction WHERE date IN ('2025-03-07', '2025-03-08')");
  expectAgree(spending, income, "sizes within 64 bits");

  change("UPDATE entry SET amountMinor = 12.5 WHERE amountMinor = 300");
  EXPECT_FALSE(forecast.sumsOfPeriods(periods, spending, income)) << "an amount not an integer";
  change("UPDATE entry SET amountMinor = 300 WHERE amountMinor = 12.5");
  expectAgree(spending, income, "the amount mended");

  // The least 64-bit number has no positive counterpart, so its size does not fit in 64 bits. The
  // condition that mends it, below -9223372036854775807, matches this one value alone.
  change("UPDATE entry SET amountMinor = -9223372036854775807 - 1 WHERE amountMinor = 25");
  EXPECT_FALSE(forecast.sumsOfPeriods(periods, spending, income)) << "the least 64-bit amount";
  change("UPDATE entry SET amountMinor = 25 WHERE amountMinor < -9223372036854775807");
  expectAgree(spending, income, "the least amount mended");

  space.write([](Connection& db) { db.exec("ALTER TABLE entry RENAME TO entryElsewhere"); });
  // The same rename makes sums throw a CofferDBError, whereas sumsOfPeriods turns the failure into
  // a missing answer.
  EXPECT_FALSE(forecast.sumsOfPeriods(periods, spending, income)) << "a failing read";
}

TEST(ForecastSumsPlan, LedByThePeriodAndReadFromTheCategorySideIndex) {
  AppDatabase database = AppDatabase::inMemory();
  for (const char* sql : {detail::kForecastSums, detail::kForecastPeriodEntries}) {
    const std::string plan = database.writer().read([&](Connection& db) {
      // EXPLAIN QUERY PLAN describes a statement without running it, so an empty ledger will do.
      // Column 3 of its rows holds the readable text of a step.
      Statement rows = db.prepare(std::string("EXPLAIN QUERY PLAN ") + sql);
      rows.bindAll(std::string("expense"), std::string("2025-03-01"), std::string("2025-03-31"),
                   std::string("[]"), std::string("[]"), std::string("[]"));
      std::string details;
      while (rows.step()) details += rows.text(3) + "\n";
      return details;
    });
    // Nearly every transaction has no schedule: led by that index, each month
    // read the whole ledger.
    EXPECT_NE(plan.find("SEARCH t USING INDEX idx_transaction_date"), std::string::npos) << plan;
    // A covering index holds every entry column the statement uses, so no extra lookup in the
    // entry table is needed per row.
    EXPECT_NE(plan.find("USING COVERING INDEX idx_entry_transactionCategory"), std::string::npos)
        << plan;
  }
}

TEST(JsonIDListTest, UpperCaseTextsInTextOrder) {
  const Uuid low = *Uuid::parse("0a000000-0000-4000-8000-000000000001");
  const Uuid high = *Uuid::parse("fb000000-0000-4000-8000-000000000002");
  EXPECT_EQ(jsonIDList({}), "[]");
  // The ids are parsed from lower case and given with the higher one first, so both the letter
  // case and the order must change.
  EXPECT_EQ(jsonIDList({high, low}),
            "[\"0A000000-0000-4000-8000-000000000001\",\"FB000000-0000-4000-8000-000000000002\"]");
}

}  // namespace
}  // namespace sql_forecast_sums_test
}  // namespace coffer
