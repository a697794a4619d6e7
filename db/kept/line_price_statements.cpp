// A narrow copy of each row of productLineDay (productLinePrice) with what a
// line's price and product group need (not its transaction): the day as a
// number YYYYMMDD, the line and its product as numbers of their ids in
// keptLineNumber (a numbering of their own, apart from the kept movements'
// keptIdNumber: a line's id numbered with its day, so that a day's lines are
// numbered side by side, a product's with day 0), the line after the lead of
// its id (its first three bytes as a number, which orders a day's lines as
// their ids do where leads differ). Kept by triggers on productLineDay, so
// every write of that table (its triggers, the bulk paths, a rebuild)
// carries over; a trigger's condition works out once whether the copy is in
// stored form. A row not in stored form is kept with day 0, lead 0 and the
// negated number of the text of its key (numbered with day 0), so that a
// read finds it first and reads the lines otherwise.
#include <string>
#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer::kept_sql {

namespace {

// Whether the copy `p` ("NEW", "OLD" or a row alias) is in stored form.
std::string lineStoredForm(const std::string& p) {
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

// The day of the copy `p` in stored form as the number YYYYMMDD.
std::string dayNumber(const std::string& p) {
  return "CAST(substr(" + p + ".day, 1, 4) || substr(" + p + ".day, 6, 2) || substr(" + p +
         ".day, 9, 2) AS INTEGER)";
}

// The number of the text `text` of the day `day` (a line's, 0 for any other
// text) in keptLineNumber.
std::string lineNumber(const std::string& day, const std::string& text) {
  return "(SELECT number FROM keptLineNumber WHERE day = " + day + " AND id = " + text + ")";
}

// `when` and then `also`, where `when` may be empty (always).
std::string both(const std::string& when, const std::string& also) {
  return when.empty() ? also : when + " AND " + also;
}

// Numbers the text `text` of the day `day` of the rows of `from` (empty, or
// " FROM ...") where it is not yet, where `when` holds.
std::string numbered(const std::string& day, const std::string& text, const std::string& from,
                     const std::string& when) {
  return "INSERT INTO keptLineNumber (day, id)\nSELECT " +
         std::string(from.empty() ? "" : "DISTINCT ") + day + ", " + text + from + "\nWHERE " +
         both(when, "NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = " + day +
                        " AND id = " + text + ")");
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
  return dayNumber(p) + ", " + lead(p + ".id") + ", " + lineNumber(dayNumber(p), p + ".id");
}
std::string oddLine(const std::string& p) { return "-" + lineNumber("0", oddKey(p)); }

// Numbers the ids of the copies `p` of `from` where `when` holds (copies in
// stored form), then writes their rows.
std::vector<std::string> copied(const std::string& p, const std::string& from,
                                const std::string& when) {
  return {numbered(dayNumber(p), p + ".id", from, when),
          numbered("0", p + ".productId", from, both(when, "typeof(" + p + ".productId) = 'text'")),
          "INSERT OR REPLACE INTO productLinePrice (day, lead, line, product, currency, amount, "
          "quantity, unit)\nSELECT " +
              storedKey(p) + ",\n  " + lineNumber("0", p + ".productId") + ", " + p +
              ".currency, " + p + ".lineTotalMinor, " + p + ".quantityMilli, " + p +
              ".quantityUnit" + from + (when.empty() ? "" : "\nWHERE " + when)};
}

// The same for the copies not in stored form, by the text of their key.
std::vector<std::string> copiedOdd(const std::string& p, const std::string& from,
                                   const std::string& when) {
  return {numbered("0", oddKey(p), from, when),
          "INSERT OR REPLACE INTO productLinePrice (day, lead, line)\nSELECT 0, 0, " + oddLine(p) +
              from + (when.empty() ? "" : "\nWHERE " + when)};
}

std::string removed(const std::string& p) {
  return "DELETE FROM productLinePrice WHERE (day, lead, line) = (" + storedKey(p) + ")";
}
std::string removedOdd(const std::string& p) {
  return "DELETE FROM productLinePrice WHERE day = 0 AND lead = 0 AND line = " + oddLine(p);
}

std::string body(const std::vector<std::string>& statements) {
  std::string text;
  for (const std::string& s : statements) text += s + ";\n";
  return text;
}

}  // namespace

const std::vector<std::string_view>& productLinePriceTriggers() {
  static const std::vector<std::string_view> names = {
      "productLinePrice_dayInsert", "productLinePrice_oddInsert", "productLinePrice_dayDelete",
      "productLinePrice_oddDelete", "productLinePrice_dayUpdate"};
  return names;
}

std::vector<std::string> productLinePriceTriggersMade() {
  // Whether a copy is in stored form is worked out once, in the trigger's
  // condition, where the row's one trigger is chosen by it.
  const std::string newStored = lineStoredForm("NEW");
  const std::string oldStored = lineStoredForm("OLD");
  const auto made = [](const std::string& name, const std::string& event, const std::string& when,
                       const std::vector<std::string>& statements) {
    return "CREATE TRIGGER " + name + " AFTER " + event + " ON productLineDay WHEN " + when +
           " BEGIN\n" + body(statements) + "END";
  };
  std::vector<std::string> update = {"DELETE FROM productLinePrice WHERE " + oldStored +
                                         " AND (day, lead, line) = (" + storedKey("OLD") + ")",
                                     "DELETE FROM productLinePrice WHERE NOT " + oldStored +
                                         " AND day = 0 AND lead = 0 AND line = " + oddLine("OLD")};
  for (std::string& s : copied("NEW", "", newStored)) update.push_back(std::move(s));
  for (std::string& s : copiedOdd("NEW", "", "NOT " + newStored)) update.push_back(std::move(s));
  return {
      made("productLinePrice_dayInsert", "INSERT", newStored, copied("NEW", "", "")),
      made("productLinePrice_oddInsert", "INSERT", "NOT " + newStored, copiedOdd("NEW", "", "")),
      made("productLinePrice_dayDelete", "DELETE", oldStored, {removed("OLD")}),
      made("productLinePrice_oddDelete", "DELETE", "NOT " + oldStored, {removedOdd("OLD")}),
      "CREATE TRIGGER productLinePrice_dayUpdate AFTER UPDATE ON productLineDay BEGIN\n" +
          body(update) + "END"};
}

std::vector<std::string> productLinePricesRebuilt() {
  const std::string from =
      " FROM (SELECT t.date AS day, l.transactionId AS transactionId, l.id AS id,\n"
      "  l.productId AS productId, l.currency AS currency, l.lineTotalMinor AS lineTotalMinor,\n"
      "  l.quantityMilli AS quantityMilli, l.quantityUnit AS quantityUnit\n"
      "  FROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId\n"
      "  WHERE t.deletedAt IS NULL AND l.kind = 'product') AS r";
  const std::string stored = lineStoredForm("r");
  std::vector<std::string> all = {"DELETE FROM productLinePrice"};
  for (std::string& s : copied("r", from, stored)) all.push_back(std::move(s));
  for (std::string& s : copiedOdd("r", from, "NOT " + stored)) all.push_back(std::move(s));
  return all;
}

}  // namespace coffer::kept_sql
