// The sync tables and the change triggers generated from the record-type
// catalogue, on a database brought to version 30.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/schema/sync_catalogue.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace schema_sync_test {
namespace {

using OutboxRow = std::tuple<std::string, std::string, int>;  // recordType, recordID, isDeletion

constexpr const char* kStamp = "2024-03-05 14:07:09.250";
// Earlier than any time the triggers can write. Stamps have a fixed width with the year first, so
// comparing them as text orders them by time.
constexpr const char* kOldStamp = "2000-01-01 00:00:00.000";

// Each test gets its own database with the same few parent rows and an empty outbox. Sync is off
// at the start, so a test chooses by the place of its setSync call which writes the triggers
// record.
class SyncTriggersTest : public ::testing::Test {
 protected:
  SyncTriggersTest() : db(testing::openMemory()) {
    // With this off, a trigger cannot set itself off again, and rows displaced by REPLACE fire no
    // delete triggers. Foreign key cascades still fire them.
    db.exec("PRAGMA recursive_triggers = OFF");
    AppDatabase::migrator().apply(db, 30);  // through v030_sync
    // A small ledger, written while sync is off: one account, category and
    // payee, two transactions A and B, a tag, a reconciliation and an import.
    exec(
        "INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt) "
        "VALUES ('ACC', 'Cash', 'cash', 'EUR', '2024-01-01', ?1, ?1)");
    exec(
        "INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES ('CAT', 'Food', "
        "'expense', ?1, ?1)");
    exec("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('PAY', 'Market', ?1, ?1)");
    // Prepared directly because exec can bind only the stamp, and these rows need an id as well.
    for (const char* id : {"TXA", "TXB"}) {
      db.prepare(
            "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) "
            "VALUES (?1, '2024-03-01', 'cleared', ?2, ?2)")
          .bindAll(std::string(id), std::string(kStamp))
          .run();
    }
    exec("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('TAG', 'trip', ?1, ?1)");
    exec(
        "INSERT INTO reconciliation (id, accountId, statementDate, statementBalanceMinor, "
        "currency, "
        "createdAt, updatedAt) VALUES ('REC', 'ACC', '2024-03-31', 0, 'EUR', ?1, ?1)");
    // Comes after the account, which accountId references.
    exec(
        "INSERT INTO statementImport (id, accountId, createdAt, updatedAt) VALUES ('IMP', 'ACC', "
        "?1, ?1)");
  }

  // Runs one statement whose only parameter, if any, is the fixed time stamp.
  void exec(const std::string& sql) {
    Statement statement = db.prepare(sql);
    // A numbered parameter used several times counts once, so ?1 needs a single bind. Statements
    // without one skip it, since SQLite refuses to bind an index the statement does not have.
    if (sqlite3_bind_parameter_count(statement.handle()) > 0) statement.bind(1, kStamp);
    statement.run();
  }

  void setSync(int enabled, int applying) {
    // The triggers' guard reads this same row, id 1, each time they fire, so a change applies from
    // the next statement on.
    db.prepare("UPDATE syncControl SET enabled = ?, applying = ? WHERE id = 1")
        .bindAll(enabled, applying)
        .run();
  }

  std::vector<OutboxRow> outbox() {
    std::vector<OutboxRow> rows;
    // Sorted by type and id, so expected lists are written in that order, whatever the order of
    // the writes.
    Statement select = db.prepare(
        "SELECT recordType, recordID, isDeletion FROM syncOutbox ORDER BY recordType, recordID");
    while (select.step())
      rows.emplace_back(select.text(0), select.text(1), static_cast<int>(select.int64(2)));
    return rows;
  }

  std::string changedAt(const std::string& type, const std::string& id) {
    Statement select =
        db.prepare("SELECT changedAt FROM syncOutbox WHERE recordType = ? AND recordID = ?");
    select.bindAll(type, id);
    // An empty string stands for no waiting row. It sorts before every stamp, so a check that the
    // time is later than kOldStamp fails when the row is missing.
    return select.step() ? select.text(0) : std::string();
  }

  // Inserts one row of each child table of a transaction, for transaction `tx`.
  void insertTransactionChildren(const std::string& tx) {
    // Binds the transaction as ?1 and the stamp as ?2. The tag insert has no stamp columns, hence
    // the count before the second bind.
    auto run = [&](const std::string& sql) {
      Statement insert = db.prepare(sql);
      insert.bind(1, tx);
      if (sqlite3_bind_parameter_count(insert.handle()) > 1) insert.bind(2, kStamp);
      insert.run();
    };
    // Ids are made from the transaction's, such as 'TXA-E', so the method can run for TXA and TXB
    // in the same database.
    run("INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
        "createdAt, updatedAt) "
        "VALUES (?1 || '-E', ?1, 'ACC', 'CAT', -500, 'EUR', ?2, ?2)");
    run("INSERT INTO transactionTag (transactionId, tagId) VALUES (?1, 'TAG')");
    run("INSERT INTO receipt (id, transactionId, printedTotalMinor, currency, createdAt, "
        "updatedAt) "
        "VALUES (?1 || '-R', ?1, 500, 'EUR', ?2, ?2)");
    // Follows the receipt insert because the line refers to that receipt by its id.
    run("INSERT INTO receiptLineItem (id, transactionId, categoryId, rawText, quantityMilli, "
        "lineTotalMinor, "
        "currency, kind, receiptId, createdAt, updatedAt) "
        "VALUES (?1 || '-L', ?1, 'CAT', 'BREAD', 1000, 500, 'EUR', 'product', ?1 || '-R', ?2, ?2)");
    run("INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
        "updatedAt) "
        "VALUES (?1 || '-F', ?1, ?1 || '.jpg', 'receipt', ?2, ?2)");
    run("INSERT INTO categoryCorrection (id, sequence, payeeId, categoryId, transactionId, "
        "createdAt, updatedAt) "
        "VALUES (?1 || '-C', 1, 'PAY', 'CAT', ?1, ?2, ?2)");
    // This item and the import item below hang on REC and IMP, which both transactions share.
    // Deleting one transaction thus removes children of parents that live on.
    run("INSERT INTO reconciliationItem (reconciliationId, transactionId, previousStatus, "
        "createdAt, updatedAt) "
        "VALUES ('REC', ?1, 'cleared', ?2, ?2)");
    run("INSERT INTO statementImportItem (importId, transactionId, createdAt, updatedAt) VALUES "
        "('IMP', ?1, ?2, ?2)");
  }

  Connection db;
};

std::vector<std::string> columnsOf(Connection& db, const std::string& table) {
  std::vector<std::string> names;
  Statement info = db.prepare("SELECT name FROM pragma_table_info(?)");
  info.bind(1, table);
  while (info.step()) names.push_back(info.text(0));
  return names;
}

// Compares letter case as well, which is stricter than SQLite's own matching of column names.
bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::set<std::string> syncTriggerNames(Connection& db) {
  std::set<std::string> names;
  // An unescaped underscore in LIKE matches any character, so it is escaped to require the literal
  // prefix 'sync_'.
  Statement select = db.prepare(
      "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'sync\\_%' ESCAPE '\\'");
  while (select.step()) names.insert(select.text(0));
  return names;
}

TEST_F(SyncTriggersTest, StartsWithSyncOffAndEmptyTables) {
  Statement control = db.prepare("SELECT id, enabled, applying FROM syncControl");
  ASSERT_TRUE(control.step());
  EXPECT_EQ(control.int64(0), 1);
  EXPECT_EQ(control.int64(1), 0);
  EXPECT_EQ(control.int64(2), 0);
  // A second step that finds nothing shows that the control table holds a single row.
  EXPECT_FALSE(control.step());
  for (const char* table : {"syncOutbox", "syncState", "syncParked"}) {
    EXPECT_EQ(db.queryInt64(std::string("SELECT count(*) FROM ") + table), 0) << table;
  }
}

// Trigger bodies name columns that SQLite only resolves when they fire, so a
// misspelt catalogue entry would surface only once sync is on.
TEST_F(SyncTriggersTest, EveryCatalogueEntryNamesRealColumnsAndGetsItsTriggers) {
  std::set<std::string> expected;
  for (const auto& type : v030RecordTypes()) {
    EXPECT_TRUE(contains(columnsOf(db, type.table), type.key)) << type.table << "." << type.key;
    // A record's own table gets three triggers. A child table gets a fourth, _move, for the case
    // where it changes parent.
    for (const char* suffix : {"_insert", "_update", "_delete"})
      expected.insert("sync_" + type.table + suffix);
    for (const auto& child : type.children) {
      EXPECT_TRUE(contains(columnsOf(db, child.table), child.parentColumn))
          << child.table << "." << child.parentColumn;
      for (const char* suffix : {"_insert", "_update", "_move", "_delete"})
        expected.insert("sync_" + child.table + suffix);
    }
  }
  // The expected names are built from the catalogue itself, so an entry lost from it would be
  // missing on both sides of the comparison below. The fixed number catches that.
  EXPECT_EQ(v030RecordTypes().size(), 22u);
  // Comparing whole sets also finds a trigger that no entry accounts for.
  EXPECT_EQ(syncTriggerNames(db), expected);
}

TEST_F(SyncTriggersTest, GeneratedTextQuotesIdentifiersAndUsesTheOutboxStatement) {
  auto sql =
      db.queryText("SELECT sql FROM sqlite_master WHERE name = 'sync_statementImportItem_move'");
  ASSERT_TRUE(sql);
  // Compares the stored text character by character, so a change of spacing in the generator fails
  // too. This trigger records the old parent only. IS NOT compares nulls as ordinary values, and
  // the EXISTS test skips a parent that is already gone, so that its waiting deletion is not
  // overwritten.
  EXPECT_EQ(
      *sql,
      "CREATE TRIGGER sync_statementImportItem_move AFTER UPDATE OF \"importId\" ON "
      "\"statementImportItem\"\n"
      "WHEN (SELECT enabled AND NOT applying FROM syncControl WHERE id = 1) AND OLD.\"importId\" "
      "IS NOT "
      "NEW.\"importId\" AND EXISTS (SELECT 1 FROM \"statementImport\" WHERE \"id\" = "
      "OLD.\"importId\")\n"
      "BEGIN\n"
      "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
      "VALUES ('statementImport', OLD.\"importId\", 0, strftime('%Y-%m-%d %H:%M:%f', 'now'))\n"
      "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion, "
      "changedAt = "
      "excluded.changedAt;\n"
      "END");
}

TEST_F(SyncTriggersTest, GuardWritesOnlyWhileEnabledAndNotApplying) {
  struct Case {
    int enabled, applying;
    bool writes;
  };
  // All four combinations of the two flags; only enabled without applying may write.
  for (const Case& c :
       {Case{0, 0, false}, Case{0, 1, false}, Case{1, 1, false}, Case{1, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << " applying " << c.applying);
    setSync(c.enabled, c.applying);
    exec("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('P2', 'Baker', ?1, ?1)");
    exec("UPDATE payee SET name = 'Bakery' WHERE id = 'P2'");
    exec(
        "INSERT INTO entry (id, transactionId, accountId, amountMinor, currency, createdAt, "
        "updatedAt) "
        "VALUES ('E2', 'TXA', 'ACC', 1, 'EUR', ?1, ?1)");
    // The rows are removed again so that the next case can insert the same ids.
    exec("DELETE FROM entry WHERE id = 'E2'");
    exec("DELETE FROM payee WHERE id = 'P2'");
    if (c.writes) {
      // Five writes leave two rows. The payee's insert, update and delete end as one deletion,
      // while adding and removing the entry counts as a change to TXA.
      EXPECT_EQ(outbox(),
                (std::vector<OutboxRow>{{"ledgerTransaction", "TXA", 0}, {"payee", "P2", 1}}));
    } else {
      EXPECT_TRUE(outbox().empty());
    }
    // Empties the outbox so that one case's rows cannot be taken for the next one's.
    db.exec("DELETE FROM syncOutbox");
  }
}

TEST_F(SyncTriggersTest, RecordLifecycleKeepsOneRowWithLatestFlagAndTime) {
  setSync(1, 0);
  exec("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('P2', 'Baker', ?1, ?1)");
  EXPECT_EQ(outbox(), (std::vector<OutboxRow>{{"payee", "P2", 0}}));
  // Three digits of fraction, as in "2024-03-05 14:07:09.250". Every stamp must have this form for
  // text order to match time order.
  const std::regex stampForm(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})");
  EXPECT_TRUE(std::regex_match(changedAt("payee", "P2"), stampForm)) << changedAt("payee", "P2");

  // Each later change replaces the waiting row's flag and time.
  struct Step {
    const char* sql;
    int isDeletion;
  };
  // The steps run in this order on the same payee, each starting from the state the last one left.
  // Setting deletedAt is an ordinary update and so flagged 0; only removing the row gives 1, and
  // inserting it again turns the flag back to 0.
  for (const Step& step :
       {Step{"UPDATE payee SET deletedAt = ?1 WHERE id = 'P2'", 0},
        Step{"DELETE FROM payee WHERE id = 'P2'", 1},
        Step{"INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('P2', 'Baker', ?1, ?1)",
             0}}) {
    SCOPED_TRACE(step.sql);
    // Puts the waiting row's time far back, so a fresh stamp shows even if both writes fall in the
    // same millisecond.
    db.prepare("UPDATE syncOutbox SET changedAt = ?").bind(1, kOldStamp).run();
    exec(step.sql);
    EXPECT_EQ(outbox(), (std::vector<OutboxRow>{{"payee", "P2", step.isDeletion}}));
    EXPECT_GT(changedAt("payee", "P2"), kOldStamp);
  }
}

TEST_F(SyncTriggersTest, LedgerSettingIsKeyedByItsKey) {
  setSync(1, 0);
  exec(
      "INSERT INTO ledgerSetting (key, value, createdAt, updatedAt) VALUES ('taxRules', '{}', ?1, "
      "?1)");
  exec("UPDATE ledgerSetting SET value = '[]' WHERE key = 'taxRules'");
  // The record id is the value of the key column, as the table has no id, and both writes share
  // one row.
  EXPECT_EQ(outbox(), (std::vector<OutboxRow>{{"ledgerSetting", "taxRules", 0}}));
}

TEST_F(SyncTriggersTest, ChildChangesMarkTheirParentNeverThemselves) {
  setSync(1, 0);
  insertTransactionChildren("TXA");
  // Eight child inserts come down to three parents, and no child table appears as a record type of
  // its own.
  const std::vector<OutboxRow> parents{
      {"ledgerTransaction", "TXA", 0}, {"reconciliation", "REC", 0}, {"statementImport", "IMP", 0}};
  EXPECT_EQ(outbox(), parents);

  // Each child alone: an update, then a deletion, marks its parent changed (not deleted).
  struct Child {
    const char* table;
    const char* where;
    OutboxRow parent;
    // Assigning a column to itself still fires the update triggers while changing no data.
    // transactionTag passes its own assignment in place of this one.
    const char* set = "createdAt = createdAt";
  };
  const OutboxRow tx{"ledgerTransaction", "TXA", 0};
  // The receipt line is deleted before the receipt it refers to, so by then the receipt has no
  // line left to affect.
  for (const Child& child :
       {Child{"entry", "id = 'TXA-E'", tx},
        Child{"transactionTag", "transactionId = 'TXA'", tx, "tagId = tagId"},
        Child{"receiptLineItem", "id = 'TXA-L'", tx}, Child{"receipt", "id = 'TXA-R'", tx},
        Child{"transactionAttachment", "id = 'TXA-F'", tx},
        Child{"categoryCorrection", "id = 'TXA-C'", tx},
        Child{"reconciliationItem", "transactionId = 'TXA'", {"reconciliation", "REC", 0}},
        Child{"statementImportItem", "transactionId = 'TXA'", {"statementImport", "IMP", 0}}}) {
    const std::string table = child.table;
    for (const std::string& sql :
         {"UPDATE " + table + " SET " + child.set + " WHERE " + child.where,
          "DELETE FROM " + table + " WHERE " + child.where}) {
      SCOPED_TRACE(sql);
      db.exec("DELETE FROM syncOutbox");
      db.exec(sql);
      // Shows that the WHERE clause hit exactly its row. SQLite leaves rows written by triggers
      // out of this count, so the outbox write does not add to it.
      EXPECT_EQ(db.changes(), 1);
      EXPECT_EQ(outbox(), std::vector<OutboxRow>{child.parent});
    }
  }
}

TEST_F(SyncTriggersTest, MovingAChildMarksBothParents) {
  // Inserted while sync is still off, so the outbox holds nothing but the results of the move.
  insertTransactionChildren("TXA");
  setSync(1, 0);
  db.exec("UPDATE receiptLineItem SET transactionId = 'TXB' WHERE id = 'TXA-L'");
  EXPECT_EQ(outbox(), (std::vector<OutboxRow>{{"ledgerTransaction", "TXA", 0},
                                              {"ledgerTransaction", "TXB", 0}}));

  // The parent column set to the value it already holds is no move.
  db.exec("DELETE FROM syncOutbox");
  db.exec("UPDATE receiptLineItem SET transactionId = 'TXB' WHERE id = 'TXA-L'");
  // The line is under TXB already, so the old and new parent are equal and TXA is not marked; the
  // update itself still marks TXB.
  EXPECT_EQ(outbox(), (std::vector<OutboxRow>{{"ledgerTransaction", "TXB", 0}}));
}

TEST_F(SyncTriggersTest, CascadeDeleteWritesOnlyTheParentsDeletionAndOtherLiveParents) {
  // Both transactions have an item in REC and in IMP, so those two keep a child after TXA is gone.
  insertTransactionChildren("TXA");
  insertTransactionChildren("TXB");
  setSync(1, 0);

  db.exec("DELETE FROM ledgerTransaction WHERE id = 'TXA'");
  // The cascade fires the children's delete triggers as well. Had they written for TXA, its flag
  // would have gone from 1 back to 0; REC and IMP still exist, so they are marked as changed.
  EXPECT_EQ(outbox(), (std::vector<OutboxRow>{{"ledgerTransaction", "TXA", 1},
                                              {"reconciliation", "REC", 0},
                                              {"statementImport", "IMP", 0}}));
  // Confirms that the children really were deleted, so the short outbox is not due to a cascade
  // that never ran.
  EXPECT_EQ(db.queryInt64("SELECT count(*) FROM receiptLineItem WHERE transactionId = 'TXA'"), 0);

  // Deleting the import cascades its items; only the import's deletion is written.
  db.exec("DELETE FROM syncOutbox");
  db.exec("DELETE FROM statementImport WHERE id = 'IMP'");
  // TXB also loses an import item here but is not marked, because the item counts as a child of
  // the import alone.
  EXPECT_EQ(outbox(), (std::vector<OutboxRow>{{"statementImport", "IMP", 1}}));
  EXPECT_EQ(db.queryInt64("SELECT count(*) FROM statementImportItem"), 0);
}

// With enforcement off (as inside a migration) children can outlive their
// parent; changing them afterwards must not turn its waiting deletion back
// into a change.
TEST_F(SyncTriggersTest, ChildrenOfAGoneParentLeaveItsDeletionAlone) {
  insertTransactionChildren("TXA");
  db.exec("PRAGMA foreign_keys = OFF");
  setSync(1, 0);
  db.exec("DELETE FROM ledgerTransaction WHERE id = 'TXA'");
  // Moves the line away from a parent that no longer exists: the old side writes nothing and the
  // new side marks TXB.
  db.exec("UPDATE receiptLineItem SET transactionId = 'TXB' WHERE id = 'TXA-L'");
  db.exec("DELETE FROM entry WHERE id = 'TXA-E'");
  EXPECT_EQ(outbox(), (std::vector<OutboxRow>{{"ledgerTransaction", "TXA", 1},
                                              {"ledgerTransaction", "TXB", 0}}));
}

TEST_F(SyncTriggersTest, AWriteRolledBackLeavesNoOutboxRow) {
  setSync(1, 0);
  // The exception must come back out of withTransaction after the rollback, which is why the call
  // is wrapped in a check for the same type.
  EXPECT_THROW(withTransaction(db,
                               [&](Connection& c) {
                                 c.exec("UPDATE payee SET name = 'Grocer' WHERE id = 'PAY'");
                                 throw std::runtime_error("abandoned");
                               }),
               std::runtime_error);
  // The trigger writes its row inside the transaction of the change that fired it, so both
  // disappear together.
  EXPECT_TRUE(outbox().empty());
}

TEST_F(SyncTriggersTest, InstallRefusesNamesThatAreNotPlainIdentifiers) {
  db.exec("CREATE TABLE gadget (id TEXT NOT NULL PRIMARY KEY)");
  db.exec("CREATE TABLE gadgetPart (id TEXT NOT NULL PRIMARY KEY, gadgetId TEXT NOT NULL)");
  const auto before = syncTriggerNames(db);
  using RecordType = SyncCatalogue::RecordType;
  // The first four break the record's own table or key with an empty name, a quote, an apostrophe
  // and a space. The last two have a good parent and break a child's name, once with a hyphen and
  // once with a letter outside ASCII.
  for (const RecordType& type :
       {RecordType{"", "id", {}}, RecordType{"gadget\"; DROP TABLE payee; --", "id", {}},
        RecordType{"gadget", "id'", {}}, RecordType{"gadget", "i d", {}},
        RecordType{"gadget", "id", {{"gadgetPart", "gadget-Id"}}},
        RecordType{"gadget", "id", {{"gadget\xC3\xA9", "gadgetId"}}}}) {
    SCOPED_TRACE(type.table + "." + type.key);
    EXPECT_THROW(installSyncTriggers(type, db), std::invalid_argument);
    // Matters most for the bad child names: the parent's valid triggers must not be left installed
    // when a later name is refused.
    EXPECT_EQ(syncTriggerNames(db), before);
  }

  // A plain table added later gets working triggers from the same generator.
  installSyncTriggers({"gadget", "id", {{"gadgetPart", "gadgetId"}}}, db);
  setSync(1, 0);
  db.exec("INSERT INTO gadget (id) VALUES ('G1')");
  db.exec("INSERT INTO gadgetPart (id, gadgetId) VALUES ('G1-P', 'G1')");
  // The part's insert marks G1 again, so the two writes leave one row and none for the part.
  EXPECT_EQ(outbox(), (std::vector<OutboxRow>{{"gadget", "G1", 0}}));
}

// The engine reads the 500 oldest outbox rows after every batch it sends:
// through an index, not by sorting the whole outbox each time.
TEST(OutboxOrder, IsReadThroughItsIndex) {
  Connection db = testing::openMemory();
  // Applies the whole sequence, where the fixture above stops at version 30.
  AppDatabase::migrator().apply(db, AppDatabase::migrator().migrations().size());
  Statement plan = db.prepare(
      "EXPLAIN QUERY PLAN SELECT recordType, recordID, isDeletion FROM syncOutbox ORDER BY "
      "changedAt LIMIT 500");
  // Column 3 of a query plan row is the readable description of that step.
  std::string steps;
  while (plan.step()) steps += plan.text(3) + "\n";
  EXPECT_NE(steps.find("idx_syncOutbox_changedAt"), std::string::npos) << steps;
  // SQLite reports a sort as a temporary B-tree. Naming the index is not enough by itself, since a
  // plan could scan that index and still sort.
  EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << steps;
}

}  // namespace
}  // namespace schema_sync_test
}  // namespace coffer
