/*
 * Drives SqlAppImportRepository through whole imports: write stores the rows and notes what it
 * made, latest names the import that can be undone, and undo takes back what still belongs to it.
 * Space supplies a database with one account, checking, and one category, groceries, so those two
 * tables start at a count of one. Transactions are tied to their import by appImportId on their
 * own row, while accounts, categories, payees and budget amounts are listed in appImportMade.
 * Several tests import, change the ledger by SQL, and then check what undo and latest make of it.
 */
#include "db/repositories/sql_app_import_repository.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ledger/ledger_error.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_account_repository.h"
#include "db/tests/repositories/app_import_test_fixture.h"
#include "db/tests/support/failure_test_support.h"

namespace coffer {
namespace sql_app_import_repository_test {
namespace {

using app_import_test::kImportTime;
using app_import_test::kLaterTime;
using app_import_test::Space;
using testing::thrownFailure;

TEST(SqlAppImportRepository, WriteStoresAndRecordsWhatTheImportMade) {
  Space space;
  Account wallet = testing::makeAccount("Wallet");
  Category fun = testing::makeCategory("Fun");
  Payee cinema{.id = Uuid::random(), .name = "Cinema"};
  LedgerTransaction movie =
      testing::makeCategorised(wallet.id, fun.id, -1200, CalendarDate{2024, 6, 2});
  movie.payeeID = cinema.id;
  LedgerTransaction food = testing::makeCategorised(space.checking.id, space.groceries.id, -300,
                                                    CalendarDate{2024, 6, 3});
  // The month and category already hold an amount: it stays and is not counted.
  space.write([&](Connection& db) {
    db.exec(
        "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, createdAt, "
        "updatedAt) VALUES ('" +
        Uuid::random().uuidString() + "', '2024-06', '" + space.groceries.id.uuidString() +
        "', 5000, 'EUR', '" + kImportTime + "', '" + kImportTime + "')");
  });

  // Movie gets two tags and food an empty list, so the import has to cope with a transaction that
  // is listed under tags but has none.
  AppImportWrite w{.source = "ynab",
                   .accounts = {wallet},
                   .categories = {fun},
                   .payees = {cinema},
                   .transactions = {movie, food},
                   .tags = {{movie.id, {"Weekend", "Friends"}}, {food.id, {}}}};
  // One amount of three is written. The 2000 for Fun is new, the zero for July makes no row, and
  // the 9900 for groceries meets the 5000 already stored for June, which wins.
  w.assignments = {{YearMonth{2024, 6}, fun.id, Money(2000, CurrencyCode("EUR"))},
                   {YearMonth{2024, 7}, fun.id, Money(0, CurrencyCode("EUR"))},
                   {YearMonth{2024, 6}, space.groceries.id, Money(9900, CurrencyCode("EUR"))}};
  auto [id, written] = space.repository.write(w, testing::at(kImportTime));
  // The first part of the result is the import's id, the second the number of budget amounts
  // written.
  ASSERT_TRUE(id);
  EXPECT_EQ(written, 1);

  EXPECT_EQ(space.rows("account", wallet.id) + space.rows("category", fun.id) +
                space.rows("payee", cinema.id),
            3);
  // The inner query sorts the kinds first, because group_concat alone promises no order.
  // Transactions do not appear among them, and groceries, which the import only used, adds no
  // second category.
  EXPECT_EQ(space.text("SELECT group_concat(kind, ',') FROM (SELECT kind FROM appImportMade "
                       "ORDER BY kind)"),
            "account,budgetAssignment,category,payee");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE appImportId = '" +
                        id->uuidString() + "'"),
            2);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionTag WHERE transactionId = '" +
                        movie.id.uuidString() + "'"),
            2);
  EXPECT_EQ(space.count("SELECT assignedMinor FROM budgetAssignment WHERE month = '2024-06' AND "
                        "categoryId = '" +
                        space.groceries.id.uuidString() + "'"),
            5000);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM budgetAssignment WHERE month = '2024-07'"), 0);

  EXPECT_EQ(space.repository.latest(), (AppImport{.id = *id,
                                                  .source = "ynab",
                                                  .importedAt = testing::at(kImportTime),
                                                  .movementCount = 2,
                                                  .reconciledCount = 0}));
  // The id comes from a structured binding, which not every compiler lets a lambda capture by a
  // plain &, so it is captured under its own name.
  EXPECT_EQ(space.read([&, &id = id](Connection& db) {
    return SqlAppImportRepository::isUndone(db, id->uuidString());
  }),
            false);
}

TEST(SqlAppImportRepository, WritesNothingWhenThereIsNothingToImportOrItIsRefused) {
  Space space;
  // Categories and payees alone do not make an import: no id is given and nothing is stored, as
  // the counts at the end confirm.
  AppImportWrite names{.source = "mint",
                       .categories = {testing::makeCategory("Fun")},
                       .payees = {Payee{.id = Uuid::random(), .name = "Shop"}}};
  EXPECT_EQ(space.repository.write(names, testing::at(kImportTime)),
            (std::pair<std::optional<Uuid>, std::int64_t>{std::nullopt, 0}));

  LedgerTransaction unbalanced = testing::makeCategorised(space.checking.id, space.groceries.id,
                                                          -100, CalendarDate{2024, 1, 1});
  // The account side is -100 and the category side now 99, so the entries add up to -1 instead of
  // 0 and the transaction is refused. The new account in the same import must not stay behind.
  unbalanced.entries[1].amount = Money(99, CurrencyCode("EUR"));
  AppImportWrite bad{.source = "mint", .accounts = {testing::makeAccount("New")}};
  bad.transactions = {unbalanced};
  EXPECT_TRUE(
      thrownFailure<LedgerError>([&] { space.repository.write(bad, testing::at(kImportTime)); }));

  // With a base currency stored, a budget amount in another one rolls the
  // whole import back.
  space.write([](Connection& db) {
    db.exec(
        "INSERT INTO ledgerSetting (key, value, createdAt, updatedAt) VALUES ('baseCurrency', "
        "'EUR', '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
  });
  AppImportWrite dollars{.source = "mint", .accounts = {testing::makeAccount("New")}};
  // The euro amount comes first and is valid by itself. It has to disappear together with the
  // account when the dollar amount after it is refused.
  dollars.assignments = {{YearMonth{2024, 1}, space.groceries.id, Money(100, CurrencyCode("EUR"))},
                         {YearMonth{2024, 2}, space.groceries.id, Money(100, CurrencyCode("USD"))}};
  EXPECT_EQ(thrownFailure<AppImportError>(
                [&] { space.repository.write(dollars, testing::at(kImportTime)); }),
            AppImportError(AppImportError::BudgetInAnotherCurrency{CurrencyCode("USD")}));

  EXPECT_EQ(space.count("SELECT COUNT(*) FROM appImport"), 0);
  // The one account and the one category are those that Space seeded, so none of the three
  // attempts left anything.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM budgetAssignment"), 0);
}

TEST(SqlAppImportRepository, WithoutABaseCurrencyBudgetAmountsInAnyCurrencyAreWritten) {
  Space space;
  AppImportWrite w{.source = "other"};
  w.assignments = {{YearMonth{2024, 1}, space.groceries.id, Money(100, CurrencyCode("USD"))}};
  // Nothing is stored under baseCurrency here, so there is no currency to hold the dollars against
  // and the amount counts as written.
  EXPECT_EQ(space.repository.write(w, testing::at(kImportTime)).second, 1);
}

TEST(SqlAppImportRepository, UndoRemovesWhatIsStillTheImportsOwn) {
  Space space;
  Account wallet = testing::makeAccount("Wallet");
  Account unused = testing::makeAccount("Unused");
  Category used = testing::makeCategory("Used");
  // Three levels that no transaction uses. The undo has to remove the whole chain, although each
  // category but the last is the parent of another.
  Category parent = testing::makeCategory("Parent");
  Category child = testing::makeCategory("Child", CategoryKind::expense, parent.id);
  Category grandchild = testing::makeCategory("Grandchild", CategoryKind::expense, child.id);
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  auto on = [&](const Account& a, const Category& c) {
    return testing::makeCategorised(a.id, c.id, -100, CalendarDate{2024, 5, 1});
  };
  // Each of these transactions meets a different fate below: plain stays untouched, edited gets a
  // new memo, trashed is marked as deleted, and the last two get an attachment and a receipt.
  LedgerTransaction plain = on(wallet, used);
  LedgerTransaction edited = on(space.checking, space.groceries);
  LedgerTransaction trashed = on(space.checking, space.groceries);
  LedgerTransaction attached = on(wallet, used);
  LedgerTransaction withReceipt = on(space.checking, space.groceries);
  // Only plain names the shop, so once plain is gone nothing uses the payee and it can go too.
  plain.payeeID = shop.id;

  AppImportWrite w{.source = "ynab",
                   .accounts = {wallet, unused},
                   .categories = {used, parent, child, grandchild},
                   .payees = {shop},
                   .transactions = {plain, edited, trashed, attached, withReceipt}};
  // The May amount stays as imported, while the June one is changed further down.
  w.assignments = {{YearMonth{2024, 5}, space.groceries.id, Money(100, CurrencyCode("EUR"))},
                   {YearMonth{2024, 6}, space.groceries.id, Money(200, CurrencyCode("EUR"))}};
  const Uuid id = space.import(w);

  space.attach(attached);
  space.addReceipt(withReceipt);
  space.write([&](Connection& db) {
    // Edited since the import: still goes with the undo.
    db.prepare("UPDATE ledgerTransaction SET memo = 'kept?', updatedAt = ?1 WHERE id = ?2")
        .bindAll(kLaterTime, edited.id.uuidString())
        .run();
    // A transaction in the trash is removed by the undo as well, but it is not part of the number
    // that undo returns.
    db.prepare("UPDATE ledgerTransaction SET deletedAt = ?1 WHERE id = ?2")
        .bindAll(kLaterTime, trashed.id.uuidString())
        .run();
    // The row gets another amount and a later updatedAt. It then counts as the user's own and
    // outlives the undo, whereas the untouched May row is deleted.
    db.prepare(
          "UPDATE budgetAssignment SET assignedMinor = 250, updatedAt = ?1 WHERE month = "
          "'2024-06'")
        .bind(1, kLaterTime)
        .run();
  });

  // Live transactions without attachment or receipt: plain and edited.
  EXPECT_EQ(space.repository.undo(id), 2);

  for (const auto* t : {&plain, &edited, &trashed})
    EXPECT_EQ(space.rows("ledgerTransaction", t->id), 0);
  // The two transactions that stay have lost their appImportId, so no transaction points to the
  // undone import any more.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE appImportId IS NOT NULL"), 0);
  EXPECT_EQ(space.rows("ledgerTransaction", attached.id) +
                space.rows("ledgerTransaction", withReceipt.id),
            2);
  // The detached transaction keeps its account and category.
  EXPECT_EQ(space.rows("account", wallet.id), 1);
  EXPECT_EQ(space.rows("category", used.id), 1);
  // No transaction ever used this account, so it goes, unlike the wallet that attached still
  // needs.
  EXPECT_EQ(space.rows("account", unused.id), 0);
  EXPECT_EQ(space.rows("payee", shop.id), 0);
  for (const auto* c : {&parent, &child, &grandchild}) EXPECT_EQ(space.rows("category", c->id), 0);
  EXPECT_EQ(space.text("SELECT group_concat(month) FROM budgetAssignment"), "2024-06");

  // Two accounts, four categories, one payee and two budget amounts make nine. The undo removes
  // the rows themselves but leaves this record of them.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM appImportMade"), 9);
  EXPECT_EQ(space.read([&](Connection& db) {
    return SqlAppImportRepository::isUndone(db, id.uuidString());
  }),
            true);
  // The only import is undone, so there is none left to offer.
  EXPECT_EQ(space.repository.latest(), std::nullopt);
  // Undoing an app import reports its refusals with the error type of statement imports.
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(id); }),
            StatementImportError(StatementImportError::AlreadyUndone{id}));
  const Uuid missing = Uuid::random();
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(missing); }),
            StatementImportError(StatementImportError::Unknown{missing}));
  // The answer has three values: true for an undone import, false for one still in place, and
  // empty for an id that was never stored.
  EXPECT_EQ(space.read([&](Connection& db) {
    return SqlAppImportRepository::isUndone(db, missing.uuidString());
  }),
            std::nullopt);
}

TEST(SqlAppImportRepository, OnlyTheNewestUndoableImportIsUndone) {
  Space space;
  const Uuid older = space.importOne(kImportTime);
  const Uuid newer = space.importOne(kImportTime);  // same instant: the later row wins
  EXPECT_EQ(space.repository.latest()->id, newer);
  // The refusal changes nothing: both undos below still succeed, newest first, and undoing the
  // newer one makes the older one the latest.
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(older); }),
            StatementImportError(StatementImportError::NotTheLatest{older}));
  EXPECT_EQ(space.repository.undo(newer), 1);
  EXPECT_EQ(space.repository.latest()->id, older);
  EXPECT_EQ(space.repository.undo(older), 1);
}

// A first import, too small to set the triggers aside, into a ledger with
// no transaction yet: each entry counts once in the balances.
TEST(SqlAppImportRepository, ASmallFirstImportCountsEachEntryOnce) {
  Space space;
  space.importOne(kImportTime);
  // This repository reads the same database, so it sees the totals that the import left behind.
  const std::vector<AccountBalance> balances = SqlAccountRepository(space.database).balances(false);
  ASSERT_EQ(balances.size(), 1U);
  // An entry counted twice, for example once by a trigger and once by a recount, would show here
  // as -200.
  EXPECT_EQ(balances.front().current.minorUnits, -100);
  EXPECT_EQ(space.count("SELECT total FROM accountSideTotal"), -100);
}

TEST(SqlAppImportRepository, AReconciledTransactionKeepsTheImport) {
  Space space;
  AppImportWrite w{.source = "ynab"};
  // One transaction is reconciled and one pending, so the error carries 1, not the size of the
  // import.
  for (auto status : {TransactionStatus::reconciled, TransactionStatus::pending})
    w.transactions.push_back(testing::makeCategorised(space.checking.id, space.groceries.id, -100,
                                                      CalendarDate{2024, 5, 1}, "EUR", status));
  const Uuid id = space.import(w);
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(id); }),
            StatementImportError(StatementImportError::Reconciled{1}));
  // One reconciled transaction blocks the undo as a whole. The pending one is not removed either
  // and both keep their link to the import.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE appImportId IS NOT NULL"), 2);
  EXPECT_EQ(space.read([&](Connection& db) {
    return SqlAppImportRepository::isUndone(db, id.uuidString());
  }),
            false);
}

// Deleting an account leaves the import's record of it behind.
TEST(SqlAppImportRepository, AnAccountDeletedSinceTheImportIsNoObstacle) {
  Space space;
  Account wallet = testing::makeAccount("Wallet");
  Account gone = testing::makeAccount("Gone");
  AppImportWrite w{.source = "spendee", .accounts = {wallet, gone}};
  w.transactions = {
      testing::makeCategorised(wallet.id, space.groceries.id, -100, CalendarDate{2024, 5, 1})};
  const Uuid id = space.import(w);
  space.write([&](Connection& db) {
    // This removes the row itself instead of setting deletedAt, so the import's record now names
    // an account that no longer exists.
    db.prepare("DELETE FROM account WHERE id = ?").bind(1, gone.id.uuidString()).run();
  });

  EXPECT_EQ(space.repository.latest()->id, id);
  EXPECT_EQ(space.repository.undo(id), 1);
  // The undo took the wallet too, which leaves only the checking account from Space.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 1);
  // The records of wallet and gone both remain, whether the undo or the user removed the account.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM appImportMade WHERE kind = 'account'"), 2);
}

// A write and an undo of many rows widen the writer's page cache for their
// length only: the size it had is back afterwards, also after a refusal.
// The undo takes the entries, search rows and tag links with the rows.
TEST(SqlAppImportRepository, BulkWritesLeaveTheWritersCacheAsItWas) {
  Space space;
  // The cache size belongs to one connection. It is asked for through write, because a reading
  // connection would answer with its own setting.
  auto cacheSize = [&] {
    return space.write([](Connection& db) { return db.queryInt64("PRAGMA cache_size"); });
  };
  // SQLite takes a negative size as KiB, so this is 64 KiB. It differs from SQLite's default, so a
  // reset to the default would not pass for a restored value.
  space.write([](Connection& db) { db.exec("PRAGMA cache_size = -64"); });
  // Both tables are counted before the import, so the same sum after the undo shows that no entry
  // or search row was left over.
  const std::int64_t before = space.count("SELECT COUNT(*) FROM entry") +
                              space.count("SELECT COUNT(*) FROM transactionSearch");

  AppImportWrite w{.source = "ynab"};
  // Amounts run from -100 to -299 and dates over ninety days from 1 January. Every third
  // transaction, 0, 3 and so on to 198, gets the tag, which makes the 67 links expected below.
  for (int i = 0; i < 200; ++i) {
    LedgerTransaction t = testing::makeCategorised(space.checking.id, space.groceries.id, -100 - i,
                                                   CalendarDate{2024, 1, 1}.addingDays(i % 90));
    t.memo = "imported " + std::to_string(i);
    if (i % 3 == 0) w.tags[t.id] = {"Old app"};
    w.transactions.push_back(t);
  }
  const Uuid id = space.import(w);
  EXPECT_EQ(cacheSize(), -64);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionTag"), 67);

  // The copy repeats ids that are already stored, and its last transaction also names an account
  // that does not exist. The write has to fail, and the cache size must be restored on that path
  // too.
  AppImportWrite refused = w;
  refused.transactions.back().entries[0].accountID = Uuid::random();
  EXPECT_TRUE(thrownFailure<CofferDBError>(
      [&] { space.repository.write(refused, testing::at(kLaterTime)); }));
  EXPECT_EQ(cacheSize(), -64);

  // None of the transactions was trashed, attached or reconciled, so all 200 are removed and
  // counted.
  EXPECT_EQ(space.repository.undo(id), 200);
  EXPECT_EQ(cacheSize(), -64);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry") +
                space.count("SELECT COUNT(*) FROM transactionSearch"),
            before);
  // The search keys live in a table of their own and have to shrink along with the search rows,
  // one for one.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionSearchKey"),
            space.count("SELECT COUNT(*) FROM transactionSearch"));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionTag"), 0);
}

TEST(SqlAppImportRepository, AnImportWithNothingLeftIsNoLongerOffered) {
  Space space;
  const Uuid older = space.importOne();
  Account wallet = testing::makeAccount("Wallet");
  AppImportWrite w{.source = "monarch", .accounts = {wallet}};
  w.transactions = {
      testing::makeCategorised(wallet.id, space.groceries.id, -100, CalendarDate{2024, 5, 1})};
  w.assignments = {{YearMonth{2024, 5}, space.groceries.id, Money(100, CurrencyCode("EUR"))}};
  // The later time makes this import the newest, so it is the one latest would offer if anything
  // of it were left.
  const Uuid emptied = space.import(w, kLaterTime);
  // These statements delete by hand whatever the import made. The transaction goes before the
  // account, as its entries refer to that account.
  space.write([&](Connection& db) {
    db.exec("DELETE FROM ledgerTransaction WHERE appImportId = '" + emptied.uuidString() + "'");
    db.exec("DELETE FROM budgetAssignment");
    db.prepare("DELETE FROM account WHERE id = ?").bind(1, wallet.id.uuidString()).run();
  });

  EXPECT_EQ(space.repository.latest()->id, older);
  // The emptied import was never undone, so the refusal is NotTheLatest and not AlreadyUndone. It
  // does not stand in the way of the older one.
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(emptied); }),
            StatementImportError(StatementImportError::NotTheLatest{emptied}));
  EXPECT_EQ(space.repository.undo(older), 1);
}

}  // namespace
}  // namespace sql_app_import_repository_test
}  // namespace coffer
