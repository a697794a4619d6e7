// The kept sums the balances take back (accountStatusTotal) on a real
// encrypted ledger: through every kind of change, in several currencies,
// the balances read from them are what summing the entries gives, the
// checker finds the table equal to the ledger, and rows the sums cannot
// take leave the balances to the entries.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "db/kept/kept_statements.h"
#include "db/kept/kept_totals.h"
#include "db/kept/triggers_aside.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/ledger_steps.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace kept_account_statuses_test {
namespace {

using testing::makeCategorised;
using testing::makeEntry;
using testing::quoted;

// Each listed account's balance and cleared balance in minor units, as
// summing its entries gives them: every amount read as an integer, as the
// balances read one.
constexpr const char* kSummed =
    "SELECT a.id, a.openingBalanceMinor + coalesce((SELECT SUM(CAST(e.amountMinor AS INTEGER))\n"
    "    FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "    WHERE e.accountId = a.id AND e.categoryId IS NULL AND t.deletedAt IS NULL), 0),\n"
    "  a.openingBalanceMinor + coalesce((SELECT SUM(CAST(e.amountMinor AS INTEGER))\n"
    "    FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "    WHERE e.accountId = a.id AND e.categoryId IS NULL AND t.deletedAt IS NULL\n"
    "      AND t.status IN ('cleared', 'reconciled')), 0)\n"
    "FROM account a WHERE a.deletedAt IS NULL ORDER BY a.sortOrder, a.name";

// The defaulted comparison covers the id and both figures, so comparing two lists of these also
// checks that the accounts come in the same order.
struct Balance {
  std::string id;
  std::int64_t current = 0;
  std::int64_t cleared = 0;
  friend bool operator==(const Balance&, const Balance&) = default;
};

class KeptAccountStatusesTest : public ::testing::Test {
 protected:
  // Declared first because the repositories and the changes below are built from it, and members
  // are constructed in the order of their declaration.
  testing::TestSpace space{68};
  SqlAccountRepository accountRepository{space.database};
  SqlTransactionRepository transactions{space.database};
  SqlAppImportRepository imports{space.database};
  testing::LedgerChanges changes{space, transactions, imports};
  std::vector<Account> accounts;
  std::vector<Category> categories;
  // The fixed seed gives the same sequence of numbers in every run. A draw added anywhere shifts
  // every later one, and so the ledger the tests work on.
  std::mt19937 random{31};

  void SetUp() override {
    // The positions matter to anyTransaction: 0 and 3 take euro purchases, 2 takes the dollar
    // ones, and transfers go from 0 to 1 or 3.
    accounts = {testing::makeAccount("Current", "EUR", AccountType::checking, 5000),
                testing::makeAccount("Savings"),
                testing::makeAccount("Dollars", "USD", AccountType::checking, 700),
                testing::makeAccount("Card", "EUR", AccountType::creditCard)};
    for (int c = 0; c < 3; ++c)
      categories.push_back(testing::makeCategory("Category " + std::to_string(c)));
    // Accounts and categories go in before any transaction, since entries name both by id.
    space.write([&](Connection& db) {
      for (const Account& a : accounts) testing::seedAccount(db, a);
      for (const Category& c : categories) testing::seedCategory(db, c);
    });
  }

  // Gives 0 to n - 1. n must not be zero, as it is the divisor.
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }
  // A reconciled transaction is saved no more: those come by statements.
  TransactionStatus anyStatus() {
    return pick(2) == 0 ? TransactionStatus::pending : TransactionStatus::cleared;
  }

  // A purchase in an account's currency, a split paid from two accounts of
  // one currency, or a transfer; pending or cleared.
  LedgerTransaction anyTransaction() {
    // Offsets 0 to 59 give the days from 2025-01-01 to 2025-03-01, a range that holds the
    // 2025-01-05 a later step puts in the trash.
    const CalendarDate day = CalendarDate{2025, 1, 1}.addingDays(static_cast<int>(pick(60)));
    // Shapes 3 and 4 both fall to the last branch, so about two in five are plain euro purchases
    // and each other shape is about one in five.
    const std::size_t shape = pick(5);
    LedgerTransaction t;
    if (shape == 0) {
      // 1 + 2 * pick(2) is 1 or 3, which passes over the dollar account at 2, so both sides share
      // a currency.
      t = testing::makeTransfer(accounts[0].id, accounts[1 + 2 * pick(2)].id,
                                100 + static_cast<std::int64_t>(pick(900)), day);
    } else if (shape == 1) {
      // The cast comes before the minus: pick gives an unsigned number, and negating that would
      // wrap round to a huge positive one.
      t = makeCategorised(accounts[2].id, categories[pick(3)].id,
                          -static_cast<std::int64_t>(100 + pick(900)), day, "USD");
    } else if (shape == 2) {
      t = makeCategorised(accounts[0].id, categories[0].id, -300, day);
      // The entries sum to zero: -250 - 150 + 300 + 100. Only the two without a category count in
      // a balance, so this takes 250 from the first account and 150 from the card, though the
      // categorised entries name the first account too.
      t.entries = {makeEntry(accounts[0].id, -250, "EUR"), makeEntry(accounts[3].id, -150, "EUR"),
                   makeEntry(accounts[0].id, 300, "EUR", categories[1].id),
                   makeEntry(accounts[0].id, 100, "EUR", categories[2].id)};
    } else {
      // pick(2) * 3 is 0 or 3, the two euro accounts that purchases are drawn on.
      t = makeCategorised(accounts[pick(2) * 3].id, categories[pick(3)].id,
                          -static_cast<std::int64_t>(100 + pick(900)), day);
    }
    // Set after the branches, as each of them assigns the whole transaction.
    t.status = anyStatus();
    return t;
  }

  // Works out the expected balances straight from the entries with kSummed, without touching the
  // kept sums, so that the two ways of reading stay independent.
  std::vector<Balance> summed() {
    return space.read([&](Connection& db) {
      std::vector<Balance> all;
      Statement rows = db.prepare(kSummed);
      while (rows.step()) all.push_back({rows.text(0), rows.int64(1), rows.int64(2)});
      return all;
    });
  }

  // One expected list serves both values of withArchived, because kSummed leaves out deleted
  // accounts only and the fixture is expected to hold no archived one.
  void expectBalancesSummed() {
    const std::vector<Balance> expected = summed();
    for (const bool withArchived : {false, true}) {
      std::vector<Balance> read;
      for (const AccountBalance& b : accountRepository.balances(withArchived))
        read.push_back({b.account.id.uuidString(), b.current.minorUnits, b.cleared.minorUnits});
      EXPECT_EQ(read, expected);
    }
  }

  // True when the triggers are stored as kept_sql gives them and no row is in doubt. SQLite turns
  // an integer addition that overflows into a real, which is why the types of both sums are looked
  // at. An empty table passes the row check.
  bool keptTrusted() {
    return space.read([](Connection& db) {
      return triggersStored(db, kept_sql::accountStatusTriggers()) &&
             !db.prepare(
                    "SELECT 1 FROM accountStatusTotal WHERE odd <> 0 OR typeof(total) <> "
                    "'integer' OR typeof(magnitude) <> 'integer'")
                  .step();
    });
  }
};

TEST_F(KeptAccountStatusesTest, BalancesAreWhatTheEntriesGiveThroughEveryKindOfChange) {
  std::vector<LedgerTransaction> saved;
  for (int i = 0; i < 80; ++i) {
    saved.push_back(anyTransaction());
    space.write([&](Connection& db) {
      // Trashes numbers 4, 13, 22 and so on. None of the transactions the steps below pick out of
      // the list by number is among them.
      testing::seedTransaction(db, saved.back(), {.trashed = i % 9 == 4});
    });
  }
  // Checked before the balances: with an untrusted table they would come from the entries, and the
  // comparison would say nothing about the kept sums.
  ASSERT_TRUE(keptTrusted());
  expectBalancesSummed();

  using Entries = testing::LedgerChanges::Entries;
  const testing::LedgerStep steps[] = {
      {"a pending purchase cleared",
       [&] {
         LedgerTransaction& t = saved[1];
         t.status = TransactionStatus::cleared;
         transactions.save(t);
       }},
      {"a cleared one made pending again",
       [&] {
         LedgerTransaction& t = saved[2];
         t.status = TransactionStatus::pending;
         transactions.save(t);
       }},
      {"a status no save writes",
       [&] { changes.sql("UPDATE ledgerTransaction SET status = 'maybe' WHERE rowid = 7"); }},
      {"an amount changed",
       [&] {
         // What one entry loses the other gains, so the transaction still sums to zero. In the
         // split, -250 and -150 become -261 and -139, which moves two balances at once.
         LedgerTransaction& t = saved[3];
         t.entries[0].amount =
             Money(t.entries[0].amount.minorUnits - 11, t.entries[0].amount.currency);
         t.entries[1].amount =
             Money(t.entries[1].amount.minorUnits + 11, t.entries[1].amount.currency);
         transactions.save(t);
       }},
      {"an entry moved to another account in place",
       [&] {
         changes.sql("UPDATE entry SET accountId = " + quoted(accounts[1].id) +
                     " WHERE rowid = (SELECT MAX(rowid) FROM entry WHERE categoryId IS NULL "
                     "AND currency = 'EUR')");
       }},
      changes.entryGivenCategory(categories[2].id),
      changes.categoryTakenOff(),
      changes.entryMoved(saved[8].id, 5, Entries::uncategorised),
      changes.trashed(saved[10].id),
      changes.restored(),
      changes.everyTrashedRestored(),
      {"a day trashed",
       [&] {
         // One statement takes a whole day out of the sums, possibly from several accounts and
         // with both statuses.
         changes.sql(
             "UPDATE ledgerTransaction SET deletedAt = '2025-04-01 00:00:00.000' "
             "WHERE date = '2025-01-05'");
       }},
      changes.deletedForGood(saved[12].id),
      changes.deletedByCascade(saved[14].id),
      {"a trashed transaction deleted by the cascade",
       [&] {
         // The entries of a trashed transaction are already out of the sums, so deleting it must
         // not take them off a second time. With nothing in the trash the subquery is NULL and no
         // row goes.
         changes.sql(
             "DELETE FROM ledgerTransaction WHERE id = (SELECT id FROM ledgerTransaction "
             "WHERE deletedAt IS NOT NULL LIMIT 1)");
       }},
      changes.idChanged(saved[16].id),
      {"statuses changed in place",
       [&] {
         // Rows 3, 6 and 9 become reconciled, which counts as cleared, and 5 and 10 pending. Row
         // 15 matches both and ends pending, having changed twice.
         changes.sql(
             "UPDATE ledgerTransaction SET status = 'reconciled' WHERE rowid % 3 = 0; "
             "UPDATE ledgerTransaction SET status = 'pending' WHERE rowid % 5 = 0");
       }},
      {"a long list of saves",
       [&] {
         std::vector<LedgerTransaction> list;
         for (int i = 0; i < 300; ++i) {
           LedgerTransaction t = anyTransaction();
           // Each is stored first, so that saveAll below changes existing transactions instead of
           // adding new ones.
           space.write([&](Connection& db) { testing::seedTransaction(db, t); });
           t.status = anyStatus();
           t.entries[0].amount =
               Money(t.entries[0].amount.minorUnits + 1, t.entries[0].amount.currency);
           t.entries[1].amount =
               Money(t.entries[1].amount.minorUnits - 1, t.entries[1].amount.currency);
           list.push_back(std::move(t));
         }
         transactions.saveAll(list);
       }},
      changes.largeImport(400, "2025-03-12 09:00:00.000", [&] { return anyTransaction(); }),
      changes.importUndone(),
  };
  // Trust is passed as a check of its own, since right balances alone could also have come from
  // the entries.
  testing::runLedgerSteps(
      space, steps, [&] { return keptTrusted(); }, [&] { expectBalancesSummed(); });
}

// Sums whose sizes leave 64 bits, or a missing trigger, leave the kept sums
// untrusted: the balances are summed from the entries.
TEST_F(KeptAccountStatusesTest, SumsTheTableCannotTakeLeaveTheBalancesToTheEntries) {
  for (int i = 0; i < 30; ++i) {
    const LedgerTransaction t = anyTransaction();
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  constexpr std::int64_t kHalfway = std::int64_t{1} << 62;
  // The two transfers cancel out, so the totals stay small and the entries can still be summed.
  // Their sizes do not: 2^62 + 2^62 is 2^63, one more than a signed 64-bit integer holds.
  for (const std::int64_t minor : {kHalfway, -kHalfway}) {
    LedgerTransaction t =
        testing::makeTransfer(accounts[0].id, accounts[1].id, minor, CalendarDate{2025, 2, 1});
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  ASSERT_FALSE(keptTrusted());
  expectBalancesSummed();

  space.checksKeptTotals = false;
  space.write([](Connection& db) {
    // The limit picks out just the two huge transfers, as the other amounts here stay below 1000.
    db.exec(
        "DELETE FROM ledgerTransaction WHERE id IN (SELECT transactionId FROM entry "
        "WHERE abs(amountMinor) > 1000000000000)");
    // With no row left to be in doubt, the missing trigger is the only reason for keptTrusted to
    // say no.
    db.exec("DELETE FROM accountStatusTotal");
    db.exec("DROP TRIGGER accountStatusTotal_transactionUpdate");
    db.exec("UPDATE ledgerTransaction SET status = 'pending' WHERE rowid % 2 = 0");
  });
  ASSERT_FALSE(keptTrusted());
  expectBalancesSummed();
  // An empty result would mean the table equals the ledger; here a difference must be reported.
  EXPECT_NE(space.write([](Connection& db) { return checkKeptTable(db, "accountStatusTotal"); }),
            std::nullopt);
}

}  // namespace
}  // namespace kept_account_statuses_test
}  // namespace coffer
