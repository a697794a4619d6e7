// A copy of each product line of a live transaction beside its
// transaction's day (productLineDay), keyed by day, so that a read of the
// lines of a period is one range of a compact table instead of the join of
// the period's transactions to their lines. Every value is the stored one,
// as the join would read it: the lines it holds are just those the join
// `t.id = l.transactionId` finds with `t.deletedAt IS NULL` and
// `l.kind = 'product'`. Derived from the ledger alone: never synced.
#include <string>
#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer::kept_sql {

namespace {

constexpr const char* kColumns =
    "day, transactionId, id, productId, sortOrder, currency, lineTotalMinor, quantityMilli,\n"
    "  quantityUnit";

// The kept row of the line `row` ("NEW" or "l") of the transaction `t`.
std::string keptValues(const std::string& row) {
  return "t.date, " + row + ".transactionId, " + row + ".id, " + row + ".productId, " + row +
         ".sortOrder, " + row + ".currency, " + row + ".lineTotalMinor, " + row +
         ".quantityMilli, " + row + ".quantityUnit";
}

constexpr std::string_view kTransactionInsert = "productLineDay_transactionInsert";

}  // namespace

const std::vector<std::string_view>& productLineDayTriggers() {
  static const std::vector<std::string_view> names = {"productLineDay_lineInsert",
                                                      "productLineDay_lineDelete",
                                                      "productLineDay_lineUpdate",
                                                      "productLineDay_lineLinked",
                                                      kTransactionInsert,
                                                      "productLineDay_transactionDelete",
                                                      "productLineDay_transactionUpdate"};
  return names;
}

std::string_view productLineDayTransactionInsertTrigger() { return kTransactionInsert; }

std::vector<std::string> productLineDaysRebuilt() {
  return {"DELETE FROM productLineDay",
          std::string("INSERT INTO productLineDay (") + kColumns + ")\nSELECT " + keptValues("l") +
              "\nFROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId\n"
              "WHERE t.deletedAt IS NULL AND l.kind = 'product'"};
}

std::string productLineDaysOfNewEntries() {
  return std::string("INSERT OR REPLACE INTO productLineDay (") + kColumns + ")\nSELECT " +
         keptValues("l") +
         "\nFROM ledgerTransaction AS t CROSS JOIN receiptLineItem AS l\n"
         "WHERE t.id IN (SELECT transactionId FROM entry WHERE rowid > ?1) AND\n"
         "  t.deletedAt IS NULL AND l.transactionId = t.id AND l.kind = 'product'";
}

}  // namespace coffer::kept_sql
