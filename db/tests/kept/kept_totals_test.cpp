// The kept tables' checker and rebuild on a real encrypted ledger: a ledger
// written through the triggers checks clean, and each kind of damage to a
// kept table is found, named and repaired.
#include "db/kept/kept_totals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "db/kept/kept_statements.h"
#include "db/keys/database_key.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace kept_totals_test {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;

// A ledger with a row in every kept table: categorised spending with a
// payee, a transfer, an uncategorised correction, a document and product
// lines, some of them in the trash.
struct KeptLedger : testing::TestSpace {
  // The members are built before the constructor body runs, so each transaction below already
  // refers to the ids made here. The amounts and days differ from one transaction to the next,
  // which lets a damage statement single out one row of a kept table.
  Account current = makeAccount("Current"), savings = makeAccount("Savings");
  Category food = makeCategory("Food");
  Payee shop{.id = Uuid::random(), .name = "Shop", .defaultCategoryID = std::nullopt};
  LedgerTransaction spend = testing::makeCategorised(current.id, food.id, -2500, {2025, 3, 14});
  LedgerTransaction move = testing::makeTransfer(current.id, savings.id, 700, {2025, 3, 20});
  LedgerTransaction trashed = testing::makeCategorised(current.id, food.id, -900, {2025, 4, 2});
  // Both legs are on the same account and neither has a category, so this one belongs in
  // uncategorizedTransaction. The transfer above spans two accounts and does not.
  LedgerTransaction correction = testing::makeTransfer(current.id, current.id, 50, {2025, 3, 21});
  Uuid milk = Uuid::random();

  KeptLedger() {
    // The payee has to be set before the transaction is seeded, as the triggers see the row only
    // as it is written. Accounts, category and payee go in ahead of the transactions that refer to
    // them.
    spend.payeeID = shop.id;
    write([&](Connection& db) {
      testing::seedAccount(db, current);
      testing::seedAccount(db, savings);
      testing::seedCategory(db, food);
      testing::seedPayee(db, shop);
      testing::seedTransaction(db, spend);
      testing::seedTransaction(db, move);
      testing::seedTransaction(db, correction);
      testing::seedTransaction(db, trashed, {.trashed = true});
      testing::seedProduct(db, milk, "Milk");
      // The two lines share out the 2500 of the purchase as 1500 and 1000. The second has no
      // product, so the ledger holds a line with a product and one without.
      testing::seedReceiptLine(db, spend.id, food.id, {milk, "MILK", 2000, {}, 1500});
      testing::seedReceiptLine(db, spend.id, food.id, {{}, "BAG", 1000, {}, 1000});
      db.prepare(
            "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
            "updatedAt) VALUES ('doc', ?1, 'a.pdf', 'document', '2025-03-14 00:00:00.000', "
            "'2025-03-14 00:00:00.000')")
          .bindAll(spend.id.uuidString())
          .run();
    });
  }

  std::optional<KeptTotalsDifference> check() {
    return write([](Connection& db) { return checkKeptTotals(db); });
  }
  // Gives a table as sorted texts, one per row, that can be compared with ==. Every column is
  // written as its SQLite type code and its text, so an integer 5 gives "1:5|" while a real 5.0
  // gives "2:5.0|", and a NULL ("5:|") stays distinct from an empty text ("3:|").
  std::vector<std::string> rows(std::string_view table) {
    return read([&](Connection& db) {
      std::vector<std::string> all;
      Statement select = db.prepare("SELECT * FROM " + std::string(table));
      while (select.step()) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(select.handle()); ++c)
          row += std::to_string(sqlite3_column_type(select.handle(), c)) + ":" +
                 (select.isNull(c) ? "" : select.text(c)) + "|";
        all.push_back(row);
      }
      // A rebuild may write the rows in another order than the triggers did, and SELECT without
      // ORDER BY promises none, so the order is taken out of the comparison.
      std::sort(all.begin(), all.end());
      return all;
    });
  }
};

TEST(KeptTotalsCheck, ALedgerWrittenThroughTheTriggersChecksClean) {
  KeptLedger ledger;
  for (std::string_view table : keptTables()) {
    SCOPED_TRACE(std::string(table));
    // An empty table would match its rebuilt self whatever the triggers did. A kept table added
    // later needs a row from KeptLedger for this to hold.
    EXPECT_FALSE(ledger.rows(table).empty());
  }
  EXPECT_EQ(ledger.check(), std::nullopt);
  // Rebuilt from the ledger, every table holds what the triggers left.
  std::vector<std::vector<std::string>> before;
  for (std::string_view table : keptTables()) before.push_back(ledger.rows(table));
  ledger.write([](Connection& db) { rebuildKeptTotals(db); });
  for (std::size_t at = 0; at < keptTables().size(); ++at)
    EXPECT_EQ(ledger.rows(keptTables()[at]), before[at]) << keptTables()[at];
}

// Each damage, the table and key the check names, and whether the stored
// row and the ledger's row are there.
struct Damage {
  const char* sql;
  const char* table;
  // A changed row has both flags true, a deleted one has only expected, and an added one has only
  // kept, as with the 'ghost' payee below.
  bool kept;
  bool expected;
};

TEST(KeptTotalsCheck, EachDamageIsNamedLeftInPlaceByTheCheckAndRepaired) {
  // Multiplying by 1.0 leaves the amount equal and changes only its storage type, so the check has
  // to compare types as well as numbers. The accountDayTotal deletion takes the positive side of
  // the 700 transfer of 20 March.
  const std::vector<Damage> damages = {
      {"UPDATE payeeOutflow SET amountMinor = amountMinor - 1", "payeeOutflow", true, true},
      {"UPDATE accountSideTotal SET total = total + 1 WHERE accountId = (SELECT min(accountId) "
       "FROM accountSideTotal)",
       "accountSideTotal", true, true},
      {"UPDATE budgetCategoryTotal SET total = 1.0 * total WHERE kind = 0", "budgetCategoryTotal",
       true, true},
      {"DELETE FROM accountDayTotal WHERE kind = 0 AND day = '2025-03-20' AND total > 0",
       "accountDayTotal", false, true},
      {"UPDATE documentTransaction SET live = 0", "documentTransaction", true, true},
      {"INSERT INTO payeeMovement VALUES (0, '2025-04-02', 'ghost', 'EUR', NULL, 5, 5, 1)",
       "payeeMovement", true, false},
      {"DELETE FROM uncategorizedTransaction", "uncategorizedTransaction", false, true},
      {"UPDATE productLineTotal SET lines = lines + 1 WHERE kind = 0", "productLineTotal", true,
       true},
      {"UPDATE productLineDay SET lineTotalMinor = 1", "productLineDay", true, true},
      {"DELETE FROM categoryUseDay", "categoryUseDay", false, true},
      {"UPDATE categoryUse SET lastUsed = '2000-01-01'", "categoryUse", true, true},
      {"UPDATE taxMonthTotal SET total = total + 1", "taxMonthTotal", true, true},
      {"UPDATE accountUseDay SET uses = uses + 1", "accountUseDay", true, true},
      {"DELETE FROM accountUse", "accountUse", false, true},
      {"DELETE FROM payeeUseDay", "payeeUseDay", false, true},
      {"UPDATE payeeUse SET lastUsed = '2000-01-01'", "payeeUse", true, true},
      {"UPDATE accountStatusTotal SET total = total - 1", "accountStatusTotal", true, true},
      {"UPDATE transactionFlow SET flows = flows + 1", "transactionFlow", true, true},
      {"DELETE FROM transactionFlow", "transactionFlow", false, true},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.sql);
    // A new ledger for each damage keeps one damage from hiding or adding to another.
    KeptLedger ledger;
    const std::vector<std::string> sound = ledger.rows(damage.table);
    // The flag stays off from before the damage until the repair has been confirmed, since the
    // tables are meant to be wrong in between.
    ledger.checksKeptTotals = false;
    ledger.write([&](Connection& db) { db.exec(damage.sql); });
    const std::vector<std::string> damaged = ledger.rows(damage.table);
    // Catches a statement that matched no row or changed nothing, which would otherwise show up
    // below as a check that found no difference.
    ASSERT_NE(damaged, sound);

    const std::optional<KeptTotalsDifference> found = ledger.check();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->table, damage.table);
    EXPECT_FALSE(found->key.empty());
    EXPECT_EQ(found->kept.has_value(), damage.kept) << describe(*found);
    EXPECT_EQ(found->expected.has_value(), damage.expected) << describe(*found);
    if (found->kept && found->expected) {
      EXPECT_NE(*found->kept, *found->expected);
    }
    // The check reports and must not write: the damaged rows are still there, unchanged.
    EXPECT_EQ(ledger.rows(damage.table), damaged);

    // The repair returns the difference it met, equal to the one the check gave, and the table
    // then holds the rows it had before the damage.
    EXPECT_EQ(ledger.write([](Connection& db) { return repairKeptTotals(db); }), found);
    EXPECT_EQ(ledger.rows(damage.table), sound);
    EXPECT_EQ(ledger.check(), std::nullopt);
    ledger.checksKeptTotals = true;
  }
}

TEST(KeptTotalsCheck, TheFirstDifferenceIsTheLeastKeyOfTheFirstTable) {
  KeptLedger ledger;
  ledger.checksKeptTotals = false;
  ledger.write([](Connection& db) {
    // The later table is damaged first, so a result in order of damage would name productLineDay
    // and fail.
    db.exec("UPDATE productLineDay SET lineTotalMinor = 1");
    db.exec("UPDATE accountDayTotal SET total = total + 1 WHERE kind = 0");
  });
  const std::optional<KeptTotalsDifference> found = ledger.check();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->table, "accountDayTotal");
  // The key is the row's key columns as SQL literals joined by a comma and a space, numbers bare
  // and texts in quotes. The query does not filter on kind, so it counts on 0 being the least
  // kind, the one damaged above.
  const std::string least = ledger.read([](Connection& db) {
    return db
        .queryText(
            "SELECT quote(kind) || ', ' || quote(accountId) || ', ' || quote(currency) || ', ' || "
            "quote(day) FROM accountDayTotal ORDER BY kind, accountId, currency, day LIMIT 1")
        .value_or("");
  });
  EXPECT_EQ(found->key, least);
}

// Opening a ledger checks its kept tables only when a kept-table migration
// ran on it: then a damaged table is rebuilt; otherwise opening stays fast
// and leaves the tables as they are.
TEST(KeptTotalsCheck, OpeningALedgerAKeptMigrationRanOnRebuildsWhatDiffers) {
  testing::TempFolder folder;
  const std::string path = folder.file("ledger.sqlite");
  const DatabaseKey key = DatabaseKey::fromBytes(testing::keyBytes(29));
  const Account account = makeAccount("Current");
  const Category food = makeCategory("Food");
  const char* kDamage = "UPDATE budgetCategoryTotal SET total = total + 1 WHERE kind = 0";
  // The entry on the category makes a total of -2500, and the damage adds 1, giving -2499. A count
  // of 1 therefore means the damage is still there and 0 that it was rebuilt; -1 stands for no
  // result and matches neither.
  auto damagedRows = [&](AppDatabase& database) {
    return database.writer().read([](Connection& db) {
      return db
          .queryInt64("SELECT COUNT(*) FROM budgetCategoryTotal WHERE kind = 0 AND total = -2499")
          .value_or(-1);
    });
  };
  {
    AppDatabase database = AppDatabase::open(path, key);
    database.writer().write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, 2500, {2025, 3, 1}));
      // Runs after the seeding in the same write, when the triggers have already filled the table.
      // The block then ends, closing the database before the next open.
      db.exec(kDamage);
    });
  }
  {
    AppDatabase database = AppDatabase::open(path, key);
    EXPECT_EQ(damagedRows(database), 1);
    // The last kept table's migration made to run again on the next open.
    database.writer().write([](Connection& db) {
      // Dropping a table does not drop triggers that sit on other tables, and one left behind
      // would clash by name when the migration creates it again. Deleting the row in migration is
      // what makes the next open run it.
      for (std::string_view trigger : kept_sql::productLineDayTriggers())
        db.exec("DROP TRIGGER " + std::string(trigger));
      db.exec("DROP TABLE productLineDay");
      db.exec("DELETE FROM migration WHERE identifier = 'v060_productLineDays'");
    });
  }
  AppDatabase database = AppDatabase::open(path, key);
  // The damaged table is not the one whose migration ran again, so a single kept-table migration
  // is enough to have the other kept tables checked and rebuilt too.
  EXPECT_EQ(damagedRows(database), 0);
  EXPECT_EQ(database.writer().write([](Connection& db) { return checkKeptTotals(db); }),
            std::nullopt);
}

}  // namespace
}  // namespace kept_totals_test
}  // namespace coffer
