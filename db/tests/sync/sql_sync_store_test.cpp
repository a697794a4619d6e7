// The sync switch and the outbox, on a real encrypted ledger.
#include "db/sync/sql_sync_store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/schema/sync_catalogue.h"
#include "db/sync/sql_sync_store_internal.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_sync_store_test {
namespace {

using Pending = SqlSyncStore::PendingChange;

// A small ledger written while sync is off: an account, a category under a
// parent, a payee, a tag and two transactions with their entries.
class SqlSyncStoreTest : public ::testing::Test {
 protected:
  // The store is built on the database of space, so space is declared before it and destroyed
  // after it. The rows go in while sync is off, which leaves the outbox empty until a test enables
  // sync or fills it itself.
  SqlSyncStoreTest() : store(space.database) {
    space.write([](Connection& db) {
      const Account account = testing::makeAccount("Cash");
      const Category parent = testing::makeCategory("Home");
      const Category child = testing::makeCategory("Rent", CategoryKind::expense, parent.id);
      testing::seedAccount(db, account);
      testing::seedCategory(db, parent);
      testing::seedCategory(db, child);
      for (int day : {1, 2})
        testing::seedTransaction(
            db, testing::makeCategorised(account.id, child.id, -500, CalendarDate{2024, 3, day}));
      db.exec(
          "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('TAG', 'trip', "
          "'2024-03-05 14:07:09.250', '2024-03-05 14:07:09.250')");
    });
  }

  // Rows per record type: what the outbox holds, or what the tables hold.
  std::map<std::string, std::int64_t> outboxCounts() {
    std::map<std::string, std::int64_t> counts;
    space.read([&](Connection& db) {
      Statement rows =
          db.prepare("SELECT recordType, count(*) FROM syncOutbox GROUP BY recordType");
      while (rows.step()) counts[rows.text(0)] = rows.int64(1);
    });
    return counts;
  }
  // Keyed by main table name, which the comparisons with outboxCounts() expect to equal the
  // outbox's recordType. Child tables such as entry are not counted, since their rows travel
  // inside the parent's record.
  std::map<std::string, std::int64_t> tableCounts() {
    std::map<std::string, std::int64_t> counts;
    for (const auto& type : SyncCatalogue::recordTypes()) {
      const auto n = space.count("SELECT count(*) FROM " + detail::quotedName(type.table));
      // GROUP BY yields no row for a type with nothing queued, so an empty table must be left out
      // here too or equal contents would compare as different maps.
      if (n > 0) counts[type.table] = n;
    }
    return counts;
  }
  // Writes the outbox directly instead of through a ledger edit, so that a test can choose
  // changedAt and the deletion flag. A second call for the same record may replace the first row.
  void putOutbox(const char* type, const char* id, int isDeletion, const char* changedAt) {
    space.write([&](Connection& db) {
      db.prepare(
            "INSERT OR REPLACE INTO syncOutbox (recordType, recordID, isDeletion, changedAt) "
            "VALUES (?, ?, ?, ?)")
          .bindAll(type, id, isDeletion, changedAt)
          .run();
    });
  }
  void putStateAndParked() {
    space.write([](Connection& db) {
      // Three state keys of different kinds: requeueing is expected to drop the first two and keep
      // 'engine', while erasing and turning off drop all three.
      db.exec(
          "INSERT INTO syncState (key, value, updatedAt) VALUES ('fields.tag.TAG', x'01', 'now'), "
          "('file.A1', x'02', 'now'), ('engine', x'03', 'now');"
          "INSERT INTO syncParked (recordType, recordID, payload, isDeletion, parkedAt) "
          "VALUES ('tag', 'T9', NULL, 1, 'now');");
    });
  }

  testing::TestSpace space;
  SqlSyncStore store;
};

TEST_F(SqlSyncStoreTest, RecordsNothingUntilEnabledThenSeedsOneRowPerMainRow) {
  EXPECT_FALSE(store.isEnabled());
  EXPECT_TRUE(outboxCounts().empty());

  store.enable(true);
  EXPECT_TRUE(store.isEnabled());
  const auto queued = outboxCounts();
  EXPECT_EQ(queued, tableCounts());
  EXPECT_EQ(queued.at("ledgerTransaction"), 2);
  EXPECT_EQ(queued.at("category"), 2);
  EXPECT_EQ(queued.count("entry"), 0u);

  // Once on, a local edit queues its record; an entry edit queues its parent.
  space.write([](Connection& db) { db.exec("DELETE FROM syncOutbox"); });
  // Setting amountMinor to itself changes no value but still queues the parent. The tag is queued
  // once and each of the two transactions once, however many entries it has.
  space.write([](Connection& db) {
    db.exec("UPDATE tag SET name = 'holiday'; UPDATE entry SET amountMinor = amountMinor");
  });
  EXPECT_EQ(outboxCounts(),
            (std::map<std::string, std::int64_t>{{"ledgerTransaction", 2}, {"tag", 1}}));
}

TEST_F(SqlSyncStoreTest, SeedingAgainKeepsQueuedRowsAsTheyAre) {
  store.enable(true);
  space.write([](Connection& db) {
    // The old stamp and the deletion flag mark every queued row, so a row that the second seeding
    // rewrites or adds with its own values is counted below.
    db.exec("UPDATE syncOutbox SET changedAt = '2000-01-01 00:00:00.000', isDeletion = 1");
  });
  store.enable(true);
  EXPECT_EQ(space.count("SELECT count(*) FROM syncOutbox WHERE changedAt <> '2000-01-01 "
                        "00:00:00.000' OR isDeletion <> 1"),
            0);
  // The argument does not switch sync off: false enables without seeding, so sync stays on.
  store.enable(false);
  EXPECT_TRUE(store.isEnabled());
}

TEST_F(SqlSyncStoreTest, PendingChangesComeOldestFirst) {
  // Stored in the order C, A, B, so neither insertion order nor id order gives the expected A, B;
  // the limit of 2 then leaves out C, the newest.
  putOutbox("tag", "C", 0, "2024-01-03 00:00:00.000");
  putOutbox("tag", "A", 1, "2024-01-01 00:00:00.000");
  putOutbox("payee", "B", 0, "2024-01-02 00:00:00.000");
  EXPECT_EQ(store.pendingChanges(2),
            (std::vector<Pending>{{"tag", "A", true}, {"payee", "B", false}}));
  EXPECT_TRUE(store.pendingChanges(0).empty());
}

TEST_F(SqlSyncStoreTest, MarkSentRemovesOnlyTheRowThatWasSent) {
  const char* stamp = "2024-01-02 00:00:00.000";
  putOutbox("tag", "T", 0, stamp);
  store.markSent("tag", "T", "2024-01-01 00:00:00.000");  // edited since it was read
  // A missing stamp matches no row, and neither does the right stamp under another record type, so
  // the row is still there after all three calls.
  store.markSent("tag", "T", std::nullopt);
  store.markSent("payee", "T", stamp);
  EXPECT_EQ(space.count("SELECT count(*) FROM syncOutbox"), 1);
  store.markSent("tag", "T", stamp);
  EXPECT_EQ(space.count("SELECT count(*) FROM syncOutbox"), 0);

  putOutbox("tag", "D", 1, stamp);
  putOutbox("tag", "U", 0, stamp);
  // Here the deletion flag decides instead of a stamp: D is a deletion and goes, U is an upsert
  // and stays.
  store.dropSentDeletion("tag", "D");
  store.dropSentDeletion("tag", "U");  // created again meanwhile: stays
  EXPECT_EQ(store.pendingChanges(10), (std::vector<Pending>{{"tag", "U", false}}));
}

TEST_F(SqlSyncStoreTest, EraseEmptiesEverySyncedTableAndLeavesSyncOn) {
  store.enable(true);
  putStateAndParked();
  store.eraseSyncedData();

  for (const auto& type : SyncCatalogue::recordTypes()) {
    EXPECT_EQ(space.count("SELECT count(*) FROM " + detail::quotedName(type.table)), 0)
        << type.table;
    for (const auto& child : type.children)
      EXPECT_EQ(space.count("SELECT count(*) FROM " + detail::quotedName(child.table)), 0)
          << child.table;
  }
  // Both flags in one number: 10 means enabled is 1 and applying is 0. An applying flag left set
  // would give 11, and sync switched off would give 0.
  EXPECT_EQ(space.count("SELECT enabled * 10 + applying FROM syncControl"), 10);
  // The erased rows must not be queued as deletions either, so the outbox is empty along with the
  // state and the parked records.
  EXPECT_EQ(space.count("SELECT (SELECT count(*) FROM syncOutbox) + (SELECT count(*) FROM "
                        "syncState) + (SELECT count(*) FROM syncParked)"),
            0);
}

TEST_F(SqlSyncStoreTest, TurnOffForgetsEverythingButTheLedger) {
  store.enable(true);
  putStateAndParked();
  store.turnOff();
  EXPECT_FALSE(store.isEnabled());
  EXPECT_EQ(space.count("SELECT (SELECT count(*) FROM syncOutbox) + (SELECT count(*) FROM "
                        "syncState) + (SELECT count(*) FROM syncParked)"),
            0);
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 2);
}

TEST_F(SqlSyncStoreTest, RequeueForgetsNotedFieldsAndQueuesEverythingAtOnce) {
  putStateAndParked();
  // A failing seed rolls back the whole requeue: the noted fields survive.
  space.write([](Connection& db) {
    // The trigger aborts any insert into the outbox, so the requeue fails while seeding.
    db.exec(
        "CREATE TRIGGER refuseOutbox BEFORE INSERT ON syncOutbox "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });
  EXPECT_THROW(store.requeueEverything(), CofferDBError);
  // All three state rows are back, and sync, never enabled in this test, is still off: the switch
  // belongs to the same transaction as the seed.
  EXPECT_EQ(space.count("SELECT count(*) FROM syncState"), 3);
  EXPECT_FALSE(store.isEnabled());

  space.write([](Connection& db) { db.exec("DROP TRIGGER refuseOutbox"); });
  store.requeueEverything();
  EXPECT_TRUE(store.isEnabled());
  // The noted fields and the file key are gone, so one key is left and group_concat needs no
  // ordering.
  EXPECT_EQ(space.text("SELECT group_concat(key) FROM syncState"), "engine");
  EXPECT_EQ(outboxCounts(), tableCounts());
}

}  // namespace
}  // namespace sql_sync_store_test
}  // namespace coffer
