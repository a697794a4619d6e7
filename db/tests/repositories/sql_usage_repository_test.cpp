/*
 * Checks what the usage repository lists as recently and frequently used categories, accounts and
 * payees. Each test builds its own database through a fixture that seeds rows directly, then asks
 * the repository for lists and compares ids in order. Small ledgers made by hand pin the ordering,
 * the exclusions and the failure on a malformed id. A larger pseudo-random ledger compares the
 * recent lists with plain GROUP BY queries run on the same rows.
 */
#include "db/repositories/sql_usage_repository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_usage_repository_test {
namespace {

using testing::TempFolder;
using testing::thrownFailure;

// Two ids whose texts sort in the order given.
std::pair<Uuid, Uuid> orderedIDs() {
  // The order is taken from the texts, not from the Uuid values, because the lists break their
  // last tie on the id as stored in SQL.
  Uuid a = Uuid::random(), b = Uuid::random();
  if (b.uuidString() < a.uuidString()) std::swap(a, b);
  return {a, b};
}

struct Space : testing::TestSpace {
  SqlUsageRepository repository{database};

  Space() : TestSpace(43) {}

  Account account(const char* name, bool archived = false) {
    Account a = testing::makeAccount(name);
    a.isArchived = archived;
    database.writer().write([&](Connection& db) { testing::seedAccount(db, a); });
    return a;
  }
  Category category(const char* name, CategoryKind kind = CategoryKind::expense,
                    bool archived = false, std::optional<Uuid> id = std::nullopt) {
    Category c = testing::makeCategory(name, kind);
    // A chosen id replaces the one from makeCategory, so a test can decide which of two tied
    // categories has to come first.
    if (id) c.id = *id;
    c.isArchived = archived;
    write([&](Connection& db) { testing::seedCategory(db, c); });
    return c;
  }
  Payee payee(const char* name, bool deleted = false) {
    Payee p{.id = Uuid::random(), .name = name};
    write([&](Connection& db) {
      // The deletion mark exists on the record, not on the Payee built here, so the row goes in
      // already deleted while the returned value looks like that of a live payee.
      auto record = PayeeRecord::fromPayee(p, testing::seedTime());
      if (deleted) record.deletedAt = testing::seedTime();
      record.insert(db);
    });
    return p;
  }
  LedgerTransaction spend(const Account& from, const Category& on, CalendarDate date,
                          std::optional<Uuid> payee = std::nullopt, bool trashed = false) {
    // The amount is the same for all calls because use is counted by transaction and date, not by
    // money. The result has an account-side entry without a category and a second entry that
    // carries the category.
    auto t = testing::makeCategorised(from.id, on.id, -100, date);
    t.payeeID = payee;
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t;
  }
};

TEST(SqlUsageRepositoryTest, LimitsBelowOneReadNothing) {
  Space space;
  space.checksKeptTotals = false;  // no entry table to check them against
  // With the table gone, a query that touches entry throws. An empty answer for limits 0 and -3
  // therefore shows that such a query was never run.
  space.write([](Connection& db) { db.exec("DROP TABLE entry"); });
  for (std::int64_t limit : {0, -3}) {
    EXPECT_EQ(space.repository.recentlyUsed(std::nullopt, limit), RecentlyUsed::empty());
    EXPECT_TRUE(space.repository.recentCategories(std::nullopt, limit).empty());
    EXPECT_TRUE(space.repository.frequentCategories(std::nullopt, limit).empty());
    EXPECT_TRUE(space.repository.recentAccounts(limit).empty());
    EXPECT_TRUE(space.repository.recentPayees(limit).empty());
  }
  // The counter-check: with a limit of 1 the same call does reach the missing table, so the empty
  // answers above come from the limit and not from a swallowed error.
  EXPECT_THROW(space.repository.recentAccounts(1), CofferDBError);
}

TEST(SqlUsageRepositoryTest, RecentAndFrequentOrdersWithTheirTieBreaks) {
  Space space;
  Account checking = space.account("Checking");
  auto [firstID, secondID] = orderedIDs();
  // Both last used on 1 May; `busy` by two transactions, the others by one.
  Category second = space.category("Second", CategoryKind::expense, false, secondID);
  // Created after Second although its id sorts first, so a list in insertion order would fail the
  // comparisons below.
  Category first = space.category("First", CategoryKind::expense, false, firstID);
  Category busy = space.category("Busy");
  Category old = space.category("Old");
  space.spend(checking, busy, {2025, 4, 1});
  space.spend(checking, busy, {2025, 5, 1});
  space.spend(checking, second, {2025, 5, 1});
  space.spend(checking, first, {2025, 5, 1});
  // Three uses, all more than a year older than the others: Old has to close the recent list and
  // open the frequent one.
  for (int day = 1; day <= 3; ++day) space.spend(checking, old, {2024, 1, day});

  // Busy, First and Second share the latest date. Busy leads with two uses against one, and the
  // remaining pair, equal in date and count, falls back to the id.
  EXPECT_EQ(space.repository.recentCategories(std::nullopt, 10),
            (std::vector<Uuid>{busy.id, first.id, second.id, old.id}));
  // Here the count decides first: 3 for Old, 2 for Busy, 1 each for First and Second, which the id
  // separates again.
  EXPECT_EQ(space.repository.frequentCategories(std::nullopt, 10),
            (std::vector<Uuid>{old.id, busy.id, first.id, second.id}));
  EXPECT_EQ(space.repository.frequentCategories(std::nullopt, 2),
            (std::vector<Uuid>{old.id, busy.id}));
}

TEST(SqlUsageRepositoryTest, WhatCountsAsUse) {
  Space space;
  Account checking = space.account("Checking");
  Account savings = space.account("Savings");
  Account archivedAccount = space.account("Old card", true);
  Category food = space.category("Food");
  Category salary = space.category("Salary", CategoryKind::income);
  Category archived = space.category("Archived", CategoryKind::expense, true);
  Category valuation = space.category("Valuation", CategoryKind::valuation);
  Payee shop = space.payee("Shop");
  Payee gone = space.payee("Gone", true);
  Payee trashedOnly = space.payee("Trashed only");

  // One transaction with two entries in Food counts once for it.
  auto split = testing::makeCategorised(checking.id, food.id, -300, {2025, 1, 5});
  split.entries.push_back(testing::makeEntry(checking.id, 0, "EUR", food.id));
  space.write([&](Connection& db) { testing::seedTransaction(db, split); });
  space.spend(checking, salary, {2025, 1, 4}, shop.id);
  // Puts an archived account, an archived category and a deleted payee into one transaction that
  // is not trashed. If one of the exclusions failed, its id would show up in the lists of three
  // read below.
  space.spend(archivedAccount, archived, {2025, 2, 1}, gone.id);
  // The category of this transaction is not listed, but its account side still counts and gives
  // Checking its latest use, 2 February.
  space.spend(checking, valuation, {2025, 2, 2});
  // The newest date of all, so while it is trashed it must not move Food or Savings up, and once
  // restored it has to lead all three lists.
  space.spend(savings, food, {2025, 3, 1}, trashedOnly.id, /*trashed=*/true);
  space.write([&](Connection& db) {
    testing::seedTransaction(
        db, testing::makeTransfer(checking.id, savings.id, 50, CalendarDate{2025, 1, 3}));
  });

  RecentlyUsed used = space.repository.recentlyUsed(std::nullopt, 3);
  EXPECT_EQ(used.categories, (std::vector<Uuid>{food.id, salary.id}));
  // Checking is used last by the valuation's account side; Savings only
  // through the transfer (its other use is trashed).
  EXPECT_EQ(used.accounts, (std::vector<Uuid>{checking.id, savings.id}));
  EXPECT_EQ(used.payees, std::vector<Uuid>{shop.id});

  EXPECT_EQ(space.repository.frequentCategories(CategoryKind::income, 500),
            std::vector<Uuid>{salary.id});
  // Asking for the valuation kind by name does not lift its exclusion.
  EXPECT_TRUE(space.repository.recentCategories(CategoryKind::valuation, 500).empty());

  // Restoring the trashed transaction brings its use back.
  space.write([&](Connection& db) { db.exec("UPDATE ledgerTransaction SET deletedAt = NULL"); });
  // With a limit of 1, each list shows just its newest use, and all three now come from the
  // restored transaction of 1 March.
  used = space.repository.recentlyUsed(std::nullopt, 1);
  EXPECT_EQ(used, (RecentlyUsed{{food.id}, {savings.id}, {trashedOnly.id}}));
}

// The recent lists stop early; they must list what grouping every use lists.
std::vector<Uuid> groupedRecent(Space& space, const std::string& sql, std::int64_t limit) {
  return space.read([&](Connection& db) {
    // The SQL passed in has to end with its GROUP BY and name its columns id, lastUsed and uses,
    // since the order and the limit are appended to it. The id must be the first column.
    Statement rows =
        db.prepare(sql + " ORDER BY lastUsed DESC, uses DESC, id LIMIT " + std::to_string(limit));
    std::vector<Uuid> ids;
    while (rows.step()) ids.push_back(*Uuid::parse(rows.text(0)));
    return ids;
  });
}

TEST(SqlUsageRepositoryTest, RecentListsMatchGroupingEveryUse) {
  Space space;
  std::vector<Account> accounts;
  for (const char* name : {"A", "B", "C", "D"}) accounts.push_back(space.account(name));
  accounts.push_back(space.account("Archived", true));
  std::vector<Category> categories;
  const CategoryKind kinds[] = {CategoryKind::expense, CategoryKind::income,
                                CategoryKind::valuation};
  for (int c = 0; c < 14; ++c)
    categories.push_back(space.category(("Category " + std::to_string(c)).c_str(), kinds[c % 3],
                                        /*archived=*/c == 4));
  std::vector<Payee> payees;
  for (int p = 0; p < 8; ++p)
    payees.push_back(space.payee(("Payee " + std::to_string(p)).c_str(), /*deleted=*/p == 7));
  // Few days and many transactions: latest uses tie often.
  std::mt19937 random(7);
  // The seed is fixed, but the picks written as arguments of one call may be drawn in any order,
  // so compilers can build different ledgers. The test still holds, because both sides of each
  // comparison read the same database.
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int t = 0; t < 240; ++t) {
    std::optional<Uuid> payee;
    if (pick(4) != 0) payee = payees[pick(payees.size())].id;
    space.spend(accounts[pick(accounts.size())], categories[pick(categories.size())],
                CalendarDate{2025, 1, 1 + static_cast<int>(pick(9))}, payee,
                /*trashed=*/pick(10) == 0);
  }
  // Left without its GROUP BY so that a kind clause can still be added to the WHERE. The count is
  // of distinct transactions, as one transaction may have several entries in a category.
  const std::string categoryUse =
      "SELECT e.categoryId AS id, MAX(t.date) AS lastUsed, COUNT(DISTINCT t.id) AS uses "
      "FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId "
      "JOIN category c ON c.id = e.categoryId WHERE t.deletedAt IS NULL AND c.deletedAt IS NULL "
      "AND c.isArchived = 0 AND c.kind <> 'valuation' ";
  // Entries with a category also carry an account id, so the test for a null categoryId keeps the
  // count to the account side.
  const std::string accountUse =
      "SELECT e.accountId AS id, MAX(t.date) AS lastUsed, COUNT(DISTINCT t.id) AS uses "
      "FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId "
      "JOIN account a ON a.id = e.accountId WHERE e.categoryId IS NULL AND t.deletedAt IS NULL "
      "AND a.deletedAt IS NULL AND a.isArchived = 0 GROUP BY e.accountId";
  // No join to entry here: each transaction gives one row, so a plain COUNT(*) is already a count
  // of transactions.
  const std::string payeeUse =
      "SELECT t.payeeId AS id, MAX(t.date) AS lastUsed, COUNT(*) AS uses "
      "FROM ledgerTransaction t JOIN payee p ON p.id = t.payeeId "
      "WHERE t.deletedAt IS NULL AND p.deletedAt IS NULL GROUP BY t.payeeId";
  // The limits run past the end of the lists. Of the 14 categories four are valuations and one is
  // archived, which leaves at most nine to list, four of them income; there are four live accounts
  // and seven live payees.
  for (std::int64_t limit = 1; limit <= 12; ++limit) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(space.repository.recentCategories(std::nullopt, limit),
              groupedRecent(space, categoryUse + "GROUP BY e.categoryId", limit));
    EXPECT_EQ(
        space.repository.recentCategories(CategoryKind::income, limit),
        groupedRecent(space, categoryUse + "AND c.kind = 'income' GROUP BY e.categoryId", limit));
    EXPECT_EQ(space.repository.recentAccounts(limit), groupedRecent(space, accountUse, limit));
    EXPECT_EQ(space.repository.recentPayees(limit), groupedRecent(space, payeeUse, limit));
  }
}

TEST(SqlUsageRepositoryTest, AnIdThatIsNotAUuidIsACorruptRow) {
  Space space;
  Account checking = space.account("Checking");
  space.write([&](Connection& db) {
    // Written as raw SQL because a Payee holds a Uuid, which could not carry the text shop-1.
    db.prepare(
          "INSERT INTO payee (id, name, createdAt, updatedAt) "
          "VALUES ('shop-1', 'Shop', '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')")
        .run();
    auto t = testing::makeTransfer(checking.id, checking.id, 1, CalendarDate{2025, 1, 1});
    testing::seedTransaction(db, t);
    // Needs no WHERE, since the transfer just seeded is the one transaction in the database.
    db.prepare("UPDATE ledgerTransaction SET payeeId = 'shop-1'").run();
  });
  // The malformed id must surface as an error that gives the table, the stored text and the
  // column, rather than being skipped in the list.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.recentlyUsed(std::nullopt, 3); }),
            CofferDBError(CofferDBError::CorruptRow{"payee", "shop-1", "payeeId"}));
}

}  // namespace
}  // namespace sql_usage_repository_test
}  // namespace coffer
