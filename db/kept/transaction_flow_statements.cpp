// The flows of each transaction with a categorised entry, kept exact by
// triggers: the reads of the whole ledger's flows take this table instead
// of every categorised entry and its category. Each trigger works the rows
// of the transactions a change touches out again from their entries.
// Derived from the ledger alone: never synced.
#include <string>
#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer::kept_sql {

std::string transactionFlowsOf(const std::string& entries) {
  return "SELECT transactionId, 16 | max(f & 1) | max(f & 2) | max(f & 4) | max(f & 8) | "
         "max(f & 32)\n"
         "FROM (SELECT e.transactionId AS transactionId,\n"
         "  CASE WHEN typeof(e.amountMinor) = 'integer' THEN 0 ELSE 32 END |\n"
         "  CASE (SELECT c.kind FROM category AS c WHERE c.id = e.categoryId)\n"
         "    WHEN 'income' THEN 1 WHEN 'expense' THEN CASE WHEN e.amountMinor < 0 THEN 4 ELSE 2 "
         "END\n"
         "    WHEN 'valuation' THEN 8 ELSE 0 END AS f\n"
         "  FROM entry AS e INDEXED BY idx_entry_transactionCategory\n"
         "  WHERE " +
         entries +
         " AND e.categoryId >= '' AND typeof(e.transactionId) = 'text')\n"
         "GROUP BY transactionId";
}

std::vector<std::string> transactionFlowsOfTransactions(const std::string& transactions) {
  return {"DELETE FROM transactionFlow WHERE transactionId IN (" + transactions + ")",
          "INSERT INTO transactionFlow (transactionId, flows)\n" +
              transactionFlowsOf("e.transactionId IN (" + transactions + ")")};
}

std::vector<std::string> transactionFlowsRebuilt() {
  return {"DELETE FROM transactionFlow",
          "INSERT INTO transactionFlow (transactionId, flows)\n" + transactionFlowsOf("1")};
}

const std::vector<std::string_view>& transactionFlowTriggers() {
  static const std::vector<std::string_view> names = {
      "transactionFlow_entryInsert",    "transactionFlow_entryUpdate",
      "transactionFlow_entryDelete",    "transactionFlow_categoryInsert",
      "transactionFlow_categoryUpdate", "transactionFlow_categoryDelete"};
  return names;
}

}  // namespace coffer::kept_sql
