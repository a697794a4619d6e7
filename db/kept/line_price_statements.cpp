// A narrow copy of each row of productLineDay (productLinePrice) with what a
// line's price and product group need (not its transaction): the day as a number YYYYMMDD, the line
// and its product as numbers of their ids in keptIdNumber, the line after the lead of its id (its
// first three bytes as a number, which orders a day's lines as their ids do where leads differ).
// Kept by triggers on productLineDay, so every write of that table (its triggers, the bulk paths, a
// rebuild) carries over. A row not in stored form is kept with day 0, lead 0 and the negated number
// of the text of its key, so that a read finds it first and reads the lines otherwise.
#include <string>
#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer::kept_sql {

namespace {

// Whether the copy `p` ("NEW", "OLD" or a row alias) is in stored form.
std::string storedForm(const std::string& p) {
  return "(typeof(" + p + ".day) = 'text' AND " + p +
         ".day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND " + p +
         ".day >= '0001-01-01' AND date(" + p + ".day, '+0 days') IS " + p + ".day AND typeof(" +
         p + ".id) = 'text' AND typeof(" + p + ".transactionId) = 'text' AND typeof(" + p +
         ".productId) IN ('text', 'null') AND typeof(" + p + ".currency) = 'text' AND typeof(" + p +
         ".lineTotalMinor) = 'integer' AND typeof(" + p +
         ".quantityMilli) = 'integer' AND typeof(" + p + ".quantityUnit) IN ('text', 'null'))";
}

// The text numbered for a copy not in stored form: its key, quoted.
std::string oddKey(const std::string& p) {
  return "(quote(" + p + ".day) || ',' || quote(" + p + ".transactionId) || ',' || quote(" + p +
         ".id))";
}

std::string numberOf(const std::string& text) {
  return "(SELECT number FROM keptIdNumber WHERE id = " + text + ")";
}

// The first three bytes of the text `id` as a number.
std::string lead(const std::string& id) {
  const std::string bytes = "hex(substr(CAST(" + id + " AS BLOB), 1, 3))";
  std::string sum;
  for (int digit = 1; digit <= 6; ++digit)
    sum += std::string(sum.empty() ? "" : " + ") + "(instr('0123456789ABCDEF', substr(" + bytes +
           ", " + std::to_string(digit) + ", 1)) - 1) * " + std::to_string(1 << (4 * (6 - digit)));
  return "(" + sum + ")";
}

// The key columns' values of the copy `p`, in stored form or not.
std::string storedKey(const std::string& p) {
  return "CAST(substr(" + p + ".day, 1, 4) || substr(" + p + ".day, 6, 2) || substr(" + p +
         ".day, 9, 2) AS INTEGER), " + lead(p + ".id") + ", " + numberOf(p + ".id");
}
std::string oddLine(const std::string& p) { return "-" + numberOf(oddKey(p)); }

// Numbers the ids of the copies `p` of `from` (empty, or " FROM ..."),
// then writes their rows.
std::vector<std::string> copied(const std::string& p, const std::string& from) {
  const std::string stored = storedForm(p);
  return {"INSERT INTO keptIdNumber (id)\nSELECT u.id FROM (SELECT " + p + ".id AS id" + from +
              " WHERE " + stored + "\n  UNION SELECT " + p + ".productId AS id" + from +
              " WHERE typeof(" + p + ".productId) = 'text' AND " + stored + "\n  UNION SELECT " +
              oddKey(p) + " AS id" + from + " WHERE NOT " + stored +
              ") AS u\nWHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id)",
          "INSERT OR REPLACE INTO productLinePrice (day, lead, line, product, currency, amount, "
          "quantity, unit)\nSELECT " +
              storedKey(p) + ",\n  " + numberOf(p + ".productId") + ", " + p + ".currency, " + p +
              ".lineTotalMinor, " + p + ".quantityMilli, " + p + ".quantityUnit" + from +
              "\nWHERE " + stored,
          "INSERT OR REPLACE INTO productLinePrice (day, lead, line)\nSELECT 0, 0, " + oddLine(p) +
              from + " WHERE NOT " + stored};
}

std::string removed(const std::string& p) {
  const std::string stored = storedForm(p);
  return "DELETE FROM productLinePrice WHERE " + stored + " AND (day, lead, line) = (" +
         storedKey(p) + ");\nDELETE FROM productLinePrice WHERE NOT " + stored +
         " AND day = 0 AND lead = 0 AND line = " + oddLine(p);
}

std::string body(const std::vector<std::string>& statements) {
  std::string text;
  for (const std::string& s : statements) text += s + ";\n";
  return text;
}

}  // namespace

const std::vector<std::string_view>& productLinePriceTriggers() {
  static const std::vector<std::string_view> names = {
      "productLinePrice_dayInsert", "productLinePrice_dayDelete", "productLinePrice_dayUpdate"};
  return names;
}

std::vector<std::string> productLinePriceTriggersMade() {
  return {"CREATE TRIGGER productLinePrice_dayInsert AFTER INSERT ON productLineDay BEGIN\n" +
              body(copied("NEW", "")) + "END",
          "CREATE TRIGGER productLinePrice_dayDelete AFTER DELETE ON productLineDay BEGIN\n" +
              body({removed("OLD")}) + "END",
          "CREATE TRIGGER productLinePrice_dayUpdate AFTER UPDATE ON productLineDay BEGIN\n" +
              body({removed("OLD")}) + body(copied("NEW", "")) + "END"};
}

std::vector<std::string> productLinePricesRebuilt() {
  const std::string from =
      " FROM (SELECT t.date AS day, l.transactionId AS transactionId, l.id AS id,\n"
      "  l.productId AS productId, l.currency AS currency, l.lineTotalMinor AS lineTotalMinor,\n"
      "  l.quantityMilli AS quantityMilli, l.quantityUnit AS quantityUnit\n"
      "  FROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId\n"
      "  WHERE t.deletedAt IS NULL AND l.kind = 'product') AS r";
  std::vector<std::string> all = {"DELETE FROM productLinePrice"};
  for (std::string& s : copied("r", from)) all.push_back(std::move(s));
  return all;
}

}  // namespace coffer::kept_sql
