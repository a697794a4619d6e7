// Applying changes from the other devices to a real encrypted ledger: what
// is written, kept local, parked or refused, and what is queued to be sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "db/records/stored_row_checks.h"
#include "db/sync/sql_sync_store.h"
#include "db/tests/support/investment_space.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"
#include "db/tests/sync/sync_apply_support.h"

namespace coffer {
namespace sync_apply_test {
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
    return named(space.text(
        "SELECT group_concat(recordType || ':' || recordID || ':' || isDeletion, ' ') FROM "
        "(SELECT * FROM syncOutbox ORDER BY recordType, recordID)"));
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
  EXPECT_EQ(space.count("SELECT count(*) FROM entry WHERE transactionId = " + quotedUid("T1")), 2);
  EXPECT_EQ(outbox(), "NULL");
  EXPECT_EQ(space.count("SELECT applying FROM syncControl"), 0);

  // A newer version replaces the children: entries change, and a list the
  // payload lacks leaves the record with none of that kind.
  local(
      "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, updatedAt) "
      "VALUES (" +
      quotedUid("F1") + ", " + quotedUid("T1") +
      ", 'f.jpg', 'receipt', 'x', 'x'); DELETE FROM syncOutbox");
  EXPECT_EQ(store.apply({transactionRecord("T1", "A2", "C2", {-300, 100, 200}, kLate)}),
            (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.text("SELECT group_concat(amountMinor) FROM (SELECT amountMinor FROM entry "
                       "WHERE transactionId = " +
                       quotedUid("T1") + " ORDER BY amountMinor)"),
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

// A deleted record comes back only newer than what was deleted: an old copy
// (a server putting a deleted file back) is refused and the deletion sent
// again, whether the deletion came from elsewhere or was made here.
TEST_F(SyncApplyTest, AnOldCopyOfADeletedRecordIsRefusedAndItsDeletionSentAgain) {
  store.apply({tagRecord("T1", "trip", kEarly)});
  EXPECT_EQ(store.apply({deletion("tag", "T1")}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(store.apply({tagRecord("T1", "trip", kEarly)}), (Outcome{0, 0, 1, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM tag"), 0);
  EXPECT_EQ(outbox(), "tag:T1:1");
  local("DELETE FROM syncOutbox");
  // A copy newer than the deleted one is an edit made since: it applies.
  EXPECT_EQ(store.apply({tagRecord("T1", "again", kLate)}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.text("SELECT name FROM tag"), "again");

  // Deleted here: the deletion's own time marks it once it is sent.
  store.apply({tagRecord("T2", "local", kEarly)});
  local("DELETE FROM tag WHERE name = 'local'");
  store.dropSentDeletion("tag", uid("T2"));
  EXPECT_EQ(store.apply({tagRecord("T2", "local", kLate)}), (Outcome{0, 0, 1, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM tag WHERE name = 'local'"), 0);
  EXPECT_EQ(outbox(), "tag:T2:1");

  // The same old copy kept elsewhere after the deletion, for what refers to
  // it there, comes back; kept before it, it does not.
  local("DELETE FROM syncOutbox");
  auto keptBefore = tagRecord("T2", "local", kEarly);
  keptBefore.payload->keptAt = "2000-01-01 00:00:00.000";
  EXPECT_EQ(store.apply({keptBefore}), (Outcome{0, 0, 1, 0}));
  local("DELETE FROM syncOutbox");
  auto keptAfter = tagRecord("T2", "local", kEarly);
  keptAfter.payload->keptAt = "9999-01-01 00:00:00.000";
  EXPECT_EQ(store.apply({keptAfter}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM tag WHERE name = 'local'"), 1);
  EXPECT_EQ(outbox(), "NULL");
}

// A deletion from another device that rows here still refer to, once all
// of the cloud was read: the row stays and is sent back, so the devices
// that deleted it get it again and what refers to it applies there.
TEST_F(SyncApplyTest, ADeletionStillReferredToIsGivenUpAndTheRowSentBack) {
  ASSERT_EQ(store.apply({transactionRecord("T1", "AC", "CA", {-500, 500})}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(store.apply({deletion("account", "AC")}), (Outcome{0, 1, 0, 0}));
  EXPECT_EQ(store.keepRowsStillReferenced(), 1);
  EXPECT_EQ(space.count("SELECT count(*) FROM account"), 1);
  EXPECT_EQ(space.count("SELECT count(*) FROM syncParked"), 0);
  EXPECT_EQ(outbox(), "account:AC:0");
  // Its copy says when it was kept, which a device that deleted it before
  // then takes over its own deletion; saved, the copy no longer says so.
  const auto kept = store.outgoing("account", uid("AC"));
  ASSERT_TRUE(kept.payload && kept.payload->keptAt);
  EXPECT_GT(*kept.payload->keptAt, *kept.payload->modifiedAt);
  store.noteSaved({{"fields.account." + uid("AC"), {}, "account", uid("AC"), kept.noted, true}});
  EXPECT_FALSE(store.outgoing("account", uid("AC")).payload->keptAt);

  // One whose referrers are gone meanwhile simply applies.
  local("DELETE FROM syncOutbox");
  EXPECT_EQ(store.apply({deletion("account", "AC")}), (Outcome{0, 1, 0, 0}));
  store.apply({deletion("ledgerTransaction", "T1")});
  EXPECT_EQ(store.keepRowsStillReferenced(), 0);
  EXPECT_EQ(space.count("SELECT count(*) FROM account"), 0);
  EXPECT_EQ(outbox(), "NULL");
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
  otherParent.payload->rows["entry"][1]["transactionId"] = textValue("T1");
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

// A transaction whose entries leave 64 bits together is refused on its own
// and kept; the rest of its batch applies, and so does the same batch again.
TEST_F(SyncApplyTest, ATransactionPast64BitsIsRefusedAloneAndTheBatchApplies) {
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  const std::vector<SyncChange> batch{
      transactionRecord("T9", "AC", "CA", {most, most, -most, -most}), tagRecord("G1", "trip"),
      transactionRecord("T2", "AC", "CA", {-most, most})};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(store.apply(batch), (Outcome{2, 0, 1, 0}));
    EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 1);
    EXPECT_EQ(space.count("SELECT count(*) FROM entry WHERE transactionId = " + quotedUid("T9")),
              0);
    EXPECT_EQ(store.refusedCount(), 1);
  }
}

// Rows the row readers would refuse are refused here, never stored, while
// the good records of the batch apply: every list stays readable.
TEST_F(SyncApplyTest, RowsTheReadersRefuseAreNeverStored) {
  auto statusBlob = transactionRecord("B1", "AC", "CA", {-1, 1});
  statusBlob.payload->rows["ledgerTransaction"][0]["status"] = SyncValue::blob({'o', 'k'});
  auto unknownStatus = transactionRecord("B2", "AC", "CA", {-1, 1});
  unknownStatus.payload->rows["ledgerTransaction"][0]["status"] = textValue("maybe");
  auto badDate = transactionRecord("B3", "AC", "CA", {-1, 1});
  badDate.payload->rows["ledgerTransaction"][0]["date"] = textValue("2024-13-45");
  // A number in a text column is stored as its text; bytes stay bytes.
  auto currencyBytes = accountRecord("B4");
  currencyBytes.payload->rows["account"][0]["currency"] = SyncValue::blob({'E', 'U', 'R'});
  auto notUuid = accountRecord("B5");
  notUuid.recordID = "cash-account";
  notUuid.payload->rows["account"][0]["id"] = textValue("cash-account");
  const auto attached = [](const std::string& id, const std::string& fileName) {
    auto change = transactionRecord(id, "AC", "CA", {-1, 1});
    change.payload->rows["transactionAttachment"] = {{{"id", textValue(uid(id + "-f"))},
                                                      {"transactionId", textValue(uid(id))},
                                                      {"fileName", textValue(fileName)},
                                                      {"kind", textValue("receipt")},
                                                      {"createdAt", textValue(kEarly)},
                                                      {"updatedAt", textValue(kEarly)}}};
    return change;
  };
  const std::vector<SyncChange> batch{statusBlob,
                                      unknownStatus,
                                      badDate,
                                      currencyBytes,
                                      notUuid,
                                      attached("B7", "../escape.jpg"),
                                      attached("B8", "inner/file.jpg"),
                                      attached("OK1", "receipt.jpg"),
                                      accountRecord("OK2")};
  EXPECT_EQ(store.apply(batch), (Outcome{2, 0, 7, 0}));
  EXPECT_EQ(store.refusedCount(), 7);
  EXPECT_EQ(named(space.text("SELECT group_concat(id) FROM ledgerTransaction")), "OK1");
  EXPECT_EQ(space.count("SELECT count(*) FROM account"), 2);
  EXPECT_EQ(space.count("SELECT count(*) FROM transactionAttachment"), 1);
  EXPECT_NO_THROW(space.read([](Connection& db) { stored_rows::checkAll(db); }));
}

TEST_F(SyncApplyTest, ATwinFromTheOtherDeviceIsMergedAndItsMergeQueued) {
  store.apply({tagRecord("B", "trip")});
  EXPECT_EQ(store.apply({tagRecord("A", "Trip", kLate)}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(named(space.text("SELECT group_concat(id || '=' || name) FROM tag")), "A=Trip");
  EXPECT_EQ(outbox(), "tag:B:1");
}

TEST_F(SyncApplyTest, ATransactionOfAnImportUndoneHereIsRemoved) {
  local(
      "INSERT INTO appImport (id, source, undoneAt, createdAt, updatedAt) VALUES ('I1', 'x', "
      "'2024-03-03 00:00:00.000', 'x', 'x'); DELETE FROM syncOutbox");
  auto imported = transactionRecord("T1", "AC", "CA", {-500, 500});
  imported.payload->rows["ledgerTransaction"][0]["appImportId"] = textValue("I1");
  EXPECT_EQ(store.apply({imported}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 0);
}

// The other device undid an import: its record arrives with undoneAt, and
// this device removes what the import made without sending the removals.
TEST_F(SyncApplyTest, AnImportUndoneElsewhereIsUndoneHere) {
  auto import = [](const std::optional<std::string>& undoneAt, const std::string& stamp) {
    SyncRow row{{"id", textValue("I1")},
                {"source", textValue("other")},
                {"createdAt", textValue(kEarly)},
                {"updatedAt", textValue(stamp)}};
    row["undoneAt"] = undoneAt ? textValue(*undoneAt) : SyncValue::null();
    return record("appImport", "I1", {{"appImport", {row}}}, stamp);
  };
  auto imported = transactionRecord("T1", "AC", "CA", {-500, 500});
  imported.payload->rows["ledgerTransaction"][0]["appImportId"] = textValue("I1");
  EXPECT_EQ(store.apply({imported, import(std::nullopt, kEarly)}), (Outcome{2, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 1);

  EXPECT_EQ(store.apply({import(kLate, kLate)}), (Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 0);
  EXPECT_EQ(outbox(), "NULL");
}

// A transaction of `payee` (or none) on `date`, one entry per line of
// (account, category or "", amount, currency).
struct Line {
  std::string account, category;
  std::int64_t amount;
  std::string currency = "EUR";
};
SyncChange ledgerRecord(const std::string& id, const std::string& date, const std::string& payee,
                        const std::vector<Line>& lines, const std::string& stamp = kEarly,
                        bool trashed = false) {
  SyncRow main{{"id", textValue(uid(id))},
               {"date", textValue(date)},
               {"status", textValue("cleared")},
               {"createdAt", textValue(stamp)},
               {"updatedAt", textValue(stamp)}};
  if (!payee.empty()) main["payeeId"] = textValue(uid(payee));
  if (trashed) main["deletedAt"] = textValue(stamp);
  std::vector<SyncRow> entries;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    SyncRow row{{"id", textValue(uid(id + "-e" + std::to_string(at)))},
                {"transactionId", textValue(uid(id))},
                {"accountId", textValue(uid(lines[at].account))},
                {"amountMinor", SyncValue::integer(lines[at].amount)},
                {"currency", textValue(lines[at].currency)},
                {"createdAt", textValue(stamp)},
                {"updatedAt", textValue(stamp)}};
    if (!lines[at].category.empty()) row["categoryId"] = textValue(uid(lines[at].category));
    entries.push_back(std::move(row));
  }
  return record("ledgerTransaction", uid(id), {{"ledgerTransaction", {main}}, {"entry", entries}},
                stamp);
}

// Every row of every table (virtual tables through their own reads, not
// their storage) and the schema's text, but the times an apply stamps.
std::vector<std::string> everyRow(TestSpace& space) {
  return space.read([](Connection& db) {
    return testing::everyRow(db, {"syncState.updatedAt", "syncParked.parkedAt"});
  });
}

std::int64_t schemaVersion(TestSpace& space) {
  return space.read([](Connection& db) { return *db.queryInt64("PRAGMA schema_version"); });
}

// A download of many transactions: outflows with and without a payee,
// splits whose smallest category comes last, transfers, two currencies, a
// transaction in the trash, one with a document, sums that leave 64 bits
// (reals in the order written), and among them changes that are not new
// rows (an edit of a stored transaction, a record met twice, a deletion),
// one refused and one parked. `bulk` applies it in one batch, `oneByOne` in
// small batches, each record through the kept totals' triggers.
class SyncApplyKeptTotals : public ::testing::Test {
 protected:
  SyncApplyKeptTotals()
      : bulk(31), oneByOne(37), bulkStore(bulk.database), oneByOneStore(oneByOne.database) {
    auto payee = [](const std::string& id) {
      return record("payee", uid(id),
                    {{"payee",
                      {{{"id", textValue(uid(id))},
                        {"name", textValue("Shop " + id)},
                        {"createdAt", textValue(kEarly)},
                        {"updatedAt", textValue(kEarly)}}}}});
    };
    const std::vector<SyncChange> first{
        accountRecord("A1"),
        accountRecord("A2"),
        accountRecord("AH"),
        categoryRecord("C1", "Food"),
        categoryRecord("C2", "Rent"),
        categoryRecord("C0", "Fun"),
        payee("P1"),
        record("product", "PR1",
               {{"product",
                 {{{"id", textValue("PR1")},
                   {"name", textValue("Bread")},
                   {"createdAt", textValue(kEarly)},
                   {"updatedAt", textValue(kEarly)}}}}}),
        ledgerRecord("OLD1", "2024-02-01", "P1", {{"A1", "", -900}, {"A1", "C1", 900}}),
        ledgerRecord("OLD2", "2024-02-02", "", {{"A2", "", -50}, {"A2", "C2", 50}})};
    EXPECT_EQ(bulkStore.apply(first).applied, 10);
    EXPECT_EQ(oneByOneStore.apply(first).applied, 10);

    for (int i = 0; i < 620; ++i) {
      const std::string id = std::string("N").append(std::to_string(1000 + i * 7 % 620));
      const std::string date = std::string(i % 12 < 9 ? "2024-0" : "2024-")
                                   .append(std::to_string(i % 12 + 1))
                                   .append("-")
                                   .append(std::to_string(10 + i % 17));
      const std::int64_t minor = 100 + i;
      const std::string payeeID = i % 2 == 0 ? "P1" : "";
      if (i % 13 == 4) {
        // A correction on one account, without a category.
        download.push_back(ledgerRecord(id, date, payeeID, {{"A2", "", -minor}, {"A2", "", minor}},
                                        kEarly, i % 3 == 0));
      } else if (i % 5 == 1) {
        download.push_back(ledgerRecord(
            id, date, payeeID, {{"A1", "", -2 * minor}, {"A1", "C2", minor}, {"A1", "C0", minor}}));
      } else if (i % 5 == 2) {
        download.push_back(
            ledgerRecord(id, date, payeeID, {{"A2", "", -minor, "USD"}, {"A1", "", minor, "USD"}}));
      } else {
        download.push_back(
            ledgerRecord(id, date, payeeID,
                         {{i % 3 == 0 ? "A2" : "A1", "", i % 7 == 0 ? minor : -minor},
                          {"A1", "C1", i % 7 == 0 ? -minor : minor}},
                         kEarly, i % 11 == 0));
      }
    }
    // Two outflows past 64 bits and then an inflow: the sum is a real only
    // when added in the order written.
    for (int i = 0; i < 3; ++i) {
      const std::int64_t huge = i < 2 ? -9223372036854775807 : 9223372036854775807;
      download.insert(download.begin() + 100 + i,
                      ledgerRecord(std::string("H").append(std::to_string(i)), "2024-06-01", "P1",
                                   {{"AH", "", huge}, {"AH", "C1", -huge}}));
    }
    download.insert(download.begin() + 150,
                    ledgerRecord("U1", "2024-03-01", "P1", {{"A1", "", -5}, {"A1", "C1", 4}}));
    download.insert(download.begin() + 160,
                    ledgerRecord("K1", "2024-03-01", "P1", {{"AX", "", -5}, {"AX", "C1", 5}}));
    SyncChange document =
        ledgerRecord("D1", "2024-04-04", "P1", {{"A1", "", -70}, {"A1", "C2", 70}});
    document.payload->rows["transactionAttachment"] = {{{"id", textValue(uid("F1"))},
                                                        {"transactionId", textValue(uid("D1"))},
                                                        {"fileName", textValue("d1.pdf")},
                                                        {"kind", textValue("document")},
                                                        {"createdAt", textValue(kEarly)},
                                                        {"updatedAt", textValue(kEarly)}}};
    download.insert(download.begin() + 170, document);
    download.insert(
        download.begin() + 320,
        ledgerRecord("OLD1", "2024-05-05", "P1", {{"A2", "", -300}, {"A2", "C2", 300}}, kLate));
    download.insert(download.begin() + 280, ledgerRecord("N1000", "2024-05-06", "",
                                                         {{"A1", "", -1}, {"A1", "C0", 1}}, kLate));
    download.insert(download.begin() + 600, deletion("ledgerTransaction", "OLD2"));
  }

  // A new transaction with two receipt lines, one without a product.
  static SyncChange receiptRecord() {
    SyncChange receipt =
        ledgerRecord("R1", "2024-04-05", "P1", {{"A1", "", -90}, {"A1", "C1", 90}});
    const auto line = [](const std::string& id, const std::optional<std::string>& product) {
      SyncRow row{{"id", textValue(id)},
                  {"transactionId", textValue(uid("R1"))},
                  {"categoryId", textValue(uid("C1"))},
                  {"rawText", textValue("Line " + id)},
                  {"quantityMilli", SyncValue::integer(1000)},
                  {"lineTotalMinor", SyncValue::integer(45)},
                  {"currency", textValue("EUR")},
                  {"kind", textValue("product")},
                  {"createdAt", textValue(kEarly)},
                  {"updatedAt", textValue(kEarly)}};
      if (product) row["productId"] = textValue(*product);
      return row;
    };
    receipt.payload->rows["receiptLineItem"] = {line("L1", std::nullopt), line("L2", "PR1")};
    return receipt;
  }

  // The download in batches of 50, with what they all did.
  Outcome applyOneByOne() {
    Outcome total;
    for (std::size_t start = 0; start < download.size(); start += 50) {
      const std::vector<SyncChange> batch(
          download.begin() + static_cast<std::ptrdiff_t>(start),
          download.begin() + static_cast<std::ptrdiff_t>(std::min(download.size(), start + 50)));
      const Outcome part = oneByOneStore.apply(batch);
      total.applied += part.applied;
      total.parked += part.parked;
      total.refused += part.refused;
      total.keptLocal += part.keptLocal;
    }
    return total;
  }

  TestSpace bulk;
  TestSpace oneByOne;
  const SqlSyncStore bulkStore;
  const SqlSyncStore oneByOneStore;
  std::vector<SyncChange> download;
};

// A long run of new transactions goes in with the kept totals brought up to
// date for the run at once, and leaves every table as one by one does.
TEST_F(SyncApplyKeptTotals, ALargeDownloadLeavesWhatOneByOneLeaves) {
  // Its receipt lines went in after their transaction: a line without a
  // product is counted once.
  download.insert(download.begin() + 175, receiptRecord());
  const std::int64_t bulkVersion = schemaVersion(bulk);
  const Outcome outcome = bulkStore.apply(download);
  EXPECT_EQ(outcome, (Outcome{static_cast<std::int64_t>(download.size()) - 2, 1, 1, 0}));
  EXPECT_GT(schemaVersion(bulk), bulkVersion + 1);

  const std::int64_t oneByOneVersion = schemaVersion(oneByOne);
  EXPECT_EQ(applyOneByOne(), outcome);
  EXPECT_EQ(schemaVersion(oneByOne), oneByOneVersion);
  EXPECT_EQ(bulk.count("SELECT count(*) FROM accountSideTotal WHERE typeof(total) = 'real'"), 1);
  EXPECT_GT(bulk.count("SELECT count(*) FROM uncategorizedTransaction"), 20);
  EXPECT_EQ(everyRow(bulk), everyRow(oneByOne));

  // The triggers are back: a later small batch keeps the totals alike.
  const std::vector<SyncChange> later{
      ledgerRecord("N1010", "2025-01-01", "P1", {{"A2", "", -8}, {"A2", "C1", 8}}, kLate),
      deletion("ledgerTransaction", "N1011")};
  EXPECT_EQ(bulkStore.apply(later), oneByOneStore.apply(later));
  EXPECT_EQ(everyRow(bulk), everyRow(oneByOne));
}

// Without sums at the edge of 64 bits the run's kept totals are worked out
// in memory from the rows as stored: with receipt lines (with and without a
// product), unknown and missing columns and an amount sent as text, every
// table ends as one by one leaves it.
TEST_F(SyncApplyKeptTotals, ARunInStoredFormLeavesWhatOneByOneLeaves) {
  std::erase_if(download,
                [](const SyncChange& change) { return named(change.recordID).starts_with("H"); });
  download.insert(download.begin() + 175, receiptRecord());
  auto& odd = download[200].payload->rows;
  odd["ledgerTransaction"][0]["columnFromLater"] = textValue("x");
  odd["entry"][0].erase("updatedAt");
  odd["entry"][1]["amountMinor"] =
      textValue(std::to_string(*odd["entry"][1]["amountMinor"].asInteger()));
  // An entry under the id of one stored already: refused on both ways.
  download[210].payload->rows["entry"][0]["id"] = textValue(uid("OLD1-e0"));

  // Two of the run's records were parked and refused before.
  const std::vector<SyncChange> before{
      ledgerRecord("N1005", "2024-01-01", "", {{"AX", "", -5}, {"AX", "C1", 5}}),
      ledgerRecord("N1006", "2024-01-01", "", {{"A1", "", -5}, {"A1", "C1", 4}})};
  for (const SqlSyncStore* store : {&bulkStore, &oneByOneStore})
    EXPECT_EQ(store->apply(before), (Outcome{0, 1, 1, 0}));

  const Outcome outcome = bulkStore.apply(download);
  EXPECT_EQ(applyOneByOne(), outcome);
  EXPECT_EQ(outcome.parked, 1);
  EXPECT_EQ(bulk.count("SELECT count(*) FROM syncParked WHERE recordID = " + quotedUid("N1005")),
            0);
  EXPECT_EQ(
      bulk.count("SELECT count(*) FROM syncState WHERE key LIKE 'refused.%" + uid("N1006") + "'"),
      0);
  EXPECT_EQ(bulk.count("SELECT count(*) FROM productLineTotal WHERE lines > 0"), 2);
  EXPECT_EQ(everyRow(bulk), everyRow(oneByOne));
}

// When a run writes an entry that is not in its records (here a local
// trigger's), the whole batch is undone and applied again one by one.
TEST_F(SyncApplyKeptTotals, ARunThatWritesOtherRowsIsAppliedAgainOneByOne) {
  for (TestSpace* space : {&bulk, &oneByOne}) {
    space->write([](Connection& db) {
      db.exec(
          "CREATE TRIGGER echo AFTER INSERT ON transactionAttachment BEGIN\n"
          "INSERT INTO entry (id, transactionId, accountId, amountMinor, currency, createdAt, "
          "updatedAt) VALUES ('EC' || substr(NEW.id, 3), NEW.transactionId, " +
          quotedUid("A1") + ", 0, 'EUR', NEW.createdAt, NEW.updatedAt);\nEND");
    });
  }
  const std::int64_t bulkVersion = schemaVersion(bulk);
  const Outcome outcome = bulkStore.apply(download);
  EXPECT_EQ(outcome, (Outcome{static_cast<std::int64_t>(download.size()) - 2, 1, 1, 0}));
  EXPECT_EQ(schemaVersion(bulk), bulkVersion);
  EXPECT_EQ(applyOneByOne(), outcome);
  EXPECT_EQ(bulk.count("SELECT count(*) FROM entry WHERE id = 'EC' || substr(" + quotedUid("F1") +
                       ", 3)"),
            1);
  EXPECT_EQ(everyRow(bulk), everyRow(oneByOne));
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
                                     {{{"id", textValue(id)},
                                       {"accountId", textValue(space.broker.id.uuidString())},
                                       {"securityId", textValue(space.fund.id.uuidString())},
                                       {"kind", textValue("buy")},
                                       {"date", textValue("2024-03-01")},
                                       {"quantityUnits", SyncValue::integer(buy.quantity.units)},
                                       {"amountMinor", SyncValue::integer(100000)},
                                       {"currency", textValue("EUR")},
                                       {"createdAt", textValue(kEarly)},
                                       {"updatedAt", textValue(kEarly)}}}}});
  EXPECT_EQ(store.apply({change}).applied, 1);
  EXPECT_EQ(space.valuations(space.broker),
            (std::map<std::string, std::int64_t>{{"2024-03-02", 20000}}));
  EXPECT_EQ(space.count("SELECT count(*) FROM syncOutbox WHERE recordType = 'ledgerTransaction'"),
            1);
  EXPECT_EQ(space.count("SELECT count(*) FROM syncOutbox WHERE recordType = 'trade'"), 0);
}

}  // namespace
}  // namespace sync_apply_test
}  // namespace coffer
