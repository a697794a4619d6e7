// The live transactions that count as uncategorised (one account, no entry
// with a category), kept exact by triggers: the count of them reads this
// table instead of looking every transaction's entries up. Each trigger
// works the state of the transactions a change touches out again from
// their rows. Derived from the ledger alone: never synced.
#include <string>
#include <string_view>
#include <vector>

#include "db/schema/schema.h"

namespace coffer::schema {

namespace {

// Whether the transaction `t` is live, has an entry without a category and
// none with one, and its entries name fewer than two accounts.
std::string uncategorizedCondition(const std::string& t) {
  return t + ".deletedAt IS NULL\n" +
         "  AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = " + t +
         ".id AND e.categoryId IS NOT NULL)\n"
         "  AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = " +
         t +
         ".id AND e.categoryId IS NULL)\n"
         "  AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = " +
         t + ".id) < 2";
}

// Works the kept row of the transaction whose id is `id` (an expression
// over NEW or OLD) out again from its rows.
std::string refreshed(const std::string& id) {
  return "DELETE FROM uncategorizedTransaction WHERE transactionId = " + id +
         ";\n"
         "INSERT INTO uncategorizedTransaction (transactionId)\n"
         "SELECT t.id FROM ledgerTransaction AS t WHERE t.id = " +
         id + " AND " + uncategorizedCondition("t") + ";\n";
}

}  // namespace

const std::vector<std::string_view>& keptUncategorizedInsertTriggers() {
  static const std::vector<std::string_view> names = {"uncategorizedTransaction_transactionInsert",
                                                      "uncategorizedTransaction_entryInsert"};
  return names;
}

std::string keptUncategorizedOfNewEntries() {
  return "INSERT INTO uncategorizedTransaction (transactionId)\n"
         "SELECT t.id FROM ledgerTransaction AS t\n"
         "WHERE t.id IN (SELECT transactionId FROM entry WHERE rowid > ?1) AND " +
         uncategorizedCondition("t");
}

std::vector<std::string> uncategorizedTransactionsRebuilt() {
  return {"DELETE FROM uncategorizedTransaction",
          "INSERT INTO uncategorizedTransaction (transactionId)\n"
          "SELECT t.id FROM ledgerTransaction AS t WHERE " +
              uncategorizedCondition("t")};
}

const std::vector<std::string_view>& keptUncategorizedDeleteTriggers() {
  static const std::vector<std::string_view> names = {"uncategorizedTransaction_entryDelete",
                                                      "uncategorizedTransaction_transactionDelete"};
  return names;
}

const std::vector<std::string_view>& keptUncategorizedTriggers() {
  static const std::vector<std::string_view> names = {
      "uncategorizedTransaction_transactionInsert", "uncategorizedTransaction_transactionUpdate",
      "uncategorizedTransaction_transactionDelete", "uncategorizedTransaction_entryInsert",
      "uncategorizedTransaction_entryUpdate",       "uncategorizedTransaction_entryDelete"};
  return names;
}

// A transaction counts as uncategorised when it is live, one account's, and
// none of its entries carries a category; its row is here exactly then.
// Every change to the rows that decide it works the touched transactions'
// rows out again. Never synced.
void v056_uncategorizedTransactions(Connection& db) {
  db.exec(
      "CREATE TABLE uncategorizedTransaction (\n"
      "  transactionId TEXT NOT NULL PRIMARY KEY\n"
      ") WITHOUT ROWID;");
  db.exec(
      "INSERT INTO uncategorizedTransaction (transactionId)\n"
      "SELECT t.id FROM ledgerTransaction AS t WHERE " +
      uncategorizedCondition("t"));

  const std::string onTransaction = "CREATE TRIGGER uncategorizedTransaction_transaction";
  db.exec(onTransaction + "Insert AFTER INSERT ON ledgerTransaction\n" +
          "WHEN NEW.deletedAt IS NULL BEGIN\n" + refreshed("NEW.id") + "END;");
  db.exec(onTransaction + "Update AFTER UPDATE OF id, deletedAt ON ledgerTransaction\n" +
          "WHEN OLD.id IS NOT NEW.id OR (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL) "
          "BEGIN\n" +
          refreshed("OLD.id") + refreshed("NEW.id") + "END;");
  db.exec(onTransaction + "Delete AFTER DELETE ON ledgerTransaction BEGIN\n" +
          "DELETE FROM uncategorizedTransaction WHERE transactionId = OLD.id;\nEND;");

  const std::string onEntry = "CREATE TRIGGER uncategorizedTransaction_entry";
  db.exec(onEntry + "Insert AFTER INSERT ON entry BEGIN\n" + refreshed("NEW.transactionId") +
          "END;");
  db.exec(onEntry + "Update AFTER UPDATE OF transactionId, accountId, categoryId ON entry\n" +
          "WHEN OLD.transactionId IS NOT NEW.transactionId OR OLD.accountId IS NOT "
          "NEW.accountId\n"
          "  OR OLD.categoryId IS NOT NEW.categoryId BEGIN\n" +
          refreshed("OLD.transactionId") + refreshed("NEW.transactionId") + "END;");
  db.exec(onEntry + "Delete AFTER DELETE ON entry BEGIN\n" + refreshed("OLD.transactionId") +
          "END;");
}

}  // namespace coffer::schema
