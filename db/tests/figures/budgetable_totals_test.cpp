// The money the budgetable accounts hold, in one currency and converted into
// a base currency from each amount's own date.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/money/exchange_rate.h"
#include "db/access/stored_time.h"
#include "db/keys/database_key.h"
#include "db/records/account_record.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_account_type_repository_internal.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/seeded_rates.h"

namespace coffer {
namespace budgetable_totals_test {
namespace {

using testing::makeAccount;
using testing::makeCategorised;
using testing::makeCategory;

const CurrencyCode kEUR("EUR"), kUSD("USD"), kJPY("JPY"), kGBP("GBP");

// Each test gets its own empty in-memory database. repository is built on database, so it must
// stay declared after it. The helpers write rows straight through the writer and leave the reading
// to repository.
class BudgetableTotalsTest : public ::testing::Test {
 protected:
  AppDatabase database = AppDatabase::inMemory();
  SqlAccountRepository repository{database};
  Category salary = makeCategory("Salary", CategoryKind::income);

  void SetUp() override {
    write([&](Connection& db) { testing::seedCategory(db, salary); });
  }
  void write(const std::function<void(Connection&)>& body) { database.writer().write(body); }

  // Stores the row at once, so a flag such as isArchived cannot be set afterwards; archived
  // accounts are built by hand. For a foreign account the opening date decides the rate of its
  // opening balance.
  Account account(const char* name, const char* currency, AccountType type, std::int64_t opening,
                  CalendarDate openingDate = {2024, 1, 1}) {
    Account a = makeAccount(name, currency, type, opening);
    a.openingDate = openingDate;
    write([&](Connection& db) { testing::seedAccount(db, a); });
    return a;
  }
  LedgerTransaction deposit(const Account& a, std::int64_t minor, CalendarDate on) {
    LedgerTransaction t = makeCategorised(a.id, salary.id, minor, on, a.currency.code().c_str());
    write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }
  // One unit of `from` is worth rateMinor / 10^4 units of `to`.
  void rate(const CurrencyCode& from, const CurrencyCode& to, std::int64_t rateMinor,
            CalendarDate on) {
    write([&](Connection& db) {
      ExchangeRateRecord::fromRate(FXRate(Uuid::random(), from, to, rateMinor, 4, on),
                                   testing::seedTime())
          .insert(db);
    });
  }
  void customType(const Uuid& id, bool budgetable) {
    write([&](Connection& db) {
      AccountTypeRecord::fromDefinition({.id = id, .name = "Custom", .isBudgetable = budgetable},
                                        testing::seedTime())
          .insert(db);
    });
  }
};

TEST_F(BudgetableTotalsTest, OnlyBudgetableUnarchivedAccountsOfTheCurrencyCount) {
  Uuid envelopes = Uuid::random(), vault = Uuid::random();
  customType(envelopes, true);
  customType(vault, false);
  Account checking = account("Checking", "EUR", AccountType::checking, 1'000);
  deposit(checking, 500, {2024, 2, 1});
  account("Card", "EUR", AccountType::creditCard, -9'000);
  account("Savings", "EUR", AccountType::savings, 40);
  Account archived = makeAccount("Old savings", "EUR", AccountType::savings, 77'777);
  archived.isArchived = true;
  write([&](Connection& db) { testing::seedAccount(db, archived); });
  account("Envelopes", "EUR", AccountType::custom(envelopes), 3);
  account("Vault", "EUR", AccountType::custom(vault), 100'000);
  account("Dollars", "USD", AccountType::cash, 200);
  // A custom type the catalogue does not hold.
  write([&](Connection& db) {
    AccountRecord orphan = AccountRecord::fromAccount(
        makeAccount("Orphan", "EUR", AccountType::custom(Uuid::random()), 5'000'000),
        testing::seedTime());
    // The row still says custom but names no type, so there is no flag to look up and the
    // 5'000'000 must stay out.
    orphan.customTypeId.reset();
    orphan.insert(db);
  });

  // Checking holds 1'000 + 500 = 1'500; with 40 in savings and 3 in the budgetable custom type
  // that makes 1'543. The card's debt is not taken off.
  EXPECT_EQ(repository.budgetableBalance(kEUR), Money(1'500 + 40 + 3, kEUR));
  EXPECT_EQ(repository.budgetableBalance(kUSD), Money(200, kUSD));
  EXPECT_EQ(repository.budgetableBalance(kGBP), Money(0, kGBP));

  // Of every currency, each with its current balance as balances() gives
  // it; the trash is taken back, what is not cleared is not.
  write([&](Connection& db) {
    testing::seedTransaction(db, makeCategorised(checking.id, salary.id, 9, {2024, 2, 2}),
                             {.trashed = true});
  });
  const AccountTypeCatalog catalog = SqlAccountTypeRepository(database).catalog();
  std::vector<AccountBalance> budgetable;
  for (AccountBalance balance : repository.balances(false))
    if (balance.account.type.isBudgetable(catalog)) {
      // The comparison below covers whole AccountBalance values, and budgetableCurrentBalances()
      // gives the current balance in both places, so the cleared figure is overwritten here.
      balance.cleared = balance.current;
      budgetable.push_back(balance);
    }
  EXPECT_EQ(repository.budgetableCurrentBalances(), budgetable);
  std::vector<std::string> names;
  for (const AccountBalance& balance : budgetable) names.push_back(balance.account.name);
  // Only the names are sorted. budgetable keeps the order of balances(), in which checking comes
  // first, and the last check relies on that.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Checking", "Dollars", "Envelopes", "Savings"}));
  EXPECT_EQ(budgetable.front().current, Money(1'500, kEUR));
}

TEST_F(BudgetableTotalsTest, ForeignHistoryIsConvertedDayByDay) {
  CalendarDate asOf{2024, 6, 30};
  Account euros = account("Checking", "EUR", AccountType::checking, 1'000);
  deposit(euros, 250, {2024, 3, 1});
  // 100.00 USD opened on a day with one rate, a deposit on a day with another.
  Account dollars = account("Dollars", "USD", AccountType::savings, 10'000, {2024, 1, 15});
  rate(kUSD, kEUR, 9'000, {2024, 1, 10});
  rate(kUSD, kEUR, 8'000, {2024, 4, 1});
  deposit(dollars, 5'000, {2024, 4, 2});
  // Neither the trash nor the category side counts.
  LedgerTransaction trashed = deposit(dollars, 1'000'000, {2024, 4, 2});
  write([&](Connection& db) {
    // Trashing sets a deletion time on the transaction and leaves its entries in place. Counted at
    // 0.8, this deposit would add 800'000.
    db.prepare("UPDATE ledgerTransaction SET deletedAt = ?2 WHERE id = ?1")
        .bindAll(trashed.id.uuidString(), storedTimestampNow())
        .run();
  });
  // A pound deposit dated before any pound rate: converted at the as-of date.
  Account pounds = account("Pounds", "GBP", AccountType::cash, 0);
  deposit(pounds, 1'000, {2024, 2, 1});
  // The first pound rate is four months younger than the deposit, and a later rate does not serve
  // an earlier day. On 30 June it is 29 days old, so 1'000 x 1.1 = 1'100.
  rate(kGBP, kEUR, 11'000, {2024, 6, 1});
  // No yen rate at all.
  Account yen = account("Yen", "JPY", AccountType::cash, 5'000);
  deposit(yen, 0, {2024, 2, 1});
  Account archived = makeAccount("Archived", "USD", AccountType::savings, 1'000'000);
  archived.isArchived = true;
  write([&](Connection& db) { testing::seedAccount(db, archived); });

  ConvertedTotal total = repository.convertedBudgetableBalance(kEUR, asOf);
  // 1'250 were euros already; 10'000 x 0.9 is the January opening, 5'000 x 0.8 the April deposit,
  // and 1'100 the pounds: 15'350 in all. The yen add nothing.
  EXPECT_EQ(total.total, Money(1'250 + 9'000 + 4'000 + 1'100, kEUR));
  EXPECT_EQ(total.unconvertible, CurrencyCodeSet{kJPY});
}

TEST_F(BudgetableTotalsTest, AZeroDayOfAnUnconvertibleCurrencyIsStillReported) {
  // Opening balance and day sum are both zero, so the total comes out right either way. Skipping
  // the day for its zero sum would hide that the yen have no rate.
  Account yen = account("Yen", "JPY", AccountType::cash, 0);
  deposit(yen, 100, {2024, 2, 1});
  deposit(yen, -100, {2024, 2, 1});
  ConvertedTotal total = repository.convertedBudgetableBalance(kEUR, {2024, 3, 1});
  EXPECT_EQ(total.total, Money(0, kEUR));
  EXPECT_EQ(total.unconvertible, CurrencyCodeSet{kJPY});
}

// The converted total as it was once computed: every rate of the base, and
// each foreign account's days summed by a grouped query.
ConvertedTotal wholeTableTotal(Connection& db, const CurrencyCode& base, const CalendarDate& asOf) {
  // The reference for the repository's result. It reads the base's rates without a window of days,
  // and must follow the same rules down to rounding, since totals are compared for equality.
  const RateTable rates = testing::wholeTableRates(db, base);
  const AccountTypeCatalog catalog = detail::accountTypeCatalog(db);
  std::int64_t total = 0;
  CurrencyCodeSet unconvertible;
  // Tries the amount's own day, then asOf, each with a rate at most 365 days old, and lists the
  // currency if both fail. With rates from 2019 on, an amount of 2016 is converted if asOf lies in
  // 2020.
  auto add = [&](const Money& amount, const CalendarDate& on) {
    auto converted = rates.converted(amount, on, 365);
    if (!converted) converted = rates.converted(amount, asOf, 365);
    if (converted)
      total += converted->minorUnits;
    else
      unconvertible.insert(amount.currency);
  };
  std::vector<Account> foreign;
  for (const AccountBalance& balance : detail::accountBalances(db, false)) {
    if (!balance.account.type.isBudgetable(catalog)) continue;
    // Money in the base needs no rate, so the current balance is enough. Foreign accounts are set
    // aside because each of their days may have another rate. Movements later than asOf count too.
    if (balance.account.currency == base)
      total += balance.current.minorUnits;
    else
      foreign.push_back(balance.account);
  }
  // A zero opening balance is skipped and cannot make its currency unconvertible; a day whose
  // entries sum to zero does reach add().
  for (const Account& account : foreign)
    if (account.openingBalance.minorUnits != 0) add(account.openingBalance, account.openingDate);
  // Without foreign accounts the list stays empty; SQLite accepts IN () and finds no rows.
  std::string ids;
  for (const Account& account : foreign)
    ids += (ids.empty() ? "'" : ", '") + account.id.uuidString() + "'";
  // categoryId IS NULL keeps the account side of a transaction. Grouping goes by stored text, so
  // two spellings of one date are converted to whole minor units separately, and merging them
  // could shift the total by a unit.
  Statement days = db.prepare(
      "SELECT e.currency, t.date, SUM(e.amountMinor) FROM entry e "
      "JOIN ledgerTransaction t ON t.id = e.transactionId WHERE e.accountId IN (" +
      ids + ") AND e.categoryId IS NULL AND t.deletedAt IS NULL GROUP BY e.currency, t.date");
  while (days.step())
    add(Money(days.int64(2), CurrencyCode(days.text(0))),
        *CalendarDate::fromISOString(days.text(1)));
  return {Money(total, base), unconvertible};
}

TEST_F(BudgetableTotalsTest, ConvertedTotalsMatchTheWholeTableComputationOnASeededLedger) {
  // The seed is fixed so that a failing ledger can be met again. An added or removed draw changes
  // the data after it.
  std::mt19937_64 random(29);
  auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const CalendarDate first{2019, 1, 1};
  const CurrencyCode kCHF("CHF");
  const std::vector<CurrencyCode> rated{kUSD, kGBP, kJPY, CurrencyCode("SEK"), kCHF};
  write([&](Connection& db) { testing::seedRates(db, random, kEUR, rated, first, 4 * 365); });
  // The loop below picks from this list by index 0 to 7, so a change in its length must be carried
  // over there.
  std::vector<Account> accounts{
      account("Checking", "EUR", AccountType::checking, 50'000),
      account("Loan", "EUR", AccountType::loan, -900'000),
      account("Dollars", "USD", AccountType::savings, 20'000, {2018, 6, 1}),
      account("Pounds", "GBP", AccountType::cash, 0),
      account("Yen", "JPY", AccountType::checking, 300'000, {2021, 3, 3}),
      account("Kronor", "SEK", AccountType::checking, 10'000, {2022, 1, 1}),
      account("Kroner", "NOK", AccountType::cash, 4'000),  // no rates at all
      account("US loan", "USD", AccountType::loan, -100'000)};
  for (int i = 0; i < 1500; ++i) {
    const Account& a = accounts[static_cast<std::size_t>(pick(0, 7))];
    LedgerTransaction t = deposit(a, pick(-50'000, 50'000), first.addingDays(pick(-100, 5 * 365)));
    if (pick(0, 19) == 0)
      write([&](Connection& db) {
        db.prepare("UPDATE ledgerTransaction SET deletedAt = ?2 WHERE id = ?1")
            .bindAll(t.id.uuidString(), storedTimestampNow())
            .run();
      });
  }
  // Francs moved only years before their first rate: converted at the as-of day's.
  Account francs = account("Francs", "CHF", AccountType::savings, 7'000, {2016, 1, 1});
  for (int i = 0; i < 20; ++i)
    deposit(francs, pick(1, 9'000), CalendarDate{2016, 2, 1}.addingDays(pick(0, 300)));
  auto expectWholeTableTotals = [&] {
    // These lie before the seeded rates, inside them, at their end and three years past it. On the
    // first and the last, the fallback finds no rate within 365 days either, so the francs are
    // listed as unconvertible.
    for (CalendarDate asOf : {CalendarDate{2018, 12, 1}, CalendarDate{2020, 7, 15},
                              CalendarDate{2022, 12, 31}, CalendarDate{2026, 1, 1}}) {
      SCOPED_TRACE(asOf.isoString());
      ConvertedTotal expected =
          database.writer().read([&](Connection& db) { return wholeTableTotal(db, kEUR, asOf); });
      EXPECT_EQ(repository.convertedBudgetableBalance(kEUR, asOf), expected);
    }
  };
  // A currency in lower case is a currency of its own, as the grouped query
  // has it, and sorts after the upper-case ones; every day is stored as
  // saves store it.
  write([&](Connection& db) {
    // About a fifth of the dollar entries change their code while the accounts keep theirs, so one
    // day can hold both spellings.
    db.exec("UPDATE entry SET currency = lower(currency) WHERE rowid % 5 = 0 AND currency = 'USD'");
  });
  {
    SCOPED_TRACE("days as saved");
    expectWholeTableTotals();
  }
  // Days stored in other texts that read as the same date, and one longer
  // than any stored date: each text is a day of its own.
  write([&](Connection& db) {
    // Turns 2020-01-05 into +2020-01-05. The plus sorts before the digits, so text order is no
    // longer the order of the days.
    db.exec("UPDATE ledgerTransaction SET date = '+' || date WHERE rowid % 7 = 0");
    // Seven zeros make the text 17 characters long. Rows that already got the plus are left out,
    // so no date carries both prefixes.
    db.exec(
        "UPDATE ledgerTransaction SET date = '0000000' || date WHERE rowid % 11 = 0 AND rowid % 7 "
        "<> 0");
  });
  SCOPED_TRACE("days in other texts");
  expectWholeTableTotals();
}

// A day whose movements leave the 64-bit range fails as money does, whether
// every day is stored as saves store it or not.
TEST_F(BudgetableTotalsTest, ADayBeyondTheRangeFails) {
  // With a zero opening balance and a rate of exactly 1, the failure can come from the sum of 1
  // March alone: the largest 64-bit value plus 1. The -5 of the next day would bring the whole sum
  // back into range, so the limit has to hold per day.
  Account dollars = account("Dollars", "USD", AccountType::savings, 0);
  rate(kUSD, kEUR, 10'000, {2024, 1, 1});
  deposit(dollars, 1, {2024, 3, 1});
  deposit(dollars, std::numeric_limits<std::int64_t>::max(), {2024, 3, 1});
  deposit(dollars, -5, {2024, 3, 2});
  EXPECT_THROW(repository.convertedBudgetableBalance(kEUR, {2024, 6, 1}), MoneyError);
  write([&](Connection& db) {
    // Respells the day that is in range and leaves the overflowing one alone; the stored days are
    // now mixed and the same error must come out.
    db.exec("UPDATE ledgerTransaction SET date = '+' || date WHERE date = '2024-03-02'");
  });
  EXPECT_THROW(repository.convertedBudgetableBalance(kEUR, {2024, 6, 1}), MoneyError);
}

TEST(BudgetableTotalsFile, TotalsReadFromAnEncryptedFile) {
  // Declared first and so destroyed last, after the database whose file lies in it.
  testing::TempFolder folder;
  AppDatabase database =
      AppDatabase::open(folder.file("ledger.db"), DatabaseKey::fromBytes(testing::keyBytes(9)));
  SqlAccountRepository repository(database);
  Account euros = makeAccount("Checking", "EUR", AccountType::checking, 700);
  Account dollars = makeAccount("Dollars", "USD", AccountType::savings, 1'000);
  repository.save(euros);
  repository.save(dollars);
  database.writer().write([&](Connection& db) {
    // The rate is nine months old on the as-of date, within the 365 days. 1'000 / 2 = 500, and 700
    // + 500 = 1'200.
    ExchangeRateRecord::fromRate(FXRate(Uuid::random(), kEUR, kUSD, 20'000, 4, {2019, 6, 1}),
                                 testing::seedTime())
        .insert(db);
  });
  EXPECT_EQ(repository.budgetableBalance(kEUR), Money(700, kEUR));
  // The rate is quoted the other way round: 1 EUR = 2 USD.
  EXPECT_EQ(repository.convertedBudgetableBalance(kEUR, {2020, 3, 1}),
            (ConvertedTotal{Money(1'200, kEUR), {}}));
}

}  // namespace
}  // namespace budgetable_totals_test
}  // namespace coffer
