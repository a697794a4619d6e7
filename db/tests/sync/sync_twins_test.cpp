// Rows made twice on two devices, merged when the other device's record
// collides on a unique index; on a real encrypted ledger.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/sync/sql_sync_store.h"
#include "db/sync/sql_sync_store_internal.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sync_twins_test {
namespace {

constexpr const char* kOld = "2024-03-01 10:00:00.000";
constexpr const char* kNew = "2024-03-02 10:00:00.000";

SyncRow tagRow(const std::string& id, const std::string& name, const std::string& stamp) {
  return {{"id", SyncValue::text(id)},
          {"name", SyncValue::text(name)},
          {"createdAt", SyncValue::text(stamp)},
          {"updatedAt", SyncValue::text(stamp)}};
}

class SyncTwinsTest : public ::testing::Test {
 protected:
  SyncTwinsTest() : store(space.database) {
    space.write([&](Connection& db) {
      const Account account = testing::makeAccount("Cash");
      const Category category = testing::makeCategory("Food");
      testing::seedAccount(db, account);
      testing::seedCategory(db, category);
      for (int day : {1, 2}) {
        const auto transaction =
            testing::makeCategorised(account.id, category.id, -500, CalendarDate{2024, 3, day});
        testing::seedTransaction(db, transaction);
        transactions.push_back(transaction.id.uuidString());
      }
    });
    store.enable(false);
  }

  void putTag(const std::string& id, const std::string& name, const std::string& stamp,
              const std::vector<int>& taggedTransactions) {
    space.write([&](Connection& db) {
      db.prepare("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES (?, ?, ?, ?)")
          .bindAll(id, name, stamp, stamp)
          .run();
      for (int at : taggedTransactions)
        db.prepare("INSERT INTO transactionTag (transactionId, tagId) VALUES (?, ?)")
            .bindAll(transactions[at], id)
            .run();
      db.exec("DELETE FROM syncOutbox");
    });
  }

  // Runs the resolution as the apply does: inside one write, triggers
  // silenced, within a savepoint.
  void resolve(const SyncRow& row, const std::string& table, const std::string& key,
               const std::string& stamp) {
    space.write([&](Connection& db) {
      db.exec("UPDATE syncControl SET applying = 1 WHERE id = 1");
      withSavepoint(db, "twin", [&](Connection& c) {
        detail::resolveTwin(row, table, key, row.at(key).asText() ? *row.at(key).asText() : "",
                            stamp, c, columns);
      });
      db.exec("UPDATE syncControl SET applying = 0 WHERE id = 1");
    });
  }

  std::map<std::string, bool> outbox() {
    std::map<std::string, bool> rows;
    space.read([&](Connection& db) {
      Statement all =
          db.prepare("SELECT recordType || ':' || recordID, isDeletion FROM syncOutbox");
      while (all.step()) rows[all.text(0)] = all.int64(1) != 0;
    });
    return rows;
  }

  testing::TestSpace space;
  SqlSyncStore store;
  detail::SyncColumnCache columns;
  std::vector<std::string> transactions;
};

// Each device made the tag; the record of the other arrives. The smaller
// key survives, the newer content wins (a tie goes to the incoming one),
// and what the merge changed is queued so the devices end alike.
TEST_F(SyncTwinsTest, TheSmallerKeySurvivesWithTheNewerContent) {
  struct Case {
    const char* incoming;
    const char* local;
    const char* incomingStamp;
    const char* survivor;
    const char* name;
    bool survivorQueued;
  };
  const Case cases[] = {
      {"A", "B", kNew, "A", "Trip", false},  // incoming key and content win
      {"A", "B", kOld, "A", "trip", true},   // local content under the incoming key
      {"B", "A", kNew, "A", "Trip", true},   // incoming content under the local key
      {"B", "A", kOld, "A", "trip", true},   // local row stays as it was
      {"A", "B", "2024-03-01 12:00:00.000", "A", "Trip", false},  // equal stamps
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.incoming) + c.incomingStamp);
    space.write([](Connection& db) { db.exec("DELETE FROM transactionTag; DELETE FROM tag"); });
    putTag(c.local, "trip", "2024-03-01 12:00:00.000", {0});
    resolve(tagRow(c.incoming, "Trip", c.incomingStamp), "tag", "id", c.incomingStamp);

    EXPECT_EQ(space.text("SELECT group_concat(id || '=' || name) FROM tag"),
              std::string(c.survivor) + "=" + c.name);
    EXPECT_EQ(space.text("SELECT group_concat(tagId) FROM transactionTag"), c.survivor);
    const auto queued = outbox();
    EXPECT_EQ(queued.count(std::string("tag:") + c.survivor) == 1, c.survivorQueued);
    if (std::string(c.local) != c.survivor) {
      // The local loser's deletion and its re-pointed transaction are sent.
      EXPECT_EQ(queued.at(std::string("tag:") + c.local), true);
      EXPECT_EQ(queued.count("ledgerTransaction:" + transactions[0]), 1u);
    }
    EXPECT_EQ(space.count("PRAGMA defer_foreign_keys"), 0);
    EXPECT_EQ(space.count("SELECT applying FROM syncControl"), 0);
  }
}

// The incoming record's own key is already a local row: that row is the
// loser, and a referring row whose move would duplicate one the survivor
// has goes instead of moving.
TEST_F(SyncTwinsTest, AReferenceThatCannotMoveIsDropped) {
  putTag("A", "trip", kOld, {0, 1});
  putTag("B", "other", kOld, {0});
  resolve(tagRow("B", "TRIP", kNew), "tag", "id", kNew);
  EXPECT_EQ(space.text("SELECT group_concat(id || '=' || name) FROM tag"), "A=TRIP");
  EXPECT_EQ(space.count("SELECT count(*) FROM transactionTag WHERE tagId = 'A'"), 2);
  EXPECT_EQ(space.count("SELECT count(*) FROM transactionTag"), 2);
}

TEST_F(SyncTwinsTest, NoTwinIsAnUnresolvedConstraint) {
  putTag("A", "trip", kOld, {});
  space.write(
      [](Connection& db) { db.exec("CREATE UNIQUE INDEX tag_color ON tag (abs(colorIndex))"); });
  // A null in the unique column, or an index on an expression, finds nothing.
  SyncRow nullName = tagRow("B", "x", kNew);
  nullName["name"] = SyncValue::null();
  SyncRow sameColor = tagRow("C", "else", kNew);
  sameColor["colorIndex"] = SyncValue::integer(0);
  for (const auto& row : {nullName, sameColor}) {
    try {
      resolve(row, "tag", "id", kNew);
      ADD_FAILURE();
    } catch (const CofferDBError& error) {
      EXPECT_TRUE(error.isConstraint(ConstraintKind::unique));
    }
  }
  EXPECT_EQ(space.count("PRAGMA defer_foreign_keys"), 0);
  EXPECT_EQ(space.text("SELECT group_concat(id) FROM tag"), "A");
}

// Categories made twice: a month's assignment held by both is summed, and
// the newer of two targets is kept, rather than the loser's being dropped.
TEST_F(SyncTwinsTest, BudgetAssignmentsAndTargetsOfTwinCategoriesAreMerged) {
  space.write([](Connection& db) {
    db.exec(R"sql(
CREATE UNIQUE INDEX category_name ON category (name);
INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES
  ('A', 'Rent', 'expense', '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000'),
  ('B', 'Home', 'expense', '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000');
INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, createdAt, updatedAt) VALUES
  ('bA3', '2024-03', 'A', 200, 'EUR', '2024-01-01', '2024-01-01'),
  ('bB3', '2024-03', 'B', 300, 'EUR', '2024-01-01', '2024-01-01'),
  ('bB4', '2024-04', 'B', 50, 'EUR', '2024-01-01', '2024-01-01'),
  ('bA5', '2024-05', 'A', 70, 'USD', '2024-01-01', '2024-01-01'),
  ('bB5', '2024-05', 'B', 80, 'EUR', '2024-01-02', '2024-01-02');
INSERT INTO categoryTarget (id, categoryId, kind, amountMinor, currency, createdAt, updatedAt) VALUES
  ('tA', 'A', 'monthly', 100, 'EUR', '2024-01-01', '2024-01-01'),
  ('tB', 'B', 'monthly', 900, 'EUR', '2024-01-05', '2024-01-05');
DELETE FROM syncOutbox;
)sql");
  });
  const SyncRow incoming{{"id", SyncValue::text("B")},
                         {"name", SyncValue::text("Rent")},
                         {"kind", SyncValue::text("expense")},
                         {"createdAt", SyncValue::text(kNew)},
                         {"updatedAt", SyncValue::text(kNew)}};
  resolve(incoming, "category", "id", kNew);

  EXPECT_EQ(space.text("SELECT group_concat(id) FROM category WHERE id IN ('A', 'B')"), "A");
  EXPECT_EQ(space.text("SELECT group_concat(month || ':' || assignedMinor || currency, ' ') FROM "
                       "(SELECT * FROM budgetAssignment WHERE categoryId = 'A' ORDER BY month)"),
            "2024-03:500EUR 2024-04:50EUR 2024-05:80EUR");
  EXPECT_EQ(space.count("SELECT count(*) FROM budgetAssignment WHERE categoryId = 'B'"), 0);
  EXPECT_EQ(space.text("SELECT id || ':' || amountMinor FROM categoryTarget"), "tA:900");
  EXPECT_EQ(outbox().count("budgetAssignment:bA3"), 1u);
}

}  // namespace
}  // namespace sync_twins_test
}  // namespace coffer
