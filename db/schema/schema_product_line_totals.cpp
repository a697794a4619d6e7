// The product lines of live transactions summed per product, currency and
// measured unit (productLineTotal), with each group's earliest and latest
// line and the line that leads it in day, transaction and position order,
// so that an all-time read of quantities or price spans reads a row per
// product instead of every line. The lines not in stored form and those
// without a product (per transaction) are kept as counts alone, which a
// line's change adjusts in place; a change of a product's line in stored
// form adjusts its group in place or rewrites it from the lines. Derived
// from the ledger alone: never synced, and a read that cannot trust it
// reads the lines.
#include <string>
#include <string_view>
#include <vector>

#include "db/schema/schema.h"

namespace coffer::schema {

namespace {

// The columns of a line as the conditions below name them.
struct LineColumns {
  std::string id, currency, q, amount, qu, so;
};
const LineColumns kRowColumns{"r.id", "r.currency", "r.q", "r.amount", "r.qu", "r.so"};

// Whether a line is stored as every save stores it: its transaction's day
// as "YYYY-MM-DD" of a real date, texts for its id and currency, an integer
// quantity above zero and an integer total, both below 2^40 in size so that
// no sum of a group's lines leaves 64 bits, a text or no unit and an
// integer position. The day's part, then the line's own. No IS NULL on a
// column: the RETURNING clause of an UPDATE in this engine's version reads
// it wrong.
std::string storedDay(const std::string& day) {
  return "typeof(" + day + ") = 'text' AND " + day +
         " GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
         "AND " +
         day + " >= '0001-01-01' AND date(" + day + ", '+0 days') IS " + day;
}
std::string storedColumns(const LineColumns& c) {
  return "typeof(" + c.id + ") = 'text' AND typeof(" + c.currency + ") = 'text' AND typeof(" + c.q +
         ") = 'integer' AND " + c.q + " > 0 AND " + c.q + " < 1099511627776 AND typeof(" +
         c.amount + ") = 'integer' AND " + c.amount + " > -1099511627776 AND " + c.amount +
         " < 1099511627776 AND typeof(" + c.qu + ") IN ('null', 'text') AND typeof(" + c.so +
         ") = 'integer'";
}
const std::string kStoredLine = storedDay("r.day") + " AND " + storedColumns(kRowColumns);

// The unit a line's price is measured in: 0 none, 1 litre, 2 kilogram,
// 3 unit (a stored "unit" of a quantity that is not whole).
std::string measuredUnit(const LineColumns& c) {
  return "CASE WHEN " + c.qu + " IS 'litre' THEN 1 WHEN " + c.qu + " IS 'kilogram' THEN 2 WHEN " +
         c.q + " % 1000 != 0 THEN (CASE WHEN " + c.qu + " IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END";
}
const std::string kMeasuredUnit = measuredUnit(kRowColumns);

// The product lines of live transactions with a text product in
// `products`, or (`named` false) those without a text product of the
// transactions in `keys` (each a select of ids; empty for every line), both
// also meeting `only` when given. A trigger's few lines are found through
// their own index first, then each one's transaction.
std::string lineRows(bool named, const std::string& keys, const std::string& only) {
  const bool every = keys.empty() && only.empty();
  const char* index = named ? "idx_receiptLine_product" : "idx_receiptLine_transaction";
  std::string sql =
      std::string("SELECT ") + (named ? "l.productId" : "l.transactionId") +
      " AS key, t.date AS day, l.id AS id, l.transactionId AS tid, "
      "l.sortOrder AS so, l.currency AS currency, l.lineTotalMinor AS amount, "
      "l.quantityMilli AS q, l.quantityUnit AS qu"
      "\nFROM receiptLineItem AS l" +
      (every || !only.empty() ? std::string() : std::string(" INDEXED BY ") + index) +
      " CROSS JOIN ledgerTransaction AS t ON t.id = l.transactionId\n"
      "WHERE l.kind = 'product' AND typeof(l.transactionId) = 'text' AND "
      "t.deletedAt IS NULL" +
      (only.empty() ? std::string() : " AND " + only) +
      (named ? " AND typeof(l.productId) = 'text'" : " AND typeof(l.productId) != 'text'");
  if (!keys.empty())
    sql += std::string(named ? " AND l.productId" : " AND l.transactionId") + " IN (" + keys + ")";
  return sql;
}

// The lines of lineRows with their kind (0 a product's line in stored form,
// 1 another of a product's lines, 2 and 3 the same for lines without a
// product) and the currency and measured unit they are grouped by.
std::string classifiedRows(bool named, const std::string& keys, const std::string& only) {
  return std::string("SELECT c.*, CASE WHEN c.ok THEN 0 ELSE 1 END + ") + (named ? "0" : "2") +
         " AS kind,\n  CASE WHEN c.ok THEN c.currency ELSE '' END AS gcurrency,\n"
         "  CASE WHEN c.ok THEN c.mu ELSE 0 END AS gunit\nFROM (SELECT r.*, coalesce((" +
         kStoredLine + "), 0) AS ok, " + kMeasuredUnit + " AS mu\nFROM (" +
         lineRows(named, keys, only) + ") AS r) AS c";
}

// Writes the groups of the lines of lineRows: of a product's lines in
// stored form their count, sums, ends and lead; of the others their count
// alone, as they are read only for their currencies and as a doubt.
std::string writeNamedGroups(const std::string& products, const std::string& only = "",
                             const std::string& onConflict = "") {
  const std::string group = "PARTITION BY kind, key, gcurrency, gunit";
  const std::string ranked = "SELECT k.*, row_number() OVER (" + group +
                             " ORDER BY day, id) AS up,\n  row_number() OVER (" + group +
                             " ORDER BY day DESC, id DESC) AS down,\n  row_number() OVER (" +
                             group + " ORDER BY day, tid, so, id) AS lead\nFROM (" +
                             classifiedRows(true, products, only) + ") AS k";
  auto at = [](const char* rank, const char* column) {
    return std::string("CASE WHEN kind = 0 THEN MAX(CASE WHEN ") + rank + " = 1 THEN " + column +
           " END) END";
  };
  // A sum is kept only when exact: its magnitude below 2^53.
  auto exact = [](const char* column) {
    return std::string("CASE WHEN kind = 0 AND total(abs(") + column +
           ")) < 9007199254740992.0 THEN CAST(total(" + column + ") AS INTEGER) END";
  };
  auto magnitude = [](const char* column) {
    return std::string("CASE WHEN kind = 0 AND total(abs(") + column +
           ")) < 9007199254740992.0 THEN CAST(total(abs(" + column + ")) AS INTEGER) END";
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

std::string writeUnnamedGroups(const std::string& transactions, const std::string& only = "",
                               const std::string& onConflict = "") {
  return "INSERT INTO productLineTotal (kind, key, currency, unit, lines)\n"
         "SELECT kind, key, gcurrency, gunit, COUNT(*) FROM (" +
         classifiedRows(false, transactions, only) + ")\nGROUP BY kind, key, gcurrency, gunit" +
         onConflict + ";\n";
}

const char* kCountOnConflict =
    "\nON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines";

// Merges a group written by writeNamedGroups into the stored one of its
// key: counts and sums added, the ends and the lead taken where the new
// group's come before or after them. A sum whose magnitude reaches 2^53 is
// no longer kept, as writeNamedGroups leaves it.
std::string mergeOnConflict() {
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
  return "\nON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines" +
         sum("quantity", "quantityMagnitude") + sum("amount", "amountMagnitude") +
         sum("quantityMagnitude", "quantityMagnitude") + sum("amountMagnitude", "amountMagnitude") +
         ends({"firstDay", "firstId"}, "<",
              {"firstDay", "firstId", "firstAmount", "firstQuantity", "firstUnit"}) +
         ends({"lastDay", "lastId"}, ">",
              {"lastDay", "lastId", "lastAmount", "lastQuantity", "lastUnit"}) +
         ends({"leadDay", "leadTransaction", "leadSortOrder", "leadId"}, "<",
              {"leadDay", "leadTransaction", "leadSortOrder", "leadId"});
}

// Adds the line `row` ("NEW"), when it meets `only`, to its group.
std::string addLine(const std::string& row, const std::string& only) {
  const std::string rowOnly = "l.rowid = " + row + ".rowid" + (only.empty() ? "" : " AND " + only);
  return writeNamedGroups("", rowOnly, mergeOnConflict()) +
         writeUnnamedGroups("", rowOnly, kCountOnConflict);
}

// Rewrites the groups of the products in `products` (a select of ids) from
// their lines, when `when` holds.
std::string rewriteProducts(const std::string& products, const std::string& when = "") {
  return "DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key IN (" + products + ")" +
         (when.empty() ? std::string() : " AND " + when) + ";\n" + writeNamedGroups(products, when);
}

// Rewrites the counts of the lines without a product of the transactions
// in `transactions` (a select of ids) from their lines.
std::string recountTransactions(const std::string& transactions) {
  return "DELETE FROM productLineTotal WHERE kind IN (2, 3) AND key IN (" + transactions + ");\n" +
         writeUnnamedGroups(transactions);
}

// The group of the line OLD as the lines give it (nothing when it is in
// none): kind, key, currency and unit.
std::string oldGroup() {
  return std::string(
             "SELECT CASE WHEN r.ok THEN 0 ELSE 1 END + CASE WHEN typeof(OLD.productId) = "
             "'text' THEN 0 ELSE 2 END AS kind,\n"
             "  CASE WHEN typeof(OLD.productId) = 'text' THEN OLD.productId ELSE "
             "OLD.transactionId END AS key,\n"
             "  CASE WHEN r.ok THEN r.currency ELSE '' END AS currency,\n"
             "  CASE WHEN r.ok THEN r.mu ELSE 0 END AS unit\n"
             "FROM (SELECT r.*, coalesce((") +
         kStoredLine + "), 0) AS ok, " + kMeasuredUnit +
         " AS mu FROM (\n"
         "  SELECT t.date AS day, OLD.id AS id, OLD.currency AS currency, OLD.quantityMilli AS q,\n"
         "    OLD.lineTotalMinor AS amount, OLD.quantityUnit AS qu, OLD.sortOrder AS so\n"
         "  FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL\n"
         "    AND OLD.kind = 'product' AND typeof(OLD.transactionId) = 'text') AS r) AS r";
}

// Whether the line OLD is in a count of lines not in stored form or
// without a product.
std::string oldCounted() {
  return "EXISTS (SELECT 1 FROM (" + oldGroup() + ") AS g WHERE g.kind != 0)";
}

// Whether the line OLD was taken out of its group in place: the group
// names it as the line removed.
const char* kTakenOut =
    "EXISTS (SELECT 1 FROM productLineTotal WHERE kind = 0 AND key = OLD.productId\n"
    "  AND removedId IS OLD.id)";

// Whether removeLine rewrites the product groups of the line OLD.
std::string oldRewritten() {
  return "typeof(OLD.productId) = 'text' AND NOT " + std::string(kTakenOut) + " AND NOT " +
         oldCounted();
}

// Whether the line OLD is without a product in a transaction no longer live.
const char* kOldGone =
    "typeof(OLD.productId) != 'text' AND NOT EXISTS (SELECT 1 FROM ledgerTransaction\n"
    "  WHERE id = OLD.transactionId AND deletedAt IS NULL)";

// Takes the line OLD out of its group: out of a count in place; out of a
// group of a product's lines in stored form in place when it is none of
// the group's ends, naming it as removed there, and otherwise (or when its
// transaction is gone and its group unknown) by rewriting the product's
// groups from the lines. A line without a product whose transaction is no
// longer live takes its transaction's counts with it.
std::string removeLine() {
  return "UPDATE productLineTotal SET lines = lines - 1 WHERE kind != 0\n"
         "  AND (kind, key, currency, unit) IN (" +
         oldGroup() +
         ");\n"
         "DELETE FROM productLineTotal WHERE kind != 0 AND lines <= 0\n"
         "  AND (kind, key, currency, unit) IN (" +
         oldGroup() +
         ");\n"
         "UPDATE productLineTotal SET lines = lines - 1,\n"
         "  quantity = quantity - OLD.quantityMilli, amount = amount - OLD.lineTotalMinor,\n"
         "  quantityMagnitude = quantityMagnitude - OLD.quantityMilli,\n"
         "  amountMagnitude = amountMagnitude - abs(OLD.lineTotalMinor), removedId = OLD.id\n"
         "WHERE kind = 0 AND typeof(OLD.productId) = 'text'\n"
         "  AND OLD.id NOT IN (firstId, lastId, leadId)\n"
         "  AND (kind, key, currency, unit) IN (" +
         oldGroup() + ");\n" + rewriteProducts("OLD.productId", oldRewritten()) +
         "DELETE FROM productLineTotal WHERE kind IN (2, 3) AND key = OLD.transactionId AND " +
         kOldGone + ";\n";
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

void v056_productLineTotals(Connection& db) {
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
  db.exec(writeNamedGroups("") + writeUnnamedGroups(""));

  // A new line is added to its group; a line that leaves a group is taken
  // out of it, or has the group rewritten from the lines when it was one of
  // its ends.
  const std::string onLine = "CREATE TRIGGER productLineTotal_line";
  db.exec(onLine + "Insert AFTER INSERT ON receiptLineItem WHEN NEW.kind = 'product' BEGIN\n" +
          addLine("NEW", "") + "END;");
  db.exec(onLine + "Delete AFTER DELETE ON receiptLineItem WHEN OLD.kind = 'product' BEGIN\n" +
          removeLine() + kForgetRemoved + "END;");
  // A rewrite of the old line's product groups counts the new line when it
  // stays in that product; a line taken out in place, or out of a count, is
  // added again.
  const std::string rewritten = "NEW.productId IS OLD.productId AND " + oldRewritten();
  db.exec(onLine +
          "Update AFTER UPDATE OF id, transactionId, productId, quantityMilli, quantityUnit,\n"
          "  lineTotalMinor, currency, kind, sortOrder ON receiptLineItem\n"
          "WHEN (OLD.kind = 'product' OR NEW.kind = 'product') AND (OLD.id IS NOT NEW.id\n"
          "  OR OLD.transactionId IS NOT NEW.transactionId OR OLD.productId IS NOT NEW.productId\n"
          "  OR OLD.quantityMilli IS NOT NEW.quantityMilli\n"
          "  OR OLD.quantityUnit IS NOT NEW.quantityUnit\n"
          "  OR OLD.lineTotalMinor IS NOT NEW.lineTotalMinor OR OLD.currency IS NOT NEW.currency\n"
          "  OR OLD.kind IS NOT NEW.kind OR OLD.sortOrder IS NOT NEW.sortOrder) BEGIN\n" +
          removeLine() + addLine("NEW", "NOT (" + rewritten + ")") + kForgetRemoved + "END;");

  const std::string onTransaction = "CREATE TRIGGER productLineTotal_transaction";
  db.exec(onTransaction + "Insert AFTER INSERT ON ledgerTransaction WHEN " + hasLines("NEW.id") +
          " BEGIN\n" + rewriteProducts(productsOf("NEW.id")) + recountTransactions("NEW.id") +
          "END;");
  db.exec(onTransaction + "Delete AFTER DELETE ON ledgerTransaction WHEN " + hasLines("OLD.id") +
          " BEGIN\n" + rewriteProducts(productsOf("OLD.id")) + recountTransactions("OLD.id") +
          "END;");
  db.exec(onTransaction +
          "Update AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction\n"
          "WHEN ((OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)\n"
          "  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id)))\n"
          "  AND (" +
          hasLines("OLD.id") + " OR " + hasLines("NEW.id") + ") BEGIN\n" +
          rewriteProducts(productsOf("OLD.id") + " UNION ALL " + productsOf("NEW.id")) +
          recountTransactions("OLD.id, NEW.id") + "END;");
}

std::string_view productLineUpdateTrigger() { return "productLineTotal_lineUpdate"; }

std::vector<std::string> productLinesRegrouped() {
  const std::string products = "SELECT value FROM json_each(?1)";
  return {"DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key IN (" + products + ")",
          writeNamedGroups(products)};
}

std::vector<std::string> productLinesRecounted() {
  const std::string transactions = "SELECT value FROM json_each(?1)";
  return {"DELETE FROM productLineTotal WHERE kind IN (2, 3) AND key IN (" + transactions + ")",
          writeUnnamedGroups(transactions)};
}

std::string productLineLinkReturning() {
  const std::string l = "receiptLineItem.";
  const LineColumns c{l + "id",           l + "currency", l + "quantityMilli", l + "lineTotalMinor",
                      l + "quantityUnit", l + "sortOrder"};
  return "RETURNING " + l + "kind = 'product' AND typeof(" + l +
         "transactionId) = 'text' AND typeof(" + l + "productId) = 'text', coalesce((" +
         storedColumns(c) + "), 0), " + measuredUnit(c) + ", " + l + "productId, " + l +
         "transactionId, " + c.id + ", " + c.so + ", " + c.currency + ", " + c.amount + ", " + c.q +
         ", " + c.qu;
}

std::string productLineTransactionDay() {
  return "SELECT t.date, coalesce((" + storedDay("t.date") +
         "), 0) FROM ledgerTransaction AS t WHERE t.id = ?1 AND t.deletedAt IS NULL";
}

std::string productLineGroupMerged() {
  std::string values;
  for (int k = 1; k <= 23; ++k) values += (k > 1 ? ", ?" : "?") + std::to_string(k);
  return "INSERT INTO productLineTotal (kind, key, currency, unit, lines, quantity, amount,\n"
         "  quantityMagnitude, amountMagnitude, firstDay, firstId, firstAmount, firstQuantity,\n"
         "  firstUnit, lastDay, lastId, lastAmount, lastQuantity, lastUnit, leadDay,\n"
         "  leadTransaction, leadSortOrder, leadId)\nVALUES (" +
         values + ")" + mergeOnConflict();
}

std::vector<std::string> productLineCountTaken() {
  const std::string count = "kind = ?1 AND key = ?2 AND currency = ?3 AND unit = ?4";
  return {"DELETE FROM productLineTotal WHERE " + count + " AND lines <= ?5",
          "UPDATE productLineTotal SET lines = lines - ?5 WHERE " + count};
}

}  // namespace coffer::schema
