// Changes that cannot be written yet wait in the parked table and are
// retried by every later apply; on a real encrypted ledger.
#include <gtest/gtest.h>

#include <string>

#include "db/sync/sql_sync_store.h"
#include "db/tests/support/test_space.h"
#include "db/tests/sync/sync_apply_support.h"

namespace coffer {
namespace sync_parked_test {
namespace {

using Outcome = SqlSyncStore::Outcome;
using namespace testing;

class SyncParkedTest : public ::testing::Test {
 protected:
  SyncParkedTest() : store(space.database) { store.enable(false); }

  std::string parked() {
    return named(space.text(
        "SELECT group_concat(recordType || ':' || recordID, ' ') FROM (SELECT * FROM syncParked "
        "ORDER BY recordType, recordID)"));
  }
  void putParked(const SyncChange& change, const std::string& parkedAt) {
    space.write([&](Connection& db) {
      db.prepare(
            "INSERT INTO syncParked (recordType, recordID, payload, isDeletion, parkedAt) VALUES "
            "(?, ?, CAST(? AS BLOB), ?, ?)")
          .bindAll(change.recordType, change.recordID,
                   change.payload ? change.payload->encoded() : std::string(), change.isDeletion(),
                   parkedAt)
          .run();
    });
  }

  TestSpace space;
  SqlSyncStore store;
};

TEST_F(SyncParkedTest, AChangeWaitsForWhatItRefersToThenApplies) {
  EXPECT_EQ(store.apply({transactionRecord("T1", "AC", "CA", {-500, 500}), accountRecord("AC")}),
            (Outcome{1, 1, 0, 0}));
  EXPECT_EQ(parked(), "ledgerTransaction:T1");
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 0);
  const auto firstParked = space.text("SELECT parkedAt FROM syncParked");

  // Arriving again before it applied keeps the first parking time.
  EXPECT_EQ(store.apply({transactionRecord("T1", "AC", "CA", {-700, 700}, kLate)}),
            (Outcome{0, 1, 0, 0}));
  EXPECT_EQ(space.text("SELECT parkedAt FROM syncParked"), firstParked);

  // The category's batch applies it, then the retry the transaction: its
  // parked count stays at zero rather than going below.
  EXPECT_EQ(store.apply({categoryRecord("CA", "Food")}), (Outcome{2, 0, 0, 0}));
  EXPECT_EQ(parked(), "NULL");
  EXPECT_EQ(space.count("SELECT sum(abs(amountMinor)) FROM entry WHERE transactionId = " +
                        quotedUid("T1")),
            1400);
  EXPECT_EQ(space.count("SELECT count(*) FROM syncOutbox"), 0);
}

// A child category parked before its parent: the first pass applies the
// parent, the second the child, the third finds the table empty.
TEST_F(SyncParkedTest, PassesRepeatWhileOneApplies) {
  putParked(categoryRecord("C1", "Rent", kEarly, "P1"), "2024-03-01 00:00:00.000");
  putParked(categoryRecord("P1", "Home"), "2024-03-01 00:00:00.000");
  putParked(deletion("tag", "GONE"), "2024-03-01 00:00:00.000");
  EXPECT_EQ(store.apply({}), (Outcome{3, 0, 0, 0}));
  EXPECT_EQ(parked(), "NULL");
  EXPECT_EQ(space.count("SELECT count(*) FROM category"), 2);
  EXPECT_EQ(store.apply({}), Outcome{});
}

// Deleting an account that entries still name is held back by the
// engine's ON DELETE RESTRICT (reported as a trigger's refusal): parked, and
// retried after the rest of the batch, never dropped as refused.
TEST_F(SyncParkedTest, ADeletionHeldBackByItsEntriesWaitsForThem) {
  // Made again after a deletion, so newer than what was deleted.
  const auto ledger = [&](const char* stamp) {
    return store.apply({accountRecord("AC", stamp), categoryRecord("CA", "Food"),
                        transactionRecord("T1", "AC", "CA", {-500, 500}, stamp),
                        transactionRecord("T2", "AC", "CA", {-300, 300}, stamp)});
  };
  ASSERT_EQ(ledger(kEarly), (Outcome{4, 0, 0, 0}));
  // The account's deletion comes first in the batch: it applies once the
  // transactions of the same batch are gone.
  EXPECT_EQ(store.apply({deletion("account", "AC"), deletion("ledgerTransaction", "T1"),
                         deletion("ledgerTransaction", "T2")}),
            (Outcome{3, 0, 0, 0}));
  EXPECT_EQ(parked(), "NULL");
  EXPECT_EQ(space.count("SELECT count(*) FROM account"), 0);

  // A transaction still there holds it back until a later batch takes it.
  ASSERT_EQ(ledger(kLate), (Outcome{4, 0, 0, 0}));
  EXPECT_EQ(store.apply({deletion("account", "AC"), deletion("ledgerTransaction", "T1")}),
            (Outcome{1, 1, 0, 0}));
  EXPECT_EQ(parked(), "account:AC");
  EXPECT_EQ(space.count("SELECT count(*) FROM syncState WHERE key LIKE 'refused.%'"), 0);
  EXPECT_EQ(space.count("SELECT count(*) FROM account"), 1);
  EXPECT_EQ(store.apply({deletion("ledgerTransaction", "T2")}), (Outcome{2, 0, 0, 0}));
  EXPECT_EQ(parked(), "NULL");
  EXPECT_EQ(space.count("SELECT count(*) FROM account"), 0);
}

TEST_F(SyncParkedTest, AnUnknownRecordTypeWaitsForAVersionThatKnowsIt) {
  const auto future =
      record("budgetScenario", "S1", {{"budgetScenario", {{{"id", textValue("S1")}}}}});
  EXPECT_EQ(store.apply({future}), (Outcome{0, 1, 0, 0}));
  EXPECT_EQ(store.apply({}), Outcome{});
  EXPECT_EQ(parked(), "budgetScenario:S1");
}

// One parked payload that no longer decodes must not end every later
// apply: it leaves the parked table for the refused entries and the rest
// goes on.
TEST_F(SyncParkedTest, AnUndecodablePayloadIsSetAsideAndTheRestApplies) {
  space.write([](Connection& db) {
    db.exec(
        "INSERT INTO syncParked (recordType, recordID, payload, isDeletion, parkedAt) VALUES "
        "('tag', 'BAD', CAST('{\"rows\": 7' AS BLOB), 0, '2024-03-01 00:00:00.000')");
  });
  putParked(tagRecord("T1", "trip"), "2024-03-01 00:00:00.000");
  EXPECT_EQ(store.apply({}), (Outcome{1, 0, 1, 0}));
  EXPECT_EQ(parked(), "NULL");
  EXPECT_EQ(store.refusedCount(), 1);
  EXPECT_EQ(space.text("SELECT CAST(value AS TEXT) FROM syncState WHERE key = 'refused.tag.BAD'"),
            "{\"rows\": 7");
}

// A sharing group whose member's person never arrives: after a day of
// waiting the group arrives without that member.
TEST_F(SyncParkedTest, ALongParkedGroupArrivesWithoutItsMissingMembers) {
  store.apply({accountRecord("P1")});
  auto member = [](const std::string& person) {
    return SyncRow{{"groupId", textValue("G1")},
                   {"personId", textValue(uid(person))},
                   {"createdAt", textValue(kEarly)},
                   {"updatedAt", textValue(kEarly)}};
  };
  const auto group = record("sharingGroup", "G1",
                            {{"sharingGroup",
                              {{{"id", textValue("G1")},
                                {"name", textValue("Flat")},
                                {"createdAt", textValue(kEarly)},
                                {"updatedAt", textValue(kEarly)}}}},
                             {"sharingGroupMember", {member("P1"), member("P2")}}});
  EXPECT_EQ(store.apply({group}), (Outcome{0, 1, 0, 0}));
  EXPECT_EQ(store.apply({}), Outcome{});
  space.write([](Connection& db) {
    db.exec("UPDATE syncParked SET parkedAt = '2000-01-01 00:00:00.000'");
  });
  EXPECT_EQ(store.apply({}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(named(space.text("SELECT group_concat(personId) FROM sharingGroupMember")), "P1");
}

}  // namespace
}  // namespace sync_parked_test
}  // namespace coffer
