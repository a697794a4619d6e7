// The base tables of the first migration: references, delete actions and the
// transaction search rows, on a database that ran every migration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "db/access/app_database.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace schema_base_test {
namespace {

// A query that yields no value gives -1, which no expected count can equal.
std::int64_t count(const AppDatabase& db, const char* sql) {
  return db.writer().read([&](Connection& c) { return c.queryInt64(sql).value_or(-1); });
}

// Builds one small ledger, then tries deletes in an order that matters: first those refused while
// rows still refer to the target, then the transaction that held them in place, then the same
// categories again.
TEST(SchemaBase, TablesKeepTheirReferencesAndSearchRows) {
  AppDatabase db = AppDatabase::inMemory();
  auto exec = [&](const char* sql) { db.writer().write([&](Connection& c) { c.exec(sql); }); };
  auto fails = [&](const char* sql) {
    EXPECT_THROW(db.writer().write([&](Connection& c) { c.exec(sql); }), CofferDBError) << sql;
  };
  // Two literals, filling createdAt and updatedAt together.
  const char* stamps = "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000'";
  exec((std::string(
            "INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt) "
            "VALUES ('A', 'Cash', 'cash', 'EUR', '2025-01-01', ") +
        stamps + ")")
           .c_str());
  exec((std::string("INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES ('C', "
                    "'Food', 'expense', ") +
        stamps + "), ('S', 'Bakery', 'expense', " + stamps + ")")
           .c_str());
  // Makes 'S' a child of 'C'. That link is what later keeps 'C' from being deleted before 'S'.
  exec("UPDATE category SET parentId = 'C' WHERE id = 'S'");
  exec((std::string("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('P', 'Shop', ") +
        stamps + ")")
           .c_str());
  exec((std::string(
            "INSERT INTO ledgerTransaction (id, date, payeeId, memo, status, createdAt, updatedAt) "
            "VALUES ('T', '2025-01-02', 'P', NULL, 'pending', ") +
        stamps + ")")
           .c_str());
  exec((std::string("INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, "
                    "currency, createdAt, "
                    "updatedAt) VALUES ('E1', 'T', 'A', NULL, -100, 'EUR', ") +
        stamps + "), ('E2', 'T', 'A', 'S', 100, 'EUR', " + stamps + ")")
           .c_str());
  exec((std::string("INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, "
                    "createdAt, "
                    "updatedAt) VALUES ('B', '2025-01', 'C', 500, 'EUR', ") +
        stamps + ")")
           .c_str());

  // The memo was stored as NULL, yet the search row exists and holds an empty string.
  EXPECT_EQ(
      count(db, "SELECT COUNT(*) FROM transactionSearch WHERE transactionId = 'T' AND memo = ''"),
      1);
  // The new memo must reach the search row without a separate write; the lower-case term also
  // shows that matching ignores case.
  exec("UPDATE ledgerTransaction SET memo = 'Croissants' WHERE id = 'T'");
  EXPECT_EQ(
      count(db,
            "SELECT COUNT(*) FROM transactionSearch WHERE transactionSearch MATCH 'croissants'"),
      1);
  // The id is new, but the month and category are those 'B' already has.
  fails((std::string(
             "INSERT INTO budgetAssignment (id, month, categoryId, currency, createdAt, updatedAt) "
             "VALUES ('B2', '2025-01', 'C', 'EUR', ") +
         stamps + ")")
            .c_str());
  // The account is held by both entries, 'S' by entry 'E2', and 'C' by its child 'S'.
  fails("DELETE FROM account WHERE id = 'A'");
  fails("DELETE FROM category WHERE id = 'S'");
  fails("DELETE FROM category WHERE id = 'C'");
  // Deleting a payee neither fails nor removes its transactions; it clears their payeeId.
  exec("DELETE FROM payee WHERE id = 'P'");
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ledgerTransaction WHERE payeeId IS NULL"), 1);
  // Takes both entries and the search row with it, which also frees 'S' from 'E2'.
  exec("DELETE FROM ledgerTransaction WHERE id = 'T'");
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM entry"), 0);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM transactionSearch"), 0);
  // The child goes first, since 'C' is refused while 'S' exists. The budget assignment does not
  // hold 'C' back but is deleted with it.
  exec("DELETE FROM category WHERE id = 'S'");
  exec("DELETE FROM category WHERE id = 'C'");
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM budgetAssignment"), 0);
}

// Deleting a transaction or an entry finds the rows that refer to it through
// an index: without one, each deleted row reads the whole referring table.
TEST(SchemaBase, EveryReferenceToATransactionOrEntryHasAnIndex) {
  Connection db = testing::migratedMemory();
  // Lists, as table.column, the references that lack a usable index. An index counts only if it
  // covers all rows and has the column first (seqno 0): one on (x, transactionId) would not help a
  // lookup by transactionId alone.
  auto unindexed = [&] {
    Statement rows = db.prepare(R"sql(
SELECT m.name || '.' || f."from"
FROM sqlite_master AS m, pragma_foreign_key_list(m.name) AS f
WHERE m.type = 'table' AND f."table" IN ('ledgerTransaction', 'entry')
  AND NOT EXISTS (
    SELECT 1 FROM pragma_index_list(m.name) AS i, pragma_index_info(i.name) AS c
    WHERE i.partial = 0 AND c.seqno = 0 AND c.name = f."from")
ORDER BY 1)sql");
    std::vector<std::string> found;
    while (rows.step()) found.push_back(rows.text(0));
    return found;
  };
  // Comparing with an empty list, rather than checking a count, makes a failure print the columns
  // at fault.
  EXPECT_EQ(unindexed(), std::vector<std::string>{});

  // A partial index does not serve the lookup, and the check sees that.
  db.exec(
      "CREATE TABLE probe (transactionId TEXT REFERENCES ledgerTransaction(id));\n"
      "CREATE INDEX idx_probe ON probe(transactionId) WHERE transactionId > ''");
  // Finding the probe also proves that the empty result above did not come from a query that
  // matches nothing.
  EXPECT_EQ(unindexed(), std::vector<std::string>{"probe.transactionId"});
}

// Transactions written before the search rows had keys get theirs when the
// ledger is brought up to date; from then on each change reaches exactly its
// own search row, and changes other than the memo leave the rows alone.
TEST(SchemaBase, SearchRowsAreFoundByTheirKeyBeforeAndAfterTheKeysExist) {
  Connection db = testing::openMemory();
  const auto& migrations = AppDatabase::migrator().migrations();
  // Looked up by identifier, so the test does not depend on the migration's place in the list.
  const auto keyStep = std::find_if(migrations.begin(), migrations.end(), [](const auto& m) {
    return m.identifier == "v043_transactionSearchKey";
  });
  ASSERT_NE(keyStep, migrations.end());
  // The index of a migration equals the number before it: at index 5, apply(db, 5) runs 0 to 4 and
  // stops just short of the key step.
  AppDatabase::migrator().apply(db, static_cast<std::size_t>(keyStep - migrations.begin()));
  auto add = [&](const char* id, const char* memo) {
    Statement insert = db.prepare(
        "INSERT INTO ledgerTransaction (id, date, memo, status, createdAt, updatedAt) "
        "VALUES (?, '2025-01-02', ?, 'pending', '2025-01-01 00:00:00.000', "
        "'2025-01-01 00:00:00.000')");
    insert.bind(1, id);
    insert.bind(2, memo);
    insert.step();
  };
  add("OLD1", "bread");
  add("OLD2", "milk");
  // Without a count, the remaining migrations run, over a ledger that already holds two
  // transactions.
  AppDatabase::migrator().apply(db);
  add("NEW1", "cheese");

  // Gives the matching ids in order as one string. A transaction with two matching search rows
  // would appear twice, so duplicates show up as well as losses.
  auto search = [&](const char* terms) {
    Statement rows = db.prepare(
        "SELECT group_concat(transactionId, ' ') FROM (SELECT transactionId FROM "
        "transactionSearch WHERE transactionSearch MATCH ? ORDER BY transactionId)");
    rows.bind(1, terms);
    // An aggregate without GROUP BY always yields one row, so the step needs no check; with no
    // matches that row holds NULL.
    rows.step();
    return rows.isNull(0) ? std::string() : rows.text(0);
  };
  // Two keys come from the migration and one from the insert after it.
  EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM transactionSearchKey"), 3);
  // One transaction from before the keys and one from after change their memo, so both ways of
  // getting a key are tried.
  db.exec("UPDATE ledgerTransaction SET memo = 'rye bread' WHERE id = 'OLD2'");
  db.exec("UPDATE ledgerTransaction SET memo = 'bread' WHERE id = 'NEW1'");
  // Touches all three transactions but no memo; the searches below must find the same rows as
  // before it.
  db.exec("UPDATE ledgerTransaction SET status = 'cleared'");
  EXPECT_EQ(search("bread"), "NEW1 OLD1 OLD2");
  // The replaced words must be gone from the index, not merely joined by the new ones.
  EXPECT_EQ(search("milk OR cheese"), "");
  // Again one old and one new transaction; each must take its own search row and key, leaving
  // those of 'OLD2'.
  db.exec("DELETE FROM ledgerTransaction WHERE id IN ('OLD1', 'NEW1')");
  EXPECT_EQ(search("bread"), "OLD2");
  EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM transactionSearch"), 1);
  EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM transactionSearchKey"), 1);
}

}  // namespace
}  // namespace schema_base_test
}  // namespace coffer
