// The product lines of live transactions summed per product, currency and
// measured unit (productLineTotal), with each group's earliest and latest
// line and the line that leads it in day, transaction and position order,
// so that an all-time read of quantities or price spans reads a row per
// product instead of every line. Each change rewrites the groups of the
// products (and, for lines without a product, the transactions) it
// touches from the lines. Derived from the ledger alone: never synced, and
// a read that cannot trust it reads the lines.
#include <string>
#include <vector>

#include "db/schema/schema.h"

namespace coffer::schema {

namespace {

// Whether a line `r` of the rows below is stored as every save stores it:
// its transaction's day as "YYYY-MM-DD" of a real date, texts for its id and
// currency, an integer quantity above zero and an integer total, both
// below 2^40 in size so that no sum of a group's lines leaves 64 bits, a
// text or no unit and an integer position.
const char* kStoredLine =
    "typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
    "AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day "
    "AND typeof(r.id) = 'text' AND typeof(r.currency) = 'text' "
    "AND typeof(r.q) = 'integer' AND r.q > 0 AND r.q < 1099511627776 "
    "AND typeof(r.amount) = 'integer' AND r.amount > -1099511627776 "
    "AND r.amount < 1099511627776 AND (r.qu IS NULL OR typeof(r.qu) = 'text') "
    "AND typeof(r.so) = 'integer'";

// The unit a line's price is measured in: 0 none, 1 litre, 2 kilogram,
// 3 unit (a stored "unit" of a quantity that is not whole).
const char* kMeasuredUnit =
    "CASE WHEN r.qu IS 'litre' THEN 1 WHEN r.qu IS 'kilogram' THEN 2 "
    "WHEN r.q % 1000 != 0 THEN (CASE WHEN r.qu IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END";

// The product lines of live transactions whose product is a text in
// `products`, and those without a text product of the transactions in
// `transactions` (each a select of ids; empty for every line), both also
// meeting `only` when given. A trigger's few lines are found through their
// own index first, then each one's transaction.
std::string lineRows(const std::string& products, const std::string& transactions,
                     const std::string& only) {
  const bool every = products.empty() && only.empty();
  auto from = [&](const char* index) {
    return std::string("\nFROM receiptLineItem AS l") +
           (every || !only.empty() ? std::string() : std::string(" INDEXED BY ") + index) +
           " CROSS JOIN ledgerTransaction AS t ON t.id = l.transactionId\n"
           "WHERE l.kind = 'product' AND typeof(l.transactionId) = 'text' AND t.deletedAt IS "
           "NULL" +
           (only.empty() ? std::string() : " AND " + only);
  };
  const std::string columns =
      "t.date AS day, l.id AS id, l.transactionId AS tid, l.sortOrder AS so, "
      "l.currency AS currency, l.lineTotalMinor AS amount, l.quantityMilli AS q, "
      "l.quantityUnit AS qu";
  std::string sql = "SELECT 1 AS named, l.productId AS key, " + columns +
                    from("idx_receiptLine_product") + " AND typeof(l.productId) = 'text'";
  if (!products.empty()) sql += " AND l.productId IN (" + products + ")";
  sql += "\nUNION ALL\nSELECT 0, l.transactionId, " + columns +
         from("idx_receiptLine_transaction") + " AND typeof(l.productId) != 'text'";
  if (!transactions.empty()) sql += " AND l.transactionId IN (" + transactions + ")";
  return sql;
}

// Writes the groups of the lines of lineRows(products, transactions). Kind 0
// groups a product's lines in stored form by currency and measured unit,
// kind 1 the rest of its lines; kinds 2 and 3 do the same for the lines
// without a product, keyed by transaction.
std::string writeGroups(const std::string& products, const std::string& transactions,
                        const std::string& only = "", const std::string& onConflict = "") {
  const std::string read = "SELECT r.*, coalesce((" + std::string(kStoredLine) + "), 0) AS ok, " +
                           kMeasuredUnit + " AS mu\nFROM (" +
                           lineRows(products, transactions, only) + ") AS r";
  const std::string classified =
      "SELECT c.*, CASE WHEN c.named THEN 0 ELSE 2 END + CASE WHEN c.ok THEN 0 ELSE 1 END AS "
      "kind,\n  CASE WHEN c.ok THEN c.currency ELSE '' END AS gcurrency,\n"
      "  CASE WHEN c.ok THEN c.mu ELSE 0 END AS gunit\nFROM (" +
      read + ") AS c";
  const std::string group = "PARTITION BY kind, key, gcurrency, gunit";
  const std::string ranked = "SELECT k.*, row_number() OVER (" + group +
                             " ORDER BY day, id) AS up,\n  row_number() OVER (" + group +
                             " ORDER BY day DESC, id DESC) AS down,\n  row_number() OVER (" +
                             group + " ORDER BY day, tid, so, id) AS lead\nFROM (" + classified +
                             ") AS k";
  auto at = [](const char* rank, const char* column) {
    return std::string("MAX(CASE WHEN ") + rank + " = 1 THEN " + column + " END)";
  };
  // A sum is kept only when exact: its magnitude below 2^53.
  auto exact = [](const char* column) {
    return std::string("CASE WHEN total(CASE WHEN ok THEN abs(") + column +
           ") END) < 9007199254740992.0 THEN CAST(total(CASE WHEN ok THEN " + column +
           " END) AS INTEGER) END";
  };
  auto magnitude = [](const char* column) {
    return std::string("CASE WHEN total(CASE WHEN ok THEN abs(") + column +
           ") END) < 9007199254740992.0 THEN CAST(total(CASE WHEN ok THEN abs(" + column +
           ") END) AS INTEGER) END";
  };
  return "INSERT INTO productLineTotal (kind, key, currency, unit, lines, quantity, amount,\n"
         "  quantityMagnitude, amountMagnitude, firstDay, firstId, firstAmount, firstQuantity,\n"
         "  firstUnit, lastDay, lastId, lastAmount, lastQuantity, lastUnit, leadDay,\n"
         "  leadTransaction, leadSortOrder, leadId)\n"
         "SELECT kind, key, gcurrency, gunit, COUNT(*), " +
         exact("q") + ", " + exact("amount") + ",\n  " + magnitude("q") + ", " +
         magnitude("amount") + ",\n  " + at("up", "day") + ", " + at("up", "id") + ", " +
         at("up", "amount") + ", " + at("up", "q") + ", " + at("up", "qu") + ",\n  " +
         at("down", "day") + ", " + at("down", "id") + ", " + at("down", "amount") + ", " +
         at("down", "q") + ", " + at("down", "qu") + ",\n  " + at("lead", "day") + ", " +
         at("lead", "tid") + ", " + at("lead", "so") + ", " + at("lead", "id") + "\nFROM (" +
         ranked + ")\nGROUP BY kind, key, gcurrency, gunit" + onConflict + ";\n";
}

// Adds the line `row` ("NEW"), when it meets `only`, to its group as a
// group of it alone would stand: counts and sums added, the ends and the
// lead taken where it comes before or after them. A sum whose magnitude
// reaches 2^53 is no longer kept, as writeGroups leaves it.
std::string addLine(const std::string& row, const std::string& only) {
  auto sum = [](const std::string& column, const std::string& magnitude) {
    return ",\n  " + column + " = CASE WHEN " + magnitude + " + excluded." + magnitude +
           " < 9007199254740992 THEN " + column + " + excluded." + column + " END";
  };
  // The columns `taken` from the new line where its `order` columns come
  // `before` ("<") or after (">") the group's.
  auto ends = [](const std::vector<std::string>& order, const char* before,
                 const std::vector<std::string>& taken) {
    std::string theirs, ours;
    for (const std::string& column : order) {
      theirs += (theirs.empty() ? "" : ", ") + std::string("excluded.") + column;
      ours += (ours.empty() ? "" : ", ") + column;
    }
    std::string sql;
    for (const std::string& column : taken)
      sql += ",\n  " + column + " = CASE WHEN (" + theirs + ") " + before + " (" + ours +
             ") THEN excluded." + column + " ELSE " + column + " END";
    return sql;
  };
  return writeGroups(
      "", "", "l.rowid = " + row + ".rowid" + (only.empty() ? "" : " AND " + only),
      "\nON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines" +
          sum("quantity", "quantityMagnitude") + sum("amount", "amountMagnitude") +
          sum("quantityMagnitude", "quantityMagnitude") +
          sum("amountMagnitude", "amountMagnitude") +
          ends({"firstDay", "firstId"}, "<",
               {"firstDay", "firstId", "firstAmount", "firstQuantity", "firstUnit"}) +
          ends({"lastDay", "lastId"}, ">",
               {"lastDay", "lastId", "lastAmount", "lastQuantity", "lastUnit"}) +
          ends({"leadDay", "leadTransaction", "leadSortOrder", "leadId"}, "<",
               {"leadDay", "leadTransaction", "leadSortOrder", "leadId"}));
}

// Rewrites the groups of the products in `products` and of the lines
// without a product of the transactions in `transactions`, unless `skip`.
std::string rewriteGroups(const std::string& products, const std::string& transactions,
                          const std::string& skip = "") {
  const std::string unless = skip.empty() ? std::string() : " AND NOT " + skip;
  return "DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key IN (" + products + ")" +
         unless + ";\nDELETE FROM productLineTotal WHERE kind IN (2, 3) AND key IN (" +
         transactions + ")" + unless + ";\n" +
         writeGroups(products, transactions, skip.empty() ? "" : "NOT " + skip);
}

// Whether the line OLD was taken out of its group in place: the group
// names it as the line removed.
const char* kTakenOut =
    "EXISTS (SELECT 1 FROM productLineTotal WHERE kind = 0 AND key = OLD.productId\n"
    "  AND removedId IS OLD.id)";

// Takes the line OLD out of its group of a product in stored form in place
// when it is none of the group's ends, and names it as removed there; then
// rewrites its groups from the lines when it was not taken out so.
std::string removeLine() {
  return "UPDATE productLineTotal SET lines = lines - 1,\n"
         "  quantity = quantity - OLD.quantityMilli, amount = amount - OLD.lineTotalMinor,\n"
         "  quantityMagnitude = quantityMagnitude - OLD.quantityMilli,\n"
         "  amountMagnitude = amountMagnitude - abs(OLD.lineTotalMinor), removedId = OLD.id\n"
         "WHERE kind = 0 AND key = OLD.productId AND typeof(OLD.productId) = 'text'\n"
         "  AND OLD.id NOT IN (firstId, lastId, leadId) AND EXISTS (SELECT 1 FROM (\n"
         "    SELECT t.date AS day, OLD.id AS id, OLD.currency AS currency, OLD.quantityMilli AS "
         "q,\n"
         "      OLD.lineTotalMinor AS amount, OLD.quantityUnit AS qu, OLD.sortOrder AS so\n"
         "    FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL\n"
         "      AND OLD.kind = 'product' AND typeof(OLD.transactionId) = 'text') AS r\n"
         "  WHERE coalesce((" +
         std::string(kStoredLine) +
         "), 0) AND r.currency = productLineTotal.currency\n"
         "    AND (" +
         kMeasuredUnit + ") = productLineTotal.unit);\n" +
         rewriteGroups("OLD.productId", "OLD.transactionId", kTakenOut);
}

// Forgets the line OLD removed in place.
const char* kForgetRemoved =
    "UPDATE productLineTotal SET removedId = NULL WHERE kind = 0 AND key = OLD.productId\n"
    "  AND removedId IS OLD.id;\n";

// The products of the lines of the transaction of id `id`.
std::string productsOf(const std::string& id) {
  return "SELECT productId FROM receiptLineItem WHERE transactionId = " + id;
}

std::string hasLines(const std::string& id) {
  return "EXISTS (SELECT 1 FROM receiptLineItem WHERE transactionId = " + id + ")";
}

}  // namespace

void v055_productLineTotals(Connection& db) {
  db.exec(
      "CREATE TABLE productLineTotal (\n"
      "  kind INTEGER NOT NULL,\n"
      "  key TEXT NOT NULL,\n"
      "  currency TEXT NOT NULL,\n"
      "  unit INTEGER NOT NULL,\n"
      "  lines INTEGER NOT NULL,\n"
      "  quantity, amount, quantityMagnitude, amountMagnitude,\n"
      "  firstDay, firstId, firstAmount, firstQuantity, firstUnit,\n"
      "  lastDay, lastId, lastAmount, lastQuantity, lastUnit,\n"
      "  leadDay, leadTransaction, leadSortOrder, leadId,\n"
      "  removedId,\n"
      "  PRIMARY KEY (kind, key, currency, unit)\n"
      ") WITHOUT ROWID;");
  db.exec(writeGroups("", ""));

  // A new line is added to its group; a line that leaves a group is taken
  // out of it, or has the group rewritten from the lines when it was one of
  // its ends.
  const std::string onLine = "CREATE TRIGGER productLineTotal_line";
  db.exec(onLine + "Insert AFTER INSERT ON receiptLineItem WHEN NEW.kind = 'product' BEGIN\n" +
          addLine("NEW", "") + "END;");
  db.exec(onLine + "Delete AFTER DELETE ON receiptLineItem WHEN OLD.kind = 'product' BEGIN\n" +
          removeLine() + kForgetRemoved + "END;");
  // The rewrite of the old line's groups counts the new line when it stays
  // in one of them; a line taken out in place is added again.
  const std::string sameGroup =
      "((typeof(NEW.productId) = 'text' AND NEW.productId IS OLD.productId)\n"
      "  OR (typeof(NEW.productId) != 'text' AND NEW.transactionId IS OLD.transactionId))";
  db.exec(onLine +
          "Update AFTER UPDATE OF id, transactionId, productId, quantityMilli, quantityUnit,\n"
          "  lineTotalMinor, currency, kind, sortOrder ON receiptLineItem\n"
          "WHEN (OLD.kind = 'product' OR NEW.kind = 'product') AND (OLD.id IS NOT NEW.id\n"
          "  OR OLD.transactionId IS NOT NEW.transactionId OR OLD.productId IS NOT NEW.productId\n"
          "  OR OLD.quantityMilli IS NOT NEW.quantityMilli\n"
          "  OR OLD.quantityUnit IS NOT NEW.quantityUnit\n"
          "  OR OLD.lineTotalMinor IS NOT NEW.lineTotalMinor OR OLD.currency IS NOT NEW.currency\n"
          "  OR OLD.kind IS NOT NEW.kind OR OLD.sortOrder IS NOT NEW.sortOrder) BEGIN\n" +
          removeLine() + addLine("NEW", "(NOT " + sameGroup + " OR " + kTakenOut + ")") +
          kForgetRemoved + "END;");

  const std::string onTransaction = "CREATE TRIGGER productLineTotal_transaction";
  db.exec(onTransaction + "Insert AFTER INSERT ON ledgerTransaction WHEN " + hasLines("NEW.id") +
          " BEGIN\n" + rewriteGroups(productsOf("NEW.id"), "NEW.id") + "END;");
  db.exec(onTransaction + "Delete AFTER DELETE ON ledgerTransaction WHEN " + hasLines("OLD.id") +
          " BEGIN\n" + rewriteGroups(productsOf("OLD.id"), "OLD.id") + "END;");
  db.exec(
      onTransaction +
      "Update AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction\n"
      "WHEN ((OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)\n"
      "  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id)))\n"
      "  AND (" +
      hasLines("OLD.id") + " OR " + hasLines("NEW.id") + ") BEGIN\n" +
      rewriteGroups(productsOf("OLD.id") + " UNION ALL " + productsOf("NEW.id"), "OLD.id, NEW.id") +
      "END;");
}

}  // namespace coffer::schema
