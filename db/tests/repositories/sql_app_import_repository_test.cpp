#include "db/repositories/sql_app_import_repository.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ledger/ledger_error.h"
#include "db/access/coffer_db_error.h"
#include "db/access/sqlite_error.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace {

using testing::thrownFailure;

constexpr const char* kImportTime = "2025-03-01 09:00:00.000";
constexpr const char* kLaterTime = "2025-03-02 09:00:00.000";

struct Space : testing::TestSpace {
  SqlAppImportRepository repository{database};
  Account checking = testing::makeAccount("Checking");
  Category groceries = testing::makeCategory("Groceries");

  Space() : TestSpace(47) {
    write([&](Connection& db) {
      testing::seedAccount(db, checking);
      testing::seedCategory(db, groceries);
    });
  }

  Uuid import(const AppImportWrite& w, const char* at = kImportTime) {
    return repository.write(w, testing::at(at)).first.value();
  }
  // A plain import of one transaction on the existing account.
  Uuid importOne(const char* at = kImportTime) {
    AppImportWrite w{.source = "ynab"};
    w.transactions = {
        testing::makeCategorised(checking.id, groceries.id, -100, CalendarDate{2024, 5, 1})};
    return import(w, at);
  }
  std::int64_t rows(const std::string& table, const Uuid& id) {
    return count("SELECT COUNT(*) FROM " + table + " WHERE id = '" + id.uuidString() + "'");
  }
  void attach(const LedgerTransaction& t) {
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
            "updatedAt) VALUES (?1, ?2, ?3, 'document', ?4, ?4)")
          .bindAll(Uuid::random().uuidString(), t.id.uuidString(), t.id.uuidString() + ".pdf",
                   kLaterTime)
          .run();
    });
  }
  void addReceipt(const LedgerTransaction& t) {
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO receipt (id, transactionId, printedTotalMinor, currency, createdAt, "
            "updatedAt) VALUES (?1, ?2, 100, 'EUR', ?3, ?3)")
          .bindAll(Uuid::random().uuidString(), t.id.uuidString(), kLaterTime)
          .run();
    });
  }
};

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

  AppImportWrite w{.source = "ynab",
                   .accounts = {wallet},
                   .categories = {fun},
                   .payees = {cinema},
                   .transactions = {movie, food},
                   .tags = {{movie.id, {"Weekend", "Friends"}}, {food.id, {}}}};
  w.assignments = {{YearMonth{2024, 6}, fun.id, Money(2000, CurrencyCode("EUR"))},
                   {YearMonth{2024, 7}, fun.id, Money(0, CurrencyCode("EUR"))},
                   {YearMonth{2024, 6}, space.groceries.id, Money(9900, CurrencyCode("EUR"))}};
  auto [id, written] = space.repository.write(w, testing::at(kImportTime));
  ASSERT_TRUE(id);
  EXPECT_EQ(written, 1);

  EXPECT_EQ(space.rows("account", wallet.id) + space.rows("category", fun.id) +
                space.rows("payee", cinema.id),
            3);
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
  EXPECT_EQ(space.read([&, &id = id](Connection& db) {
    return SqlAppImportRepository::isUndone(db, id->uuidString());
  }),
            false);
}

TEST(SqlAppImportRepository, WritesNothingWhenThereIsNothingToImportOrItIsRefused) {
  Space space;
  AppImportWrite names{.source = "mint",
                       .categories = {testing::makeCategory("Fun")},
                       .payees = {Payee{.id = Uuid::random(), .name = "Shop"}}};
  EXPECT_EQ(space.repository.write(names, testing::at(kImportTime)),
            (std::pair<std::optional<Uuid>, std::int64_t>{std::nullopt, 0}));

  LedgerTransaction unbalanced = testing::makeCategorised(space.checking.id, space.groceries.id,
                                                          -100, CalendarDate{2024, 1, 1});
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
  dollars.assignments = {{YearMonth{2024, 1}, space.groceries.id, Money(100, CurrencyCode("EUR"))},
                         {YearMonth{2024, 2}, space.groceries.id, Money(100, CurrencyCode("USD"))}};
  EXPECT_EQ(thrownFailure<AppImportError>(
                [&] { space.repository.write(dollars, testing::at(kImportTime)); }),
            AppImportError(AppImportError::BudgetInAnotherCurrency{CurrencyCode("USD")}));

  EXPECT_EQ(space.count("SELECT COUNT(*) FROM appImport"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM budgetAssignment"), 0);
}

TEST(SqlAppImportRepository, WithoutABaseCurrencyBudgetAmountsInAnyCurrencyAreWritten) {
  Space space;
  AppImportWrite w{.source = "other"};
  w.assignments = {{YearMonth{2024, 1}, space.groceries.id, Money(100, CurrencyCode("USD"))}};
  EXPECT_EQ(space.repository.write(w, testing::at(kImportTime)).second, 1);
}

TEST(SqlAppImportRepository, UndoRemovesWhatIsStillTheImportsOwn) {
  Space space;
  Account wallet = testing::makeAccount("Wallet");
  Account unused = testing::makeAccount("Unused");
  Category used = testing::makeCategory("Used");
  Category parent = testing::makeCategory("Parent");
  Category child = testing::makeCategory("Child", CategoryKind::expense, parent.id);
  Category grandchild = testing::makeCategory("Grandchild", CategoryKind::expense, child.id);
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  auto on = [&](const Account& a, const Category& c) {
    return testing::makeCategorised(a.id, c.id, -100, CalendarDate{2024, 5, 1});
  };
  LedgerTransaction plain = on(wallet, used);
  LedgerTransaction edited = on(space.checking, space.groceries);
  LedgerTransaction trashed = on(space.checking, space.groceries);
  LedgerTransaction attached = on(wallet, used);
  LedgerTransaction withReceipt = on(space.checking, space.groceries);
  plain.payeeID = shop.id;

  AppImportWrite w{.source = "ynab",
                   .accounts = {wallet, unused},
                   .categories = {used, parent, child, grandchild},
                   .payees = {shop},
                   .transactions = {plain, edited, trashed, attached, withReceipt}};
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
    db.prepare("UPDATE ledgerTransaction SET deletedAt = ?1 WHERE id = ?2")
        .bindAll(kLaterTime, trashed.id.uuidString())
        .run();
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
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE appImportId IS NOT NULL"), 0);
  EXPECT_EQ(space.rows("ledgerTransaction", attached.id) +
                space.rows("ledgerTransaction", withReceipt.id),
            2);
  // The detached transaction keeps its account and category.
  EXPECT_EQ(space.rows("account", wallet.id), 1);
  EXPECT_EQ(space.rows("category", used.id), 1);
  EXPECT_EQ(space.rows("account", unused.id), 0);
  EXPECT_EQ(space.rows("payee", shop.id), 0);
  for (const auto* c : {&parent, &child, &grandchild}) EXPECT_EQ(space.rows("category", c->id), 0);
  EXPECT_EQ(space.text("SELECT group_concat(month) FROM budgetAssignment"), "2024-06");

  EXPECT_EQ(space.count("SELECT COUNT(*) FROM appImportMade"), 9);
  EXPECT_EQ(space.read([&](Connection& db) {
    return SqlAppImportRepository::isUndone(db, id.uuidString());
  }),
            true);
  EXPECT_EQ(space.repository.latest(), std::nullopt);
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(id); }),
            StatementImportError(StatementImportError::AlreadyUndone{id}));
  const Uuid missing = Uuid::random();
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(missing); }),
            StatementImportError(StatementImportError::Unknown{missing}));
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
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(older); }),
            StatementImportError(StatementImportError::NotTheLatest{older}));
  EXPECT_EQ(space.repository.undo(newer), 1);
  EXPECT_EQ(space.repository.latest()->id, older);
  EXPECT_EQ(space.repository.undo(older), 1);
}

TEST(SqlAppImportRepository, AReconciledTransactionKeepsTheImport) {
  Space space;
  AppImportWrite w{.source = "ynab"};
  for (auto status : {TransactionStatus::reconciled, TransactionStatus::pending})
    w.transactions.push_back(testing::makeCategorised(space.checking.id, space.groceries.id, -100,
                                                      CalendarDate{2024, 5, 1}, "EUR", status));
  const Uuid id = space.import(w);
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(id); }),
            StatementImportError(StatementImportError::Reconciled{1}));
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
    db.prepare("DELETE FROM account WHERE id = ?").bind(1, gone.id.uuidString()).run();
  });

  EXPECT_EQ(space.repository.latest()->id, id);
  EXPECT_EQ(space.repository.undo(id), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM account"), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM appImportMade WHERE kind = 'account'"), 2);
}

// A write and an undo of many rows widen the writer's page cache for their
// length only: the size it had is back afterwards, also after a refusal.
// The undo takes the entries, search rows and tag links with the rows.
TEST(SqlAppImportRepository, BulkWritesLeaveTheWritersCacheAsItWas) {
  Space space;
  auto cacheSize = [&] {
    return space.write([](Connection& db) { return db.queryInt64("PRAGMA cache_size"); });
  };
  space.write([](Connection& db) { db.exec("PRAGMA cache_size = -64"); });
  const std::int64_t before = space.count("SELECT COUNT(*) FROM entry") +
                              space.count("SELECT COUNT(*) FROM transactionSearch");

  AppImportWrite w{.source = "ynab"};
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

  AppImportWrite refused = w;
  refused.transactions.back().entries[0].accountID = Uuid::random();
  EXPECT_TRUE(thrownFailure<CofferDBError>(
      [&] { space.repository.write(refused, testing::at(kLaterTime)); }));
  EXPECT_EQ(cacheSize(), -64);

  EXPECT_EQ(space.repository.undo(id), 200);
  EXPECT_EQ(cacheSize(), -64);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry") +
                space.count("SELECT COUNT(*) FROM transactionSearch"),
            before);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionSearchKey"),
            space.count("SELECT COUNT(*) FROM transactionSearch"));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionTag"), 0);
}

// Every row a query gives, its columns as text ("NULL" for NULL).
std::vector<std::vector<std::string>> rowsOf(testing::TestSpace& space, const std::string& sql) {
  return space.read([&](Connection& db) {
    std::vector<std::vector<std::string>> rows;
    Statement statement = db.prepare(sql);
    while (statement.step()) {
      std::vector<std::string>& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(statement.handle()); ++c)
        row.push_back(statement.isNull(c) ? "NULL" : statement.text(c));
    }
    return rows;
  });
}

// What an import's transactions leave in the ledger, but their times.
std::vector<std::vector<std::string>> storedTransactions(testing::TestSpace& space) {
  std::vector<std::vector<std::string>> all;
  for (const char* sql :
       {"SELECT rowid, id, date, payeeId, memo, status, refundsTransactionId, appImportId "
        "FROM ledgerTransaction ORDER BY rowid",
        "SELECT rowid, id, transactionId, accountId, categoryId, amountMinor, currency FROM entry "
        "ORDER BY rowid",
        "SELECT s.rowid, s.transactionId, s.memo, k.searchRowid FROM transactionSearch AS s "
        "LEFT JOIN transactionSearchKey AS k ON k.transactionId = s.transactionId ORDER BY s.rowid",
        "SELECT rowid, name, colorIndex FROM tag ORDER BY rowid",
        "SELECT l.transactionId, t.name FROM transactionTag AS l JOIN tag AS t ON t.id = l.tagId "
        "ORDER BY l.transactionId, t.rowid"}) {
    auto rows = rowsOf(space, sql);
    all.push_back({sql});
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

// The import of many transactions against writing them one by one (upsert,
// then the mark), over what makes the one-by-one way matter: more than one
// batch, a stored row in lower-case text, an id met twice, a refund of an
// earlier row of the import, shared and new tags, memos with and without
// text. The rows, entries, search rows and tags come out the same, and the
// creation times follow the order written.
TEST(SqlAppImportRepository, ManyTransactionsEndAsWrittenOneByOne) {
  Space imported;
  Space oneByOne;
  oneByOne.write([&](Connection& db) {
    testing::seedAccount(db, imported.checking);
    testing::seedCategory(db, imported.groceries);
  });
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  LedgerTransaction stored = testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                                      -700, CalendarDate{2024, 2, 2});
  for (Space* space : {&imported, &oneByOne}) {
    space->write([&](Connection& db) {
      testing::seedPayee(db, shop);
      SqlTransactionRepository::upsert(db, stored);
      db.exec("PRAGMA defer_foreign_keys = ON");
      for (const char* sql : {"UPDATE entry SET transactionId = lower(?1) WHERE transactionId = ?1",
                              "UPDATE ledgerTransaction SET id = lower(?1) WHERE id = ?1"})
        db.prepare(sql).bind(1, stored.id.uuidString()).run();
    });
  }

  AppImportWrite w{.source = "ynab"};
  for (int i = 0; i < 2300; ++i) {
    LedgerTransaction t =
        testing::makeCategorised(imported.checking.id, imported.groceries.id, -100 - i,
                                 CalendarDate{2024, 1, 1}.addingDays(i % 40));
    if (i % 3 != 0) t.memo = "row " + std::to_string(i) + (i % 7 == 0 ? " \"caf\xc3\xa9\"" : "");
    if (i % 5 == 0) t.payeeID = shop.id;
    if (i % 4 == 0) w.tags[t.id] = {"Old app", "Tag " + std::to_string(i % 12)};
    w.transactions.push_back(t);
  }
  LedgerTransaction again = w.transactions[1500];
  again.memo = "second time";
  again.entries[0].amount = Money(-5, CurrencyCode("EUR"));
  again.entries[1].amount = Money(5, CurrencyCode("EUR"));
  w.transactions.push_back(again);
  LedgerTransaction storedAgain = stored;
  storedAgain.memo = "imported over the stored row";
  for (Entry& entry : storedAgain.entries) entry.id = Uuid::random();
  w.transactions.insert(w.transactions.begin() + 700, storedAgain);
  LedgerTransaction refund = testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                                      100, CalendarDate{2024, 1, 9});
  refund.refundsTransactionID = w.transactions[10].id;
  w.transactions.insert(w.transactions.begin() + 1200, refund);
  w.tags[again.id] = {"Again"};

  const Uuid id = imported.import(w);
  oneByOne.write([&](Connection& db) {
    for (const LedgerTransaction& t : w.transactions) {
      SqlTransactionRepository::upsert(db, t);
      db.prepare("UPDATE ledgerTransaction SET appImportId = ?1 WHERE id IN (?2, lower(?2))")
          .bindAll(id.uuidString(), t.id.uuidString())
          .run();
      if (auto tags = w.tags.find(t.id); tags != w.tags.end())
        SqlTagRepository::setTags(db, tags->second, t.id);
    }
  });

  EXPECT_EQ(storedTransactions(imported), storedTransactions(oneByOne));
  EXPECT_EQ(imported.count("SELECT COUNT(*) FROM ledgerTransaction WHERE appImportId IS NOT NULL"),
            2302);
  EXPECT_EQ(imported.count("SELECT COUNT(*) FROM (SELECT createdAt < lag(createdAt) OVER "
                           "(ORDER BY rowid) AS early FROM ledgerTransaction WHERE rowid > 1) "
                           "WHERE early"),
            0);
  // The stored row keeps its text and its creation time.
  EXPECT_EQ(imported.text("SELECT memo FROM ledgerTransaction WHERE id = lower('" +
                          stored.id.uuidString() + "')"),
            "imported over the stored row");
  EXPECT_EQ(imported.count("SELECT createdAt = (SELECT MIN(createdAt) FROM ledgerTransaction) "
                           "FROM ledgerTransaction WHERE id = lower('" +
                           stored.id.uuidString() + "')"),
            1);
}

// The kept totals, each sum with its type.
std::vector<std::vector<std::string>> keptTotals(testing::TestSpace& space) {
  std::vector<std::vector<std::string>> all;
  for (const char* sql :
       {"SELECT entryRowid, day, transactionId, payeeId, accountId, amountMinor, currency, "
        "categoryId FROM payeeOutflow ORDER BY entryRowid",
        "SELECT accountId, typeof(total) || ':' || total, typeof(magnitude) || ':' || magnitude, "
        "odd FROM accountSideTotal ORDER BY accountId",
        "SELECT kind, currency, bucket, categoryId, typeof(total) || ':' || total, "
        "typeof(magnitude) || ':' || magnitude, entries FROM budgetCategoryTotal "
        "ORDER BY 1, 2, 3, 4",
        "SELECT kind, accountId, currency, day, typeof(total) || ':' || total, "
        "typeof(magnitude) || ':' || magnitude, entries FROM accountDayTotal "
        "ORDER BY 1, 2, 3, 4",
        "SELECT kind, day, transactionId, currency, typeof(payeeId) || ':' || payeeId, "
        "typeof(total) || ':' || total, typeof(magnitude) || ':' || magnitude, entries "
        "FROM payeeMovement ORDER BY 1, 2, 3, 4"}) {
    auto rows = rowsOf(space, sql);
    all.push_back({"table " + std::to_string(all.size())});
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

// The same tables as the ledger's rows give them, where every sum fits.
std::vector<std::vector<std::string>> summedTotals(testing::TestSpace& space) {
  std::vector<std::vector<std::string>> all;
  for (const char* sql :
       {"SELECT e.rowid, t.date, t.id, t.payeeId, e.accountId, e.amountMinor, e.currency, "
        "(SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = t.id AND "
        "c.categoryId >= '') FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id "
        "WHERE e.categoryId IS NULL AND e.amountMinor < 0 AND t.payeeId IS NOT NULL "
        "AND t.deletedAt IS NULL ORDER BY e.rowid",
        "SELECT a.accountId, 'integer:' || coalesce(SUM(e.amountMinor), 0), "
        "'integer:' || coalesce(SUM(abs(e.amountMinor)), 0), 0 FROM accountSideTotal AS a "
        "LEFT JOIN entry AS e ON e.accountId = a.accountId AND e.categoryId IS NULL "
        "GROUP BY a.accountId ORDER BY a.accountId",
        "SELECT 0, e.currency, substr(t.date, 1, 7), e.categoryId, "
        "'integer:' || SUM(e.amountMinor), 'integer:' || SUM(abs(e.amountMinor)), COUNT(*) "
        "FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id "
        "WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL GROUP BY 2, 3, 4 UNION ALL "
        "SELECT 1, e.currency, t.date, e.categoryId, 'integer:' || SUM(e.amountMinor), "
        "'integer:' || SUM(abs(e.amountMinor)), COUNT(*) "
        "FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id "
        "WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL GROUP BY 2, 3, 4 "
        "ORDER BY 1, 2, 3, 4",
        "SELECT 0, e.accountId, e.currency, t.date, 'integer:' || SUM(e.amountMinor), "
        "'integer:' || SUM(abs(e.amountMinor)), COUNT(*) "
        "FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id "
        "WHERE t.deletedAt IS NULL AND e.categoryId IS NULL GROUP BY 2, 3, 4 "
        "ORDER BY 1, 2, 3, 4",
        "SELECT 0, t.date, t.id, e.currency, typeof(t.payeeId) || ':' || t.payeeId, "
        "'integer:' || SUM(e.amountMinor), 'integer:' || SUM(abs(e.amountMinor)), COUNT(*) "
        "FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id "
        "WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL GROUP BY 2, 3, 4 "
        "ORDER BY 1, 2, 3, 4"}) {
    auto rows = rowsOf(space, sql);
    all.push_back({"table " + std::to_string(all.size())});
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

// A large import brings the kept totals up to date a batch at a time rather
// than row by row: they come out as the triggers leave them in a second
// space written one by one, over batches a refund splits, totals kept
// before, outflows with and without a payee, split transactions whose
// smallest category comes last, two currencies and sums that leave 64 bits
// (which turn into reals in the order written). After the undo they are what
// the remaining rows give, and the triggers are back for every later save.
TEST(SqlAppImportRepository, KeptTotalsOfALargeImportAreThoseTheTriggersLeave) {
  Space imported;
  Space oneByOne;
  Account dollars = testing::makeAccount("Dollars", "USD");
  Account huge = testing::makeAccount("Huge");
  Category fun = testing::makeCategory("Fun");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  LedgerTransaction before = testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                                      -700, CalendarDate{2024, 1, 5});
  before.payeeID = shop.id;
  oneByOne.write([&](Connection& db) {
    testing::seedAccount(db, imported.checking);
    testing::seedCategory(db, imported.groceries);
  });
  for (Space* space : {&imported, &oneByOne}) {
    space->write([&](Connection& db) {
      testing::seedAccount(db, dollars);
      testing::seedAccount(db, huge);
      testing::seedCategory(db, fun);
      testing::seedPayee(db, shop);
      SqlTransactionRepository::upsert(db, before);
    });
  }
  const std::string smallest = std::min(imported.groceries.id.uuidString(), fun.id.uuidString());
  const Uuid& largestID = smallest == fun.id.uuidString() ? imported.groceries.id : fun.id;
  const Uuid& smallestID = smallest == fun.id.uuidString() ? fun.id : imported.groceries.id;

  AppImportWrite w{.source = "ynab"};
  for (int i = 0; i < 700; ++i) {
    const CalendarDate day = CalendarDate{2024, 1, 1}.addingDays(i * 7 % 400);
    const std::int64_t minor = 100 + i;
    LedgerTransaction t =
        i % 4 == 0 ? testing::makeCategorised(dollars.id, fun.id, -minor, day, "USD")
                   : testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                              i % 5 == 0 ? minor : -minor, day);
    if (i % 3 == 1) {
      t.entries = {testing::makeEntry(imported.checking.id, -2 * minor, "EUR"),
                   testing::makeEntry(imported.checking.id, minor, "EUR", largestID),
                   testing::makeEntry(imported.checking.id, minor, "EUR", smallestID)};
    }
    if (i % 2 == 0) t.payeeID = shop.id;
    w.transactions.push_back(t);
  }
  for (int i = 0; i < 3; ++i) {
    LedgerTransaction t = testing::makeCategorised(huge.id, fun.id, -9223372036854775807,
                                                   CalendarDate{2024, 6, 1 + i});
    t.payeeID = shop.id;
    w.transactions.insert(w.transactions.begin() + 400 + i, t);
  }
  LedgerTransaction refund = testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                                      300, CalendarDate{2024, 2, 9});
  refund.refundsTransactionID = w.transactions[10].id;
  w.transactions.insert(w.transactions.begin() + 300, refund);

  const Uuid id = imported.import(w);
  oneByOne.write([&](Connection& db) {
    for (const LedgerTransaction& t : w.transactions) {
      SqlTransactionRepository::upsert(db, t);
      db.prepare("UPDATE ledgerTransaction SET appImportId = ?1 WHERE id = ?2")
          .bindAll(id.uuidString(), t.id.uuidString())
          .run();
    }
  });
  EXPECT_EQ(storedTransactions(imported), storedTransactions(oneByOne));
  EXPECT_EQ(keptTotals(imported), keptTotals(oneByOne));
  EXPECT_EQ(imported.count("SELECT COUNT(*) FROM accountSideTotal WHERE typeof(total) = 'real'"),
            1);
  EXPECT_EQ(imported.count("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND "
                           "tbl_name IN ('entry', 'ledgerTransaction')"),
            oneByOne.count("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND "
                           "tbl_name IN ('entry', 'ledgerTransaction')"));

  EXPECT_EQ(imported.repository.undo(id), 704);
  imported.write([&](Connection& db) {
    db.exec("DELETE FROM accountSideTotal WHERE accountId = '" + huge.id.uuidString() + "'");
  });
  LedgerTransaction after =
      testing::makeCategorised(dollars.id, fun.id, -40, CalendarDate{2024, 3, 3}, "USD");
  after.payeeID = shop.id;
  imported.write([&](Connection& db) { SqlTransactionRepository::upsert(db, after); });
  EXPECT_EQ(keptTotals(imported), summedTotals(imported));
}

// Takes the import's transactions away as the undo did before it set any
// trigger aside: its entries by a list of their transactions in key order,
// with every trigger in place, then the transactions.
void deleteOneByOne(Space& space, const Uuid& importID) {
  space.write([&](Connection& db) {
    db.exec("CREATE TEMP TABLE gone (id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID");
    db.prepare("INSERT INTO temp.gone SELECT id FROM ledgerTransaction WHERE appImportId = ?1")
        .bind(1, importID.uuidString())
        .run();
    db.exec("DELETE FROM entry WHERE transactionId IN (SELECT id FROM temp.gone)");
    db.exec("DELETE FROM ledgerTransaction WHERE id IN (SELECT id FROM temp.gone)");
    db.exec("DROP TABLE temp.gone");
  });
}

// A large undo takes the entries back from the kept totals at once: they
// come out as the triggers leave them in a second space whose rows go one
// by one, over groups that empty and groups that keep earlier rows, a
// trashed transaction, outflows with and without a payee, split
// transactions and two currencies. Where a kept sum is a real (whose
// rounding depends on the order) or a group holds fewer entries than go,
// the triggers do the work; and they are back for every later save.
TEST(SqlAppImportRepository, KeptTotalsOfALargeUndoAreThoseTheTriggersLeave) {
  Space undone;
  Space oneByOne;
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category fun = testing::makeCategory("Fun");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  oneByOne.write([&](Connection& db) {
    testing::seedAccount(db, undone.checking);
    testing::seedCategory(db, undone.groceries);
  });
  std::vector<LedgerTransaction> kept;
  for (int day = 1; day <= 3; ++day) {
    kept.push_back(testing::makeCategorised(undone.checking.id, undone.groceries.id, -700 * day,
                                            CalendarDate{2024, 1, day}));
    kept.back().payeeID = shop.id;
  }
  for (Space* space : {&undone, &oneByOne}) {
    space->write([&](Connection& db) {
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, fun);
      testing::seedPayee(db, shop);
      for (const LedgerTransaction& t : kept) SqlTransactionRepository::upsert(db, t);
    });
  }
  auto importOf = [&](int count, int firstDay) {
    AppImportWrite w{.source = "ynab"};
    for (int i = 0; i < count; ++i) {
      const CalendarDate day = CalendarDate{2024, 1, 1}.addingDays(firstDay + i * 5 % 90);
      const std::int64_t minor = 101 + 2 * i;
      LedgerTransaction t = i % 4 == 0
                                ? testing::makeCategorised(dollars.id, fun.id, -minor, day, "USD")
                                : testing::makeCategorised(undone.checking.id, undone.groceries.id,
                                                           i % 5 == 0 ? minor : -minor, day);
      if (i % 3 == 1)
        t.entries = {testing::makeEntry(undone.checking.id, -2 * minor, "EUR"),
                     testing::makeEntry(undone.checking.id, minor, "EUR", fun.id),
                     testing::makeEntry(undone.checking.id, minor, "EUR", undone.groceries.id)};
      if (i % 2 == 0) t.payeeID = shop.id;
      w.transactions.push_back(t);
    }
    return w;
  };
  const std::string trashOne =
      "UPDATE ledgerTransaction SET deletedAt = '2024-06-01 10:00:00.000' WHERE rowid = "
      "(SELECT MAX(rowid) - 7 FROM ledgerTransaction)";
  const std::string triggers =
      "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name IN ('entry', "
      "'ledgerTransaction')";

  const AppImportWrite plain = importOf(600, 0);
  for (Space* space : {&undone, &oneByOne}) {
    const Uuid id = space->import(plain);
    space->write([&](Connection& db) { db.exec(trashOne); });
    EXPECT_GE(space->count("SELECT COUNT(*) FROM budgetCategoryTotal WHERE bucket = "
                           "'2024-01-01' AND entries > 1"),
              1);
    if (space == &undone)
      EXPECT_EQ(undone.repository.undo(id), 599);
    else
      deleteOneByOne(oneByOne, id);
  }
  EXPECT_EQ(storedTransactions(undone), storedTransactions(oneByOne));
  EXPECT_EQ(keptTotals(undone), keptTotals(oneByOne));
  EXPECT_EQ(keptTotals(undone), summedTotals(undone));
  EXPECT_EQ(undone.count(triggers), oneByOne.count(triggers));

  // Sums the order of the deletions decides.
  const AppImportWrite doubtful = importOf(300, 30);
  for (Space* space : {&undone, &oneByOne}) {
    const Uuid id = space->import(doubtful);
    space->write([&](Connection& db) {
      db.exec(
          "UPDATE accountSideTotal SET total = 18014398509481984.0, magnitude = "
          "18014398509481984.0 WHERE accountId = '" +
          undone.checking.id.uuidString() + "'");
      db.exec("UPDATE accountDayTotal SET entries = 1 WHERE kind = 0 AND day = '2024-02-05'");
    });
    if (space == &undone)
      EXPECT_EQ(undone.repository.undo(id), 300);
    else
      deleteOneByOne(oneByOne, id);
  }
  EXPECT_EQ(keptTotals(undone), keptTotals(oneByOne));
  EXPECT_EQ(undone.count(triggers), oneByOne.count(triggers));
}

// A failure among many transactions is the one writing them one by one
// meets first, and nothing stays written.
TEST(SqlAppImportRepository, AFailureAmongManyIsTheFirstOneByOneWouldMeet) {
  Space space;
  auto row = [&](std::int64_t minor) {
    return testing::makeCategorised(space.checking.id, space.groceries.id, minor,
                                    CalendarDate{2024, 3, 1});
  };
  LedgerTransaction unknownPayee = row(-200);
  unknownPayee.payeeID = Uuid::random();
  LedgerTransaction unknownAccount = row(-300);
  unknownAccount.entries[0].accountID = unknownAccount.entries[1].accountID = Uuid::random();

  AppImportWrite w{.source = "mint"};
  w.transactions = {row(-100), unknownPayee, row(-150), unknownAccount};
  const auto payeeFailure = thrownFailure<SQLiteError>([&] { space.import(w); });
  ASSERT_TRUE(payeeFailure);
  EXPECT_TRUE(payeeFailure->isConstraint(SQLiteConstraint::foreignKey));

  w.transactions = {row(-100), unknownAccount, unknownPayee};
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.import(w); }),
            CofferDBError(CofferDBError::UnknownAccount{unknownAccount.entries[0].accountID}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction") +
                space.count("SELECT COUNT(*) FROM transactionSearch") +
                space.count("SELECT COUNT(*) FROM appImport"),
            0);
}

TEST(SqlAppImportRepository, AnImportWithNothingLeftIsNoLongerOffered) {
  Space space;
  const Uuid older = space.importOne();
  Account wallet = testing::makeAccount("Wallet");
  AppImportWrite w{.source = "monarch", .accounts = {wallet}};
  w.transactions = {
      testing::makeCategorised(wallet.id, space.groceries.id, -100, CalendarDate{2024, 5, 1})};
  w.assignments = {{YearMonth{2024, 5}, space.groceries.id, Money(100, CurrencyCode("EUR"))}};
  const Uuid emptied = space.import(w, kLaterTime);
  space.write([&](Connection& db) {
    db.exec("DELETE FROM ledgerTransaction WHERE appImportId = '" + emptied.uuidString() + "'");
    db.exec("DELETE FROM budgetAssignment");
    db.prepare("DELETE FROM account WHERE id = ?").bind(1, wallet.id.uuidString()).run();
  });

  EXPECT_EQ(space.repository.latest()->id, older);
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undo(emptied); }),
            StatementImportError(StatementImportError::NotTheLatest{emptied}));
  EXPECT_EQ(space.repository.undo(older), 1);
}

}  // namespace
}  // namespace coffer
