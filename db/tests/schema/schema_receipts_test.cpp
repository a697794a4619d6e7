// Migrations 12 to 23: constraints, delete actions and the data rewrites,
// the rewrites run against rows written in the shape before them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "db/access/connection.h"
#include "db/schema/schema.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace schema_receipts_test {
namespace {

using Step = void (*)(Connection&);

// Position gives the version: the entry at index n moves a database from version n to n + 1, so
// index 19 is the step that reaches version 20. A new step goes at the end. Inserting one in the
// middle would shift what migrateTo(19) or migrateTo(22) stops at, and the rows those tests write
// would no longer fit.
constexpr Step kSteps[] = {
    &schema::v001_initialSchema,
    &schema::v002_tagsAndAccountGroups,
    &schema::v003_rules,
    &schema::v004_scheduledTransactions,
    &schema::v005_reconciliation,
    &schema::v006_exchangeRates,
    &schema::v007_categoryTargets,
    &schema::v008_creditCardTerms,
    &schema::v009_refunds,
    &schema::v010_suggestions,
    &schema::v011_budgetMode,
    &schema::v012_attachments,
    &schema::v013_receiptItems,
    &schema::v014_payeeAliases,
    &schema::v015_reminders,
    &schema::v016_accountTypes,
    &schema::v017_receipts,
    &schema::v018_receiptRecognition,
    &schema::v019_receiptKindAliases,
    &schema::v020_receiptLineUnits,
    &schema::v021_customCurrencies,
    &schema::v022_rateSources,
    &schema::v023_rateSourceKey,
};
// Derived from the array, so tests that migrate to the last version also run a newly appended
// step.
constexpr int kLastVersion = static_cast<int>(std::size(kSteps));

// Carries its own SQL quotes because it is pasted straight into statements. Comparisons with a
// value read back use the bare text without them.
constexpr const char* kStamp = "'2024-03-05 14:07:09.250'";

using testing::openMemory;

// Applies steps the way the migrator does: enforcement off, one transaction
// per step, and a foreign-key check of the whole database before commit.
class SchemaReceiptsTest : public ::testing::Test {
 protected:
  // Moves upward from wherever the last call stopped; a target at or below version_ does nothing.
  // After migrateTo(19), migrateTo(20) runs a single step, which lets a test write old-shape rows
  // in between.
  void migrateTo(int version) {
    for (; version_ < version; ++version_) {
      db.exec("PRAGMA foreign_keys = OFF");
      db.exec("BEGIN");
      kSteps[version_](db);
      auto violations = db.prepare("PRAGMA foreign_key_check");
      // foreign_key_check works even while enforcement is off and returns one row per dangling
      // reference, so a first row already means failure. Column 0 of that row names the child
      // table.
      ASSERT_FALSE(violations.step())
          << "dangling reference in " << violations.text(0) << " after step " << version_ + 1;
      db.exec("COMMIT");
      // Back on for the test body: the foreign-key refusals and delete actions tested below depend
      // on it.
      db.exec("PRAGMA foreign_keys = ON");
    }
  }

  void exec(const std::string& sql) { db.exec(sql); }

  // The extended result code of a statement that must fail, or 0 if it ran.
  int failureOf(const std::string& sql) { return testing::runOnEngine(db, sql).code; }

  // The message of a statement that must fail, or empty if it ran.
  std::string messageOfFailure(const std::string& sql) {
    return testing::runOnEngine(db, sql).message;
  }

  // Reads just the first column of each row, so tests join several values with || to compare them.
  // SQL NULL comes back as the text NULL. Row order is whatever the query asks for, hence the
  // ORDER BY wherever several rows are expected.
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    auto statement = db.prepare(sql);
    while (statement.step()) out.push_back(statement.optionalText(0).value_or("NULL"));
    return out;
  }

  // The argument is pasted after FROM, so it may carry a WHERE clause too, as the sqlite_schema
  // check does.
  std::int64_t count(const std::string& table) {
    return db.queryInt64("SELECT COUNT(*) FROM " + table).value();
  }

  // One account, category, payee and transaction to hang rows on.
  void insertLedger() {
    // Fills createdAt and updatedAt, in that order, with the same moment.
    const std::string stamps = std::string(kStamp) + ", " + kStamp;
    // These inserts run at version 11 as well as at 19 and the last one, so they may name only
    // columns that exist at 11. Columns added later must be nullable or have a default for them to
    // keep working.
    exec(
        "INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt) "
        "VALUES ('A1', 'Cash', 'cash', 'EUR', '2024-01-01', " +
        stamps + ")");
    exec(
        "INSERT INTO category (id, name, kind, createdAt, updatedAt) "
        "VALUES ('C1', 'Food', 'expense', " +
        stamps + ")");
    exec("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('P1', 'Shop', " + stamps +
         ")");
    // T1 belongs to P1. P2 is there so alias tests can try the same text under a second payee.
    exec("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('P2', 'Market', " + stamps +
         ")");
    exec(
        "INSERT INTO ledgerTransaction (id, date, payeeId, status, createdAt, updatedAt) "
        "VALUES ('T1', '2024-03-05', 'P1', 'cleared', " +
        stamps + ")");
  }

  // The two package arguments are raw SQL: a unit needs its own quotes, as in "'litre'", and the
  // default is the keyword NULL. id and name are quoted here instead.
  void insertProduct(const std::string& id, const std::string& name,
                     const std::string& packageUnit = "NULL",
                     const std::string& packageSizeMilli = "NULL") {
    exec(
        "INSERT INTO product (id, name, packageSizeMilli, packageUnit, createdAt, updatedAt) "
        "VALUES ('" +
        id + "', '" + name + "', " + packageSizeMilli + ", " + packageUnit + ", " + kStamp + ", " +
        kStamp + ")");
  }

  // A line as written before receipts and units existed (v013's shape).
  void insertLine(const std::string& id, const std::string& productId, int quantityMilli,
                  const std::string& kind) {
    // productId is raw SQL, either a quoted id or NULL, while id and kind get their quotes here.
    // T1 and C1 are fixed, so insertLedger must have run first.
    exec(
        "INSERT INTO receiptLineItem (id, transactionId, productId, categoryId, rawText, "
        "quantityMilli, lineTotalMinor, currency, kind, createdAt, updatedAt) VALUES ('" +
        id + "', 'T1', " + productId + ", 'C1', 'LINE', " + std::to_string(quantityMilli) +
        ", 100, 'EUR', '" + kind + "', " + kStamp + ", " + kStamp + ")");
  }

  void insertRate(const std::string& id, const std::string& base, const std::string& quote,
                  const std::string& date, const std::string& updatedAt,
                  const std::optional<std::string>& source = std::nullopt) {
    // Without a source the column is left out of the statement altogether, not set to NULL. That
    // lets the same helper write rows before version 22, when the column does not exist yet, and
    // afterwards shows what the table's default supplies.
    exec(
        "INSERT INTO exchangeRate (id, base, quote, rateMinor, scale, date, createdAt, "
        "updatedAt" +
        std::string(source ? ", source" : "") + ") VALUES ('" + id + "', '" + base + "', '" +
        quote + "', 108250, 5, '" + date + "', " + kStamp + ", '" + updatedAt + "'" +
        (source ? ", '" + *source + "'" : std::string()) + ")");
  }

  // GoogleTest builds a new fixture object for every test, so each starts with its own empty
  // in-memory database at version 0.
  Connection db = openMemory();
  int version_ = 0;
};

// One valid row per subject is stored first, then each case breaks a single constraint against it.
// Comparing extended result codes tells a UNIQUE refusal from a CHECK or foreign-key one, which
// the primary code would not.
TEST_F(SchemaReceiptsTest, ConstraintsOfTheReceiptTables) {
  migrateTo(kLastVersion);
  insertLedger();
  const std::string stamps = std::string(kStamp) + ", " + kStamp;
  // No column list here, so the values must match the table's column count and order; adding a
  // column to this table breaks these inserts.
  exec("INSERT INTO transactionAttachment VALUES ('F1', 'T1', 'a.jpg', 'receipt', " + stamps + ")");
  insertProduct("PR1", "Milk");
  exec(
      "INSERT INTO payeeAlias (id, rawText, payeeId, createdAt, updatedAt) "
      "VALUES ('PA1', 'SHOP SA', 'P1', " +
      stamps + ")");
  // Scale 8 is the top of the accepted range. The cases refuse 9 and -1, and the insert after the
  // loop accepts 0, so both ends are pinned.
  exec("INSERT INTO customCurrency VALUES ('CC1', 'XPT', 'Points', 8, " + stamps + ", NULL)");

  struct Case {
    const char* name;
    std::string sql;
    int code;
  };
  // Refused rows are not stored, so ids such as F2, L9 and CC2 can be reused from case to case.
  // Values other than the one under test are kept valid: the 'photo' case uses b.jpg, for example,
  // so that the file name cannot collide first.
  const Case cases[] = {
      {"attachment file name twice",
       "INSERT INTO transactionAttachment VALUES ('F2', 'T1', 'a.jpg', 'document', " + stamps + ")",
       SQLITE_CONSTRAINT_UNIQUE},
      {"attachment of another kind",
       "INSERT INTO transactionAttachment VALUES ('F2', 'T1', 'b.jpg', 'photo', " + stamps + ")",
       SQLITE_CONSTRAINT_CHECK},
      {"attachment of a missing transaction",
       "INSERT INTO transactionAttachment VALUES ('F2', 'T9', 'b.jpg', 'receipt', " + stamps + ")",
       SQLITE_CONSTRAINT_FOREIGNKEY},
      {"product name differing in case",
       "INSERT INTO product (id, name, createdAt, updatedAt) VALUES ('PR2', 'MILK', " + stamps +
           ")",
       SQLITE_CONSTRAINT_UNIQUE},
      {"payee alias differing in case, other payee",
       "INSERT INTO payeeAlias (id, rawText, payeeId, createdAt, updatedAt) "
       "VALUES ('PA2', 'shop sa', 'P2', " +
           stamps + ")",
       SQLITE_CONSTRAINT_UNIQUE},
      {"receipt line of zero quantity",
       "INSERT INTO receiptLineItem (id, transactionId, categoryId, rawText, quantityMilli, "
       "lineTotalMinor, currency, kind, createdAt, updatedAt) "
       "VALUES ('L9', 'T1', 'C1', 'X', 0, 1, 'EUR', 'product', " +
           stamps + ")",
       SQLITE_CONSTRAINT_CHECK},
      {"receipt line of negative quantity",
       "INSERT INTO receiptLineItem (id, transactionId, categoryId, rawText, quantityMilli, "
       "lineTotalMinor, currency, kind, createdAt, updatedAt) "
       "VALUES ('L9', 'T1', 'C1', 'X', -1000, 1, 'EUR', 'product', " +
           stamps + ")",
       SQLITE_CONSTRAINT_CHECK},
      {"receipt line of another kind",
       "INSERT INTO receiptLineItem (id, transactionId, categoryId, rawText, quantityMilli, "
       "lineTotalMinor, currency, kind, createdAt, updatedAt) "
       "VALUES ('L9', 'T1', 'C1', 'X', 1000, 1, 'EUR', 'discount', " +
           stamps + ")",
       SQLITE_CONSTRAINT_CHECK},
      {"custom currency of scale 9",
       "INSERT INTO customCurrency VALUES ('CC2', 'XAA', 'A', 9, " + stamps + ", NULL)",
       SQLITE_CONSTRAINT_CHECK},
      {"custom currency of scale -1",
       "INSERT INTO customCurrency VALUES ('CC2', 'XAA', 'A', -1, " + stamps + ", NULL)",
       SQLITE_CONSTRAINT_CHECK},
      {"custom currency code twice",
       "INSERT INTO customCurrency VALUES ('CC2', 'XPT', 'Other', 0, " + stamps + ", NULL)",
       SQLITE_CONSTRAINT_UNIQUE},
      {"receipt kind alias text twice for one payee",
       "INSERT INTO receiptKindAlias VALUES ('K1', 'P1', 'DTO', 'adjustment', " + stamps +
           ");"
           "INSERT INTO receiptKindAlias VALUES ('K2', 'P1', 'DTO', 'product', " +
           stamps + ")",
       SQLITE_CONSTRAINT_UNIQUE},
  };
  // The last case holds two statements. K1 has to be accepted for K2 to collide with it, so UNIQUE
  // can only come from the second.
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.sql), c.code) << c.name;

  // What the refused rows would have collided with is still allowed elsewhere.
  EXPECT_EQ(failureOf("INSERT INTO customCurrency VALUES ('CC3', 'XZR', 'Zero', 0, " + stamps +
                      ", NULL)"),
            0);
  // The same text under P2 is accepted, so kind aliases are unique per payee. Payee aliases
  // differ: there the text is refused even for another payee.
  EXPECT_EQ(failureOf("INSERT INTO receiptKindAlias VALUES ('K3', 'P2', 'DTO', 'adjustment', " +
                      stamps + ")"),
            0);
}

// The order of the deletes matters, since each one relies on rows the earlier ones left behind.
// The refused deletes come first, while every blocking reference is still in place.
TEST_F(SchemaReceiptsTest, DeleteActionsOfTheReceiptTables) {
  migrateTo(kLastVersion);
  insertLedger();
  const std::string stamps = std::string(kStamp) + ", " + kStamp;
  insertProduct("PR1", "Milk");
  insertProduct("PR2", "Bread");
  // This alias is what blocks the deletion of PR1. PR2 has no alias, just the line L1, so it can
  // be deleted later.
  exec("INSERT INTO productAlias VALUES ('AL1', 'P1', 'LECHE', 'PR1', " + stamps + ")");
  exec(
      "INSERT INTO receipt (id, transactionId, printedTotalMinor, currency, accountId, createdAt, "
      "updatedAt) VALUES ('R1', 'T1', 300, 'EUR', 'A1', " +
      stamps + ")");
  insertLine("L1", "'PR2'", 1000, "product");
  insertLine("L2", "NULL", 1000, "adjustment");
  // insertLine writes the older shape without a receipt, so L2 is attached afterwards. L1 stays
  // unattached to show that deleting R1 takes just its own lines.
  exec("UPDATE receiptLineItem SET receiptId = 'R1' WHERE id = 'L2'");
  exec("INSERT INTO transactionAttachment VALUES ('F1', 'T1', 'a.jpg', 'receipt', " + stamps + ")");
  exec("INSERT INTO accountType (id, name, createdAt, updatedAt) VALUES ('AT1', 'Wallet', " +
       stamps + ")");
  exec("UPDATE account SET customTypeId = 'AT1' WHERE id = 'A1'");

  // RESTRICT: the engine reports these through its trigger machinery.
  for (const char* sql :
       {"DELETE FROM product WHERE id = 'PR1'", "DELETE FROM category WHERE id = 'C1'",
        "DELETE FROM accountType WHERE id = 'AT1'"}) {
    // The message is compared because the result code of a RESTRICT refusal does not identify a
    // foreign key. C1 is held by both lines, AT1 by account A1.
    EXPECT_EQ(messageOfFailure(sql), "FOREIGN KEY constraint failed") << sql;
  }

  // Here the line outlives its product and just loses the reference.
  exec("DELETE FROM product WHERE id = 'PR2'");
  EXPECT_EQ(column("SELECT productId FROM receiptLineItem WHERE id = 'L1'"),
            std::vector<std::string>{"NULL"});

  exec("DELETE FROM receipt WHERE id = 'R1'");
  EXPECT_EQ(column("SELECT id FROM receiptLineItem"), std::vector<std::string>{"L1"});

  // R1 is already gone, so without a second receipt the zero count below would prove nothing about
  // deleting the transaction.
  exec(
      "INSERT INTO receipt (id, transactionId, printedTotalMinor, currency, createdAt, "
      "updatedAt) VALUES ('R2', 'T1', 300, 'EUR', " +
      stamps + ")");
  // R2, L1 and F1 all hang on T1 at this point, so each of the three counts had a row to lose.
  exec("DELETE FROM ledgerTransaction WHERE id = 'T1'");
  EXPECT_EQ(count("receipt"), 0);
  EXPECT_EQ(count("receiptLineItem"), 0);
  EXPECT_EQ(count("transactionAttachment"), 0);

  // Payee aliases of every kind go with their payee; the product stays.
  exec("INSERT INTO payeeAlias VALUES ('PA1', 'SHOP SA', 'P1', " + stamps + ")");
  exec("INSERT INTO receiptKindAlias VALUES ('K1', 'P1', 'DTO', 'adjustment', " + stamps + ")");
  exec("DELETE FROM payee WHERE id = 'P1'");
  // Counts cannot be negative, so a zero sum means all three tables are empty. AL1 goes with P1
  // although it also points at PR1, which stays.
  EXPECT_EQ(count("productAlias") + count("payeeAlias") + count("receiptKindAlias"), 0);
  EXPECT_EQ(column("SELECT id FROM product"), std::vector<std::string>{"PR1"});
}

// Expected inference: a fractional quantity means weight, so 2500 gives kilogram; a whole quantity
// above one means pieces, so 3000 gives unit; exactly 1000 could be either and stays NULL.
// Adjustments get no unit even when fractional, as L4 shows.
TEST_F(SchemaReceiptsTest, LineUnitsAreInferredFromOldLines) {
  migrateTo(19);
  insertLedger();
  insertProduct("WEIGHED", "Apples");
  insertProduct("PACKED", "Juice", "'litre'", "1500");
  insertProduct("COUNTED", "Eggs");
  insertProduct("UNBOUGHT", "Salt");
  insertLine("L1", "'WEIGHED'", 2500, "product");
  insertLine("L2", "'COUNTED'", 3000, "product");
  insertLine("L3", "'COUNTED'", 1000, "product");
  insertLine("L4", "NULL", 2500, "adjustment");
  // The product's litre package does not influence the line: 750 is fractional and becomes
  // kilogram, while the package keeps litre and 1500.
  insertLine("L5", "'PACKED'", 750, "product");
  insertLine("L6", "NULL", 500, "product");

  migrateTo(20);

  EXPECT_EQ(column("SELECT id || ':' || COALESCE(quantityUnit, 'NULL') FROM receiptLineItem "
                   "ORDER BY id"),
            (std::vector<std::string>{"L1:kilogram", "L2:unit", "L3:NULL", "L4:NULL", "L5:kilogram",
                                      "L6:kilogram"}));
  // Only WEIGHED gains a package, one kilogram written as 1000. A package already set is kept, and
  // products with no fractional line stay empty.
  EXPECT_EQ(column("SELECT id || ':' || COALESCE(packageUnit, 'NULL') || ':' || "
                   "COALESCE(packageSizeMilli, 'NULL') FROM product ORDER BY id"),
            (std::vector<std::string>{"COUNTED:NULL:NULL", "PACKED:litre:1500",
                                      "UNBOUGHT:NULL:NULL", "WEIGHED:kilogram:1000"}));

  // The rewritten product must get a new updatedAt in the same fixed-width form with milliseconds,
  // since such text sorts in time order only while its format is uniform.
  const auto stamp = db.queryText("SELECT updatedAt FROM product WHERE id = 'WEIGHED'").value();
  EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})")))
      << stamp;
  EXPECT_NE(stamp, "2024-03-05 14:07:09.250");
  // GROUP BY folds equal stamps into one row, so a single result proves the other three products
  // were not touched.
  EXPECT_EQ(column("SELECT updatedAt FROM product WHERE id != 'WEIGHED' GROUP BY updatedAt"),
            std::vector<std::string>{"2024-03-05 14:07:09.250"});
}

TEST_F(SchemaReceiptsTest, InverseRateDuplicatesKeepTheLastUpdated) {
  migrateTo(21);
  // Same date, swapped currencies: the later update wins.
  insertRate("R1", "EUR", "USD", "2024-03-01", "2024-03-01 10:00:00.000");
  // Accepted beside R1 because the key at this version sees EUR/USD and USD/EUR as different
  // pairs.
  insertRate("R2", "USD", "EUR", "2024-03-01", "2024-03-01 11:00:00.000");
  // Equal update times: the greater id wins.
  insertRate("R4", "EUR", "GBP", "2024-03-01", "2024-03-01 10:00:00.000");
  // R3 is inserted after R4 on purpose: a rule that kept the last inserted row would keep R3 and
  // fail the test.
  insertRate("R3", "GBP", "EUR", "2024-03-01", "2024-03-01 10:00:00.000");
  // Different dates are not duplicates.
  insertRate("R5", "EUR", "USD", "2024-03-02", "2024-03-02 10:00:00.000");
  // Its update time is earlier than those of R1, R2 and R5, so R6 survives only if the date is
  // part of the comparison.
  insertRate("R6", "USD", "EUR", "2024-03-03", "2024-03-01 09:00:00.000");
  // A pair with no inverse stays.
  insertRate("R7", "EUR", "CHF", "2024-03-01", "2024-03-01 10:00:00.000");

  migrateTo(22);

  // R1 and R3 are gone. The survivors were written before the source column existed and are all
  // marked legacy.
  EXPECT_EQ(
      column("SELECT id || ':' || source FROM exchangeRate ORDER BY id"),
      (std::vector<std::string>{"R2:legacy", "R4:legacy", "R5:legacy", "R6:legacy", "R7:legacy"}));
  EXPECT_EQ(failureOf("UPDATE exchangeRate SET source = 'guessed' WHERE id = 'R2'"),
            SQLITE_CONSTRAINT_CHECK);
}

// Step 23 widens the unique key from pair and date to pair, date and source. The test checks that
// the rows, column order, index and default come through, then that the new key accepts and
// refuses the right rates.
TEST_F(SchemaReceiptsTest, RateTableIsRebuiltWithTheSourceInItsKey) {
  migrateTo(22);
  insertRate("R1", "EUR", "USD", "2024-03-01", "2024-03-01 10:00:00.000", "typed");
  insertRate("R2", "EUR", "GBP", "2024-03-01", "2024-03-01 11:00:00.000");
  // The failure of one more rate from euros on 1 March.
  auto failureOfRate = [&](const std::string& quote, const std::string& source) {
    // R9 is reused by every call, which works because each of them expects a refusal and so leaves
    // no row behind.
    return failureOf(
        "INSERT INTO exchangeRate (id, base, quote, rateMinor, scale, date, createdAt, "
        "updatedAt, source) VALUES ('R9', 'EUR', '" +
        quote + "', 1, 0, '2024-03-01', " + kStamp + ", " + kStamp + ", '" + source + "')");
  };
  // Before the rebuild one pair has one rate per date, whatever its source.
  EXPECT_EQ(failureOfRate("USD", "published"), SQLITE_CONSTRAINT_UNIQUE);
  // Columns are named one by one, so this compares the values alone; the column order gets its own
  // check below.
  const std::string everything =
      "SELECT id || '|' || base || '|' || quote || '|' || rateMinor || '|' || scale || '|' || "
      "date || '|' || createdAt || '|' || updatedAt || '|' || source FROM exchangeRate ORDER BY id";
  const auto before = column(everything);

  migrateTo(23);

  EXPECT_EQ(column(everything), before);
  EXPECT_EQ(column("SELECT name FROM pragma_table_info('exchangeRate') ORDER BY cid"),
            (std::vector<std::string>{"id", "base", "quote", "rateMinor", "scale", "date",
                                      "createdAt", "updatedAt", "source"}));
  // SQLite drops a table's indexes along with the table, so a rebuild has to create this one
  // again.
  EXPECT_EQ(column("SELECT name FROM pragma_index_info('idx_rate_pair_date') ORDER BY seqno"),
            (std::vector<std::string>{"base", "quote", "date"}));
  // No table or index whose name contains v023 may be left in the schema after the step.
  EXPECT_EQ(count("sqlite_schema WHERE name LIKE '%v023%'"), 0);

  // The same pair, date and source that were refused as R9 before the step; they are now accepted
  // beside the typed R1.
  insertRate("R3", "EUR", "USD", "2024-03-01", "2024-03-01 12:00:00.000", "published");
  struct Case {
    const char* quote;
    const char* source;
    int code;
  };
  // The first case repeats R1's full key. The second uses JPY, which has no rate yet, so only the
  // CHECK on the source can refuse it.
  for (const Case& c : {Case{"USD", "typed", SQLITE_CONSTRAINT_UNIQUE},
                        Case{"JPY", "guessed", SQLITE_CONSTRAINT_CHECK}}) {
    EXPECT_EQ(failureOfRate(c.quote, c.source), c.code) << c.quote << " " << c.source;
  }
  // Leaves the source out to show that the rebuilt table still supplies legacy by itself.
  insertRate("R4", "EUR", "JPY", "2024-03-01", "2024-03-01 12:00:00.000");
  EXPECT_EQ(db.queryText("SELECT source FROM exchangeRate WHERE id = 'R4'"), "legacy");
}

// Covers rows that predate all of steps 12 to 23, carried through them in one run, with migrateTo
// checking foreign keys after every step.
TEST_F(SchemaReceiptsTest, LedgerWrittenBeforeTheseStepsUpgradesIntact) {
  migrateTo(11);
  insertLedger();
  const std::string stamps = std::string(kStamp) + ", " + kStamp;
  exec(
      "INSERT INTO scheduledTransaction (id, name, startDate, recurrenceJSON, templateJSON, "
      "createdAt, updatedAt) VALUES ('S1', 'Rent', '2024-01-01', '{}', '{}', " +
      stamps + ")");
  insertRate("R1", "EUR", "USD", "2024-03-01", "2024-03-01 10:00:00.000");

  migrateTo(kLastVersion);

  // The columns added to existing tables must be empty on old rows, not filled with an invented
  // account type or reminder.
  EXPECT_EQ(column("SELECT COALESCE(customTypeId, 'NULL') FROM account"),
            std::vector<std::string>{"NULL"});
  EXPECT_EQ(column("SELECT COALESCE(remindDaysBefore, 'NULL') FROM scheduledTransaction"),
            std::vector<std::string>{"NULL"});
  // R1 has no inverse, so it must survive the removal of duplicates in step 22 and the rebuild in
  // step 23.
  EXPECT_EQ(column("SELECT id || ':' || source FROM exchangeRate"),
            std::vector<std::string>{"R1:legacy"});
}

}  // namespace
}  // namespace schema_receipts_test
}  // namespace coffer
