// Migrations 2 to 11: table shapes, constraints, foreign-key actions and the
// upgrade of a database written by the first migration.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/access/migrator.h"
#include "db/schema/schema.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace schema_planning_test {
namespace {

// Migrations 1 to 11 of the registered sequence.
constexpr std::size_t kFirst = 1;
// The fixture stops here, so that columns and indexes added by later migrations do not alter the
// shapes these tests expect.
constexpr std::size_t kThroughBudgetMode = 11;

using testing::openMemory;

// Turns each result row into one text with its values separated by single spaces, for example 'T2
// NULL NULL'. Row order is the query's, so a test that expects several rows has to sort them.
std::vector<std::string> rows(Connection& db, const std::string& sql) {
  Statement statement = db.prepare(sql);
  std::vector<std::string> out;
  while (statement.step()) {
    std::string row;
    for (int column = 0; column < statement.columnCount(); ++column) {
      if (column > 0) row += ' ';
      // A real NULL and the stored text 'NULL' look the same here, so test data must not use that
      // word as a value.
      row += statement.isNull(column) ? "NULL" : statement.text(column);
    }
    out.push_back(row);
  }
  return out;
}

// Describes each column in one text, in table order: name, type, then NOT NULL, DEFAULT and PK
// where they apply. An unknown table gives an empty list, which no expected shape would match.
std::vector<std::string> columns(Connection& db, const std::string& table) {
  std::vector<std::string> out;
  // notnull is a keyword in SQLite and has to be quoted to be read as a column name.
  Statement statement =
      db.prepare("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
  statement.bind(1, table);
  while (statement.step()) {
    std::string column = statement.text(0) + ' ' + statement.text(1);
    if (statement.int64(2) != 0) column += " NOT NULL";
    // The default comes back as the SQL text of its expression, so a number 0 reads DEFAULT 0.
    if (!statement.isNull(3)) column += " DEFAULT " + statement.text(3);
    // pk is the column's place in the primary key, counted from 1, and 0 for a column outside it.
    // In transactionTag, transactionId becomes PK1 and tagId PK2.
    if (statement.int64(4) != 0) column += " PK" + std::to_string(statement.int64(4));
    out.push_back(column);
  }
  return out;
}

std::vector<std::string> lastColumns(Connection& db, const std::string& table, std::size_t count) {
  std::vector<std::string> all = columns(db, table);
  // A shorter table gives all its columns, so the comparison fails with a readable list instead of
  // stepping before the start of the vector.
  if (all.size() < count) return all;
  // ALTER TABLE adds columns at the end, so the tail of the list holds what later migrations
  // added.
  return {all.end() - static_cast<std::ptrdiff_t>(count), all.end()};
}

std::vector<std::string> foreignKeys(Connection& db, const std::string& table) {
  // Builds texts such as 'tagId -> tag(id) CASCADE NO ACTION', with the action on delete before
  // the action on update. The names from, table and to are SQL keywords and need their quotes.
  // Sorting by the referring column gives a fixed order, which the expected lists must follow.
  Statement statement = db.prepare(
      "SELECT \"from\" || ' -> ' || \"table\" || '(' || \"to\" || ') ' || on_delete || ' ' || "
      "on_update "
      "FROM pragma_foreign_key_list(?) ORDER BY \"from\"");
  statement.bind(1, table);
  std::vector<std::string> out;
  while (statement.step()) out.push_back(statement.text(0));
  return out;
}

// Named indexes and unique constraints, with their columns in order (and a
// collation other than the default).
std::vector<std::string> indexes(Connection& db, const std::string& table) {
  // Leaves out the index behind a primary key, since columns() already reports that key. Names
  // starting with idx_ sort before SQLite's automatic sqlite_autoindex_ names, so a UNIQUE entry
  // stands last in the expected lists.
  Statement list = db.prepare(
      "SELECT name, origin, \"unique\" FROM pragma_index_list(?) WHERE origin <> 'pk' ORDER BY "
      "name");
  list.bind(1, table);
  std::vector<std::string> out;
  while (list.step()) {
    std::string name = list.text(0);
    // An index made by a UNIQUE constraint has an automatic name, so the word UNIQUE is shown in
    // its place. One made by CREATE INDEX keeps its name.
    std::string text = list.text(1) == "u" ? std::string("UNIQUE") : name;
    // The filter on key drops the extra column SQLite keeps in an index to find the row. seqno
    // gives the order within the index, which decides the lookups it can serve.
    Statement info =
        db.prepare("SELECT name, coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno");
    info.bind(1, name);
    std::string cols;
    while (info.step()) {
      cols += (cols.empty() ? "" : ", ") + info.text(0);
      // The default collation is not shown, so tag's constraint reads UNIQUE(name NOCASE) while
      // tagId stands alone.
      if (info.text(1) != "BINARY") cols += ' ' + info.text(1);
    }
    out.push_back(text + "(" + cols + ")");
  }
  return out;
}

// The expected output of columns, foreignKeys and indexes for one table. The comparison is by
// exact text and order, so these lists have to follow the format and sorting of those functions.
struct TableShape {
  std::string table;
  std::vector<std::string> columns;
  std::vector<std::string> foreignKeys;
  std::vector<std::string> indexes;
};

// Each test gets its own in-memory database with the first eleven migrations applied and no rows
// of its own; tests that need data call seed first.
class SchemaPlanningTest : public ::testing::Test {
 protected:
  void SetUp() override { AppDatabase::migrator().apply(db, kThroughBudgetMode); }

  // True only when a constraint refused the statement. Another CofferDBError, such as one for a
  // misspelt table, gives false just as success does, so EXPECT_TRUE cannot pass on a broken
  // statement. If the statement succeeds, its effect stays in the database.
  bool fails(const std::string& sql) {
    try {
      db.exec(sql);
    } catch (const CofferDBError& error) {
      return error.constraintKind().has_value();
    }
    return false;
  }

  // -1 stands for a query without a value, which keeps it apart from a true count of 0.
  std::int64_t count(const std::string& sql) { return db.queryInt64(sql).value_or(-1); }

  // A minimal ledger: one account, two categories, a payee and three transactions.
  void seed() {
    // Rows that others refer to come first: the payee has to exist before the transactions that
    // name it. The times are just 't', which works because SQLite does not enforce the DATETIME
    // type.
    db.exec(R"sql(
INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt)
  VALUES ('A1', 'Current', 'checking', 'EUR', '2024-01-01', 't', 't'),
         ('A2', 'Card', 'creditCard', 'EUR', '2024-01-01', 't', 't');
INSERT INTO category (id, name, kind, createdAt, updatedAt)
  VALUES ('C1', 'Food', 'expense', 't', 't'), ('C2', 'Rent', 'expense', 't', 't');
INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('P1', 'Grocer', 't', 't');
INSERT INTO ledgerTransaction (id, date, payeeId, status, createdAt, updatedAt)
  VALUES ('T1', '2024-02-01', 'P1', 'cleared', 't', 't'),
         ('T2', '2024-02-02', 'P1', 'cleared', 't', 't'),
         ('T3', '2024-02-03', NULL, 'pending', 't', 't');
)sql");
  }

  // Opened when the fixture is constructed, before SetUp applies the migrations to it.
  Connection db = openMemory();
};

TEST_F(SchemaPlanningTest, TablesHaveTheirColumnsKeysAndIndexes) {
  const std::vector<TableShape> shapes = {
      {"tag",
       {"id TEXT NOT NULL PK1", "name TEXT NOT NULL", "colorIndex INTEGER NOT NULL DEFAULT 0",
        "createdAt DATETIME NOT NULL", "updatedAt DATETIME NOT NULL", "deletedAt DATETIME"},
       {},
       {"UNIQUE(name NOCASE)"}},
      {"transactionTag",
       {"transactionId TEXT NOT NULL PK1", "tagId TEXT NOT NULL PK2"},
       {"tagId -> tag(id) CASCADE NO ACTION",
        "transactionId -> ledgerTransaction(id) CASCADE NO ACTION"},
       {"idx_transactionTag_tag(tagId)"}},
      {"rule",
       {"id TEXT NOT NULL PK1", "name TEXT NOT NULL", "priority INTEGER NOT NULL DEFAULT 0",
        "isEnabled BOOLEAN NOT NULL DEFAULT 1", "conditionsJSON TEXT NOT NULL",
        "actionJSON TEXT NOT NULL", "createdAt DATETIME NOT NULL", "updatedAt DATETIME NOT NULL",
        "deletedAt DATETIME"},
       {},
       {"idx_rule_priority(priority, name)"}},
      {"scheduledTransaction",
       {"id TEXT NOT NULL PK1", "name TEXT NOT NULL", "startDate TEXT NOT NULL", "nextDueDate TEXT",
        "recurrenceJSON TEXT NOT NULL", "templateJSON TEXT NOT NULL",
        "autoPost BOOLEAN NOT NULL DEFAULT 0", "postedCount INTEGER NOT NULL DEFAULT 0",
        "isPaused BOOLEAN NOT NULL DEFAULT 0", "createdAt DATETIME NOT NULL",
        "updatedAt DATETIME NOT NULL", "deletedAt DATETIME"},
       {},
       {"idx_schedule_due(nextDueDate)"}},
      {"reconciliation",
       {"id TEXT NOT NULL PK1", "accountId TEXT NOT NULL", "statementDate TEXT NOT NULL",
        "statementBalanceMinor INTEGER NOT NULL", "currency TEXT NOT NULL", "adjustmentId TEXT",
        "createdAt DATETIME NOT NULL", "updatedAt DATETIME NOT NULL"},
       {"accountId -> account(id) CASCADE NO ACTION",
        "adjustmentId -> ledgerTransaction(id) SET NULL NO ACTION"},
       {"idx_reconciliation_account(accountId, statementDate)"}},
      {"exchangeRate",
       {"id TEXT NOT NULL PK1", "base TEXT NOT NULL", "quote TEXT NOT NULL",
        "rateMinor INTEGER NOT NULL", "scale INTEGER NOT NULL", "date TEXT NOT NULL",
        "createdAt DATETIME NOT NULL", "updatedAt DATETIME NOT NULL"},
       {},
       {"idx_rate_pair_date(base, quote, date)", "UNIQUE(base, quote, date)"}},
      {"categoryTarget",
       {"id TEXT NOT NULL PK1", "categoryId TEXT NOT NULL", "kind TEXT NOT NULL",
        "amountMinor INTEGER NOT NULL", "currency TEXT NOT NULL", "targetMonth TEXT",
        "createdAt DATETIME NOT NULL", "updatedAt DATETIME NOT NULL"},
       {"categoryId -> category(id) CASCADE NO ACTION"},
       {"idx_category_target_category(categoryId)", "UNIQUE(categoryId)"}},
      {"categoryCorrection",
       {"id TEXT NOT NULL PK1", "sequence INTEGER NOT NULL", "payeeId TEXT NOT NULL",
        "categoryId TEXT NOT NULL", "transactionId TEXT NOT NULL", "createdAt DATETIME NOT NULL",
        "updatedAt DATETIME NOT NULL"},
       {"categoryId -> category(id) CASCADE NO ACTION", "payeeId -> payee(id) CASCADE NO ACTION",
        "transactionId -> ledgerTransaction(id) CASCADE NO ACTION"},
       {"idx_correction_payee(payeeId, sequence)"}},
      {"declinedSuggestion",
       {"id TEXT NOT NULL PK1", "kind TEXT NOT NULL", "subject TEXT NOT NULL",
        "proposal TEXT NOT NULL", "createdAt DATETIME NOT NULL", "updatedAt DATETIME NOT NULL"},
       {},
       {"UNIQUE(kind, subject, proposal)"}},
      {"budgetMode",
       {"id TEXT NOT NULL PK1", "mode TEXT NOT NULL", "createdAt DATETIME NOT NULL",
        "updatedAt DATETIME NOT NULL"},
       {},
       {}},
  };
  for (const TableShape& shape : shapes) {
    // The same three checks run for every table, so a failure needs the table's name to be traced.
    SCOPED_TRACE(shape.table);
    EXPECT_EQ(columns(db, shape.table), shape.columns);
    EXPECT_EQ(foreignKeys(db, shape.table), shape.foreignKeys);
    EXPECT_EQ(indexes(db, shape.table), shape.indexes);
  }
}

TEST_F(SchemaPlanningTest, AlteredTablesGainTheirColumnsInOrder) {
  // Five columns from two kinds of change: the group name from the account groups and four for
  // credit cards. Their order is that of the migrations that added them.
  EXPECT_EQ(lastColumns(db, "account", 5),
            (std::vector<std::string>{"groupName TEXT", "creditLimitMinor INTEGER",
                                      "statementDay INTEGER", "paymentDueDay INTEGER",
                                      "minimumPaymentMinor INTEGER"}));
  EXPECT_EQ(lastColumns(db, "ledgerTransaction", 2),
            (std::vector<std::string>{"scheduleId TEXT", "refundsTransactionId TEXT"}));
  EXPECT_EQ(
      foreignKeys(db, "ledgerTransaction"),
      (std::vector<std::string>{"payeeId -> payee(id) SET NULL NO ACTION",
                                "refundsTransactionId -> ledgerTransaction(id) SET NULL NO ACTION",
                                "scheduleId -> scheduledTransaction(id) SET NULL NO ACTION"}));
  std::vector<std::string> accountIndexes = indexes(db, "account");
  // Searched for rather than compared as a whole list, so that other indexes on the table do not
  // matter to this test.
  EXPECT_NE(std::find(accountIndexes.begin(), accountIndexes.end(), "idx_account_group(groupName)"),
            accountIndexes.end());
  std::vector<std::string> transactionIndexes = indexes(db, "ledgerTransaction");
  for (const char* expected :
       {"idx_transaction_schedule(scheduleId)", "idx_transaction_refunds(refundsTransactionId)"}) {
    EXPECT_NE(std::find(transactionIndexes.begin(), transactionIndexes.end(), expected),
              transactionIndexes.end())
        << expected;
  }
}

TEST_F(SchemaPlanningTest, BudgetModeStatementIsStoredVerbatim) {
  // SQLite keeps the text of the CREATE statement, including its spaces and line breaks, so
  // reformatting the migration is enough to fail this comparison.
  EXPECT_EQ(db.queryText("SELECT sql FROM sqlite_master WHERE name = 'budgetMode'"),
            "CREATE TABLE budgetMode (\n"
            "    id TEXT PRIMARY KEY NOT NULL CHECK (id = 'singleton'),\n"
            "    mode TEXT NOT NULL CHECK (mode IN ('envelope', 'tracking')),\n"
            "    createdAt DATETIME NOT NULL,\n"
            "    updatedAt DATETIME NOT NULL\n"
            ")");
}

TEST_F(SchemaPlanningTest, BudgetModeChecksItsSingletonIdAndMode) {
  // Each row breaks a single rule: another id, an unknown mode, and a known mode with a capital
  // letter.
  for (const char* refused :
       {"('other', 'envelope', 't', 't')", "('singleton', 'zeroBased', 't', 't')",
        "('singleton', 'Envelope', 't', 't')"}) {
    EXPECT_TRUE(fails(std::string("INSERT INTO budgetMode VALUES ") + refused)) << refused;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM budgetMode"), 0);
  db.exec("INSERT INTO budgetMode VALUES ('singleton', 'tracking', 't', 't')");
  // The id must be 'singleton' and is also the primary key, so the two rules together allow one
  // row at most. Changing the mode therefore means updating or replacing that row.
  EXPECT_TRUE(fails("INSERT INTO budgetMode VALUES ('singleton', 'envelope', 't', 't')"));
}

TEST_F(SchemaPlanningTest, UniqueKeysRefuseDuplicates) {
  seed();
  // A row, a second one with the same key that is refused, and a neighbour
  // that differs in one part of the key and is kept.
  struct Case {
    std::string kept, duplicate;
    std::optional<std::string> neighbour;
  };
  const std::string target =
      "INSERT INTO categoryTarget (id, categoryId, kind, amountMinor, currency, createdAt, "
      "updatedAt) VALUES ";
  // 'Food' and 'food' collide because the tag name ignores case. The second target differs in kind
  // and amount, so the category alone is the key. For rates the pair has a direction: USD to EUR
  // is kept beside EUR to USD on the same day. The last case links the tag G1, which the first
  // case stored, so the order of the cases matters.
  const Case cases[] = {
      {"INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('G1', 'Food', 't', 't')",
       "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('G2', 'food', 't', 't')",
       std::nullopt},
      {target + "('K1', 'C1', 'spendingCap', 100, 'EUR', 't', 't')",
       target + "('K2', 'C1', 'byDate', 500, 'EUR', 't', 't')", std::nullopt},
      {"INSERT INTO exchangeRate VALUES ('R1', 'EUR', 'USD', 108000, 5, '2024-02-01', 't', 't')",
       "INSERT INTO exchangeRate VALUES ('R2', 'EUR', 'USD', 109000, 5, '2024-02-01', 't', 't')",
       "INSERT INTO exchangeRate VALUES ('R3', 'USD', 'EUR', 92000, 5, '2024-02-01', 't', 't')"},
      {"INSERT INTO declinedSuggestion VALUES ('D1', 'category', 'P1', 'C1', 't', 't')",
       "INSERT INTO declinedSuggestion VALUES ('D2', 'category', 'P1', 'C1', 't', 't')",
       "INSERT INTO declinedSuggestion VALUES ('D3', 'category', 'P1', 'C2', 't', 't')"},
      {"INSERT INTO transactionTag VALUES ('T1', 'G1')",
       "INSERT INTO transactionTag VALUES ('T1', 'G1')", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    db.exec(c.kept);
    // Runs while the kept row is stored, since that row is what the duplicate collides with.
    EXPECT_TRUE(fails(c.duplicate));
    // Run outside fails(), so a neighbour that is refused throws and ends the test.
    if (c.neighbour) db.exec(*c.neighbour);
  }
}

TEST_F(SchemaPlanningTest, ReferencesToMissingRowsAreRefused) {
  seed();
  // T1 exists, so the missing tag is the reason for the refusal. The statements below likewise
  // have one bad reference each.
  EXPECT_TRUE(fails("INSERT INTO transactionTag VALUES ('T1', 'missing')"));
  EXPECT_TRUE(fails("UPDATE ledgerTransaction SET scheduleId = 'missing' WHERE id = 'T1'"));
  EXPECT_TRUE(
      fails("UPDATE ledgerTransaction SET refundsTransactionId = 'missing' WHERE id = 'T1'"));
  // The adjustment is NULL, which a foreign key accepts, so the account is the only reference
  // checked here.
  EXPECT_TRUE(
      fails("INSERT INTO reconciliation VALUES ('R1', 'missing', '2024-02-29', 0, 'EUR', NULL, "
            "'t', 't')"));
  EXPECT_TRUE(
      fails("INSERT INTO categoryCorrection VALUES ('X1', 1, 'P1', 'C1', 'missing', 't', 't')"));
}

TEST_F(SchemaPlanningTest, DeletingATagOrATransactionDeletesItsTagLinks) {
  seed();
  // Deleting G1 removes its links to T1 and T2, and deleting T3 removes its link to G2. Of the
  // four links, T1 with G2 is left.
  db.exec(R"sql(
INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('G1', 'Trip', 't', 't'), ('G2', 'Work', 't', 't');
INSERT INTO transactionTag VALUES ('T1', 'G1'), ('T1', 'G2'), ('T2', 'G1'), ('T3', 'G2');
DELETE FROM tag WHERE id = 'G1';
DELETE FROM ledgerTransaction WHERE id = 'T3';
)sql");
  EXPECT_EQ(rows(db, "SELECT transactionId, tagId FROM transactionTag ORDER BY 1, 2"),
            std::vector<std::string>{"T1 G2"});
}

TEST_F(SchemaPlanningTest, DeletingAScheduleOrARefundedTransactionNullsTheReference) {
  seed();
  // T2 loses its schedule and T3 its refunded transaction, yet both stay. T1 had the schedule too,
  // but it is deleted itself, so it is absent from the result.
  db.exec(R"sql(
INSERT INTO scheduledTransaction (id, name, startDate, recurrenceJSON, templateJSON, createdAt, updatedAt)
  VALUES ('S1', 'Rent', '2024-01-01', '{}', '{}', 't', 't');
UPDATE ledgerTransaction SET scheduleId = 'S1' WHERE id IN ('T1', 'T2');
UPDATE ledgerTransaction SET refundsTransactionId = 'T1' WHERE id = 'T3';
DELETE FROM scheduledTransaction WHERE id = 'S1';
DELETE FROM ledgerTransaction WHERE id = 'T1';
)sql");
  EXPECT_EQ(
      rows(db, "SELECT id, scheduleId, refundsTransactionId FROM ledgerTransaction ORDER BY id"),
      (std::vector<std::string>{"T2 NULL NULL", "T3 NULL NULL"}));
}

TEST_F(SchemaPlanningTest, ReconciliationsFollowTheirAccountAndLoseTheirAdjustment) {
  seed();
  // Each deletion tests a different action: R1 loses its adjustment but stays, while R2 goes with
  // its account even though T2, its adjustment, still exists.
  db.exec(R"sql(
INSERT INTO reconciliation VALUES ('R1', 'A1', '2024-02-29', 1000, 'EUR', 'T1', 't', 't');
INSERT INTO reconciliation VALUES ('R2', 'A2', '2024-02-29', -500, 'EUR', 'T2', 't', 't');
DELETE FROM ledgerTransaction WHERE id = 'T1';
DELETE FROM account WHERE id = 'A2';
)sql");
  EXPECT_EQ(rows(db, "SELECT id, accountId, adjustmentId FROM reconciliation"),
            std::vector<std::string>{"R1 A1 NULL"});
}

TEST_F(SchemaPlanningTest, CorrectionsAndTargetsFollowWhatTheyReference) {
  seed();
  // C1 takes the target K1 and the correction X1 with it, and T2 takes X2. K2 and X3 refer to
  // neither and stay.
  db.exec(R"sql(
INSERT INTO categoryTarget (id, categoryId, kind, amountMinor, currency, createdAt, updatedAt)
  VALUES ('K1', 'C1', 'spendingCap', 100, 'EUR', 't', 't'), ('K2', 'C2', 'byDate', 100, 'EUR', 't', 't');
INSERT INTO categoryCorrection VALUES
  ('X1', 1, 'P1', 'C1', 'T1', 't', 't'),
  ('X2', 2, 'P1', 'C2', 'T2', 't', 't'),
  ('X3', 3, 'P1', 'C2', 'T3', 't', 't');
DELETE FROM category WHERE id = 'C1';
DELETE FROM ledgerTransaction WHERE id = 'T2';
)sql");
  EXPECT_EQ(rows(db, "SELECT id FROM categoryTarget"), std::vector<std::string>{"K2"});
  EXPECT_EQ(rows(db, "SELECT id FROM categoryCorrection"), std::vector<std::string>{"X3"});
  // X3 still has its category and its transaction, so the payee alone is what removes it.
  db.exec("DELETE FROM payee WHERE id = 'P1'");
  EXPECT_EQ(count("SELECT COUNT(*) FROM categoryCorrection"), 0);
}

TEST(SchemaPlanningUpgrade, RowsWrittenByTheFirstMigrationSurviveWithEmptyNewColumns) {
  Connection db = openMemory();
  AppDatabase::migrator().apply(db, kFirst);
  // The entry is inserted without column names, so its values follow the column order of the first
  // migration. These statements have to run before the second apply, since the test is about rows
  // that are already there.
  db.exec(R"sql(
INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt)
  VALUES ('A1', 'Current', 'checking', 'EUR', '2024-01-01', 't', 't');
INSERT INTO ledgerTransaction (id, date, memo, status, createdAt, updatedAt)
  VALUES ('T1', '2024-02-01', 'rent', 'cleared', 't', 't');
INSERT INTO entry VALUES ('E1', 'T1', 'A1', NULL, -1000, 'EUR', 't', 't');
)sql");
  // Goes on from the migration already applied, so 2 to 11 run over the stored rows.
  AppDatabase::migrator().apply(db, kThroughBudgetMode);
  // The identifiers are compared in order. Renaming or reordering a registered migration fails
  // here.
  EXPECT_EQ(Migrator::appliedIdentifiers(db),
            (std::vector<std::string>{"v001_initialSchema", "v002_tagsAndAccountGroups",
                                      "v003_rules", "v004_scheduledTransactions",
                                      "v005_reconciliation", "v006_exchangeRates",
                                      "v007_categoryTargets", "v008_creditCardTerms",
                                      "v009_refunds", "v010_suggestions", "v011_budgetMode"}));
  // The five added columns are all NULL, so the upgrade makes up no group or card terms for an old
  // account.
  EXPECT_EQ(rows(db,
                 "SELECT id, groupName, creditLimitMinor, statementDay, paymentDueDay, "
                 "minimumPaymentMinor "
                 "FROM account"),
            std::vector<std::string>{"A1 NULL NULL NULL NULL NULL"});
  EXPECT_EQ(rows(db, "SELECT id, scheduleId, refundsTransactionId FROM ledgerTransaction"),
            std::vector<std::string>{"T1 NULL NULL"});
  // No statement here writes to transactionSearch, so the schema itself filled it, and the memo
  // must still be found after the upgrade.
  EXPECT_EQ(rows(db, "SELECT transactionId, memo FROM transactionSearch"),
            std::vector<std::string>{"T1 rent"});
  EXPECT_EQ(rows(db, "SELECT id, amountMinor FROM entry"), std::vector<std::string>{"E1 -1000"});
}

}  // namespace
}  // namespace schema_planning_test
}  // namespace coffer
