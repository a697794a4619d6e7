#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/access/sqlite_error.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/repositories/app_import_test_fixture.h"
#include "db/tests/support/failure_test_support.h"

namespace coffer {
namespace {

using app_import_test::Space;
using app_import_test::storedTransactions;
using testing::thrownFailure;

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

// A large import that nothing fails goes in once, by multi-row statements and
// without a savepoint: a quick way that failed and was redone the careful way
// would show the careful way's savepoints.
TEST(SqlAppImportRepository, ALargeImportGoesInOnceByFewStatements) {
  Space space;
  AppImportWrite w{.source = "ynab"};
  for (int i = 0; i < 1500; ++i)
    w.transactions.push_back(testing::makeCategorised(space.checking.id, space.groceries.id,
                                                      -100 - i, CalendarDate{2024, 3, 1}));
  const std::vector<std::string> started = statementsStarted(space, [&] { space.import(w); });
  EXPECT_EQ(countStarting(started, "SAVEPOINT"), 0);
  EXPECT_LE(countStarting(started, "INSERT INTO ledgerTransaction"), 20);
  EXPECT_LE(countStarting(started, "INSERT INTO entry"), 20);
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

  const auto failure = thrownFailure<SQLiteError>([&] { space.import(w); });
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->isConstraint(SQLiteConstraint::unique) ||
              failure->isConstraint(SQLiteConstraint::primaryKey));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction") +
                space.count("SELECT COUNT(*) FROM entry") +
                space.count("SELECT COUNT(*) FROM transactionSearch") +
                space.count("SELECT COUNT(*) FROM appImport"),
            0);
  EXPECT_EQ(space.count(kTriggers), triggers);
}

}  // namespace
}  // namespace coffer
