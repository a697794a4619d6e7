/*
 * Checks how commits on the database turn into signals on a change stream. A write reports the
 * observed tables it touched and then, once committed, adds one signal to each open stream, which
 * a consumer takes singly, as a burst or without waiting. Rolled-back writes and writes to other
 * tables add none. A stream ends in one of two ways, by being cancelled or by a failure that is
 * thrown to the consumer. The last test compares the list of observed tables with the schema.
 */
#include "db/repositories/sql_ledger_observer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/access/app_database.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace sql_ledger_observer_test {
namespace {

using std::chrono::milliseconds;
using testing::TempFolder;

// An account and a transaction with its two entries, in one write.
const char* const kOneTransaction = R"sql(
INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt)
  VALUES ('A1', 'Current', 'checking', 'EUR', '2024-01-01', 't', 't');
INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt)
  VALUES ('T1', '2024-02-01', 'cleared', 't', 't');
INSERT INTO entry (id, transactionId, accountId, amountMinor, currency, createdAt, updatedAt)
  VALUES ('E1', 'T1', 'A1', -500, 'EUR', 't', 't'), ('E2', 'T1', 'A1', 500, 'EUR', 't', 't');
)sql";

// Members are destroyed in reverse order, so the observer goes before the database, and the
// database before the folder that holds its file.
class SqlLedgerObserverTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppDatabase database = AppDatabase::open(folder.file("ledger.sqlite"),
                                           DatabaseKey::fromBytes(testing::keyBytes(62)));
  SqlLedgerObserver observer{database};

  // One call is one write and so one commit, however many statements the text holds; the signal
  // counts below rest on that.
  void exec(const std::string& sql) {
    database.writer().write([&](Connection& db) { db.exec(sql); });
  }
  void addCategory(const std::string& id) {
    exec("INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES ('" + id +
         "', 'Food', 'expense', 't', 't')");
  }
};

TEST_F(SqlLedgerObserverTest, OneSignalPerCommitThatChangedAnObservedTable) {
  LedgerChangeStream stream = observer.changes();
  EXPECT_EQ(stream.takePending(), 0u);  // nothing on creation

  // A transaction with its entries is one commit, so one signal.
  exec(kOneTransaction);
  EXPECT_EQ(stream.takePending(), 1u);

  // Unobserved tables alone send nothing.
  SqlLedgerSettings(database).setBaseCurrency(CurrencyCode::eur(), timestampNow());
  exec(
      "INSERT INTO savedView (id, name, universe, dimension, statistic, filter, createdAt, "
      "updatedAt) VALUES ('V1', 'View', 'transactions', 'category', 'sum', '{}', 't', 't');"
      "INSERT INTO recentSearch (id, text, folded, searchedAt, createdAt, updatedAt) "
      "VALUES ('S1', 'Milk', 'milk', 't', 't', 't')");
  // With a timeout of zero, nullopt means that no signal is waiting, while false is the answer of
  // a stream that has ended.
  EXPECT_EQ(stream.next(milliseconds(0)), std::nullopt);

  // A rolled-back write sends nothing.
  EXPECT_THROW(database.writer().write([](Connection& db) {
    // The insert itself runs; the exception after it makes the write roll back.
    db.exec("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('P1', 'Shop', 't', 't')");
    throw std::runtime_error("abandon");
  }),
               std::runtime_error);
  EXPECT_EQ(stream.takePending(), 0u);

  // Three commits before the consumer looks: three signals, one at a time.
  addCategory("C1");
  addCategory("C2");
  addCategory("C3");
  // next takes a single signal, where takePending would take the three together.
  EXPECT_EQ(stream.next(milliseconds(0)), true);
  EXPECT_EQ(stream.next(milliseconds(0)), true);
  EXPECT_TRUE(stream.next());
  EXPECT_EQ(stream.next(milliseconds(0)), std::nullopt);
}

TEST_F(SqlLedgerObserverTest, EachCommitsObservedTablesArriveBeforeItsSignal) {
  std::mutex lock;
  std::vector<std::set<std::string>> seen;  // the tables in before each signal
  std::set<std::string> gathered;
  LedgerChangeStream stream = observer.changes([&](std::string_view table) {
    std::lock_guard guard(lock);
    // Copies the name into a string, since a string_view owns no text.
    gathered.emplace(table);
  });
  // Moves the gathered tables out and leaves an empty set for the next commit. The wake-up comes
  // only when the stream was idle, so the test has to empty the stream after each commit or later
  // sets would run together.
  stream.setWakeUp([&] {
    std::lock_guard guard(lock);
    seen.push_back(std::exchange(gathered, {}));
  });

  // The entries' triggers write kept tables and the sync log: not observed.
  exec(kOneTransaction);
  EXPECT_EQ(stream.takePending(), 1u);
  addCategory("C1");
  EXPECT_EQ(stream.takePending(), 1u);
  // A rolled-back write and one of unobserved tables alone bring none.
  EXPECT_THROW(database.writer().write([](Connection& db) {
    db.exec("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('P1', 'Shop', 't', 't')");
    throw std::runtime_error("abandon");
  }),
               std::runtime_error);
  SqlLedgerSettings(database).setBaseCurrency(CurrencyCode::eur(), timestampNow());
  exec("UPDATE category SET name = 'Groceries' WHERE id = 'C1'");
  EXPECT_EQ(stream.takePending(), 1u);

  // Locked only after the last write: the callbacks take the same mutex, and holding it during a
  // write could block them for good.
  std::lock_guard guard(lock);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::set<std::string>{"account", "entry", "ledgerTransaction"}));
  EXPECT_EQ(seen[1], (std::set<std::string>{"category"}));
  // If the rolled-back insert had left its table behind, payee would turn up in this set.
  EXPECT_EQ(seen[2], (std::set<std::string>{"category"}));
  EXPECT_TRUE(gathered.empty());
}

TEST_F(SqlLedgerObserverTest, StreamsAreIndependentAndCancellingEndsOnlyTheirOwn) {
  LedgerChangeStream first = observer.changes();
  LedgerChangeStream second = observer.changes();
  addCategory("C1");
  EXPECT_EQ(first.takePending(), 1u);
  EXPECT_EQ(second.takePending(), 1u);

  first.cancel();
  first.cancel();  // harmless
  addCategory("C2");
  // Returns at once although no timeout is given. The null failure below tells a cancelled stream
  // from a broken one.
  EXPECT_FALSE(first.next());
  EXPECT_TRUE(first.isDone());
  EXPECT_EQ(first.failure(), nullptr);
  EXPECT_EQ(second.takePending(), 1u);
}

TEST_F(SqlLedgerObserverTest, AConsumerOnAnotherThreadReloadsOncePerBurst) {
  LedgerChangeStream stream = observer.changes();
  std::atomic<int> wakeUps{0};
  stream.setWakeUp([&] { ++wakeUps; });
  for (int i = 0; i < 5; ++i) addCategory("C" + std::to_string(i));
  // Only the first signal found the stream idle.
  EXPECT_EQ(wakeUps, 1);
  EXPECT_EQ(stream.nextBurst(), 5u);

  std::atomic<std::size_t> taken{0};
  // nextBurst waits for at least one signal and returns how many it took. After the cancel it
  // returns 0, which ends the loop.
  std::thread consumer([&] {
    while (std::size_t burst = stream.nextBurst()) taken += burst;
  });
  addCategory("D1");
  addCategory("D2");
  while (taken < 2) std::this_thread::yield();
  // Cancelling only once both signals are counted keeps the sum exact, whether they came as one
  // burst or as two.
  stream.cancel();
  consumer.join();
  EXPECT_EQ(taken, 2u);
}

TEST_F(SqlLedgerObserverTest, AFailedObservationIsDeliveredNotEndedInOrder) {
  // The region cannot be resolved once an observed table is gone.
  database.writer().barrierWrite([](Connection& db) { db.exec("DROP TABLE declinedSuggestion"); });
  // Opening the stream does not throw; the failure is kept in it for the consumer.
  LedgerChangeStream stream = observer.changes();
  bool woken = false;
  // The stream has failed already, so the callback runs while it is being set, and a consumer that
  // registers late is still told.
  stream.setWakeUp([&] { woken = true; });
  EXPECT_TRUE(woken);
  EXPECT_TRUE(stream.isDone());
  ASSERT_NE(stream.failure(), nullptr);
  try {
    stream.next();
    ADD_FAILURE() << "the failure ended the stream as if in order";
  } catch (const CofferDBError& error) {
    EXPECT_TRUE(error.is<CofferDBError::StatementFailed>()) << error.what();
  }
  // The first throw does not use up the failure: a second call meets it again.
  EXPECT_THROW(stream.nextBurst(), CofferDBError);
  addCategory("C1");
  EXPECT_EQ(stream.takePending(), 0u);  // the observation was released
}

TEST(SqlLedgerObserverTables, EveryObservedTableIsAnOrdinaryTableOfTheSchema) {
  AppDatabase database = AppDatabase::inMemory();
  std::set<std::string> tables(SqlLedgerObserver::observedTables.begin(),
                               SqlLedgerObserver::observedTables.end());
  // Counted from the set, where a repeated name counts once.
  EXPECT_EQ(tables.size(), 32u);
  // Rows of tables without rowid are not reported to the update hook.
  for (const auto& table : tables) {
    auto sql = database.writer().read([&](Connection& db) {
      // sqlite_schema keeps the CREATE TABLE text. A missing table gives an empty string, which
      // the first check below reports by name.
      Statement row = db.prepare("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?");
      row.bind(1, table);
      return row.step() ? row.text(0) : std::string();
    });
    EXPECT_FALSE(sql.empty()) << table;
    EXPECT_EQ(sql.find("WITHOUT ROWID"), std::string::npos) << table;
  }
}

}  // namespace
}  // namespace sql_ledger_observer_test
}  // namespace coffer
