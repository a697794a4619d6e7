#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/ledger/ledger_writes.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/repositories/app_import_test_fixture.h"
#include "db/tests/support/failure_test_support.h"

namespace coffer {
namespace app_import_large_write_test {
namespace {

std::string lowerText(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

using app_import_test::everyRowOf;
using app_import_test::onlyInFirst;
using app_import_test::Space;
using app_import_test::storedTransactions;
using testing::thrownFailure;

// The statements the writer starts while `body` runs, as their text begins.
std::vector<std::string> statementsStarted(testing::TestSpace& space,
                                           const std::function<void()>& body) {
  std::vector<std::string> started;
  const auto trace = [](unsigned, void* context, void*, void* sql) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(static_cast<const char*>(sql));
    return 0;
  };
  space.write(
      [&](Connection& db) { sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, trace, &started); });
  body();
  space.write([](Connection& db) { sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr); });
  return started;
}

std::int64_t countStarting(const std::vector<std::string>& statements, std::string_view head) {
  return std::count_if(statements.begin(), statements.end(),
                       [&](const std::string& sql) { return sql.starts_with(head); });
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
      LedgerWrites::upsert(db, stored);
      db.exec("PRAGMA defer_foreign_keys = ON");
      for (const char* sql : {"UPDATE entry SET transactionId = ?2 WHERE transactionId = ?1",
                              "UPDATE ledgerTransaction SET id = ?2 WHERE id = ?1"})
        db.prepare(sql).bindAll(stored.id.uuidString(), lowerText(stored.id.uuidString())).run();
    });
    space->canonicalIdsAgain();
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

  Uuid id;
  const std::vector<std::string> started =
      statementsStarted(imported, [&] { id = imported.import(w); });
  // Nothing failed and was redone the careful way: the rows stored before
  // or met before in another batch went by upsert, not as new rows.
  EXPECT_EQ(countStarting(started, "SAVEPOINT"), 0);
  oneByOne.write([&](Connection& db) {
    for (const LedgerTransaction& t : w.transactions) {
      LedgerWrites::upsert(db, t);
      db.prepare("UPDATE ledgerTransaction SET appImportId = ?1 WHERE id = ?2")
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
  // The stored row keeps its creation time.
  EXPECT_EQ(imported.text("SELECT memo FROM ledgerTransaction WHERE id = '" +
                          stored.id.uuidString() + "'"),
            "imported over the stored row");
  EXPECT_EQ(imported.count("SELECT createdAt = (SELECT MIN(createdAt) FROM ledgerTransaction) "
                           "FROM ledgerTransaction WHERE id = '" +
                           stored.id.uuidString() + "'"),
            1);
}

// Rows stored before the import are found whether the import is small
// beside the ledger (a look-up each) or large (one pass over the stored
// ids): a stored id in upper case is imported over, as are ids another
// writer stored in lower or mixed case once stored in upper case. Nothing fails to be redone the
// careful way, and the rows come out as written one by one.
TEST(SqlAppImportRepository, RowsStoredBeforeAreFoundBesideAnySizeOfImport) {
  for (const int added : {0, 600}) {
    Space imported;
    Space oneByOne;
    oneByOne.write([&](Connection& db) {
      testing::seedAccount(db, imported.checking);
      testing::seedCategory(db, imported.groceries);
    });
    std::vector<LedgerTransaction> stored;
    for (int i = 0; i < 60; ++i)
      stored.push_back(testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                                -10 - i, CalendarDate{2024, 2, 1}));
    stored[2].id = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
    // The id of `t` stored as `text`.
    const auto storedAs = [&](Connection& db, const LedgerTransaction& t, const std::string& text) {
      db.exec("PRAGMA defer_foreign_keys = ON");
      for (const char* sql : {"UPDATE entry SET transactionId = ?2 WHERE transactionId = ?1",
                              "UPDATE ledgerTransaction SET id = ?2 WHERE id = ?1"})
        db.prepare(sql).bindAll(t.id.uuidString(), text).run();
    };
    for (Space* space : {&imported, &oneByOne}) {
      space->write([&](Connection& db) {
        for (const LedgerTransaction& t : stored) LedgerWrites::upsert(db, t);
        storedAs(db, stored[1], lowerText(stored[1].id.uuidString()));
        const std::string second = stored[2].id.uuidString();
        storedAs(db, stored[2], lowerText(second.substr(0, 2)) + second.substr(2));
      });
      space->canonicalIdsAgain();
    }

    AppImportWrite w{.source = "ynab"};
    for (int i = 0; i < 3; ++i) {
      LedgerTransaction again = stored[static_cast<std::size_t>(i)];
      again.memo = "imported over " + std::to_string(i);
      for (Entry& entry : again.entries) entry.id = Uuid::random();
      w.transactions.push_back(again);
    }
    for (int i = 0; i < added; ++i)
      w.transactions.push_back(testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                                        -100 - i, CalendarDate{2024, 3, 1}));

    Uuid id;
    const std::vector<std::string> started =
        statementsStarted(imported, [&] { id = imported.import(w); });
    EXPECT_EQ(countStarting(started, "SAVEPOINT"), 0) << added;
    oneByOne.write([&](Connection& db) {
      for (const LedgerTransaction& t : w.transactions) {
        LedgerWrites::upsert(db, t);
        db.prepare("UPDATE ledgerTransaction SET appImportId = ?1 WHERE id = ?2")
            .bindAll(id.uuidString(), t.id.uuidString())
            .run();
      }
    });
    EXPECT_EQ(storedTransactions(imported), storedTransactions(oneByOne)) << added;
    EXPECT_EQ(imported.count("SELECT COUNT(*) FROM ledgerTransaction"), 60 + added) << added;
  }
}

// A large import, with the insert triggers aside whose work it does at once,
// leaves every table (and the schema) as writing each transaction through
// every trigger: memos missing, empty and accented, payees, tags, a split in
// two currencies, transfers, a row met twice, a refund, a stored row
// imported over and a stale search key of a new id. With sync on, the
// sync's triggers stay and the rows go by multi-row statements; a stale
// document row of a new id makes the quick way give up for the careful one.
TEST(SqlAppImportRepository, ALargeImportLeavesEveryTableAsOneByOneDoes) {
  struct Case {
    const char* name;
    bool sync;
    bool staleDocumentRow;
  };
  for (const Case& c : {Case{"sync off", false, false}, Case{"sync on", true, false},
                        Case{"stale document row", false, true}}) {
    Space imported;
    Space oneByOne;
    oneByOne.write([&](Connection& db) {
      testing::seedAccount(db, imported.checking);
      testing::seedCategory(db, imported.groceries);
      db.prepare("DELETE FROM account WHERE id = ?1")
          .bind(1, oneByOne.checking.id.uuidString())
          .run();
      db.prepare("DELETE FROM category WHERE id = ?1")
          .bind(1, oneByOne.groceries.id.uuidString())
          .run();
    });
    const Account dollars = testing::makeAccount("Dollars", "USD");
    const Account savings = testing::makeAccount("Savings");
    const Category fun = testing::makeCategory("Fun");
    const Payee shop{.id = Uuid::random(), .name = "Shop"};
    const LedgerTransaction stored = testing::makeCategorised(
        imported.checking.id, imported.groceries.id, -700, CalendarDate{2024, 2, 2});

    AppImportWrite w{.source = "ynab"};
    for (int i = 0; i < 1400; ++i) {
      const CalendarDate day = CalendarDate{2024, 1, 1}.addingDays(i * 7 % 300);
      LedgerTransaction t;
      if (i % 9 == 4) {
        t = testing::makeTransfer(imported.checking.id, savings.id, 50 + i, day);
      } else if (i % 9 == 5) {
        t = testing::makeCategorised(dollars.id, fun.id, -30 - i, day, "USD");
        t.entries.push_back(testing::makeEntry(imported.checking.id, -i, "EUR", fun.id));
        t.entries.push_back(testing::makeEntry(imported.checking.id, i, "EUR"));
      } else {
        t = testing::makeCategorised(imported.checking.id,
                                     i % 2 == 0 ? imported.groceries.id : fun.id, -100 - i, day);
      }
      if (i % 4 == 1) t.memo = "row " + std::to_string(i);
      if (i % 4 == 2) t.memo = "";
      if (i % 11 == 3) t.memo = "caf\xc3\xa9 " + std::to_string(i);
      if (i % 3 == 0) t.payeeID = shop.id;
      if (i % 6 == 0) w.tags[t.id] = {"Old app", "Tag " + std::to_string(i % 5)};
      w.transactions.push_back(t);
    }
    LedgerTransaction again = w.transactions[1100];
    again.memo = "second time";
    w.transactions.push_back(again);
    LedgerTransaction storedAgain = stored;
    storedAgain.memo = "imported over the stored row";
    for (Entry& entry : storedAgain.entries) entry.id = Uuid::random();
    w.transactions.insert(w.transactions.begin() + 600, storedAgain);
    LedgerTransaction refund = testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                                        100, CalendarDate{2024, 1, 9});
    refund.refundsTransactionID = w.transactions[10].id;
    w.transactions.insert(w.transactions.begin() + 1300, refund);
    const std::string staleKey = w.transactions[900].id.uuidString();
    const std::string staleDocument = w.transactions[200].id.uuidString();

    for (Space* space : {&imported, &oneByOne}) {
      space->write([&](Connection& db) {
        testing::seedAccount(db, dollars);
        testing::seedAccount(db, savings);
        testing::seedCategory(db, fun);
        testing::seedPayee(db, shop);
        LedgerWrites::upsert(db, stored);
        db.exec("INSERT INTO transactionSearchKey (transactionId, searchRowid) VALUES ('" +
                staleKey + "', 999999)");
        if (c.staleDocumentRow)
          db.exec(
              "INSERT INTO documentTransaction (transactionId, date, live, currencies, "
              "currency, total, sure) VALUES ('" +
              staleDocument + "', '2024-01-01', 1, 1, 'EUR', 5, 1)");
        if (c.sync) db.exec("UPDATE syncControl SET enabled = 1");
      });
    }

    const Uuid id = imported.import(w);
    oneByOne.write([&](Connection& db) {
      db.prepare("INSERT INTO appImport (id, source, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)")
          .bindAll(id.uuidString(), w.source, app_import_test::kImportTime)
          .run();
      for (const LedgerTransaction& t : w.transactions) {
        LedgerWrites::upsert(db, t);
        db.prepare("UPDATE ledgerTransaction SET appImportId = ?1 WHERE id = ?2")
            .bindAll(id.uuidString(), t.id.uuidString())
            .run();
        if (auto tags = w.tags.find(t.id); tags != w.tags.end())
          SqlTagRepository::setTags(db, tags->second, t.id);
      }
    });

    // Tags are made with new ids, and so are their outbox rows.
    const auto rowsOf = [](Space& space) {
      std::vector<std::string> rows = everyRowOf(space);
      const auto tagRows = std::erase_if(rows, [](const std::string& row) {
        return row.starts_with("syncOutbox | recordType=3:tag |");
      });
      rows.push_back("tags in the outbox: " + std::to_string(tagRows));
      return rows;
    };
    EXPECT_EQ(onlyInFirst(rowsOf(imported), rowsOf(oneByOne)), std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(onlyInFirst(rowsOf(oneByOne), rowsOf(imported)), std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(storedTransactions(imported), storedTransactions(oneByOne)) << c.name;
    // The search finds the same rows, in the same order, through an index
    // that agrees with its rows.
    const std::string found =
        "SELECT group_concat(transactionId) FROM (SELECT transactionId FROM transactionSearch "
        "WHERE transactionSearch MATCH 'caf\xc3\xa9 OR second OR row' ORDER BY rowid)";
    EXPECT_EQ(imported.text(found), oneByOne.text(found)) << c.name;
    EXPECT_NO_THROW(imported.write([](Connection& db) {
      db.exec("INSERT INTO transactionSearch (transactionSearch) VALUES ('integrity-check')");
    })) << c.name;
  }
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
  const auto payeeFailure = thrownFailure<CofferDBError>([&] { space.import(w); });
  ASSERT_TRUE(payeeFailure);
  EXPECT_TRUE(payeeFailure->isConstraint(ConstraintKind::foreignKey));

  w.transactions = {row(-100), unknownAccount, unknownPayee};
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.import(w); }),
            CofferDBError(CofferDBError::UnknownAccount{unknownAccount.entries[0].accountID}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction") +
                space.count("SELECT COUNT(*) FROM transactionSearch") +
                space.count("SELECT COUNT(*) FROM appImport"),
            0);
}

// A large import that nothing fails goes in once, without a savepoint: a
// quick way that failed and was redone the careful way would show the
// careful way's savepoints. With every insert trigger aside, each row goes
// by one single-row statement compiled once, and the search rows by one
// statement a batch.
TEST(SqlAppImportRepository, ALargeImportGoesInOnceByFewStatements) {
  Space space;
  AppImportWrite w{.source = "ynab"};
  for (int i = 0; i < 1500; ++i)
    w.transactions.push_back(testing::makeCategorised(space.checking.id, space.groceries.id,
                                                      -100 - i, CalendarDate{2024, 3, 1}));
  const std::vector<std::string> started = statementsStarted(space, [&] { space.import(w); });
  EXPECT_EQ(countStarting(started, "SAVEPOINT"), 0);
  const auto texts = [&](std::string_view head) {
    std::set<std::string> distinct;
    for (const std::string& sql : started)
      if (sql.starts_with(head)) distinct.insert(sql);
    return distinct.size();
  };
  EXPECT_EQ(countStarting(started, "INSERT INTO ledgerTransaction"), 1500);
  EXPECT_EQ(texts("INSERT INTO ledgerTransaction"), 1U);
  EXPECT_EQ(countStarting(started, "INSERT INTO entry"), 3000);
  EXPECT_EQ(texts("INSERT INTO entry"), 1U);
  EXPECT_LE(countStarting(started, "INSERT INTO transactionSearch "), 2);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry"), 3000);
}

// A large import whose batch fails goes back as a whole and is written again
// batch by batch under savepoints, one by one from the failing batch on: the
// error is the one the first failing row meets one by one (an entry id
// already taken, not the unknown payee of a later row that fails the batch's
// insert first), nothing stays written and every trigger is in place.
TEST(SqlAppImportRepository, AFailingLargeBatchIsMetAsOneByOneWouldMeetIt) {
  Space space;
  constexpr const char* kTriggers =
      "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name IN "
      "('entry', 'ledgerTransaction')";
  const std::int64_t triggers = space.count(kTriggers);
  AppImportWrite w{.source = "ynab"};
  for (int i = 0; i < 1500; ++i)
    w.transactions.push_back(testing::makeCategorised(space.checking.id, space.groceries.id,
                                                      -100 - i, CalendarDate{2024, 3, 1}));
  w.transactions[1300].entries[1].id = w.transactions[1100].entries[0].id;
  w.transactions[1400].payeeID = Uuid::random();

  const auto failure = thrownFailure<CofferDBError>([&] { space.import(w); });
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->isConstraint(ConstraintKind::unique) ||
              failure->isConstraint(ConstraintKind::primaryKey));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction") +
                space.count("SELECT COUNT(*) FROM entry") +
                space.count("SELECT COUNT(*) FROM transactionSearch") +
                space.count("SELECT COUNT(*) FROM appImport"),
            0);
  EXPECT_EQ(space.count(kTriggers), triggers);
}

}  // namespace
}  // namespace app_import_large_write_test
}  // namespace coffer
