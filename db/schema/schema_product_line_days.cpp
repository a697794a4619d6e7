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

#include "db/schema/schema.h"

namespace coffer::schema {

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

// Keeps the line `row` when it is a product line of a live transaction.
std::string lineKept(const std::string& row) {
  return std::string("INSERT OR REPLACE INTO productLineDay (") + kColumns + ")\nSELECT " +
         keptValues(row) + " FROM ledgerTransaction AS t\nWHERE t.id = " + row +
         ".transactionId AND t.deletedAt IS NULL AND " + row + ".kind = 'product';\n";
}

// Forgets the line OLD, kept under its transaction's day.
const char* kLineForgotten =
    "DELETE FROM productLineDay WHERE day = (SELECT t.date FROM ledgerTransaction AS t\n"
    "  WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL)\n"
    "  AND transactionId = OLD.transactionId AND id = OLD.id;\n";

// Keeps the lines of the transaction NEW while it is live.
std::string linesOfNewKept() {
  return std::string("INSERT OR REPLACE INTO productLineDay (") + kColumns + ")\nSELECT " +
         keptValues("l") +
         " FROM ledgerTransaction AS t CROSS JOIN receiptLineItem AS l\n"
         "WHERE t.id = NEW.id AND t.deletedAt IS NULL AND l.transactionId = t.id\n"
         "  AND l.kind = 'product';\n";
}

// Forgets the lines of the transaction OLD, kept under its day.
const char* kLinesOfOldForgotten =
    "DELETE FROM productLineDay WHERE day = OLD.date AND transactionId = OLD.id;\n";

constexpr std::string_view kTransactionInsert = "productLineDay_transactionInsert";

}  // namespace

void v060_productLineDays(Connection& db) {
  db.exec(
      "CREATE TABLE productLineDay (\n"
      "  day NOT NULL, transactionId NOT NULL, id NOT NULL, productId, sortOrder, currency,\n"
      "  lineTotalMinor, quantityMilli, quantityUnit,\n"
      "  PRIMARY KEY (day, transactionId, id)\n"
      ") WITHOUT ROWID;");
  db.exec(std::string("INSERT INTO productLineDay (") + kColumns + ")\nSELECT " + keptValues("l") +
          "\nFROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId\n"
          "WHERE t.deletedAt IS NULL AND l.kind = 'product';");

  const std::string on = "CREATE TRIGGER productLineDay_";
  db.exec(on + "lineInsert AFTER INSERT ON receiptLineItem WHEN NEW.kind = 'product' BEGIN\n" +
          lineKept("NEW") + "END;");
  db.exec(on + "lineDelete AFTER DELETE ON receiptLineItem WHEN OLD.kind = 'product' BEGIN\n" +
          kLineForgotten + "END;");
  // A line whose product alone changed, as a link writes it, has its copy
  // changed in place; any other change forgets the old line and keeps the
  // new one.
  const std::string othersSame =
      "OLD.id IS NEW.id AND OLD.transactionId IS NEW.transactionId\n"
      "  AND OLD.quantityMilli IS NEW.quantityMilli AND OLD.quantityUnit IS NEW.quantityUnit\n"
      "  AND OLD.lineTotalMinor IS NEW.lineTotalMinor AND OLD.currency IS NEW.currency\n"
      "  AND OLD.kind IS NEW.kind AND OLD.sortOrder IS NEW.sortOrder";
  db.exec(on +
          "lineUpdate AFTER UPDATE OF id, transactionId, quantityMilli, quantityUnit,\n"
          "  lineTotalMinor, currency, kind, sortOrder ON receiptLineItem\n"
          "WHEN (OLD.kind = 'product' OR NEW.kind = 'product') AND NOT (" +
          othersSame + ") BEGIN\n" + kLineForgotten + lineKept("NEW") + "END;");
  db.exec(on +
          "lineLinked AFTER UPDATE OF productId ON receiptLineItem\n"
          "WHEN NEW.kind = 'product' AND OLD.productId IS NOT NEW.productId AND " +
          othersSame +
          " BEGIN\n"
          "UPDATE productLineDay SET productId = NEW.productId\n"
          "WHERE day = (SELECT t.date FROM ledgerTransaction AS t\n"
          "  WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL)\n"
          "  AND transactionId = NEW.transactionId AND id = NEW.id;\n"
          "END;");
  // A live transaction's lines go before it does: the lines its delete
  // takes with it no longer find their day.
  db.exec("CREATE TRIGGER " + std::string(kTransactionInsert) +
          " AFTER INSERT ON ledgerTransaction WHEN NEW.deletedAt IS NULL BEGIN\n" +
          linesOfNewKept() + "END;");
  db.exec(on +
          "transactionDelete BEFORE DELETE ON ledgerTransaction WHEN OLD.deletedAt IS NULL "
          "BEGIN\n" +
          kLinesOfOldForgotten + "END;");
  db.exec(on +
          "transactionUpdate AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction\n"
          "WHEN OLD.id IS NOT NEW.id OR OLD.date IS NOT NEW.date\n"
          "  OR (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL) BEGIN\n" +
          kLinesOfOldForgotten + linesOfNewKept() + "END;");
}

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

}  // namespace coffer::schema
