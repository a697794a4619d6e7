// Applying changes from the other devices to a real encrypted ledger: what
// is written, kept local, parked or refused, and what is queued to be sent.
#include <gtest/gtest.h>

#include <string>

#include "db/sync/sql_sync_store.h"
#include "db/tests/support/investment_space.h"
#include "db/tests/support/test_space.h"
#include "db/tests/sync/sync_apply_support.h"

namespace coffer {
namespace {

using Outcome = SqlSyncStore::Outcome;
using namespace testing;

class SyncApplyTest : public ::testing::Test {
 protected:
  SyncApplyTest() : store(space.database) {
    store.enable(false);
    store.apply({accountRecord("AC"), categoryRecord("CA", "Food")});
  }

  std::string outbox() {
    return space.text(
        "SELECT group_concat(recordType || ':' || recordID || ':' || isDeletion, ' ') FROM "
        "(SELECT * FROM syncOutbox ORDER BY recordType, recordID)");
  }
  // A local edit, recorded by the outbox triggers as the app's own would be.
  void local(const std::string& sql) {
    space.write([&](Connection& db) { db.exec(sql); });
  }

  TestSpace space;
  SqlSyncStore store;
};

TEST_F(SyncApplyTest, ARecordAndWhatItRefersToApplyInOneBatchWithoutEcho) {
  EXPECT_EQ(store.apply({transactionRecord("T1", "A2", "C2", {-500, 500}),
                         categoryRecord("C2", "Rent"), accountRecord("A2")}),
            (Outcome{3, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM entry WHERE transactionId = 'T1'"), 2);
  EXPECT_EQ(outbox(), "NULL");
  EXPECT_EQ(space.count("SELECT applying FROM syncControl"), 0);

  // A newer version replaces the children: entries change, and a list the
  // payload lacks leaves the record with none of that kind.
  local(
      "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, updatedAt) "
      "VALUES ('F1', 'T1', 'f.jpg', 'receipt', 'x', 'x'); DELETE FROM syncOutbox");
  EXPECT_EQ(store.apply({transactionRecord("T1", "A2", "C2", {-300, 100, 200}, kLate)}),
            (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.text("SELECT group_concat(amountMinor) FROM (SELECT amountMinor FROM entry "
                       "WHERE transactionId = 'T1' ORDER BY amountMinor)"),
            "-300,100,200");
  EXPECT_EQ(space.count("SELECT count(*) FROM transactionAttachment"), 0);
}

TEST_F(SyncApplyTest, TheLaterStampWinsAndALocalChangeWaitingToBeSentIsKept) {
  store.apply({tagRecord("T1", "trip", kLate)});
  // Older than the local row: kept, and the local record queued to be sent.
  EXPECT_EQ(store.apply({tagRecord("T1", "old", kEarly)}), (Outcome{0, 0, 0, 1}));
  EXPECT_EQ(space.text("SELECT name FROM tag"), "trip");
  EXPECT_EQ(outbox(), "tag:T1:0");
  // Equal stamps apply; a waiting local upsert is superseded.
  EXPECT_EQ(store.apply({tagRecord("T1", "same", kLate)}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.text("SELECT name FROM tag"), "same");
  EXPECT_EQ(outbox(), "NULL");

  // A deletion while a local change waits is kept local.
  local("UPDATE tag SET name = 'mine'");
  EXPECT_EQ(store.apply({deletion("tag", "T1")}), (Outcome{0, 0, 0, 1}));
  EXPECT_EQ(space.count("SELECT count(*) FROM tag"), 1);

  // An upsert for a row deleted here whose deletion waits: written again,
  // and the waiting deletion stays to be sent.
  local("DELETE FROM tag");
  EXPECT_EQ(outbox(), "tag:T1:1");
  EXPECT_EQ(store.apply({tagRecord("T1", "back", "2024-03-09 00:00:00.000")}),
            (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.text("SELECT name FROM tag"), "back");
  EXPECT_EQ(outbox(), "tag:T1:1");

  // Without a local change, deletions apply, also of rows already gone.
  local("DELETE FROM syncOutbox");
  EXPECT_EQ(store.apply({deletion("tag", "T1"), deletion("tag", "T1")}), (Outcome{2, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM tag"), 0);
}

// Malformed records and transactions that do not balance are refused,
// leave nothing behind, and are kept under their name rather than lost.
TEST_F(SyncApplyTest, RefusedChangesLeaveNothingButAreKept) {
  auto keyAsInteger = tagRecord("T2", "b");
  keyAsInteger.payload->rows["tag"][0]["id"] = SyncValue::integer(2);
  auto twoMainRows = tagRecord("T3", "c");
  twoMainRows.payload->rows["tag"].push_back(twoMainRows.payload->rows["tag"][0]);
  auto noKey = tagRecord("T4", "d");
  noKey.payload->rows["tag"][0].erase("id");
  auto otherParent = transactionRecord("T5", "AC", "CA", {-1, 1});
  otherParent.payload->rows["entry"][1]["transactionId"] = text("T1");
  auto emptyChild = transactionRecord("T6", "AC", "CA", {-1, 1});
  emptyChild.payload->rows["entry"].push_back({});
  auto missingNotNull = tagRecord("T7", "e");
  missingNotNull.payload->rows["tag"][0].erase("name");
  const std::vector<SyncChange> bad{
      keyAsInteger,
      twoMainRows,
      noKey,
      otherParent,
      emptyChild,
      missingNotNull,
      record("tag", "T8", {}),
      transactionRecord("U1", "AC", "CA", {-500, 400}),
      transactionRecord("U2", "AC", "CA", {-500}),
  };
  EXPECT_EQ(store.apply(bad), (Outcome{0, 0, 9, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM tag"), 0);
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 0);
  EXPECT_EQ(space.count("SELECT count(*) FROM entry"), 0);
  EXPECT_EQ(store.refusedCount(), 9);

  // A good version of a refused record settles it.
  EXPECT_EQ(store.apply({transactionRecord("U1", "AC", "CA", {-500, 500})}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(store.refusedCount(), 8);
  store.turnOff();
  EXPECT_EQ(store.refusedCount(), 0);
}

TEST_F(SyncApplyTest, ATwinFromTheOtherDeviceIsMergedAndItsMergeQueued) {
  store.apply({tagRecord("B", "trip")});
  EXPECT_EQ(store.apply({tagRecord("A", "Trip", kLate)}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.text("SELECT group_concat(id || '=' || name) FROM tag"), "A=Trip");
  EXPECT_EQ(outbox(), "tag:B:1");
}

TEST_F(SyncApplyTest, ATransactionOfAnImportUndoneHereIsRemoved) {
  local(
      "INSERT INTO appImport (id, source, undoneAt, createdAt, updatedAt) VALUES ('I1', 'x', "
      "'2024-03-03 00:00:00.000', 'x', 'x'); DELETE FROM syncOutbox");
  auto imported = transactionRecord("T1", "AC", "CA", {-500, 500});
  imported.payload->rows["ledgerTransaction"][0]["appImportId"] = text("I1");
  EXPECT_EQ(store.apply({imported}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 0);
}

// The other device undid an import: its record arrives with undoneAt, and
// this device removes what the import made without sending the removals.
TEST_F(SyncApplyTest, AnImportUndoneElsewhereIsUndoneHere) {
  auto import = [](const std::optional<std::string>& undoneAt, const std::string& stamp) {
    SyncRow row{{"id", text("I1")},
                {"source", text("other")},
                {"createdAt", text(kEarly)},
                {"updatedAt", text(stamp)}};
    row["undoneAt"] = undoneAt ? text(*undoneAt) : SyncValue::null();
    return record("appImport", "I1", {{"appImport", {row}}}, stamp);
  };
  auto imported = transactionRecord("T1", "AC", "CA", {-500, 500});
  imported.payload->rows["ledgerTransaction"][0]["appImportId"] = text("I1");
  EXPECT_EQ(store.apply({imported, import(std::nullopt, kEarly)}), (Outcome{2, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 1);

  EXPECT_EQ(store.apply({import(kLate, kLate)}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 0);
  EXPECT_EQ(outbox(), "NULL");
}

// A trade from the other device revalues the account it is in here: the
// valuation transactions follow the stored prices and are queued to be sent.
TEST(SyncApplyInvestments, AnIncomingTradeRevaluesItsAccount) {
  InvestmentSpace space;
  space.write([&](Connection& db) {
    seedCategory(db, Category{.id = SqlInvestmentRepository::valuationCategoryID,
                              .name = "Market change",
                              .kind = CategoryKind::valuation});
    SecurityPriceRecord::fromPrice(space.price(2, 120), seedTime()).insert(db);
  });
  SqlSyncStore store(space.database);
  store.enable(false);

  const Trade buy = space.trade(TradeKind::buy, 1, 10, 1000);
  const std::string id = buy.id.uuidString();
  const SyncChange change = record("trade", id,
                                   {{"trade",
                                     {{{"id", text(id)},
                                       {"accountId", text(space.broker.id.uuidString())},
                                       {"securityId", text(space.fund.id.uuidString())},
                                       {"kind", text("buy")},
                                       {"date", text("2024-03-01")},
                                       {"quantityUnits", SyncValue::integer(buy.quantity.units)},
                                       {"amountMinor", SyncValue::integer(100000)},
                                       {"currency", text("EUR")},
                                       {"createdAt", text(kEarly)},
                                       {"updatedAt", text(kEarly)}}}}});
  EXPECT_EQ(store.apply({change}).applied, 1);
  EXPECT_EQ(space.valuations(space.broker),
            (std::map<std::string, std::int64_t>{{"2024-03-02", 20000}}));
  EXPECT_EQ(space.count("SELECT count(*) FROM syncOutbox WHERE recordType = 'ledgerTransaction'"),
            1);
  EXPECT_EQ(space.count("SELECT count(*) FROM syncOutbox WHERE recordType = 'trade'"), 0);
}

}  // namespace
}  // namespace coffer
