// Migration 48: the categorised entries of live transactions summed per
// category, kept exact by triggers, so a read of many months' activity reads
// the sums instead of every entry. Derived from the ledger alone: it is
// never synced, and a read that cannot trust it reads the entries.
#include <string>
#include <vector>

#include "db/schema/schema.h"

namespace coffer::schema {

namespace {

// Whether a row of (day, categoryId, currency, amount) is stored as every
// save stores it: a day as "YYYY-MM-DD" that is a date of years 1 to 9999
// (date() alone gives back a 30 February as it is; a modifier makes it
// count the days), texts for the category and the currency, an integer
// amount whose negation is one too.
constexpr const char* kStoredForm =
    "typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
    "AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day "
    "AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' "
    "AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807";

// Adds (sign "1") or takes back (sign "-1") the rows of `rows`, a select of
// (day, categoryId, currency, amount) of categorised entries of live
// transactions. Each row in stored form counts in its month's group (kind
// 0) and its day's (kind 1), by category and currency text; any other is
// counted in the one group of kind 2, which leaves the sums untrusted. Each
// group holds its sum, the sum of its amounts' magnitudes and its rows: a
// sum that leaves the 64-bit range turns into a real, as does its magnitude,
// which then stays one for as long as the group lives.
std::string applyRows(const std::string& rows, const std::string& sign) {
  return "INSERT INTO budgetCategoryTotal "
         "(kind, currency, bucket, categoryId, total, magnitude, entries)\n"
         "SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,\n"
         "  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,\n"
         "  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,\n"
         "  CASE k.kind WHEN 2 THEN 0 ELSE " +
         sign + " * r.amount END,\n  CASE k.kind WHEN 2 THEN 0 ELSE " + sign +
         " * abs(r.amount) END,\n  " + sign + "\nFROM (" + rows +
         ") AS r\n"
         "JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k\n"
         "  ON (k.kind = 2) = NOT coalesce((" +
         kStoredForm +
         "), 0)\n"
         "WHERE 1\n"
         "ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET\n"
         "  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,\n"
         "  entries = entries + excluded.entries;\n";
}

// The categorised entry `row` ("NEW" or "OLD") with its transaction's day,
// when the transaction is live.
std::string entryRow(const std::string& row) {
  return "SELECT t.date AS day, " + row + ".categoryId AS categoryId, " + row +
         ".currency AS currency, " + row +
         ".amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = " + row +
         ".transactionId AND t.deletedAt IS NULL AND " + row + ".categoryId IS NOT NULL";
}

// The categorised entries of the transaction `row` ("NEW" or "OLD") with its
// day, when it is live.
std::string transactionRows(const std::string& row) {
  return "SELECT " + row +
         ".date AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS "
         "amount FROM entry AS e WHERE e.transactionId = " +
         row + ".id AND e.categoryId IS NOT NULL AND " + row + ".deletedAt IS NULL";
}

}  // namespace

const std::vector<std::string_view>& keptTotalsInsertTriggers() {
  static const std::vector<std::string_view> names = {
      "payeeOutflow_transaction_ai", "payeeOutflow_entry_ai", "accountSideTotal_entry_ai",
      "budgetCategoryTotal_transactionInsert", "budgetCategoryTotal_entryInsert"};
  return names;
}

// Each adds what the insert triggers add for the entries after ?1, in the
// order they fired (rowid order), so an upsert whose sum leaves 64 bits
// turns into the same real. The outflows take their category once all the
// transaction's entries are in, as the last entry's trigger leaves it.
std::vector<std::string> keptTotalsOfNewEntries() {
  return {
      "INSERT INTO payeeOutflow\n"
      "SELECT e.rowid, t.date, t.id, t.payeeId, e.accountId, e.amountMinor, e.currency,\n"
      "  (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = t.id AND c.categoryId >= "
      "'')\n"
      "FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId\n"
      "WHERE e.rowid > ?1 AND e.categoryId IS NULL AND e.amountMinor < 0 AND t.payeeId IS NOT "
      "NULL\n"
      "  AND t.deletedAt IS NULL ORDER BY e.rowid",
      "INSERT INTO accountSideTotal (accountId, total, magnitude, odd)\n"
      "SELECT accountId, amountMinor,\n"
      "  CASE WHEN amountMinor > -9223372036854775807 THEN abs(amountMinor)\n"
      "  ELSE 9223372036854775807.0 END,\n"
      "  typeof(amountMinor) != 'integer'\n"
      "FROM entry WHERE rowid > ?1 AND categoryId IS NULL ORDER BY rowid\n"
      "ON CONFLICT (accountId) DO UPDATE SET total = total + excluded.total,\n"
      "  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd",
      applyRows("SELECT t.date AS day, e.categoryId AS categoryId, e.currency AS currency, "
                "e.amountMinor AS amount FROM entry AS e JOIN ledgerTransaction AS t "
                "ON t.id = e.transactionId WHERE e.rowid > ?1 AND t.deletedAt IS NULL "
                "AND e.categoryId IS NOT NULL ORDER BY e.rowid",
                "1")};
}

// A transaction's entries are taken back before it is deleted: its entries
// may go by the cascade before any trigger after the deletion runs, and
// once it is gone their own triggers find no live transaction.
void v051_budgetCategoryTotals(Connection& db) {
  db.exec(
      "CREATE TABLE budgetCategoryTotal (\n"
      "  kind INTEGER NOT NULL,\n"
      "  currency TEXT NOT NULL,\n"
      "  bucket TEXT NOT NULL,\n"
      "  categoryId TEXT NOT NULL,\n"
      "  total NOT NULL,\n"
      "  magnitude NOT NULL,\n"
      "  entries INTEGER NOT NULL,\n"
      "  PRIMARY KEY (kind, currency, bucket, categoryId)\n"
      ") WITHOUT ROWID;");
  db.exec(
      "CREATE TRIGGER budgetCategoryTotal_emptied AFTER UPDATE OF entries ON budgetCategoryTotal\n"
      "WHEN NEW.entries = 0 BEGIN\n"
      "DELETE FROM budgetCategoryTotal WHERE kind = NEW.kind AND currency = NEW.currency\n"
      "  AND bucket = NEW.bucket AND categoryId = NEW.categoryId;\n"
      "END;");
  db.exec(
      applyRows("SELECT t.date AS day, e.categoryId AS categoryId, e.currency AS currency, "
                "e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e "
                "ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL",
                "1"));

  db.exec("CREATE TRIGGER budgetCategoryTotal_entryInsert AFTER INSERT ON entry BEGIN\n" +
          applyRows(entryRow("NEW"), "1") + "END;");
  db.exec("CREATE TRIGGER budgetCategoryTotal_entryDelete AFTER DELETE ON entry BEGIN\n" +
          applyRows(entryRow("OLD"), "-1") + "END;");
  db.exec(
      "CREATE TRIGGER budgetCategoryTotal_entryUpdate\n"
      "AFTER UPDATE OF transactionId, categoryId, currency, amountMinor ON entry\n"
      "WHEN OLD.transactionId IS NOT NEW.transactionId OR OLD.categoryId IS NOT NEW.categoryId\n"
      "  OR OLD.currency IS NOT NEW.currency OR OLD.amountMinor IS NOT NEW.amountMinor BEGIN\n" +
      applyRows(entryRow("OLD"), "-1") + applyRows(entryRow("NEW"), "1") + "END;");

  db.exec(
      "CREATE TRIGGER budgetCategoryTotal_transactionInsert AFTER INSERT ON ledgerTransaction\n"
      "WHEN NEW.deletedAt IS NULL BEGIN\n" +
      applyRows(transactionRows("NEW"), "1") + "END;");
  db.exec(
      "CREATE TRIGGER budgetCategoryTotal_transactionDelete BEFORE DELETE ON ledgerTransaction\n"
      "WHEN OLD.deletedAt IS NULL BEGIN\n" +
      applyRows(transactionRows("OLD"), "-1") + "END;");
  db.exec(
      "CREATE TRIGGER budgetCategoryTotal_transactionUpdate\n"
      "AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction\n"
      "WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)\n"
      "  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id)) "
      "BEGIN\n" +
      applyRows(transactionRows("OLD"), "-1") + applyRows(transactionRows("NEW"), "1") + "END;");
}

}  // namespace coffer::schema
