// The kept uses of accounts and payees (accountUseDay, accountUse,
// payeeUseDay, payeeUse) on a real encrypted ledger: through every kind of
// change the editor's recent accounts and payees read from them are what
// grouping the ledger gives, and the checker finds the tables equal to the
// ledger.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "db/kept/kept_statements.h"
#include "db/kept/kept_totals.h"
#include "db/kept/triggers_aside.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_usage_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/ledger_steps.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace kept_pick_uses_test {
namespace {

using testing::makeCategorised;
using testing::makeEntry;
using testing::quoted;

// The lists as grouping the ledger gives them: latest day, most uses, id.
constexpr const char* kGroupedAccounts =
    "SELECT e.accountId AS id, MAX(t.date) AS lastUsed, COUNT(DISTINCT t.id) AS uses\n"
    "FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "JOIN account a ON a.id = e.accountId\n"
    "WHERE e.categoryId IS NULL AND t.deletedAt IS NULL AND a.deletedAt IS NULL\n"
    "  AND a.isArchived = 0\n"
    "GROUP BY e.accountId ORDER BY lastUsed DESC, uses DESC, id LIMIT ";
// No entry is joined here, so COUNT(*) meets a transaction once, and one without entries still
// counts as a use of its payee. The account query joins entries and needs COUNT(DISTINCT t.id) to
// count a transaction with two entries on one account as one use. Both texts end in LIMIT, and
// grouped() appends the number.
constexpr const char* kGroupedPayees =
    "SELECT t.payeeId AS id, MAX(t.date) AS lastUsed, COUNT(*) AS uses\n"
    "FROM ledgerTransaction t JOIN payee p ON p.id = t.payeeId\n"
    "WHERE t.deletedAt IS NULL AND p.deletedAt IS NULL\n"
    "GROUP BY t.payeeId ORDER BY lastUsed DESC, uses DESC, id LIMIT ";

// A ledger of few days and many transactions, so that uses and days tie:
// accounts (one archived later), payees, categories, and a seeded
// generator for the transactions.
class KeptPickUsesTest : public ::testing::Test {
 protected:
  // Declared before the repositories and the ledger changes, which are built from it; members are
  // constructed in declaration order and destroyed in reverse, so it also outlives them.
  testing::TestSpace space{67};
  SqlUsageRepository usage{space.database};
  SqlTransactionRepository transactions{space.database};
  SqlPayeeRepository payeeRepository{space.database};
  SqlAccountRepository accountRepository{space.database};
  SqlAppImportRepository imports{space.database};
  testing::LedgerChanges changes{space, transactions, imports};
  std::vector<Account> accounts;
  std::vector<Payee> payees;
  std::vector<Category> categories;
  // A fixed seed repeats the sequence of draws from run to run. Payee ids come from Uuid::random()
  // instead, so which payee wins a tie on id can differ between runs.
  std::mt19937 random{23};

  void SetUp() override {
    // The tests index these lists directly, up to accounts[4], payees[5] and categories[2], so
    // shortening a list here breaks steps further down.
    for (const char* name : {"Current", "Savings", "Card", "Cash", "Wallet"})
      accounts.push_back(testing::makeAccount(name));
    for (int p = 0; p < 6; ++p)
      payees.push_back(Payee{.id = Uuid::random(),
                             .name = "Payee " + std::to_string(p),
                             .defaultCategoryID = std::nullopt});
    for (int c = 0; c < 4; ++c)
      categories.push_back(testing::makeCategory("Category " + std::to_string(c)));
    space.write([&](Connection& db) {
      for (const Account& a : accounts) testing::seedAccount(db, a);
      for (const Payee& p : payees) testing::seedPayee(db, p);
      for (const Category& c : categories) testing::seedCategory(db, c);
    });
  }

  // Expects n above zero, since a remainder by zero is undefined; a list that is drawn from must
  // not become empty.
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }
  const Uuid& anyAccount() { return accounts[pick(accounts.size())].id; }
  // Five days, 1 to 5 March 2025. The 60 transactions of the first test share them, so latest days
  // tie often and the use counts and ids have to decide the order.
  CalendarDate anyDay() { return CalendarDate{2025, 3, 1}.addingDays(static_cast<int>(pick(5))); }

  // A purchase, a split paid from one or two accounts (the same account
  // twice now and then), or a transfer; most with a payee.
  LedgerTransaction anyTransaction() {
    const Uuid& account = anyAccount();
    // Of the six shapes, 0 is a transfer, 1 and 2 are plain purchases, 3 and 4 are splits whose
    // second account is drawn, and 5 is a split that names the same account twice on purpose.
    const std::size_t shape = pick(6);
    LedgerTransaction t;
    if (shape == 0) {
      t = testing::makeTransfer(account, anyAccount(), 300, anyDay());
    } else {
      t = makeCategorised(account, categories[pick(categories.size())].id, -100, anyDay());
      if (shape >= 3) {
        const Uuid& other = shape == 5 ? account : anyAccount();
        // Replaces the purchase's entries but keeps its other fields. The four amounts sum to
        // zero: -250 - 150 + 300 + 100. The first two entries have no category and count as
        // account uses; the categorised two are left out by the grouping. With shape 5 the account
        // has two counting entries and still gets one use.
        t.entries = {makeEntry(account, -250, "EUR"), makeEntry(other, -150, "EUR"),
                     makeEntry(account, 300, "EUR", categories[0].id),
                     makeEntry(account, 100, "EUR", categories[1].id)};
      }
    }
    // About one transaction in five stays without a payee, which must add nothing to the payee
    // list.
    if (pick(5) != 0) t.payeeID = payees[pick(payees.size())].id;
    return t;
  }

  std::vector<Uuid> grouped(const char* sql, std::int64_t limit) {
    return space.read([&](Connection& db) {
      Statement rows = db.prepare(sql + std::to_string(limit));
      std::vector<Uuid> ids;
      while (rows.step()) ids.push_back(*Uuid::parse(rows.text(0)));
      return ids;
    });
  }

  // Limits that cut through ties read what grouping the ledger gives.
  void expectReadsGrouped() {
    // There are five accounts and six payees at most, so 500 compares the whole lists, while 1, 2
    // and 3 test where the order is cut.
    for (std::int64_t limit : {1, 2, 3, 500}) {
      SCOPED_TRACE(limit);
      EXPECT_EQ(usage.recentAccounts(limit), grouped(kGroupedAccounts, limit));
      EXPECT_EQ(usage.recentPayees(limit), grouped(kGroupedPayees, limit));
    }
    // The combined read must give the same two lists as the separate reads do at a limit of 3.
    const RecentlyUsed used = usage.recentlyUsed(std::nullopt, 3);
    EXPECT_EQ(used.accounts, grouped(kGroupedAccounts, 3));
    EXPECT_EQ(used.payees, grouped(kGroupedPayees, 3));
  }

  // Looks at whether the triggers are stored, not at the rows they keep. Without this check a lost
  // trigger would go unnoticed, because the reads would fall back to the ledger and still agree
  // with the grouping.
  bool keptTrusted() {
    return space.read([](Connection& db) {
      return triggersStored(db, kept_sql::accountUseTriggers()) &&
             triggersStored(db, kept_sql::payeeUseTriggers());
    });
  }
};

TEST_F(KeptPickUsesTest, ReadWhatGroupingTheLedgerGivesThroughEveryKindOfChange) {
  std::vector<LedgerTransaction> saved;
  for (int i = 0; i < 60; ++i) {
    saved.push_back(anyTransaction());
    space.write([&](Connection& db) {
      // Trashes indexes 2, 10, 18 and so on up to 58. The steps below pick saved transactions by
      // index, from 3 to 15, and none of those is among the trashed ones.
      testing::seedTransaction(db, saved.back(), {.trashed = i % 8 == 2});
    });
  }
  ASSERT_TRUE(keptTrusted());
  expectReadsGrouped();

  using Entries = testing::LedgerChanges::Entries;
  // The steps build on each other, so their order matters. Arguments such as saved[7].id are
  // evaluated while this array is built, but the bodies of the lambdas run later and see the lists
  // as earlier steps left them. References into saved are taken inside a step because emplace_back
  // may move its elements.
  const testing::LedgerStep steps[] = {
      {"a new split saved", [&] { transactions.save(saved.emplace_back(anyTransaction())); }},
      {"a transaction moved to the last day",
       [&] {
         LedgerTransaction& t = saved[3];
         // Later than the seeded days, which end on 5 March, so this transaction alone now sets
         // the latest day for its accounts and its payee, if it has one.
         t.date = CalendarDate{2025, 3, 9};
         transactions.save(t);
       }},
      {"a transaction given another payee",
       [&] {
         LedgerTransaction& t = saved[4];
         t.payeeID = payees[5].id;
         transactions.save(t);
       }},
      {"a transaction's payee taken off",
       [&] {
         LedgerTransaction& t = saved[5];
         t.payeeID = std::nullopt;
         transactions.save(t);
       }},
      {"a split paid from one account",
       [&] {
         LedgerTransaction& t = saved[6];
         // Categorised entries keep their account. If several entries lack a category they now
         // share one account and must count as a single use.
         for (Entry& entry : t.entries)
           if (!entry.categoryID) entry.accountID = accounts[2].id;
         transactions.save(t);
       }},
      {"an entry moved to another account in place",
       [&] {
         // Updates the row directly instead of saving the transaction again, so the kept uses have
         // to follow a change of accountId on an existing entry.
         changes.sql("UPDATE entry SET accountId = " + quoted(accounts[4].id) +
                     " WHERE rowid = (SELECT MAX(rowid) FROM entry WHERE categoryId IS NULL)");
       }},
      changes.entryGivenCategory(categories[2].id),
      changes.categoryTakenOff(),
      changes.entryMoved(saved[7].id, 3, Entries::uncategorised),
      changes.trashed(saved[9].id),
      changes.restored(),
      changes.everyTrashedRestored(),
      changes.deletedForGood(saved[11].id),
      changes.deletedByCascade(saved[13].id),
      changes.idChanged(saved[15].id),
      {"a transaction without entries",
       [&] {
         // Gives payees[0] a use on 10 March, later than the days before it, but adds no account
         // use, since the account grouping needs an entry. The two lists must therefore move
         // independently.
         changes.sql(
             "INSERT INTO ledgerTransaction (id, date, payeeId, status, createdAt, updatedAt) "
             "VALUES (" +
             quoted(Uuid::random()) + ", '2025-03-10', " + quoted(payees[0].id) +
             ", 'pending', '2025-03-10 00:00:00.000', '2025-03-10 00:00:00.000')");
       }},
      changes.dayMoved("2025-03-02", "2025-03-10"),
      {"the latest day emptied",
       [&] {
         // The transaction without entries, added above, stands on that day. Moving it to February
         // means a latest day can't just be raised: it must be found again among the days that
         // remain.
         changes.sql("UPDATE ledgerTransaction SET date = '2025-02-01' WHERE date = '2025-03-10'");
       }},
      changes.twoMerged([&] {
        // The two transactions share a day but differ in account, category, amount and payee, so
        // merging them touches the uses of two accounts and two payees.
        LedgerTransaction a =
            makeCategorised(accounts[0].id, categories[0].id, -100, CalendarDate{2025, 3, 3});
        LedgerTransaction b =
            makeCategorised(accounts[1].id, categories[1].id, -200, CalendarDate{2025, 3, 3});
        a.payeeID = payees[1].id;
        b.payeeID = payees[2].id;
        transactions.save(saved.emplace_back(a));
        transactions.save(saved.emplace_back(b));
        return std::vector{a.id, b.id};
      }),
      changes.mergeUndone(),
      {"a payee merged into another",
       [&] { payeeRepository.mergePayees({payees[3].id}, payees[4].id); }},
      {"a payee deleted", [&] { payeeRepository.deletePayee(payees[1].id, std::nullopt); }},
      {"a payee row removed",
       [&] {
         // The grouping joins payee, so this payee leaves the list once its row is gone. The erase
         // below then drops indexes 1 to 3, the payees deleted, removed here and merged away, and
         // leaves the former 0, 4 and 5 for the import to draw from.
         changes.sql("DELETE FROM payee WHERE id = " + quoted(payees[2].id));
         // Later transactions name the payees left.
         payees.erase(payees.begin() + 1, payees.begin() + 4);
       }},
      {"an account archived", [&] { accountRepository.setArchived(accounts[1].id, true); }},
      changes.largeImport(400, "2025-03-12 09:00:00.000", [&] { return anyTransaction(); }),
      changes.importUndone(),
  };
  // The archived account stays in the list that anyTransaction() draws from, so imported
  // transactions can still use it, and the recent accounts must leave it out regardless.
  testing::runLedgerSteps(
      space, steps, [&] { return keptTrusted(); }, [&] { expectReadsGrouped(); });
}

// Without every trigger that keeps them, the tables may be stale: the lists
// are read from the ledger instead.
TEST_F(KeptPickUsesTest, AMissingTriggerSendsTheReadsToTheLedger) {
  for (int i = 0; i < 30; ++i) {
    const LedgerTransaction t = anyTransaction();
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  // The updates below make the kept tables differ from the ledger on purpose, and the last two
  // expectations require that difference.
  space.checksKeptTotals = false;
  int month = 0;
  // A dropped trigger is not put back, so the first round lacks one trigger and the second lacks
  // both.
  for (const char* trigger : {"accountUse_transactionUpdate", "payeeUse_transactionUpdate"}) {
    SCOPED_TRACE(trigger);
    ++month;
    space.write([&](Connection& db) {
      // Dropped before the updates in the same write, so that they pass without it.
      db.exec(std::string("DROP TRIGGER ") + trigger);
      // The month differs by round, so the second update changes dates again. A row with rowid 4
      // moves to 2024-01-01 and stays live in round one, then moves to 2024-02-01 and is trashed
      // in round two, where the divisor is 4 instead of 3.
      db.exec("UPDATE ledgerTransaction SET date = '2024-0" + std::to_string(month) +
              "-01' WHERE rowid % 2 = 0");
      db.exec("UPDATE ledgerTransaction SET deletedAt = '2025-04-01 00:00:00.000' WHERE rowid % " +
              std::to_string(2 + month) + " = 0");
    });
    ASSERT_FALSE(keptTrusted());
    expectReadsGrouped();
  }
  // A reported difference shows that the changes did slip past the kept tables, so the agreement
  // above can't have come from reading them.
  EXPECT_NE(space.write([](Connection& db) { return checkKeptTable(db, "accountUseDay"); }),
            std::nullopt);
  EXPECT_NE(space.write([](Connection& db) { return checkKeptTable(db, "payeeUse"); }),
            std::nullopt);
}

}  // namespace
}  // namespace kept_pick_uses_test
}  // namespace coffer
