// Dated balances and month net worth read from the account side the
// schema's triggers keep per account, currency and day, against the same
// reads over the entries, on a real encrypted space.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "db/access/engine_failure.h"
#include "db/figures/dated_balances_internal.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/figures/sql_report_repository.h"
#include "db/kept/kept_statements.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/schema/schema.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/seeded_rates.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace kept_day_balances_test {
namespace {

const CurrencyCode EUR("EUR");
const CurrencyCode USD("USD");
const CalendarDate kStart{2020, 1, 1};

// Three years of random spending, income and transfers in euros and
// dollars on five accounts (one archived, one deleted), with trash, splits,
// an account side in two currencies and a currency in small letters.
struct Ledger {
  // Declared first, since the repositories below are built from its database.
  testing::TestSpace space{67};
  SqlAssistantQueries queries{space.database};
  SqlReportRepository reports{space.database};
  SqlTransactionRepository transactions{space.database};
  SqlAccountRepository accountRepository{space.database};
  // Positions matter: the constructor and the tests address these by index, with 2 the dollar
  // account, 3 the archived one and 4 the deleted one.
  std::vector<Account> accounts{
      testing::makeAccount("Checking", "EUR", AccountType::checking, 120000),
      testing::makeAccount("Savings", "EUR", AccountType::checking, 5000),
      testing::makeAccount("Dollars", "USD", AccountType::checking, 700),
      testing::makeAccount("Archived", "EUR", AccountType::checking, 300),
      testing::makeAccount("Deleted", "EUR", AccountType::checking, 900)};
  Category food = testing::makeCategory("Food");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
  // Live transactions, for the changes below.
  std::vector<Uuid> liveIDs;

  Ledger() {
    // The seed is fixed, but the standard leaves the algorithm of uniform_int_distribution open,
    // so another standard library may draw another ledger. The tests therefore compare reads with
    // each other and not with fixed figures.
    std::mt19937_64 random(29);
    // Both ends are included: pick(0, 4) can give each of the five accounts.
    auto pick = [&](std::int64_t low, std::int64_t high) {
      return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    // The days read below include 16 and 17 May 2021, one on each side of this opening.
    accounts[1].openingDate = {2021, 5, 17};
    accounts[3].isArchived = true;
    space.write([&](Connection& db) {
      for (const Account& account : accounts) testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedCategory(db, salary);
      testing::seedRates(db, random, EUR, {USD}, kStart.addingDays(-40), 3 * 365 + 80);
      for (int i = 0; i < 700; ++i) {
        const Account& account = accounts[static_cast<std::size_t>(pick(0, 4))];
        // The last possible day is 1095 days on, 31 December 2022, because 2020 has 366 days.
        // Reads in 2023 thus lie past the last transaction.
        const CalendarDate day = kStart.addingDays(pick(0, 3 * 365));
        const char* currency = account.currency.code().c_str();
        LedgerTransaction t;
        // One in five is a transfer, one in five income, and the remaining three values are
        // spending.
        switch (pick(0, 4)) {
          case 0:
            // The second account is drawn from the first four, so the one deleted below appears
            // only as the first.
            t = testing::makeTransfer(account.id, accounts[static_cast<std::size_t>(pick(0, 3))].id,
                                      pick(1, 9000), day);
            break;
          case 1:
            t = testing::makeCategorised(account.id, salary.id, pick(1000, 90000), day, currency);
            break;
          default:
            t = testing::makeCategorised(account.id, food.id, -pick(1, 9000), day, currency);
        }
        testing::seedTransaction(db, t);
        // About one in twelve is trashed after it was inserted, so its amounts are first counted
        // and then have to be taken out again by the update. The others are remembered as live.
        if (pick(0, 11) == 0)
          db.prepare(
                "UPDATE ledgerTransaction SET deletedAt = '2025-01-01 00:00:00.000' "
                "WHERE id = ?")
              .bind(1, t.id.uuidString())
              .run();
        else
          liveIDs.push_back(t.id);
      }
      // A dollar side on a euro account, and euros stored in small letters.
      db.prepare("UPDATE entry SET currency = 'USD' WHERE transactionId = ? AND accountId = ?")
          .bind(1, liveIDs[4].uuidString())
          .bind(2, accounts[0].id.uuidString())
          .run();
      db.prepare("UPDATE entry SET currency = 'eur' WHERE transactionId = ?")
          .bind(1, liveIDs[5].uuidString())
          .run();
      // Done last, so the account already has transactions. Only the row is marked; the object in
      // `accounts` and its id stay in use for the reads.
      db.prepare("UPDATE account SET deletedAt = '2024-01-01 00:00:00.000' WHERE id = ?")
          .bind(1, accounts[4].id.uuidString())
          .run();
    });
  }

  // The unknown id at the end is new on each call, so a comparison by id needs one list held for
  // both reads.
  std::vector<Uuid> accountIDs() const {
    std::vector<Uuid> ids;
    for (const Account& account : accounts) ids.push_back(account.id);
    ids.push_back(Uuid::random());  // no such account
    return ids;
  }

  // The text may hold several statements. They go to the tables without a repository, so the
  // triggers alone have to keep the sums right.
  void sql(const std::string& text) {
    space.write([&](Connection& db) { db.exec(text); });
  }

  // `read` while the kept sums are doubted, so that it adds up the entries.
  template <class Read>
  auto fromEntries(Read&& read) {
    // The checks go off before the row is planted, because from then on the kept table no longer
    // matches the ledger.
    space.checksKeptTotals = false;
    sql("INSERT INTO accountDayTotal VALUES (1, '', '', '', 0, 0, 1)");
    // The destructor runs after the result is built and also when `read` throws, which the tests
    // of failing reads rely on. It removes the planted row before the checks return. They are then
    // on whatever they were before, so a caller with a damaged table has to turn them off again.
    struct Trusted {
      Ledger& ledger;
      ~Trusted() {
        ledger.sql("DELETE FROM accountDayTotal WHERE kind = 1 AND accountId = ''");
        ledger.space.checksKeptTotals = true;
      }
    } trusted{*this};
    return read();
  }

  // Whether the kept day sums of every account serve.
  bool kept() {
    std::vector<std::string> ids;
    for (const Account& account : accounts) ids.push_back(account.id.uuidString());
    return space.read([&](Connection& db) {
      // The callback ignores the sums, as only the returned verdict matters. The late end date
      // takes in the whole ledger, since one bad row on any day is to count.
      return detail::eachKeptAccountDay(
          db, ids, "9999-12-31",
          [](std::size_t, std::string_view, std::string_view, std::int64_t, std::int64_t) {});
    });
  }
};

// Days around month ends and in both halves of the ledger.
const CalendarDate kDays[] = {{2019, 12, 31}, {2020, 1, 1},  {2020, 2, 29},  {2020, 7, 15},
                              {2021, 5, 16},  {2021, 5, 17}, {2021, 6, 1},   {2021, 6, 30},
                              {2022, 3, 1},   {2022, 11, 9}, {2022, 12, 31}, {2023, 6, 1}};

// Month ranges early, late, long and past the ledger's end.
const std::vector<std::vector<YearMonth>> kMonthRanges = {
    {{2020, 2}},
    {{2021, 5}, {2021, 6}, {2021, 7}},
    {{2022, 10}, {2022, 11}, {2022, 12}, {2023, 1}},
    {{2019, 11}, {2019, 12}, {2020, 1}}};

// The balances on each day are those of the accounts one by one, each
// account's history and each month range's net worth are what the entries
// give (the last in both base currencies).
void expectReadsAgree(Ledger& ledger) {
  // Held once, because a second call would end in another unknown id.
  const std::vector<Uuid> ids = ledger.accountIDs();
  for (const CalendarDate& day : kDays) {
    SCOPED_TRACE(day.isoString());
    std::vector<std::optional<Money>> alone;
    // Asked for one by one, outside fromEntries, as the common measure for both reads of the whole
    // list.
    for (const Uuid& id : ids) alone.push_back(ledger.queries.accountBalance(id, day));
    EXPECT_EQ(ledger.queries.accountBalances(ids, day), alone);
    EXPECT_EQ(ledger.fromEntries([&] { return ledger.queries.accountBalances(ids, day); }), alone);
  }
  // Each account's balance at the end of each day it moved, as the ledger
  // list draws it.
  for (const Uuid& id : ids) {
    SCOPED_TRACE(id.uuidString());
    // The kept read comes first and the entries' second. The unknown account is among the ids, so
    // both must also agree about an account that does not exist.
    EXPECT_EQ(ledger.accountRepository.balanceHistory(id),
              ledger.fromEntries([&] { return ledger.accountRepository.balanceHistory(id); }));
  }
  for (const auto& months : kMonthRanges) {
    SCOPED_TRACE(months.front().isoString());
    // A dollar base has to convert the euro accounts and a euro base the dollar one, so each
    // direction of the rates is used.
    for (const CurrencyCode& base : {EUR, USD}) {
      const auto kept = ledger.reports.netWorthHistory(months, base);
      const auto entries =
          ledger.fromEntries([&] { return ledger.reports.netWorthHistory(months, base); });
      // Both parts of the result are compared, so the two reads must also agree on what could not
      // be converted.
      EXPECT_EQ(kept.value, entries.value);
      EXPECT_EQ(kept.unconvertible, entries.unconvertible);
    }
  }
}

// Agreement alone proves little, because reads that fall back to the entries agree as well. The
// kept sums are therefore first shown to be in use.
void expectKeptServe(Ledger& ledger) {
  EXPECT_TRUE(ledger.kept());
  expectReadsAgree(ledger);
}

TEST(KeptDayBalances, AgreeWithTheEntriesThroughEveryKindOfChange) {
  Ledger ledger;
  SqlTransactionRepository& transactions = ledger.transactions;
  const Uuid checking = ledger.accounts[0].id, savings = ledger.accounts[1].id,
             dollars = ledger.accounts[2].id;
  LedgerTransaction split =
      testing::makeCategorised(checking, ledger.food.id, -4200, {2021, 5, 31}, "EUR");
  split.entries.push_back(testing::makeEntry(savings, -800, "EUR"));
  // The category takes the other side of both accounts: -4200 and -800 against 4200 + 800 = 5000,
  // so the entries still add up to zero.
  split.entries[1].amount.minorUnits += 800;
  // Loads the stored transaction each time, so that one edit builds on the last. The local `split`
  // keeps its first state and later serves for its id. The transaction must exist, as the result
  // is dereferenced unchecked.
  auto edit = [&](const std::function<void(LedgerTransaction&)>& change) {
    LedgerTransaction t = *transactions.transaction(split.id);
    change(t);
    transactions.save(t);
  };
  auto quoted = [](const Uuid& id) { return "'" + id.uuidString() + "'"; };
  // Carries the result of the trashing step to the restoring one, which dereferences it and so
  // cannot run without the other.
  std::optional<TrashedTransaction> trashed;

  // The steps run in this order on one ledger and build on each other; taking one out or moving it
  // can change what a later one finds.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"as the ledger was written", [] {}},
      {"filled by the migration from existing rows",
       [&] {
         // The triggers are dropped by name because those on the entry and transaction tables do
         // not go with the kept table. Left behind, they would write to a table that is gone.
         ledger.sql(
             "DROP TABLE accountDayTotal;"
             "DROP TRIGGER accountDayTotal_entryInsert;"
             "DROP TRIGGER accountDayTotal_entryDelete;"
             "DROP TRIGGER accountDayTotal_entryUpdate;"
             "DROP TRIGGER accountDayTotal_transactionInsert;"
             "DROP TRIGGER accountDayTotal_transactionDelete;"
             "DROP TRIGGER accountDayTotal_transactionUpdate;");
         // Creates the table again over a full ledger, so the sums come from existing rows and not
         // from triggers that saw them arrive.
         ledger.space.write([](Connection& db) { schema::v053_accountDayTotals(db); });
       }},
      {"a new transaction from two accounts saved", [&] { transactions.save(split); }},
      {"an amount and an account changed",
       [&] {
         edit([&](LedgerTransaction& t) {
           for (Entry& e : t.entries) {
             // Both sides move by 300 to keep the balance: the category goes from 5000 to 4700,
             // savings from -800 to -500, and checking stays at -4200.
             if (e.categoryID) e.amount.minorUnits -= 300;
             if (!e.categoryID && e.accountID == savings) e.amount.minorUnits += 300;
           }
           // The -4200 leaves checking for the archived account, so one save changes an amount on
           // one account and moves a whole sum between two others.
           for (Entry& e : t.entries)
             if (!e.categoryID && e.accountID == checking) e.accountID = ledger.accounts[3].id;
         });
       }},
      {"the date moved into the next month",
       [&] { edit([](LedgerTransaction& t) {
               // One day later, but over a month end: the balance of 31 May must lose the amounts
               // and that of 1 June still have them.
               t.date = {2021, 6, 1};
             }); }},
      {"trashed", [&] { trashed = transactions.trashTransaction(split.id); }},
      {"an entry of a trashed transaction changed",
       [&] {
         // Trashed amounts count in no balance, so this change must leave the sums as they are.
         ledger.sql("UPDATE entry SET amountMinor = amountMinor + 1 WHERE transactionId = " +
                    quoted(split.id));
       }},
      {"restored", [&] { transactions.restoreTrashed(*trashed); }},
      {"the currency of its entries changed",
       [&] {
         // The accounts are in euros, so their sums for that day now have to leave one currency
         // and appear under another.
         ledger.sql("UPDATE entry SET currency = 'USD' WHERE transactionId = " + quoted(split.id));
       }},
      {"an account side turned categorised and back",
       [&] {
         const std::string entry =
             "(SELECT MIN(rowid) FROM entry WHERE categoryId IS NULL AND "
             "transactionId = " +
             quoted(split.id) + ")";
         // With a category the entry is no longer an account side, so its amount has to leave the
         // sums although neither amount, account nor day changed.
         ledger.sql("UPDATE entry SET categoryId = " + quoted(ledger.food.id) +
                    " WHERE rowid = " + entry);
         // Checks the state halfway, which the loop below would not see, as it looks only after
         // the whole step.
         ASSERT_TRUE(ledger.kept());
         ledger.sql(
             "UPDATE entry SET categoryId = NULL WHERE categoryId = " + quoted(ledger.food.id) +
             " AND accountId = " + quoted(savings) + " AND transactionId = " + quoted(split.id));
       }},
      {"an entry moved to another transaction",
       [&] {
         // An entry has no day of its own but takes that of its transaction, so the new id alone
         // can shift an amount to another day.
         ledger.sql("UPDATE entry SET transactionId = " + quoted(ledger.liveIDs[8]) +
                    " WHERE rowid = (SELECT MAX(rowid) FROM entry WHERE transactionId = " +
                    quoted(split.id) + ")");
       }},
      {"an account side moved to another account by its row",
       [&] {
         // Only the account changes. The currency stays, so a euro side ends up as a euro sum on
         // the dollar account.
         ledger.sql("UPDATE entry SET accountId = " + quoted(dollars) +
                    " WHERE categoryId IS NULL AND transactionId = " + quoted(ledger.liveIDs[9]));
       }},
      {"two transactions merged",
       [&] {
         // The two days are in different months, with 1 March 2022, one of the days read, between
         // them. A merged transaction has one day, so an amount has to move.
         const LedgerTransaction a =
             testing::makeCategorised(dollars, ledger.food.id, -100, {2022, 2, 1}, "USD");
         const LedgerTransaction b =
             testing::makeCategorised(dollars, ledger.food.id, -250, {2022, 3, 9}, "USD");
         transactions.save(a);
         transactions.save(b);
         transactions.merge({a.id, b.id}, std::nullopt);
       }},
      {"a transaction and its entries written as sync applies them",
       [&] {
         const std::string id = quoted(ledger.liveIDs[10]);
         // The id exists already, so the insert turns into an update of the date. The old entries
         // are then deleted and a balanced pair of -900 and 900 takes their place.
         ledger.sql(
             "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES (" +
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
             ", NULL, -900, 'USD', '2025-01-01', '2025-01-01'), ('S2', " + id + ", " +
             quoted(dollars) + ", " + quoted(ledger.food.id) +
             ", 900, 'USD', '2025-01-01', '2025-01-01')");
       }},
      {"a new transaction written as sync applies it, entries first",
       [&] {
         ledger.space.write([&](Connection& db) {
           // The entry names a transaction that does not exist yet. This puts the foreign key
           // check off until the commit, so both inserts have to share one write. The entry has no
           // day at first, and its 77 can be counted only once the transaction arrives.
           db.exec("PRAGMA defer_foreign_keys = ON");
           db.exec(
               "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, "
               "currency, createdAt, updatedAt) VALUES ('S3', 'T-S', " +
               quoted(savings) +
               ", NULL, 77, 'EUR', '2025-01-01', '2025-01-01');"
               "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES "
               "('T-S', '2021-07-04', 'cleared', '2025-01-01', '2025-01-01') ON CONFLICT (id) "
               "DO UPDATE SET date = excluded.date");
         });
       }},
      {"trashed by sync",
       [&] {
         // A plain update of the row, without the repository's trashing, has to take the 77 out
         // again.
         ledger.sql(
             "UPDATE ledgerTransaction SET deletedAt = '2025-02-01 00:00:00.000' "
             "WHERE id = 'T-S'");
       }},
      {"deleted for good", [&] { transactions.deletePermanently(ledger.liveIDs[11]); }},
      {"deleted by its row, its entries by the cascade",
       [&] {
         // The entries go with the row that holds their day, so their sums must be taken back
         // although that row is being deleted.
         ledger.sql("DELETE FROM ledgerTransaction WHERE id = " + quoted(ledger.liveIDs[12]));
       }},
      {"a trashed transaction deleted",
       [&] { ledger.sql("DELETE FROM ledgerTransaction WHERE id = 'T-S'"); }},
  };
  for (const auto& [label, change] : steps) {
    SCOPED_TRACE(label);
    // A change that throws ends the test, since the later steps rely on it.
    ASSERT_NO_THROW(change());
    expectKeptServe(ledger);
  }
}

// A live account-side row stored unlike a save stores it, or a kept sum
// beyond the 64-bit range, leaves the reads to the entries; once mended,
// the sums serve again.
TEST(KeptDayBalances, RowsNotInStoredFormLeaveTheReadsToTheEntries) {
  struct Case {
    const char* label;
    // ?1 is a live transaction; its account side is changed.
    std::string damage;
    std::string mend;
  };
  // Limits a change to the account side, the entries without a category, which are the ones the
  // kept sums add up.
  const std::string side = " WHERE categoryId IS NULL AND transactionId = ?1";
  // Each damage comes with the statement that brings the row back into stored form. In the last
  // case two copies of the largest 64-bit amount fall on one day: each fits, their sum does not,
  // and the mend deletes the copy by its 'X' prefix.
  const Case cases[] = {
      {"a day that is no date", "UPDATE ledgerTransaction SET date = '2021-02-30' WHERE id = ?1",
       "UPDATE ledgerTransaction SET date = '2021-02-28' WHERE id = ?1"},
      {"a day not in its stored form",
       "UPDATE ledgerTransaction SET date = '2021-3-05' WHERE id = ?1",
       "UPDATE ledgerTransaction SET date = '2021-03-05' WHERE id = ?1"},
      {"a day stored as a number", "UPDATE ledgerTransaction SET date = 20210305 WHERE id = ?1",
       "UPDATE ledgerTransaction SET date = '2021-03-05' WHERE id = ?1"},
      {"an amount stored as text", "UPDATE entry SET amountMinor = '12x'" + side,
       "UPDATE entry SET amountMinor = 12" + side},
      {"the one amount without a negation",
       "UPDATE entry SET amountMinor = -9223372036854775808" + side,
       "UPDATE entry SET amountMinor = -5" + side},
      {"a currency stored as a blob", "UPDATE entry SET currency = x'455552'" + side,
       "UPDATE entry SET currency = 'EUR'" + side},
      {"a day's sum beyond the 64-bit range",
       "UPDATE entry SET amountMinor = 9223372036854775807" + side +
           ";INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
           "createdAt, updatedAt) SELECT 'X' || id, transactionId, accountId, NULL, amountMinor, "
           "currency, createdAt, updatedAt FROM entry" +
           side,
       "DELETE FROM entry WHERE id GLOB 'X*' AND transactionId = ?1;"
       "UPDATE entry SET amountMinor = 5" +
           side},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new ledger for each case, so that one damage cannot hide behind another.
    Ledger ledger;
    auto bound = [&](std::string sql) {
      const std::string id = "'" + ledger.liveIDs[20].uuidString() + "'";
      // The text is run without bound parameters, so the id is written in. The loop is needed
      // because `side` can occur more than once in a text; it ends because the id itself contains
      // no "?1".
      for (std::size_t at; (at = sql.find("?1")) != std::string::npos;) sql.replace(at, 2, id);
      return sql;
    };
    ledger.sql(bound(c.damage));
    // The damaged row must make the kept sums step aside, or the comparison below would not be
    // reading the entries.
    EXPECT_FALSE(ledger.kept());
    // The entries decide, as they did before the sums were kept.
    const CalendarDate day{2021, 6, 30};
    std::vector<std::optional<Money>> alone;
    try {
      for (const Uuid& id : ledger.accountIDs())
        alone.push_back(ledger.queries.accountBalance(id, day));
    } catch (const MoneyError&) {
      // The plain sum overflows where the wider one does not.
      alone.clear();
    }
    // The list has one element per id unless the overflow above cleared it, so empty means that
    // there is nothing to compare with.
    if (!alone.empty()) {
      EXPECT_EQ(ledger.queries.accountBalances(ledger.accountIDs(), day), alone);
    }
    // Mending gives a valid row, not the former one: the day or amount may differ from before. The
    // reads are therefore compared anew and not with earlier figures.
    ledger.sql(bound(c.mend));
    expectKeptServe(ledger);
  }
}

// The months before a net worth's first are added up by the engine: a kept
// row among them that a save would not write, or sums of one account that
// leave the 64-bit range there, leaves the history to the entries.
TEST(KeptDayBalances, DamagedSumsBeforeTheFirstMonthLeaveTheNetWorthToTheEntries) {
  // Picks the account's earliest kept day, which is the likeliest to lie before the first month of
  // a range.
  const std::string before =
      " WHERE kind = 0 AND accountId = ?1 AND day = (SELECT MIN(day) FROM accountDayTotal "
      "WHERE kind = 0 AND accountId = ?1)";
  // Days are compared as text: '2021-12-31' sorts before '2022-01', while '2022-01-01' is longer
  // and sorts after it. Both days found thus lie before the range that starts in October 2022.
  const std::string lastTwo =
      " WHERE kind = 0 AND accountId = ?1 AND day IN (SELECT day FROM accountDayTotal WHERE "
      "kind = 0 AND accountId = ?1 AND day < '2022-01' ORDER BY day DESC LIMIT 2)";
  // The damage is done to the kept table and leaves the entries right. Most cases also shift the
  // total by about 1000, so that a read using the bad row would give a visibly different result.
  // In the last, two sums of 2^62 each fit but together make 2^63, one more than the largest
  // 64-bit number.
  const std::pair<const char*, std::string> damages[] = {
      {"a sum stored as a real", "UPDATE accountDayTotal SET total = total + 1000.5" + before},
      {"a sum stored as text",
       "UPDATE accountDayTotal SET total = CAST(total + 1000 AS TEXT)" + before},
      {"a negative magnitude",
       "UPDATE accountDayTotal SET total = total + 1000, magnitude = -1" + before},
      {"a magnitude stored as text",
       "UPDATE accountDayTotal SET total = total + 1000, magnitude = 'x'" + before},
      {"a currency stored as a blob",
       "UPDATE accountDayTotal SET total = total + 1000, currency = CAST(currency AS BLOB)" +
           before},
      {"two sums of one account beyond the range together",
       "UPDATE accountDayTotal SET total = 4611686018427387904, magnitude = 4611686018427387904" +
           lastTwo},
  };
  for (const auto& [label, damage] : damages) {
    SCOPED_TRACE(label);
    Ledger ledger;
    // Off before the damage, as the kept table is about to differ from the entries.
    ledger.space.checksKeptTotals = false;
    std::string sql = damage;
    const std::string id = "'" + ledger.accounts[0].id.uuidString() + "'";
    for (std::size_t at; (at = sql.find("?1")) != std::string::npos;) sql.replace(at, 2, id);
    ledger.sql(sql);
    for (const auto& months : kMonthRanges) {
      SCOPED_TRACE(months.front().isoString());
      const auto kept = ledger.reports.netWorthHistory(months, EUR);
      const auto entries =
          ledger.fromEntries([&] { return ledger.reports.netWorthHistory(months, EUR); });
      EXPECT_EQ(kept.value, entries.value);
      // fromEntries turned the checks on as it ended, but the damage is still there.
      ledger.space.checksKeptTotals = false;
    }
    const Uuid& account = ledger.accounts[0].id;
    EXPECT_EQ(ledger.accountRepository.balanceHistory(account),
              ledger.fromEntries([&] { return ledger.accountRepository.balanceHistory(account); }));
    ledger.space.checksKeptTotals = false;
    // Mended, the checker finds the kept table right again.
    ledger.sql("DELETE FROM accountDayTotal");
    // Runs the rebuilding statements in their order and in one write, so the emptied table is
    // filled again as a whole.
    ledger.space.write([](Connection& db) {
      for (const std::string& statement : kept_sql::accountDayTotalsRebuilt()) db.exec(statement);
    });
    // Only now, because the table did not match the ledger while it was damaged or empty.
    ledger.space.checksKeptTotals = true;
  }
}

// Sums that fit one by one but could leave the range added up across the
// accounts fail as the entries' own read fails, early in the ledger and
// late.
TEST(KeptDayBalances, NetWorthAndHistoryBeyondTheRangeFailAsTheEntriesDo) {
  Ledger ledger;
  ledger.space.write([&](Connection& db) {
    // Each amount is 2^62, so a single day's sum fits, but two of them make 2^63 and overflow,
    // whether added across the two accounts or across the two days of one.
    for (const Account* account : {&ledger.accounts[0], &ledger.accounts[1]})
      for (const CalendarDate day : {CalendarDate{2020, 4, 5}, CalendarDate{2022, 4, 5}})
        testing::seedTransaction(
            db, testing::makeCategorised(account->id, ledger.salary.id, INT64_MAX / 2 + 1, day));
  });
  // The sums are in range one by one and so still serve; the failure has to come from adding them
  // up.
  ASSERT_TRUE(ledger.kept());
  // Turns a failure into its type and message, so that two reads can be compared by how they fail.
  // The type is that of the object thrown, not of the base class it is caught as.
  auto failure = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const std::exception& e) {
      return std::string(typeid(e).name()) + ": " + e.what();
    }
    return std::string("no failure");
  };
  // Starting in April 2020 the large amounts fall within the months shown. Starting in April 2022
  // those of 2020 come before the first month and are part of the sum it starts from.
  for (const YearMonth first : {YearMonth{2020, 4}, YearMonth{2022, 4}}) {
    SCOPED_TRACE(first.isoString());
    const std::vector<YearMonth> months{first, first.next()};
    const std::string expected = failure(
        [&] { ledger.fromEntries([&] { return ledger.reports.netWorthHistory(months, EUR); }); });
    // Without this, two reads that both succeed would count as agreeing.
    EXPECT_NE(expected, "no failure");
    EXPECT_EQ(failure([&] { ledger.reports.netWorthHistory(months, EUR); }), expected);
  }
  // An account's history fails as its entries' does: across its days, and
  // within one day of two currencies, each kept sum in range.
  ledger.space.write([&](Connection& db) {
    // The kept sums are separate for each currency, so both fit. They overflow only when the
    // account's history adds up the one day.
    for (const char* currency : {"EUR", "USD"})
      testing::seedTransaction(
          db, testing::makeCategorised(ledger.accounts[2].id, ledger.salary.id, INT64_MAX / 2 + 1,
                                       {2021, 8, 9}, currency));
  });
  ASSERT_TRUE(ledger.kept());
  // Account 0 has its large amounts on two days, account 2 on a single day in two currencies.
  for (const std::size_t account : {std::size_t{0}, std::size_t{2}}) {
    const Uuid& id = ledger.accounts[account].id;
    const std::string expected = failure(
        [&] { ledger.fromEntries([&] { return ledger.accountRepository.balanceHistory(id); }); });
    EXPECT_NE(expected, "no failure");
    EXPECT_EQ(failure([&] { ledger.accountRepository.balanceHistory(id); }), expected);
  }
}

}  // namespace
}  // namespace kept_day_balances_test
}  // namespace coffer
