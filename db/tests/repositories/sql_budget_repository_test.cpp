/*
 * Checks the budget figures SqlBudgetRepository keeps and computes: amounts assigned per month and
 * category, activity per month in a base currency, and the earliest month with data. Ledger opens
 * a database, seeds accounts and categories, and offers helpers that write expenses, exchange
 * rates and deletions directly as rows. Tests then read through the repository, or through SQL for
 * values it does not show. Activity is checked against sums worked out by hand and, over a random
 * ledger, against a plain computation that loads the whole rate table. Some tests damage rows on
 * purpose to fix which reads fail and which skip them.
 */
#include "db/repositories/sql_budget_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "db/access/coffer_db_error.h"
#include "db/figures/currency_rollup.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_budget_repository_internal.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/seeded_rates.h"

namespace coffer {
namespace sql_budget_repository_test {
namespace {

using testing::makeAccount;
using testing::makeCategorised;
using testing::makeCategory;
using testing::makeTransfer;
using testing::TempFolder;

const CurrencyCode EUR("EUR");

// Amounts are in minor units: eur(500) is five euros.
Money eur(std::int64_t minor) { return Money(minor, EUR); }

// A space with one account per currency and a few categories.
struct Ledger {
  // The database must stay declared before the repository, because members are initialised in the
  // order of declaration and the repository is built from it.
  AppDatabase database;
  SqlBudgetRepository repository{database};
  Account checking = makeAccount("Checking", "EUR");
  // A second euro account, so that sums over several accounts and a transfer can be tested without
  // any conversion.
  Account savings = makeAccount("Savings", "EUR");
  Account dollars = makeAccount("Dollars", "USD");
  Account pounds = makeAccount("Pounds", "GBP");
  Category food = makeCategory("Food");
  Category rent = makeCategory("Rent");
  Category salary = makeCategory("Salary", CategoryKind::income);

  explicit Ledger(AppDatabase opened) : database(std::move(opened)) {
    write([&](Connection& db) {
      for (const auto* account : {&checking, &savings, &dollars, &pounds})
        testing::seedAccount(db, *account);
      for (const auto* category : {&food, &rent, &salary}) testing::seedCategory(db, *category);
    });
  }

  template <class Body>
  void write(Body&& body) {
    database.writer().write(body);
  }

  // An expense of `minor` (income when negative) in `category`.
  LedgerTransaction spend(const Account& account, const Category& category, std::int64_t minor,
                          CalendarDate date) {
    // The sign is turned here: spending 1200 stores an entry of -1200. Activity turns it back, so
    // an expense counts as positive there, and a negative minor stands for a refund or income.
    auto transaction =
        makeCategorised(account.id, category.id, -minor, date, account.currency.code().c_str());
    write([&](Connection& db) { testing::seedTransaction(db, transaction); });
    return transaction;
  }

  void rate(const char* base, const char* quote, std::int64_t rateMinor, std::int64_t scale,
            CalendarDate date) {
    // The rate is rateMinor divided by ten to the power of scale, in quote units for one base
    // unit: 9000 with scale 4 means that one dollar is 0.9 euros.
    FXRate fx(Uuid::random(), CurrencyCode(base), CurrencyCode(quote), rateMinor, scale, date);
    write(
        [&](Connection& db) { ExchangeRateRecord::fromRate(fx, testing::seedTime()).insert(db); });
  }

  // Only marks the transaction. The row and its entries stay in the tables, so a query that
  // ignores deletedAt would still count them.
  void trash(const LedgerTransaction& transaction) {
    write([&](Connection& db) {
      db.prepare("UPDATE ledgerTransaction SET deletedAt = '2025-01-01 00:00:00.000' WHERE id = ?")
          .bind(1, transaction.id.uuidString())
          .run();
    });
  }

  std::int64_t count(const char* sql) {
    // A query without a value gives -1, which no COUNT can return, so it never passes for a real
    // result.
    return database.writer().read([&](Connection& db) { return db.queryInt64(sql).value_or(-1); });
  }
};

struct StoredAssignment {
  std::string id, createdAt, updatedAt;
  std::int64_t assignedMinor;
};

// Reads the row itself because assignments() returns only amounts, while the upsert test needs the
// id and both timestamps. No row gives nullopt, which is how a removed assignment is recognised.
std::optional<StoredAssignment> storedAssignment(Ledger& ledger, const Category& category,
                                                 const YearMonth& month) {
  return ledger.database.writer().read([&](Connection& db) -> std::optional<StoredAssignment> {
    Statement row = db.prepare(
        "SELECT id, createdAt, updatedAt, assignedMinor FROM budgetAssignment WHERE categoryId "
        "= ? AND month = ?");
    row.bindAll(category.id.uuidString(), month.isoString());
    if (!row.step()) return std::nullopt;
    return StoredAssignment{row.text(0), row.text(1), row.text(2), row.int64(3)};
  });
}

TEST(SqlBudgetRepository, AssignmentsAreUpsertedPerMonthAndCategoryAndZeroRemovesThem) {
  TempFolder folder;
  auto bytes = testing::keyBytes(9);
  Ledger ledger(AppDatabase::open(folder.file("ledger.sqlite"), DatabaseKey::fromBytes(bytes)));
  auto& repository = ledger.repository;
  const YearMonth may{2024, 5};

  repository.setAssignment(ledger.food.id, may, eur(500));
  auto first = storedAssignment(ledger, ledger.food, may);
  ASSERT_TRUE(first);
  // setAssignment takes no time, and stored times are precise to the millisecond. Without the
  // pause both saves could carry the same text and the check that updatedAt grew would fail now
  // and then.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  repository.setAssignment(ledger.food.id, may, eur(700));
  // A negative assignment is stored like any other; only zero has a special meaning.
  repository.setAssignment(ledger.rent.id, may, eur(-40));
  repository.setAssignment(ledger.rent.id, YearMonth{2024, 6}, eur(900));

  auto rewritten = storedAssignment(ledger, ledger.food, may);
  ASSERT_TRUE(rewritten);
  // The same id and createdAt show that the second call updated the row in place rather than
  // deleting and inserting it.
  EXPECT_EQ(rewritten->id, first->id);
  EXPECT_EQ(rewritten->createdAt, first->createdAt);
  // Comparing the texts compares the times, since the stored form has a fixed width and runs from
  // year down to millisecond.
  EXPECT_GT(rewritten->updatedAt, first->updatedAt);
  EXPECT_EQ(rewritten->assignedMinor, 700);
  EXPECT_EQ(
      repository.assignments(may),
      (std::unordered_map<Uuid, Money>{{ledger.food.id, eur(700)}, {ledger.rent.id, eur(-40)}}));

  repository.setAssignment(ledger.rent.id, may, eur(0));
  EXPECT_FALSE(storedAssignment(ledger, ledger.rent, may));
  EXPECT_EQ(repository.assignments(may),
            (std::unordered_map<Uuid, Money>{{ledger.food.id, eur(700)}}));
  // Zero for a category that has no assignment adds no row. The two left are food in May and rent
  // in June, the latter untouched by clearing rent in May.
  repository.setAssignment(ledger.salary.id, may, eur(0));
  EXPECT_EQ(ledger.count("SELECT COUNT(*) FROM budgetAssignment"), 2);
  EXPECT_TRUE(repository.assignments(YearMonth{2024, 4}).empty());
}

TEST(SqlBudgetRepository, AssignmentsReadBackUpperCasedAndRefuseUnreadableCategories) {
  Ledger ledger(AppDatabase::inMemory());
  const YearMonth may{2024, 5};
  ledger.repository.setAssignment(ledger.food.id, may, eur(300));
  // Puts small letters directly into the column, past the repository. Without upper-casing on
  // read, the amount would not equal one in EUR.
  ledger.write([](Connection& db) { db.exec("UPDATE budgetAssignment SET currency = 'eur'"); });
  EXPECT_EQ(ledger.repository.assignments(may),
            (std::unordered_map<Uuid, Money>{{ledger.food.id, eur(300)}}));

  // An assignment to a category that does not exist is refused by the schema.
  EXPECT_THROW(ledger.repository.setAssignment(Uuid::random(), may, eur(1)), CofferDBError);

  // The category row with id 'food' has to exist for the assignment to be accepted by the schema.
  // That leaves the id's form as the only thing wrong, and it is found when the row is read.
  ledger.write([](Connection& db) {
    db.exec(
        "INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES ('food', 'Odd', "
        "'expense', "
        "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000');"
        "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, createdAt, "
        "updatedAt) "
        "VALUES ('A1', '2024-05', 'food', 5, 'EUR', '2025-01-01 00:00:00.000', '2025-01-01 "
        "00:00:00.000')");
  });
  try {
    ledger.repository.assignments(may);
    // Without this line the test would also pass if the read threw nothing.
    FAIL() << "read a corrupt row";
  } catch (const CofferDBError& e) {
    // The error identifies the row by its categoryId text, 'food', and not by the assignment's own
    // id, A1.
    EXPECT_EQ(e,
              CofferDBError(CofferDBError::CorruptRow{"budgetAssignment", "food", "categoryId"}));
  }
}

// Two rows of a month whose texts name one category, one in small letters:
// the one stored later wins, though its text sorts first.
TEST(SqlBudgetRepository, TwoRowsOfOneCategoryInAMonthReadAsTheOneStoredLater) {
  Ledger ledger(AppDatabase::inMemory());
  const YearMonth may{2024, 5};
  ledger.write([&](Connection& db) {
    // Copies the food category under its id in small letters. The schema compares the texts and
    // sees two categories, whereas both parse to the same Uuid.
    db.prepare(
          "INSERT INTO category (id, name, kind, createdAt, updatedAt) SELECT lower(id), 'Twin', "
          "kind, createdAt, updatedAt FROM category WHERE id = ?1")
        .bind(1, ledger.food.id.uuidString())
        .run();
    // Both rows get the same createdAt and updatedAt, so the timestamps cannot decide which one is
    // later.
    const char* insert =
        "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, createdAt, "
        "updatedAt) VALUES (?1, '2024-05', ?2, ?3, 'EUR', "
        "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')";
    std::string small = ledger.food.id.uuidString();
    for (char& c : small)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The small-letter row goes in first with 5, the capital one second with 6. Capitals sort
    // before small letters, so a read in text order that let the last row win would give 5 instead
    // of 6.
    db.prepare(insert).bindAll("A1", small, 5).run();
    db.prepare(insert).bindAll("A2", ledger.food.id.uuidString(), 6).run();
  });
  // Makes sure that both rows are really there; if the second insert had replaced the first, the
  // result below would prove nothing.
  ASSERT_EQ(ledger.count("SELECT COUNT(DISTINCT categoryId) FROM budgetAssignment"), 2);
  EXPECT_EQ(ledger.repository.assignments(may),
            (std::unordered_map<Uuid, Money>{{ledger.food.id, eur(6)}}));
}

TEST(SqlBudgetRepository, ActivityCountsTheMonthsCategorisedEntriesOfLiveTransactions) {
  TempFolder folder;
  auto bytes = testing::keyBytes(10);
  Ledger ledger(AppDatabase::open(folder.file("ledger.sqlite"), DatabaseKey::fromBytes(bytes)));
  // April 30 and June 1 lie just outside the month, May 1 and May 31 just inside, so both ends of
  // the range are tested. Food comes to 250 + 350 - 100 = 500 over two accounts.
  ledger.spend(ledger.checking, ledger.food, 1200, {2024, 4, 30});
  ledger.spend(ledger.checking, ledger.food, 250, {2024, 5, 1});
  ledger.spend(ledger.savings, ledger.food, 350, {2024, 5, 31});
  ledger.spend(ledger.checking, ledger.food, -100, {2024, 5, 12});  // a refund
  ledger.spend(ledger.checking, ledger.food, 999, {2024, 6, 1});
  ledger.spend(ledger.checking, ledger.salary, -300000, {2024, 5, 25});
  // Rent's only expense is deleted, and the category is then missing from the result rather than
  // listed with zero.
  ledger.trash(ledger.spend(ledger.checking, ledger.rent, 80000, {2024, 5, 3}));
  ledger.write([&](Connection& db) {
    // A transfer between own accounts has no category, so its 5000 must not appear anywhere.
    testing::seedTransaction(
        db, makeTransfer(ledger.checking.id, ledger.savings.id, 5000, {2024, 5, 4}));
  });

  BudgetActivity activity = ledger.repository.activity(YearMonth{2024, 5}, EUR);
  EXPECT_EQ(activity.byCategory,
            (std::unordered_map<Uuid, Money>{{ledger.food.id, eur(500)},
                                             {ledger.salary.id, eur(-300000)}}));
  EXPECT_TRUE(activity.unconvertible.empty());
  EXPECT_EQ(ledger.repository.activity(YearMonth{2024, 7}, EUR), BudgetActivity{});
}

TEST(SqlBudgetRepository, ForeignAmountsAreConvertedAtTheirOwnDaysRate) {
  Ledger ledger(AppDatabase::inMemory());
  // The rate used is the latest one on or before the day of the expense: May 10 takes the 0.9 of
  // May 1, May 20 the 0.8 of May 15. With a single rate for the month, the two 1000 dollar
  // expenses would give equal amounts.
  ledger.rate("USD", "EUR", 9000, 4, {2024, 5, 1});
  ledger.rate("USD", "EUR", 8000, 4, {2024, 5, 15});
  ledger.rate("GBP", "EUR", 11000, 4, {2023, 5, 1});  // too old for May 2024
  ledger.spend(ledger.checking, ledger.food, 100, {2024, 5, 2});
  ledger.spend(ledger.checking, ledger.food, 200, {2024, 5, 20});
  ledger.spend(ledger.dollars, ledger.food, 1000, {2024, 5, 10});
  ledger.spend(ledger.dollars, ledger.food, 1000, {2024, 5, 20});
  ledger.spend(ledger.pounds, ledger.rent, 5000, {2024, 5, 10});
  ledger.spend(ledger.dollars, ledger.rent, 1000, {2024, 4, 20});  // April: outside the month

  BudgetActivity activity = ledger.repository.activity(YearMonth{2024, 5}, EUR);
  // 300 in euros, 1000 dollars at 0.9 and 1000 dollars at 0.8.
  EXPECT_EQ(activity.byCategory,
            (std::unordered_map<Uuid, Money>{{ledger.food.id, eur(300 + 900 + 800)},
                                             {ledger.rent.id, eur(0)}}));
  // An amount that cannot be converted is left out of the sum and its currency is reported here.
  // Rent is still listed, with zero, because it did have an entry in the month.
  EXPECT_EQ(activity.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});

  // The same month seen from dollars: the euro amounts convert through the inverse rates.
  BudgetActivity inDollars = ledger.repository.activity(YearMonth{2024, 5}, CurrencyCode("USD"));
  // The 2000 dollars count as they are. 100 euros on May 2 become 100 / 0.9, rounded to 111, and
  // 200 euros on May 20 become 200 / 0.8 = 250.
  EXPECT_EQ(inDollars.byCategory.at(ledger.food.id), Money(2000 + 111 + 250, CurrencyCode("USD")));
  EXPECT_EQ(inDollars.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});
}

// A month's activity as it was once computed, with every rate of the base.
BudgetActivity wholeTableActivity(Connection& db, const YearMonth& month,
                                  const CurrencyCode& base) {
  // Takes the rates of every date rather than those a month needs, which makes this slower but
  // leaves no choice of rates that could go wrong.
  const CurrencyRollup rollup(base, testing::wholeTableRates(db, base));
  Statement rows = db.prepare(detail::kBudgetActivitySQL);
  rows.bindAll(base.code(), month.firstDay().isoString(), month.lastDay().isoString());
  std::unordered_map<Uuid, CurrencyRollup::Accumulator> sums;
  // A row holds category, currency, date and sum. One category can span several rows, so they are
  // gathered in an accumulator per category, which the map creates on first use.
  while (rows.step()) {
    Money total(rows.int64(3), CurrencyCode(rows.text(1)));
    std::optional<CalendarDate> on;
    // Only a foreign amount needs a day to look up its rate; for the base currency the date is not
    // even parsed.
    if (total.currency != base) on = CalendarDate::fromISOString(rows.text(2));
    rollup.add(total, on, sums[*Uuid::parse(rows.text(0))]);
  }
  BudgetActivity activity;
  for (const auto& [category, sum] : sums) {
    activity.byCategory.emplace(category, rollup.total(sum));
    // The currencies are merged over the categories, so the result says that one was missing but
    // not where.
    activity.unconvertible.insert(sum.unconvertible.begin(), sum.unconvertible.end());
  }
  return activity;
}

TEST(SqlBudgetRepository, ActivityMatchesTheWholeTableComputationOnASeededLedger) {
  Ledger ledger(AppDatabase::inMemory());
  // A fixed seed makes the same build draw the same ledger on each run, so a failing month can be
  // reproduced.
  std::mt19937_64 random(41);
  auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const CalendarDate first{2020, 1, 1};
  ledger.write([&](Connection& db) {
    // Rates begin on the first day, whereas transactions below may be up to 60 days older. Amounts
    // from before the first rate are thus part of the comparison.
    testing::seedRates(db, random, EUR, {CurrencyCode("USD"), CurrencyCode("GBP")}, first, 3 * 365);
  });
  const Account* accounts[] = {&ledger.checking, &ledger.savings, &ledger.dollars, &ledger.pounds};
  const Category* categories[] = {&ledger.food, &ledger.rent, &ledger.salary};
  for (int i = 0; i < 1200; ++i) {
    // Dates run from 60 days before 2020-01-01, which is 2019-11-02, to 1155 days after it, which
    // is 2023-03-01. The month loop below starts and ends with exactly these months, so widening
    // this range means widening the loop. Amounts take either sign.
    auto t = ledger.spend(*accounts[pick(0, 3)], *categories[pick(0, 2)], pick(-90'000, 90'000),
                          first.addingDays(pick(-60, 3 * 365 + 60)));
    // About one transaction in twenty is deleted, so both computations also have to leave these
    // out.
    if (pick(0, 19) == 0) ledger.trash(t);
  }
  // The seeded rates are asked for with EUR as base currency. Taking USD as well tests the same
  // months seen from a foreign currency.
  for (const CurrencyCode& base : {EUR, CurrencyCode("USD")}) {
    for (YearMonth month{2019, 11}; month <= YearMonth{2023, 3}; month = month.next()) {
      SCOPED_TRACE(base.code() + " " + month.isoString());
      BudgetActivity expected = ledger.database.writer().read(
          [&](Connection& db) { return wholeTableActivity(db, month, base); });
      EXPECT_EQ(ledger.repository.activity(month, base), expected);
    }
  }
}

TEST(SqlBudgetRepository, UnreadableActivityRowsFailTheRead) {
  // One statement damages one column, and expected holds the table, text and column the error must
  // name.
  struct Case {
    const char* label;
    const char* sql;
    CofferDBError expected;
  };
  // The text '2024-05-1x' sorts between '2024-05-01' and '2024-05-31', so the row is still picked
  // for May and its date gets as far as being parsed. The error names the entry table although the
  // date is stored in ledgerTransaction.
  const Case cases[] = {
      {"category id", "UPDATE entry SET categoryId = 'food' WHERE categoryId IS NOT NULL",
       CofferDBError(CofferDBError::CorruptRow{"entry", "food", "categoryId"})},
      {"date of a foreign amount", "UPDATE ledgerTransaction SET date = '2024-05-1x'",
       CofferDBError(CofferDBError::CorruptRow{"entry", "2024-05-1x", "date"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new ledger per case, because the damage done by one would otherwise be met by the next.
    Ledger ledger(AppDatabase::inMemory());
    // The expense is in dollars on purpose: converting it to euros needs the date, which is what
    // makes an unreadable one fail.
    ledger.spend(ledger.dollars, ledger.food, 1000, {2024, 5, 10});
    ledger.write([&](Connection& db) {
      // Gives the first case's update an existing category to point to, so that the id is refused
      // on reading and not by the schema.
      db.exec(
          "INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES ('food', 'Odd', "
          "'expense', "
          "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
      db.exec(c.sql);
    });
    try {
      ledger.repository.activity(YearMonth{2024, 5}, EUR);
      ADD_FAILURE() << "read a corrupt row";
    } catch (const CofferDBError& e) {
      EXPECT_EQ(e, c.expected);
    }
  }
}

TEST(SqlBudgetRepository, ActivityOfAMonthReadsOnlyThatMonthsTransactions) {
  Ledger ledger(AppDatabase::inMemory());
  std::string plan = ledger.database.writer().read([](Connection& db) {
    // SQLite then returns the steps of its plan instead of data, with the description in the
    // fourth column, index 3.
    Statement rows = db.prepare("EXPLAIN QUERY PLAN " + std::string(detail::kBudgetActivitySQL));
    rows.bindAll(std::string("EUR"), std::string("2024-05-01"), std::string("2024-05-31"));
    std::string details;
    while (rows.step()) details += rows.text(3) + "\n";
    return details;
  });
  // SQLite writes the bounds as > and < even where the query includes them, so this does not say
  // that the first and last day are left out. The text depends on the index name and must change
  // with it.
  EXPECT_NE(plan.find("USING INDEX idx_transaction_date (date>? AND date<?)"), std::string::npos)
      << plan;
  // Entries are found through their transaction, so the cost follows the number of transactions in
  // the month and not the size of the entry table.
  EXPECT_NE(plan.find("USING INDEX idx_entry_transaction (transactionId=?)"), std::string::npos)
      << plan;
}

TEST(SqlBudgetRepository, EarliestMonthIsTheFirstLiveTransactionOrAssignment) {
  Ledger ledger(AppDatabase::inMemory());
  auto& repository = ledger.repository;
  EXPECT_EQ(repository.earliestMonth(), std::nullopt);

  // The oldest transaction is deleted and must not count, which leaves May as the first month.
  ledger.trash(ledger.spend(ledger.checking, ledger.food, 100, {2024, 1, 15}));
  ledger.spend(ledger.checking, ledger.food, 100, {2024, 5, 31});
  EXPECT_EQ(repository.earliestMonth(), (YearMonth{2024, 5}));

  // An assignment alone is enough to move the start back: March has no transaction. The April one
  // is later and changes nothing.
  repository.setAssignment(ledger.food.id, YearMonth{2024, 3}, eur(100));
  repository.setAssignment(ledger.food.id, YearMonth{2024, 4}, eur(100));
  EXPECT_EQ(repository.earliestMonth(), (YearMonth{2024, 3}));

  // The rowid keeps the two months different, as both rows belong to food and a category has one
  // assignment per month.
  ledger.write(
      [](Connection& db) { db.exec("UPDATE budgetAssignment SET month = 'someday-' || rowid"); });
  // Months that cannot be read are passed over and the answer falls back to the transaction in
  // May, whereas an unreadable category id makes assignments() throw.
  EXPECT_EQ(repository.earliestMonth(), (YearMonth{2024, 5}));
}

}  // namespace
}  // namespace sql_budget_repository_test
}  // namespace coffer
