// Outgoing records read from a real encrypted ledger: the main row with its
// children, and the outbox stamp read with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/sync/sql_sync_store.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sync_outgoing_test {
namespace {

// Seeds one account, one category and one trashed transaction of -500 with an attachment, then
// turns the store on, so that each test starts from the same ledger with its outbox already
// filled. The tests call outgoing() with a record type and id and check the two halves of its
// answer separately: the payload, built from the rows as they now stand, and the stamp, taken from
// syncOutbox. Either half can be absent without the other.
class SyncOutgoingTest : public ::testing::Test {
 protected:
  SyncOutgoingTest() : store(space.database) {
    space.write([&](Connection& db) {
      const Account account = testing::makeAccount("Cash");
      const Category category = testing::makeCategory("Food");
      testing::seedAccount(db, account);
      testing::seedCategory(db, category);
      const auto transaction =
          testing::makeCategorised(account.id, category.id, -500, CalendarDate{2024, 3, 1});
      testing::seedTransaction(db, transaction);
      transactionID = transaction.id.uuidString();
      db.prepare(
            "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
            "updatedAt) VALUES ('A1', ?, 'a.jpg', 'receipt', '2024-03-01 10:00:00.000', "
            "'2024-03-01 10:00:00.000')")
          .bind(1, transactionID)
          .run();
      // Fixed times make modifiedAt predictable. The deletion is a day after the update, so a test
      // can tell which of the two was used. No WHERE is needed, as only one transaction is seeded.
      db.exec(
          "UPDATE ledgerTransaction SET updatedAt = '2024-03-01 10:00:00.000', deletedAt = "
          "'2024-03-02 10:00:00.000'");
    });
    store.enable(true);
  }

  // Must stay above store, which is constructed from space.database; members are built in
  // declaration order and destroyed in reverse.
  testing::TestSpace space;
  SqlSyncStore store;
  std::string transactionID;
};

TEST_F(SyncOutgoingTest, ARecordCarriesEveryChildKindAndItsOutboxStamp) {
  const auto stamp =
      space.text("SELECT changedAt FROM syncOutbox WHERE recordType = 'ledgerTransaction'");
  const auto out = store.outgoing("ledgerTransaction", transactionID);
  EXPECT_EQ(out.noted, stamp);
  ASSERT_TRUE(out.payload.has_value());
  const auto& payload = *out.payload;
  EXPECT_EQ(payload.schema, SqlSyncStore::schemaVersion);
  // A trashed row is sent like any other; its deletion is the later stamp.
  EXPECT_EQ(payload.modifiedAt, "2024-03-02 10:00:00.000");

  // Child tables without rows still have a key, so receipt is listed here and yet holds an empty
  // list below.
  std::vector<std::string> tables;
  for (const auto& [table, rows] : payload.rows) tables.push_back(table);
  EXPECT_EQ(tables, (std::vector<std::string>{"categoryCorrection", "entry", "ledgerTransaction",
                                              "receipt", "receiptLineItem", "transactionAttachment",
                                              "transactionTag"}));
  EXPECT_EQ(payload.rows.at("ledgerTransaction").size(), 1u);
  EXPECT_EQ(payload.rows.at("entry").size(), 2u);
  EXPECT_TRUE(payload.rows.at("receipt").empty());
  ASSERT_EQ(payload.rows.at("transactionAttachment").size(), 1u);
  EXPECT_EQ(payload.rows.at("transactionAttachment")[0].at("fileName"), SyncValue::text("a.jpg"));
  EXPECT_EQ(payload.rows.at("ledgerTransaction")[0].at("id"), SyncValue::text(transactionID));
}

TEST_F(SyncOutgoingTest, AGoneRowHasNoPayloadAndAnUnqueuedRowNoStamp) {
  // Each half is removed for a different record: the transaction loses its row but keeps a stamp,
  // while the category keeps its row and loses its stamp.
  space.write([&](Connection& db) {
    db.prepare("DELETE FROM ledgerTransaction WHERE id = ?").bind(1, transactionID).run();
    db.exec("DELETE FROM syncOutbox WHERE recordType = 'category'");
  });
  const auto gone = store.outgoing("ledgerTransaction", transactionID);
  EXPECT_EQ(gone.payload, std::nullopt);
  EXPECT_TRUE(gone.noted.has_value());

  const auto categoryID = space.text("SELECT id FROM category");
  const auto unqueued = store.outgoing("category", categoryID);
  EXPECT_EQ(unqueued.noted, std::nullopt);
  ASSERT_TRUE(unqueued.payload.has_value());
  EXPECT_EQ(unqueued.payload->rows.at("category")[0].at("name"), SyncValue::text("Food"));
}

TEST_F(SyncOutgoingTest, FileRecordsAndUnknownTypesAreNotCatalogueRecords) {
  // The entry table does sync, but only as a child of ledgerTransaction, so it cannot be asked for
  // by itself.
  for (const char* type : {SqlSyncStore::fileRecordType, "entry", "nothing"}) {
    try {
      store.outgoing(type, "A1");
      // Reached only when outgoing() did not throw; the failure is not fatal, so the remaining
      // types are still tried.
      ADD_FAILURE() << type;
    } catch (const SqlSyncStore::Failure& failure) {
      EXPECT_EQ(failure, SqlSyncStore::Failure(SqlSyncStore::Failure::UnknownType{type}));
    }
  }
}

}  // namespace
}  // namespace sync_outgoing_test
}  // namespace coffer
