#include <string>
#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer::kept_sql {

const std::vector<std::string_view>& taxMonthTotalTriggers() {
  static const std::vector<std::string_view> names = {
      "taxMonthTotal_emptied",           "taxMonthTotal_entryInsert",
      "taxMonthTotal_entryDelete",       "taxMonthTotal_entryUpdate",
      "taxMonthTotal_transactionInsert", "taxMonthTotal_transactionDelete",
      "taxMonthTotal_transactionUpdate"};
  return names;
}

const std::vector<std::string_view>& taxMonthTotalInsertTriggers() {
  static const std::vector<std::string_view> names = {"taxMonthTotal_transactionInsert",
                                                      "taxMonthTotal_entryInsert"};
  return names;
}

// The categorised entries `entries` (a condition on e) of live
// transactions, in rowid order, as their insert triggers add them.
std::string taxMonthTotalsOfEntries(const std::string& entries) {
  return R"sql(INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT coalesce(t.invoiceDate, t.date) AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount, t.vatRate AS vat FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId WHERE )sql" +
         entries +
         R"sql( AND t.deletedAt IS NULL AND e.categoryId IS NOT NULL ORDER BY e.rowid) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries)sql";
}

std::string taxMonthTotalsOfNewEntries() { return taxMonthTotalsOfEntries("e.rowid > ?1"); }

// Every categorised entry of a live transaction added in rowid order, as its
// insert trigger adds it.
std::vector<std::string> taxMonthTotalsRebuilt() {
  return {
      "DELETE FROM taxMonthTotal",
      R"sql(INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT coalesce(t.invoiceDate, t.date) AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount, t.vatRate AS vat FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL ORDER BY e.rowid) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries)sql"};
}

}  // namespace coffer::kept_sql
