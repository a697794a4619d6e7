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

#include "db/kept/kept_statements.h"
#include "db/kept/stored_day.h"

namespace coffer::kept_sql {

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

const char* kEmptyCountsGone =
    "DELETE FROM productLineTotal WHERE kind IN (2, 3) AND key = '' AND lines <= 0;\n";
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

}  // namespace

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

}  // namespace coffer::kept_sql
