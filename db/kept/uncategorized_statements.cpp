// The live transactions that count as uncategorised (one account, no entry
// with a category), kept exact by triggers: the count of them reads this
// table instead of looking every transaction's entries up. Each trigger
// works the state of the transactions a change touches out again from
// their rows. Derived from the ledger alone: never synced.
#include <string>
#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer::kept_sql {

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

}  // namespace

const std::vector<std::string_view>& keptUncategorizedInsertTriggers() {
  static const std::vector<std::string_view> names = {"uncategorizedTransaction_transactionInsert",
                                                      "uncategorizedTransaction_entryInsert"};
  return names;
}

std::string keptUncategorizedOfNewEntries() {
  return keptUncategorizedOfEntries("SELECT transactionId FROM entry WHERE rowid > ?1");
}

std::string keptUncategorizedOfEntries(const std::string& transactions) {
  return "INSERT INTO uncategorizedTransaction (transactionId)\n"
         "SELECT t.id FROM ledgerTransaction AS t\n"
         "WHERE t.id IN (" +
         transactions + ") AND " + uncategorizedCondition("t");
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

}  // namespace coffer::kept_sql
