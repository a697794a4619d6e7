// The step that rewrites ids stored in lower case by other writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace schema_canonical_ids_test {
namespace {

using namespace testing;

// Every id column a writer fills, as another writer would have stored it:
// each column named `id` or ending in `Id` or `ID` of every table the
// program writes (the kept totals follow through their triggers), values
// that are UUIDs only.
void lowerEveryId(Connection& db) {
  // Matched by exact name against the query below; a table left off this list has its id columns
  // lowered like the rest.
  const std::vector<std::string> derived = {
      "accountDayTotal",     "accountSideTotal",    "categoryUse",      "categoryUseDay",
      "budgetCategoryTotal", "documentTransaction", "payeeMovement",    "payeeOutflow",
      "productLineDay",      "productLineTotal",    "migration",        "uncategorizedTransaction",
      "taxMonthTotal",       "accountUse",          "accountUseDay",    "payeeUse",
      "payeeUseDay",         "accountStatusTotal",  "categoryMovement", "keptIdNumber",
      "transactionFlow",     "keptLineNumber"};
  std::vector<std::pair<std::string, std::string>> columns;
  // In GLOB the underscore is a plain character, so a table with one in its name is left out. GLOB
  // also respects case, which is why 'Id' and 'ID' are listed apart and a column such as paid
  // matches neither.
  Statement list = db.prepare(
      "SELECT m.name, p.name FROM sqlite_schema m, pragma_table_info(m.name) p "
      "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' AND m.name NOT GLOB '*_*' "
      "AND (p.name = 'id' OR p.name GLOB '*Id' OR p.name GLOB '*ID')");
  while (list.step()) {
    if (std::find(derived.begin(), derived.end(), list.text(0)) == derived.end())
      columns.emplace_back(list.text(0), list.text(1));
  }
  // Parent and child columns change in separate statements, so with enforcement on an update could
  // break a reference and be refused.
  db.exec("PRAGMA foreign_keys = OFF");
  for (const auto& [table, column] : columns) {
    // A UUID in text form has 36 characters. The type and length tests pass over integer ids and
    // short keys such as 'singleton', which has 9.
    db.exec("UPDATE \"" + table + "\" SET \"" + column + "\" = lower(\"" + column + "\") WHERE " +
            "typeof(\"" + column + "\") = 'text' AND length(\"" + column + "\") = 36");
  }
  db.exec("PRAGMA foreign_keys = ON");
}

TEST(CanonicalIdsMigration, LeavesLowerCaseIdsAsIfWrittenCanonical) {
  Connection db = migratedMemory();
  Account wallet = makeAccount("Wallet");
  Account bank = makeAccount("Bank");
  Category food = makeCategory("Food");
  Payee grocer{.id = Uuid::random(), .name = "Grocer", .defaultCategoryID = food.id};
  seedAccount(db, wallet);
  seedAccount(db, bank);
  seedCategory(db, food);
  seedPayee(db, grocer);
  LedgerTransaction lunch = makeCategorised(wallet.id, food.id, -1250, {2024, 3, 5});
  lunch.payeeID = grocer.id;
  lunch.memo = "lunch";
  seedTransaction(db, lunch);
  seedTransaction(db, makeTransfer(bank.id, wallet.id, 5000, {2024, 3, 6}));
  Uuid product = Uuid::random();
  seedProduct(db, product, "Bread");
  seedReceiptLine(db, lunch.id, food.id,
                  {.product = product,
                   .text = "bread",
                   .quantityMilli = 1000,
                   .unit = std::nullopt,
                   .total = 1250});
  db.prepare(
        "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt) "
        "VALUES ('payee', ?1, 0, '2024-03-05 10:00:00.000')")
      .bind(1, grocer.id.uuidString())
      .run();
  const std::vector<std::string> canonical = everyRow(db);

  lowerEveryId(db);
  // Without this check the final comparison would also hold if nothing had been lowered and the
  // step had done nothing.
  ASSERT_NE(everyRow(db), canonical);
  db.exec("UPDATE syncOutbox SET recordID = lower(recordID)");
  canonicalIdsAgain(db);

  EXPECT_EQ(everyRow(db), canonical);
}

TEST(CanonicalIdsMigration, LowerCaseTwinJoinsTheCanonicalRowAndNothingIsSent) {
  Connection db = migratedMemory();
  Account wallet = makeAccount("Wallet");
  Category food = makeCategory("Food");
  seedAccount(db, wallet);
  seedCategory(db, food);
  LedgerTransaction lunch = makeCategorised(wallet.id, food.id, -1250, {2024, 3, 5});
  seedTransaction(db, lunch);
  const std::string id = lunch.id.uuidString();
  std::string lowerId = id;
  // Must give the same text as lower() in the insert below, or the new entry would point at no
  // transaction. Digits and hyphens pass unchanged.
  for (char& c : lowerId)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // A second row under the lower-case id, with an entry of its own.
  db.exec("PRAGMA foreign_keys = OFF");
  // The table holds just lunch at this point, so the unfiltered SELECT makes one twin.
  db.prepare(
        "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) "
        "SELECT lower(id), date, status, createdAt, updatedAt FROM ledgerTransaction")
      .run();
  // The entry has a fresh id and names the lower-case transaction, so it is counted below only if
  // the step moves it to the canonical row.
  db.prepare(
        "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
        "createdAt, updatedAt) VALUES (?1, ?2, ?3, NULL, 300, 'EUR', "
        "'2024-03-05 10:00:00.000', '2024-03-05 10:00:00.000')")
      .bindAll(Uuid::random().uuidString(), lowerId, wallet.id.uuidString())
      .run();
  db.exec("PRAGMA foreign_keys = ON");
  // Sync is on while the step runs, so a change it queued would appear in the outbox. The delete
  // that follows clears what is there already.
  db.exec("UPDATE syncControl SET enabled = 1 WHERE id = 1");
  db.exec("DELETE FROM syncOutbox");
  // A key that is not a UUID stays as it is.
  db.exec(
      "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt) "
      "VALUES ('ledgerSetting', 'budget.start', 0, '2024-03-05 10:00:00.000')");

  canonicalIdsAgain(db);

  EXPECT_EQ(*db.queryInt64("SELECT COUNT(*) FROM ledgerTransaction"), 1);
  // Two entries stored with lunch plus the one moved over from the twin.
  EXPECT_EQ(*db.queryInt64("SELECT COUNT(*) FROM entry WHERE transactionId = '" + id + "'"), 3);
  // group_concat joins all keys with commas, so a second queued row would change the text and fail
  // the comparison.
  EXPECT_EQ(db.queryText("SELECT group_concat(recordID) FROM syncOutbox"), "budget.start");
  // Enabled at 1 and applying at 0 give 1; applying left raised beside it would give 2.
  EXPECT_EQ(*db.queryInt64("SELECT enabled + applying FROM syncControl"), 1);
}

}  // namespace
}  // namespace schema_canonical_ids_test
}  // namespace coffer
