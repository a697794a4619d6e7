// The product lines of live transactions summed per product, currency and
// measured unit (productLineTotal), with each group's earliest and latest
// line and the line that leads it in day, transaction and position order,
// so that an all-time read of quantities or price spans reads a row per
// product instead of every line. A product's lines not in stored form are
// kept as a count per product, and the lines without a product as counts
// per currency (those not in stored form, or whose product is neither text
// nor null, as one count): a line's change adjusts its row in place, and
// when it was one of its group's ends, that end is found again from the
// group's lines. Derived from the ledger alone: never synced, and a read
// that cannot trust it reads the lines.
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
// `products` (a select of ids; empty for every product), or (`named` false)
// every line without a text product, both also meeting `only` when given.
std::string lineRows(bool named, const std::string& products, const std::string& only) {
  const bool every = products.empty() && only.empty();
  std::string sql =
      std::string("SELECT ") + (named ? "l.productId" : "''") +
      " AS key, t.date AS day, l.id AS id, l.transactionId AS tid, l.productId AS pid, "
      "l.sortOrder AS so, l.currency AS currency, l.lineTotalMinor AS amount, "
      "l.quantityMilli AS q, l.quantityUnit AS qu"
      "\nFROM receiptLineItem AS l" +
      (every || !only.empty() ? std::string() : " INDEXED BY idx_receiptLine_product") +
      " CROSS JOIN ledgerTransaction AS t ON t.id = l.transactionId\n"
      "WHERE l.kind = 'product' AND typeof(l.transactionId) = 'text' AND "
      "t.deletedAt IS NULL" +
      (only.empty() ? std::string() : " AND " + only) +
      (named ? " AND typeof(l.productId) = 'text'" : " AND typeof(l.productId) != 'text'");
  if (!products.empty()) sql += " AND l.productId IN (" + products + ")";
  return sql;
}

// The lines of lineRows for products with their kind (0 a product's line in
// stored form, 1 another of a product's lines) and the currency and
// measured unit they are grouped by.
std::string classifiedRows(const std::string& products, const std::string& only) {
  return "SELECT c.*, CASE WHEN c.ok THEN 0 ELSE 1 END AS kind,\n"
         "  CASE WHEN c.ok THEN c.currency ELSE '' END AS gcurrency,\n"
         "  CASE WHEN c.ok THEN c.mu ELSE 0 END AS gunit\nFROM (SELECT r.*, coalesce((" +
         kStoredLine + "), 0) AS ok, " + kMeasuredUnit + " AS mu\nFROM (" +
         lineRows(true, products, only) + ") AS r) AS c";
}

// Whether a line without a text product of columns `c`, product `product`
// and transaction day `day` is counted under its currency: it has no
// product at all and is in stored form. The others make one count.
std::string unnamedCounted(const LineColumns& c, const std::string& product,
                           const std::string& day) {
  return "coalesce((typeof(" + product + ") = 'null' AND " + storedDay(day) + " AND " +
         storedColumns(c) + "), 0)";
}

// Writes the groups of the lines of lineRows: of a product's lines in
// stored form their count, sums, ends and lead; of the others their count
// alone, as they are read only as a doubt.
std::string writeNamedGroups(const std::string& products, const std::string& only = "",
                             const std::string& onConflict = "") {
  const std::string group = "PARTITION BY kind, key, gcurrency, gunit";
  const std::string ranked = "SELECT k.*, row_number() OVER (" + group +
                             " ORDER BY day, id) AS up,\n  row_number() OVER (" + group +
                             " ORDER BY day DESC, id DESC) AS down,\n  row_number() OVER (" +
                             group + " ORDER BY day, tid, so, id) AS lead\nFROM (" +
                             classifiedRows(products, only) + ") AS k";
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

// The counts of every line without a text product.
std::string writeUnnamedCounts() {
  const LineColumns c = kRowColumns;
  return "INSERT INTO productLineTotal (kind, key, currency, unit, lines)\n"
         "SELECT CASE WHEN ok THEN 2 ELSE 3 END, '', CASE WHEN ok THEN currency ELSE '' END, 0,\n"
         "  COUNT(*)\nFROM (SELECT r.currency AS currency, " +
         unnamedCounted(c, "r.pid", "r.day") + " AS ok FROM (" + lineRows(false, "", "") +
         ") AS r)\nGROUP BY 1, 3;\n";
}

// The counts the lines without a text product of the transaction of id
// `id` take, with its day `day` and while `live` holds: kind, currency, n.
std::string unnamedOfTransaction(const std::string& id, const std::string& day,
                                 const std::string& live) {
  const LineColumns l{"l.id",           "l.currency", "l.quantityMilli", "l.lineTotalMinor",
                      "l.quantityUnit", "l.sortOrder"};
  return "SELECT CASE WHEN ok THEN 2 ELSE 3 END AS kind, CASE WHEN ok THEN currency ELSE '' END\n"
         "  AS currency, COUNT(*) AS n\nFROM (SELECT l.currency AS currency, " +
         unnamedCounted(l, "l.productId", day) +
         " AS ok\n  FROM receiptLineItem AS l INDEXED BY idx_receiptLine_transaction\n"
         "  WHERE l.transactionId = " +
         id +
         " AND l.kind = 'product' AND typeof(l.transactionId) = 'text'\n"
         "    AND typeof(l.productId) != 'text' AND " +
         live + ")\nGROUP BY 1, 2";
}

// Adds to, or takes from, the counts what unnamedOfTransaction gives.
std::string countsAdded(const std::string& counts) {
  return "INSERT INTO productLineTotal (kind, key, currency, unit, lines)\n"
         "SELECT kind, '', currency, 0, n FROM (" +
         counts +
         ") WHERE true\n"
         "ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines;\n";
}
const char* kEmptyCountsGone =
    "DELETE FROM productLineTotal WHERE kind IN (2, 3) AND key = '' AND lines <= 0;\n";
std::string countsTaken(const std::string& counts) {
  return "UPDATE productLineTotal SET lines = lines - g.n FROM (" + counts +
         ") AS g\nWHERE productLineTotal.kind = g.kind AND productLineTotal.key = ''\n"
         "  AND productLineTotal.currency = g.currency AND productLineTotal.unit = 0;\n" +
         kEmptyCountsGone;
}

// Merges a group written by writeNamedGroups into the stored one of its
// key: counts and sums added, the ends and the lead taken where the new
// group's come before or after them (or reach them, where they are only
// bounds). A sum whose magnitude reaches 2^53 is no longer kept, as
// writeNamedGroups leaves it.
std::string mergeOnConflict() {
  auto sum = [](const std::string& column, const std::string& magnitude) {
    return ",\n  " + column + " = CASE WHEN " + magnitude + " + excluded." + magnitude +
           " < 9007199254740992 THEN " + column + " + excluded." + column + " END";
  };
  // Whether the new line's `order` columns come `before` ("<") or after
  // (">") the group's; or are the same, when the group's end is only a
  // bound (its `bit` of stale set): every line left lies beyond it.
  auto comes = [](const std::vector<std::string>& order, const char* before, int bit) {
    std::string theirs, ours;
    for (const std::string& column : order) {
      theirs += (theirs.empty() ? "" : ", ") + std::string("excluded.") + column;
      ours += (ours.empty() ? "" : ", ") + column;
    }
    return "CASE WHEN stale & " + std::to_string(bit) + " THEN (" + theirs + ") " + before + "= (" +
           ours + ") ELSE (" + theirs + ") " + before + " (" + ours + ") END";
  };
  // The columns `taken` from the new line where it `comes`.
  auto ends = [](const std::string& comes, const std::vector<std::string>& taken) {
    std::string sql;
    for (const std::string& column : taken)
      sql += ",\n  " + column + " = CASE WHEN " + comes + " THEN excluded." + column + " ELSE " +
             column + " END";
    return sql;
  };
  const std::string first = comes({"firstDay", "firstId"}, "<", 1),
                    last = comes({"lastDay", "lastId"}, ">", 2),
                    lead = comes({"leadDay", "leadTransaction", "leadSortOrder", "leadId"}, "<", 4);
  return "\nON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines" +
         sum("quantity", "quantityMagnitude") + sum("amount", "amountMagnitude") +
         sum("quantityMagnitude", "quantityMagnitude") + sum("amountMagnitude", "amountMagnitude") +
         ends(first, {"firstDay", "firstId", "firstAmount", "firstQuantity", "firstUnit"}) +
         ends(last, {"lastDay", "lastId", "lastAmount", "lastQuantity", "lastUnit"}) +
         ends(lead, {"leadDay", "leadTransaction", "leadSortOrder", "leadId"}) +
         ",\n  stale = stale & ~(CASE WHEN " + first + " THEN 1 ELSE 0 END | CASE WHEN " + last +
         " THEN 2 ELSE 0 END | CASE WHEN " + lead + " THEN 4 ELSE 0 END)";
}

LineColumns columnsOf(const std::string& row) {
  return {row + ".id",           row + ".currency", row + ".quantityMilli", row + ".lineTotalMinor",
          row + ".quantityUnit", row + ".sortOrder"};
}

// The live transaction of the product line `row` ("NEW" or "OLD"), found
// in the index that holds its day, as a row of `columns`, which may name
// t.date; no row when the line is not a product line of a live
// transaction, or `when` does not hold.
std::string lineTransaction(const std::string& row, const std::string& columns,
                            const std::string& when) {
  return "SELECT " + columns +
         " FROM ledgerTransaction AS t INDEXED BY idx_transaction_state WHERE t.id = " + row +
         ".transactionId AND t.deletedAt IS NULL AND typeof(" + row +
         ".transactionId) = 'text' AND " + row + ".kind = 'product' AND " + when;
}

// The kind, key, currency and unit of the group of the line `row` under its
// product, and whether it is in stored form (`ok`).
std::string namedGroupOf(const std::string& row) {
  const LineColumns c = columnsOf(row);
  const std::string ok = "coalesce((" + storedDay("t.date") + " AND " + storedColumns(c) + "), 0)";
  return lineTransaction(
      row,
      "CASE WHEN " + ok + " THEN 0 ELSE 1 END, " + row + ".productId, CASE WHEN " + ok + " THEN " +
          c.currency + " ELSE '' END, CASE WHEN " + ok + " THEN " + measuredUnit(c) + " ELSE 0 END",
      "typeof(" + row + ".productId) = 'text'");
}

// The same for the count of the line `row` without a text product.
std::string unnamedCountOf(const std::string& row) {
  const std::string ok = unnamedCounted(columnsOf(row), row + ".productId", "t.date");
  return lineTransaction(row,
                         "CASE WHEN " + ok + " THEN 2 ELSE 3 END, '', CASE WHEN " + ok + " THEN " +
                             row + ".currency ELSE '' END, 0",
                         "typeof(" + row + ".productId) != 'text'");
}

// Adds the line `row` under its product to its group, as writeNamedGroups
// writes a group of one line merged into the stored one.
std::string addNamed(const std::string& row) {
  const LineColumns c = columnsOf(row);
  const std::string ok = "coalesce((" + storedDay("t.date") + " AND " + storedColumns(c) + "), 0)";
  auto kept = [](const std::string& value) { return "CASE WHEN r.ok THEN " + value + " END"; };
  const std::string end = kept("r.day") + ", " + kept(c.id) + ", " + kept(c.amount) + ", " +
                          kept(c.q) + ", " + kept(c.qu);
  return "INSERT INTO productLineTotal (kind, key, currency, unit, lines, quantity, amount,\n"
         "  quantityMagnitude, amountMagnitude, firstDay, firstId, firstAmount, firstQuantity,\n"
         "  firstUnit, lastDay, lastId, lastAmount, lastQuantity, lastUnit, leadDay,\n"
         "  leadTransaction, leadSortOrder, leadId)\n"
         "SELECT CASE WHEN r.ok THEN 0 ELSE 1 END, " +
         row + ".productId, CASE WHEN r.ok THEN " + c.currency +
         " ELSE '' END,\n  CASE WHEN r.ok THEN " + measuredUnit(c) + " ELSE 0 END, 1, " +
         kept(c.q) + ", " + kept(c.amount) + ", " + kept(c.q) + ", " +
         kept("abs(" + c.amount + ")") + ",\n  " + end + ",\n  " + end + ",\n  " + kept("r.day") +
         ", " + kept(row + ".transactionId") + ", " + kept(c.so) + ", " + kept(c.id) + "\nFROM (" +
         lineTransaction(row, "t.date AS day, " + ok + " AS ok",
                         "typeof(" + row + ".productId) = 'text'") +
         ") AS r WHERE true" + mergeOnConflict() + ";\n";
}

// Adds the line `row` without a text product to its count.
std::string addUnnamed(const std::string& row) {
  return "INSERT INTO productLineTotal (kind, key, currency, unit, lines)\n"
         "SELECT *, 1 FROM (" +
         unnamedCountOf(row) +
         ") WHERE true\n"
         "ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + 1;\n";
}

// Takes the line OLD under its product out of its group in place. An end
// it was stays as a bound until a line at or before it comes (as the same
// line saved again does) or the ends are found again from the lines.
std::string removeNamed() {
  return "UPDATE productLineTotal SET lines = lines - 1,\n"
         "  quantity = CASE WHEN kind = 0 THEN quantity - OLD.quantityMilli END,\n"
         "  amount = CASE WHEN kind = 0 THEN amount - OLD.lineTotalMinor END,\n"
         "  quantityMagnitude = CASE WHEN kind = 0 THEN quantityMagnitude - OLD.quantityMilli "
         "END,\n"
         "  amountMagnitude = CASE WHEN kind = 0 THEN amountMagnitude - abs(OLD.lineTotalMinor) "
         "END,\n"
         "  stale = CASE WHEN kind = 0 THEN stale | CASE WHEN firstId IS OLD.id THEN 1 ELSE 0 END\n"
         "    | CASE WHEN lastId IS OLD.id THEN 2 ELSE 0 END\n"
         "    | CASE WHEN leadId IS OLD.id THEN 4 ELSE 0 END ELSE stale END\n"
         "WHERE (kind, key, currency, unit) = (" +
         namedGroupOf("OLD") +
         ");\n"
         "DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key = OLD.productId AND lines <= "
         "0;\n";
}

// Finds again from their lines the ends of the groups where they are bounds,
// reaching those groups through the index of bounds alone.
std::vector<std::string> endsSettled() {
  auto found = [](int bit, const char* columns, const char* picked, const char* order) {
    return std::string("UPDATE productLineTotal SET (") + columns + ") = (\n  SELECT " + picked +
           " FROM (SELECT r.*, " + kMeasuredUnit + " AS mu FROM (" +
           lineRows(true, "", "l.productId = productLineTotal.key") + ") AS r WHERE " +
           kStoredLine +
           ") AS g\n"
           "  WHERE g.currency = productLineTotal.currency AND g.mu = productLineTotal.unit\n"
           "  ORDER BY " +
           order + " LIMIT 1)\nWHERE stale != 0 AND stale & " + std::to_string(bit) +
           " AND +kind = 0";
  };
  return {found(1, "firstDay, firstId, firstAmount, firstQuantity, firstUnit",
                "day, id, amount, q, qu", "day, id"),
          found(2, "lastDay, lastId, lastAmount, lastQuantity, lastUnit", "day, id, amount, q, qu",
                "day DESC, id DESC"),
          found(4, "leadDay, leadTransaction, leadSortOrder, leadId", "day, tid, so, id",
                "day, tid, so, id"),
          "UPDATE productLineTotal SET stale = 0 WHERE stale != 0"};
}

// Takes the line OLD without a text product out of its count.
std::string removeUnnamed() {
  return "UPDATE productLineTotal SET lines = lines - 1 WHERE (kind, key, currency, unit) = (" +
         unnamedCountOf("OLD") + ");\n" + kEmptyCountsGone;
}

// Rewrites the groups of the products in `products` (a select of ids) from
// their lines that meet `only`.
std::string rewriteProducts(const std::string& products, const std::string& only = "") {
  return "DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key IN (" + products + ");\n" +
         writeNamedGroups(products, only);
}

// The products of the lines of the transaction of id `id`.
std::string productsOf(const std::string& id) {
  return "SELECT productId FROM receiptLineItem WHERE transactionId = " + id;
}

std::string hasLines(const std::string& id) {
  return "EXISTS (SELECT 1 FROM receiptLineItem WHERE transactionId = " + id + ")";
}

}  // namespace

void v058_productLineTotals(Connection& db) {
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
      "  stale INTEGER NOT NULL DEFAULT 0,\n"
      "  PRIMARY KEY (kind, key, currency, unit)\n"
      ") WITHOUT ROWID;\n"
      "CREATE INDEX productLineTotal_stale ON productLineTotal(stale) WHERE stale != 0;");
  db.exec(writeNamedGroups("") + writeUnnamedCounts());

  // A line is added to its group or count, or taken out of it in place.
  const std::string onLine = "CREATE TRIGGER productLineTotal_line";
  const std::string named = " WHEN NEW.kind = 'product' AND typeof(NEW.productId) = 'text'";
  const std::string unnamed = " WHEN NEW.kind = 'product' AND typeof(NEW.productId) != 'text'";
  auto ofOld = [](std::string when) {
    for (std::size_t at = when.find("NEW"); at != std::string::npos; at = when.find("NEW", at))
      when.replace(at, 3, "OLD");
    return when;
  };
  db.exec(onLine + "Insert AFTER INSERT ON receiptLineItem" + named + " BEGIN\n" + addNamed("NEW") +
          "END;");
  db.exec(onLine + "InsertUnnamed AFTER INSERT ON receiptLineItem" + unnamed + " BEGIN\n" +
          addUnnamed("NEW") + "END;");
  db.exec(onLine + "Delete AFTER DELETE ON receiptLineItem" + ofOld(named) + " BEGIN\n" +
          removeNamed() + "END;");
  db.exec(onLine + "DeleteUnnamed AFTER DELETE ON receiptLineItem" + ofOld(unnamed) + " BEGIN\n" +
          removeUnnamed() + "END;");
  // The old line taken out, the new one added: a line that stays at the
  // same place in its group takes back the ends it was.
  db.exec(onLine +
          "Update AFTER UPDATE OF id, transactionId, productId, quantityMilli, quantityUnit,\n"
          "  lineTotalMinor, currency, kind, sortOrder ON receiptLineItem\n"
          "WHEN (OLD.kind = 'product' OR NEW.kind = 'product') AND (OLD.id IS NOT NEW.id\n"
          "  OR OLD.transactionId IS NOT NEW.transactionId OR OLD.productId IS NOT NEW.productId\n"
          "  OR OLD.quantityMilli IS NOT NEW.quantityMilli\n"
          "  OR OLD.quantityUnit IS NOT NEW.quantityUnit\n"
          "  OR OLD.lineTotalMinor IS NOT NEW.lineTotalMinor OR OLD.currency IS NOT NEW.currency\n"
          "  OR OLD.kind IS NOT NEW.kind OR OLD.sortOrder IS NOT NEW.sortOrder) BEGIN\n" +
          removeNamed() + removeUnnamed() + addNamed("NEW") + addUnnamed("NEW") + "END;");

  // A transaction's products have their groups rewritten from the lines,
  // and the counts of its lines without a product go or come with it. A
  // live transaction's lines are taken out before it goes, as the lines
  // its delete takes with it find no transaction.
  const std::string onTransaction = "CREATE TRIGGER productLineTotal_transaction";
  db.exec(onTransaction + "Insert AFTER INSERT ON ledgerTransaction WHEN " + hasLines("NEW.id") +
          " BEGIN\n" + rewriteProducts(productsOf("NEW.id")) +
          countsAdded(unnamedOfTransaction("NEW.id", "NEW.date", "NEW.deletedAt IS NULL")) +
          "END;");
  db.exec(onTransaction +
          "Delete BEFORE DELETE ON ledgerTransaction WHEN OLD.deletedAt IS NULL AND " +
          hasLines("OLD.id") + " BEGIN\n" +
          rewriteProducts(productsOf("OLD.id"), "l.transactionId IS NOT OLD.id") +
          countsTaken(unnamedOfTransaction("OLD.id", "OLD.date", "1")) + "END;");
  db.exec(onTransaction +
          "Update AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction\n"
          "WHEN ((OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)\n"
          "  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id)))\n"
          "  AND (" +
          hasLines("OLD.id") + " OR " + hasLines("NEW.id") + ") BEGIN\n" +
          rewriteProducts(productsOf("OLD.id") + " UNION ALL " + productsOf("NEW.id")) +
          countsTaken(unnamedOfTransaction("OLD.id", "OLD.date", "OLD.deletedAt IS NULL")) +
          countsAdded(unnamedOfTransaction("NEW.id", "NEW.date", "NEW.deletedAt IS NULL")) +
          "END;");
}

std::string_view productLineUpdateTrigger() { return "productLineTotal_lineUpdate"; }

std::vector<std::string> productLineTotalsRebuilt() {
  return {"DELETE FROM productLineTotal", writeNamedGroups(""), writeUnnamedCounts()};
}

std::string productLineStoredDay(const std::string& day) {
  return "coalesce((" + storedDay(day) + "), 0)";
}

std::string_view productLineTransactionInsertTrigger() {
  return "productLineTotal_transactionInsert";
}

// What the trigger does for each new transaction with lines, done for all
// of them at once: their products' groups rewritten from the lines (as the
// last of the rewrites one by one leaves them) and the counts of their
// lines without a product added. Only lines stored by the mark (?2, the
// last line rowid then) are counted: one written after its transaction was
// counted by its own trigger.
std::vector<std::string> productLinesOfNewEntries() {
  const std::string added =
      "l.transactionId IN (SELECT transactionId FROM entry WHERE rowid > ?1) AND l.rowid <= ?2";
  const std::string products =
      "SELECT productId FROM receiptLineItem WHERE transactionId IN\n"
      "  (SELECT transactionId FROM entry WHERE rowid > ?1)";
  const LineColumns c = kRowColumns;
  return {"DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key IN (" + products + ")",
          writeNamedGroups(products),
          "INSERT INTO productLineTotal (kind, key, currency, unit, lines)\n"
          "SELECT CASE WHEN ok THEN 2 ELSE 3 END, '', CASE WHEN ok THEN currency ELSE '' END, 0,\n"
          "  COUNT(*)\nFROM (SELECT r.currency AS currency, " +
              unnamedCounted(c, "r.pid", "r.day") + " AS ok FROM (" + lineRows(false, "", added) +
              ") AS r)\nGROUP BY 1, 3\n"
              "ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + "
              "excluded.lines"};
}

std::string productLineEndsInDoubt() {
  return "SELECT 1 FROM productLineTotal WHERE stale != 0 LIMIT 1";
}

std::vector<std::string> productLineEndsSettled() { return endsSettled(); }

std::vector<std::string> productLinesRegrouped() {
  const std::string products = "SELECT value FROM json_each(?1)";
  return {"DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key IN (" + products + ")",
          writeNamedGroups(products)};
}

std::string productLinesUnlinking() {
  const LineColumns c = kRowColumns;
  return "INSERT INTO productLineTotal (kind, key, currency, unit, lines)\n"
         "SELECT CASE WHEN ok THEN 2 ELSE 3 END, '', CASE WHEN ok THEN currency ELSE '' END, 0,\n"
         "  COUNT(*)\nFROM (SELECT r.currency AS currency, " +
         unnamedCounted(c, "NULL", "r.day") + " AS ok FROM (" +
         lineRows(true, "SELECT value FROM json_each(?1)", "") +
         ") AS r)\nGROUP BY 1, 3\n"
         "ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines";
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
         "), 0) FROM ledgerTransaction AS t INDEXED BY idx_transaction_state\n"
         "WHERE t.id = ?1 AND t.deletedAt IS NULL";
}

std::string productLineTransactionDays() {
  return "SELECT t.id, t.date, coalesce((" + storedDay("t.date") +
         "), 0) FROM ledgerTransaction AS t INDEXED BY idx_transaction_state\n"
         "WHERE t.deletedAt IS NULL AND typeof(t.id) = 'text'";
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
  return {
      "UPDATE productLineTotal SET lines = lines - ?3 WHERE kind = ?1 AND key = '' AND "
      "currency = ?2 AND unit = 0",
      kEmptyCountsGone};
}

}  // namespace coffer::schema
