// Reconciliation items, the receipt-line search index and its triggers,
// recent searches, ledger settings, statement imports and saved views.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace schema_settings_test {
namespace {

// Used for every stamp the helpers bind, so rows compare equal from run to run. It has the form
// year to milliseconds, the same one the sync triggers write with strftime.
constexpr const char* kStamp = "2024-03-05 14:07:09.250";

using testing::openMemory;

// The test framework builds a new fixture object for each test, so each starts with its own
// in-memory database. Nothing is migrated in advance: a test calls migrateTo before it writes, and
// may stop part way to place rows that a later migration then has to deal with.
class SettingsSchemaTest : public ::testing::Test {
 protected:
  // Brings the database to `version` migrations of the ledger's sequence;
  // without an argument, to the whole sequence.
  void migrateTo(std::size_t version = AppDatabase::migrator().migrations().size()) {
    // Applying again with a higher version carries on from the one reached, which the tests that
    // migrate twice depend on.
    AppDatabase::migrator().apply(db, version);
  }

  // Every row of a query, its columns joined with '|' (null as "-").
  std::vector<std::string> rows(const std::string& sql) {
    // Takes the SQL whole, with no parameters. Numbers are read as text too, so an expected count
    // or flag is written as a string.
    auto statement = db.prepare(sql);
    std::vector<std::string> out;
    while (statement.step()) {
      std::string row;
      for (int column = 0; column < statement.columnCount(); ++column) {
        if (column > 0) row += '|';
        // Null is tested before the text is read, which keeps it apart from an empty string: the
        // values 1, null and '' come out as "1|-|".
        row += statement.isNull(column) ? "-" : statement.text(column);
      }
      out.push_back(row);
    }
    return out;
  }

  std::int64_t count(const std::string& table) {
    // A table name cannot be a bound parameter, so it is joined into the text. COUNT(*) returns
    // one row even for an empty table, so there is a value to dereference.
    return *db.queryInt64("SELECT COUNT(*) FROM " + table);
  }

  // Passes only when the database refuses the statement for a constraint. Another database error,
  // such as a misspelt column, is caught as well but fails the check and prints its message. A
  // statement that is accepted is reported without stopping the test, and its effect stays in the
  // database for the steps that follow.
  void expectConstraintFailure(const std::string& sql) {
    try {
      db.exec(sql);
      ADD_FAILURE() << "accepted: " << sql;
    } catch (const CofferDBError& error) {
      EXPECT_TRUE(error.constraintKind()) << error.what();
    }
  }

  // The currency matters beyond filling the column: the tax amount test expects the migration to
  // take EUR from this account.
  void addAccount(const std::string& id) {
    db.prepare(
          "INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt) "
          "VALUES (?, 'Account', 'checking', 'EUR', '2024-01-01', ?, ?)")
        .bindAll(id, kStamp, kStamp)
        .run();
  }
  void addCategory(const std::string& id) {
    db.prepare(
          "INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES (?, 'Groceries', "
          "'expense', ?, ?)")
        .bindAll(id, kStamp, kStamp)
        .run();
  }
  void addTransaction(const std::string& id) {
    db.prepare(
          "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) "
          "VALUES (?, '2024-03-05', 'cleared', ?, ?)")
        .bindAll(id, kStamp, kStamp)
        .run();
  }
  // An entry ties an account to a transaction, which is what makes the account impossible to
  // delete in the statement import test.
  void addEntry(const std::string& id, const std::string& transactionId,
                const std::string& accountId) {
    db.prepare(
          "INSERT INTO entry (id, transactionId, accountId, amountMinor, currency, createdAt, "
          "updatedAt) "
          "VALUES (?, ?, ?, -1250, 'EUR', ?, ?)")
        .bindAll(id, transactionId, accountId, kStamp, kStamp)
        .run();
  }
  // Files each line under category 'C1', so a test adds that category before its first line.
  void addLine(const std::string& id, const std::string& transactionId,
               const std::string& rawText) {
    db.prepare(
          "INSERT INTO receiptLineItem (id, transactionId, categoryId, rawText, quantityMilli, "
          "lineTotalMinor, "
          "currency, kind, createdAt, updatedAt) VALUES (?, ?, 'C1', ?, 1000, 250, 'EUR', "
          "'product', ?, ?)")
        .bindAll(id, transactionId, rawText, kStamp, kStamp)
        .run();
  }
  // Names its columns and leaves out recordsItems, so the same statement works at version 23 and
  // after the whole sequence, where the column takes its default.
  void addReconciliation(const std::string& id, const std::string& accountId) {
    db.prepare(
          "INSERT INTO reconciliation (id, accountId, statementDate, statementBalanceMinor, "
          "currency, createdAt, "
          "updatedAt) VALUES (?, ?, '2024-03-31', 0, 'EUR', ?, ?)")
        .bindAll(id, accountId, kStamp, kStamp)
        .run();
  }

  // Each key row with the search row it points to: key lineId | search lineId
  // | transactionId | text. A key pointing nowhere shows "-" columns.
  std::vector<std::string> searchIndex() {
    // The join starts from the keys, so a search row that no key points to would not appear here.
    // Tests therefore also count receiptLineSearch itself.
    return rows(
        "SELECT k.lineId, s.lineId, s.transactionId, s.text FROM receiptLineSearchKey k "
        "LEFT JOIN receiptLineSearch s ON s.rowid = k.searchRowid ORDER BY k.lineId");
  }

  Connection db = openMemory();
};

TEST_F(SettingsSchemaTest, TablesColumnsKeysAndIndexes) {
  migrateTo();
  // name type notnull default pk, one row per column in declared order.
  struct Table {
    const char* name;
    // For example "transactionId|TEXT|1|-|2" is a text column that is not null, has no default and
    // comes second in the primary key. A pk of 0 means the column is outside the key.
    std::vector<std::string> columns;
    // Listed by the name of the referencing column, since the query sorts on it.
    std::vector<std::string> foreignKeys;  // from -> table ON DELETE action
    // Sorted by index name. An index over several columns would show them joined with commas, as
    // in "name|a,b".
    std::vector<std::string> indexes;      // name(columns), explicit indexes only
  };
  const std::vector<Table> tables = {
      {"reconciliationItem",
       {"reconciliationId|TEXT|1|-|1", "transactionId|TEXT|1|-|2", "previousStatus|TEXT|1|-|0",
        "createdAt|DATETIME|1|-|0", "updatedAt|DATETIME|1|-|0"},
       {"reconciliationId|reconciliation|id|CASCADE", "transactionId|ledgerTransaction|id|CASCADE"},
       {"idx_reconciliationItem_transaction|transactionId"}},
      {"receiptLineSearchKey", {"lineId|TEXT|1|-|1", "searchRowid|INTEGER|1|-|0"}, {}, {}},
      {"recentSearch",
       {"id|TEXT|1|-|1", "text|TEXT|1|-|0", "folded|TEXT|1|-|0", "searchedAt|DATETIME|1|-|0",
        "createdAt|DATETIME|1|-|0", "updatedAt|DATETIME|1|-|0"},
       {},
       {"idx_recentSearch_searchedAt|searchedAt"}},
      {"ledgerSetting",
       {"key|TEXT|1|-|1", "value|TEXT|1|-|0", "createdAt|DATETIME|1|-|0",
        "updatedAt|DATETIME|1|-|0"},
       {},
       {}},
      {"statementImport",
       {"id|TEXT|1|-|1", "accountId|TEXT|1|-|0", "undoneAt|DATETIME|0|-|0",
        "createdAt|DATETIME|1|-|0", "updatedAt|DATETIME|1|-|0"},
       {"accountId|account|id|CASCADE"},
       {"idx_statementImport_createdAt|createdAt"}},
      {"statementImportItem",
       {"importId|TEXT|1|-|1", "transactionId|TEXT|1|-|2", "createdAt|DATETIME|1|-|0",
        "updatedAt|DATETIME|1|-|0"},
       {"importId|statementImport|id|CASCADE", "transactionId|ledgerTransaction|id|CASCADE"},
       {"idx_statementImportItem_transaction|transactionId"}},
      {"savedView",
       {"id|TEXT|1|-|1", "name|TEXT|1|-|0", "universe|TEXT|1|-|0", "dimension|TEXT|1|-|0",
        "statistic|TEXT|1|-|0", "filter|TEXT|1|-|0", "createdAt|DATETIME|1|-|0",
        "updatedAt|DATETIME|1|-|0"},
       {},
       {"idx_savedView_name|name"}},
  };
  for (const auto& table : tables) {
    const std::string name = table.name;
    EXPECT_EQ(rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" +
                   name + "')"),
              table.columns)
        << name;
    EXPECT_EQ(rows("SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list('" +
                   name + "') ORDER BY \"from\""),
              table.foreignKeys)
        << name;
    // Origin 'c' keeps the indexes made by CREATE INDEX and drops those SQLite makes for primary
    // keys and UNIQUE constraints. That is why recentSearch lists only its searchedAt index
    // although its folded text must be unique.
    EXPECT_EQ(rows("SELECT l.name, group_concat(i.name, ',') FROM pragma_index_list('" + name +
                   "') l, pragma_index_info(l.name) i WHERE l.origin = 'c' GROUP BY l.name ORDER "
                   "BY l.name"),
              table.indexes)
        << name;
  }
  // Only this column of the older reconciliation table is checked. Its default of 0 is what lets
  // it be not null for rows that were there before it.
  EXPECT_EQ(rows("SELECT type, \"notnull\", dflt_value FROM pragma_table_info('reconciliation') "
                 "WHERE name = 'recordsItems'"),
            std::vector<std::string>{"BOOLEAN|1|0"});
  EXPECT_EQ(rows("SELECT name FROM pragma_table_info('receiptLineSearch')"),
            (std::vector<std::string>{"lineId", "transactionId", "text"}));
  EXPECT_EQ(rows("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND name LIKE "
                 "'receiptLineSearch%' "
                 "ORDER BY name"),
            (std::vector<std::string>{"receiptLineSearch_ad", "receiptLineSearch_ai",
                                      "receiptLineSearch_au"}));
  // The pattern has no closing percent sign, so the stored CREATE statement must end with these
  // words.
  EXPECT_EQ(
      *db.queryInt64("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'receiptLineSearchKey' AND "
                     "sql LIKE '%WITHOUT ROWID'"),
      1);
}

TEST_F(SettingsSchemaTest, SearchIndexIsFilledFromLinesWrittenBeforeIt) {
  // Version 24 is the last one without the search index, so the lines below are written with no
  // trigger to index them and only the migration can pick them up.
  migrateTo(24);
  addCategory("C1");
  addTransaction("T1");
  addTransaction("T2");
  // Written out of id order, with a gap left by a deleted line.
  addLine("L3", "T2", "Leche desnatada");
  addLine("L9", "T2", "gone");
  addLine("L1", "T1", "Leche entera");
  addLine("L2", "T1", "Pan de molde");
  db.exec("DELETE FROM receiptLineItem WHERE id = 'L9'");

  // Applies just the one migration that creates and fills the index.
  migrateTo(25);
  EXPECT_EQ(count("receiptLineSearch"), 3);
  EXPECT_EQ(searchIndex(),
            (std::vector<std::string>{"L1|L1|T1|Leche entera", "L2|L2|T1|Pan de molde",
                                      "L3|L3|T2|Leche desnatada"}));
  // The lower-case word finds 'Leche' in L1 and L3, so matching ignores case; L2 has no such word.
  // With the table name on the left, MATCH looks in all indexed columns.
  EXPECT_EQ(rows("SELECT lineId FROM receiptLineSearch WHERE receiptLineSearch MATCH 'leche' ORDER "
                 "BY lineId"),
            (std::vector<std::string>{"L1", "L3"}));

  // The triggers reach the back-filled rows through their keys.
  db.exec("UPDATE receiptLineItem SET rawText = 'Pan integral' WHERE id = 'L2'");
  db.exec("DELETE FROM receiptLineItem WHERE id = 'L1'");
  addLine("L4", "T1", "Huevos");
  EXPECT_EQ(searchIndex(),
            (std::vector<std::string>{"L2|L2|T1|Pan integral", "L3|L3|T2|Leche desnatada",
                                      "L4|L4|T1|Huevos"}));
  // Three rows, less L1 and plus L4, make three again. An update that added a new search row for
  // L2 and left the old one would make four, which the joined view above could not show.
  EXPECT_EQ(count("receiptLineSearch"), 3);
}

TEST_F(SettingsSchemaTest, SearchIndexFollowsLineWrites) {
  migrateTo();
  // With sync on, the change triggers write to the outbox in the same statements.
  db.exec("UPDATE syncControl SET enabled = 1");
  addCategory("C1");
  // Exists only to give L3 another category to move to further down.
  addCategory("C2");
  addTransaction("T1");
  addTransaction("T2");
  // Several rows in one statement: each row's key takes its own search row.
  db.prepare(
        "INSERT INTO receiptLineItem (id, transactionId, categoryId, rawText, quantityMilli, "
        "lineTotalMinor, "
        "currency, kind, createdAt, updatedAt) VALUES "
        "('L1', 'T1', 'C1', 'Manzanas', 1500, 300, 'EUR', 'product', ?1, ?1), "
        "('L2', 'T1', 'C1', 'Descuento', 1000, -50, 'EUR', 'adjustment', ?1, ?1)")
      .bindAll(kStamp)
      .run();
  addLine("L3", "T2", "Naranjas");
  // Shows that the change triggers really ran beside the search triggers. Without this the test
  // could pass while never exercising the two together, so it stops here if the outbox is empty.
  ASSERT_GT(count("syncOutbox"), 0);
  // The first two columns agree in each row. If both lines of the double insert had taken the same
  // search row, L1 and L2 would show the same second column.
  EXPECT_EQ(searchIndex(), (std::vector<std::string>{"L1|L1|T1|Manzanas", "L2|L2|T1|Descuento",
                                                     "L3|L3|T2|Naranjas"}));

  db.exec("UPDATE receiptLineItem SET rawText = 'Manzanas golden' WHERE id = 'L1'");
  // The search row holds its own copy of the transaction id, so moving a line has to update the
  // index just as new text does.
  db.exec("UPDATE receiptLineItem SET transactionId = 'T2' WHERE id = 'L2'");
  EXPECT_EQ(searchIndex(), (std::vector<std::string>{"L1|L1|T1|Manzanas golden",
                                                     "L2|L2|T2|Descuento", "L3|L3|T2|Naranjas"}));

  // A change of category, amount or position leaves the search row alone.
  db.exec("UPDATE receiptLineSearch SET text = 'untouched' WHERE lineId = 'L3'");
  db.exec(
      "UPDATE receiptLineItem SET categoryId = 'C2', lineTotalMinor = 999, sortOrder = 4 WHERE id "
      "= 'L3'");
  // The marker was written straight into the search row. Had the update trigger rewritten that row
  // from the line, the text would be 'Naranjas' again.
  EXPECT_EQ(rows("SELECT text FROM receiptLineSearch WHERE lineId = 'L3'"),
            std::vector<std::string>{"untouched"});

  db.exec("DELETE FROM receiptLineItem WHERE id = 'L1'");
  EXPECT_EQ(searchIndex(), (std::vector<std::string>{"L2|L2|T2|Descuento", "L3|L3|T2|untouched"}));

  // Deleting the transaction cascades to its lines and through them to the index.
  db.exec("DELETE FROM ledgerTransaction WHERE id = 'T2'");
  // L2 was moved to T2 above, L3 began there and L1 is already gone, so this one deletion empties
  // all three tables.
  EXPECT_EQ(count("receiptLineItem"), 0);
  EXPECT_EQ(count("receiptLineSearch"), 0);
  EXPECT_EQ(count("receiptLineSearchKey"), 0);
}

TEST_F(SettingsSchemaTest, ReconciliationItems) {
  // R0 is written at version 23 and then carried through the remaining migrations, so it stands
  // for a reconciliation made before items were recorded.
  migrateTo(23);
  addAccount("A1");
  addReconciliation("R0", "A1");
  migrateTo();
  EXPECT_EQ(rows("SELECT recordsItems FROM reconciliation"), std::vector<std::string>{"0"});

  addReconciliation("R1", "A1");
  addTransaction("T1");
  addTransaction("T2");
  // Only builds the text; the caller decides whether it should succeed. The status brings its own
  // quotes so that the keyword NULL can be passed too. Without a column list the five values must
  // follow the declared order.
  auto insertItem = [&](const char* reconciliation, const char* transaction, const char* status) {
    return "INSERT INTO reconciliationItem VALUES ('" + std::string(reconciliation) + "', '" +
           transaction + "', " + status + ", '" + kStamp + "', '" + kStamp + "')";
  };
  db.exec(insertItem("R1", "T1", "'pending'"));
  // T1 now belongs to both reconciliations, which is allowed because the key is the pair.
  db.exec(insertItem("R0", "T1", "'cleared'"));
  db.exec(insertItem("R1", "T2", "'reconciled'"));
  struct Refused {
    const char* reconciliation;
    const char* transaction;
    const char* status;
  };
  // The first four rows use R0 with T2, a pair not yet stored, so the status is the only thing
  // that can be refused. 'Cleared' shows that the check is case-sensitive.
  for (const Refused& r : {Refused{"R0", "T2", "'Cleared'"}, Refused{"R0", "T2", "'void'"},
                           Refused{"R0", "T2", "''"}, Refused{"R0", "T2", "NULL"},
                           // one row per reconciliation and transaction
                           Refused{"R1", "T1", "'cleared'"},
                           // unknown reconciliation
                           Refused{"R9", "T2", "'cleared'"}}) {
    expectConstraintFailure(insertItem(r.reconciliation, r.transaction, r.status));
  }

  // Takes only R0's single item; T1 stays listed under R1.
  db.exec("DELETE FROM reconciliation WHERE id = 'R0'");
  EXPECT_EQ(
      rows("SELECT reconciliationId, transactionId FROM reconciliationItem ORDER BY transactionId"),
      (std::vector<std::string>{"R1|T1", "R1|T2"}));
  db.exec("DELETE FROM ledgerTransaction WHERE id = 'T1'");
  EXPECT_EQ(rows("SELECT reconciliationId, transactionId FROM reconciliationItem"),
            std::vector<std::string>{"R1|T2"});
}

TEST_F(SettingsSchemaTest, RecentSearchesAreUniqueByFoldedText) {
  migrateTo();
  const std::string insert = "INSERT INTO recentSearch VALUES (?, ?, ?, ?, ?, ?)";
  // The folded text is supplied by the caller here, not derived by the database, so the constraint
  // compares just what is stored in that column.
  db.prepare(insert).bindAll("S1", "Café", "cafe", kStamp, kStamp, kStamp).run();
  db.prepare(insert).bindAll("S2", "cafés", "cafes", kStamp, kStamp, kStamp).run();
  // Checks for the unique kind in particular, which expectConstraintFailure does not, as it
  // accepts any constraint.
  try {
    db.prepare(insert).bindAll("S3", "CAFE", "cafe", kStamp, kStamp, kStamp).run();
    ADD_FAILURE() << "a second search with the same folded text was accepted";
  } catch (const CofferDBError& error) {
    EXPECT_TRUE(error.isConstraint(ConstraintKind::unique));
  }
  EXPECT_EQ(count("recentSearch"), 2);
}

TEST_F(SettingsSchemaTest, StatementImportsGoWithTheirAccountAndTransactions) {
  migrateTo();
  addAccount("A1");
  addAccount("A2");
  addTransaction("T1");
  addTransaction("T2");
  addEntry("E1", "T1", "A1");
  auto addImport = [&](const char* id, const char* accountId) {
    db.prepare(
          "INSERT INTO statementImport (id, accountId, createdAt, updatedAt) VALUES (?, ?, ?, ?)")
        .bindAll(id, accountId, kStamp, kStamp)
        .run();
  };
  auto addItem = [&](const char* importId, const char* transactionId) {
    db.prepare("INSERT INTO statementImportItem VALUES (?, ?, ?, ?)")
        .bindAll(importId, transactionId, kStamp, kStamp)
        .run();
  };
  // Both imports list both transactions, so each deletion below has rows that must go and rows
  // that must stay.
  addImport("I1", "A1");
  addImport("I2", "A2");
  addItem("I1", "T1");
  addItem("I1", "T2");
  addItem("I2", "T1");
  addItem("I2", "T2");
  // Empty strings satisfy NOT NULL; the pair I1 and T1 is already stored and forms the primary
  // key.
  expectConstraintFailure("INSERT INTO statementImportItem VALUES ('I1', 'T1', '', '')");

  // An account that entries still reference cannot go, and keeps its imports.
  expectConstraintFailure("DELETE FROM account WHERE id = 'A1'");
  // The refused deletion is undone as a whole, including anything its cascade to the imports had
  // begun.
  EXPECT_EQ(count("statementImport"), 2);

  // A2 has no entries, so it can go. The cascade runs in two steps, from the account to I2 and
  // from I2 to its two items.
  db.exec("DELETE FROM account WHERE id = 'A2'");
  EXPECT_EQ(rows("SELECT id FROM statementImport"), std::vector<std::string>{"I1"});
  EXPECT_EQ(rows("SELECT importId, transactionId FROM statementImportItem ORDER BY transactionId"),
            (std::vector<std::string>{"I1|T1", "I1|T2"}));
  // Losing an import removes the links only, not the transactions they name.
  EXPECT_EQ(count("ledgerTransaction"), 2);

  db.exec("DELETE FROM ledgerTransaction WHERE id = 'T2'");
  EXPECT_EQ(rows("SELECT importId, transactionId FROM statementImportItem"),
            std::vector<std::string>{"I1|T1"});
}

// The number of migrations before the one that gives tax amounts their
// currency.
std::size_t beforeTaxAmountCurrencies() {
  const auto& all = AppDatabase::migrator().migrations();
  // An index equals the number of migrations before it, so it can serve as the version to stop at:
  // a match at index 3 means versions 1 to 3 are applied. Searching by suffix spares the tests a
  // fixed number.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].identifier.ends_with("_taxAmountCurrencies")) return i;
  ADD_FAILURE() << "no migration of tax amount currencies";
  return all.size();
}

TEST_F(SettingsSchemaTest, BareTaxAmountsTakeTheBaseCurrencyTheyWereEnteredIn) {
  migrateTo(beforeTaxAmountCurrencies());
  auto put = [&](const std::string& key, const std::string& value) {
    db.prepare("INSERT INTO ledgerSetting (key, value, createdAt, updatedAt) VALUES (?, ?, ?, ?)")
        .bindAll(key, value, kStamp, kStamp)
        .run();
  };
  addAccount("A1");  // in EUR: the base currency while none is stored
  put("taxRules", R"({"period":"quarterly","instalment":"netSoFar","instalmentRate":2000,)"
                  R"("deductionRate":500,"deductionCapMinor":200000})");
  // One value mixes a bare number with an amount that already has a currency, to show that the
  // first is wrapped in EUR and the second keeps USD.
  put("taxPaid.2024", R"({"1":1500,"4":{"minorUnits":70,"currency":{"code":"USD"}}})");
  put("taxPaid.2023", R"({"1":1500,"4":"seven"})");  // unreadable: left as it is
  put("taxPaid.2022", "{not json");
  migrateTo();

  // Only the deduction cap is an amount, so it alone gains a currency; the two rates stay plain
  // numbers.
  EXPECT_EQ(rows("SELECT value FROM ledgerSetting WHERE key = 'taxRules'"),
            std::vector<std::string>{
                R"({"period":"quarterly","instalment":"netSoFar","instalmentRate":2000,)"
                R"("deductionRate":500,"deductionCapMinor":200000,"deductionCapCurrency":"EUR"})"});
  // The key order puts 2022 first and 2024 last. In 2023 the entry "seven" keeps the whole value
  // from being converted, so even the readable 1500 beside it stays bare.
  EXPECT_EQ(rows("SELECT value FROM ledgerSetting WHERE key GLOB 'taxPaid.*' ORDER BY key"),
            (std::vector<std::string>{"{not json", R"({"1":1500,"4":"seven"})",
                                      R"({"1":{"minorUnits":1500,"currency":{"code":"EUR"}},)"
                                      R"("4":{"minorUnits":70,"currency":{"code":"USD"}}})"}));
  // Sync was never switched on here, and the migration's rewriting of settings leaves nothing
  // waiting to be sent.
  EXPECT_EQ(count("syncOutbox"), 0);
}

TEST_F(SettingsSchemaTest, TaxAmountsStayBareInALedgerWithoutACurrency) {
  // No account is added and no base currency is stored, so there is nothing to take a currency
  // from.
  migrateTo(beforeTaxAmountCurrencies());
  db.exec(
      "INSERT INTO ledgerSetting (key, value, createdAt, updatedAt) "
      "VALUES ('taxPaid.2024', '{\"1\":1500}', 't', 't')");
  migrateTo();
  // With no WHERE clause this also shows that the migration adds no setting of its own.
  EXPECT_EQ(rows("SELECT value FROM ledgerSetting"), std::vector<std::string>{R"({"1":1500})"});
}

}  // namespace
}  // namespace schema_settings_test
}  // namespace coffer
