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

namespace {

constexpr const char* kTaxMonthsGone = "temp.keptTaxMonthsGone";
constexpr const char* kTaxMonthKey = "kind, month, categoryId, currency, vat";

}  // namespace

// The groups the categorised entries of the live transactions count in, as
// the insert triggers key them, each with its sums (reals: read only once
// none can be inexact) and how many entries go from it.
std::vector<std::string> taxMonthTotalsOfGoneTransactionsMade() {
  return {std::string("CREATE TEMP TABLE IF NOT EXISTS keptTaxMonthsGone (") + kTaxMonthKey +
              ", total, magnitude, n)",
          taxMonthTotalsOfGoneTransactionsCleared()};
}

std::vector<std::string> taxMonthTotalsOfGoneTransactionsFirst(const std::string& transactions) {
  std::vector<std::string> all = taxMonthTotalsOfGoneTransactionsMade();
  all.push_back(std::string("INSERT INTO ") + kTaxMonthsGone + R"sql(
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  total(CASE k.kind WHEN 2 THEN 0 ELSE r.amount END),
  total(CASE WHEN k.kind = 2 THEN 0 WHEN r.amount < 0 THEN -1.0 * r.amount ELSE r.amount END),
  COUNT(*)
FROM (SELECT coalesce(t.invoiceDate, t.date) AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount, t.vatRate AS vat FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId WHERE e.transactionId IN ()sql" +
                transactions +
                R"sql() AND t.deletedAt IS NULL AND e.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
GROUP BY 1, 2, 3, 4, 5)sql");
  return all;
}

// The triggers take a group's entries back one at a time and drop it at
// none: all at once leaves the same only for a kept row of integer sums
// that stay in 64 bits on the way (gone sizes below 2^52, kept sums below
// 2^61) and at least as many entries as go.
std::string taxMonthTotalsOfGoneTransactionsInDoubt() {
  return std::string("SELECT 1 FROM ") + kTaxMonthsGone +
         " AS g LEFT JOIN taxMonthTotal AS m ON m.kind = g.kind AND m.month = g.month\n"
         "  AND m.categoryId = g.categoryId AND m.currency = g.currency AND m.vat = g.vat\n"
         "WHERE g.magnitude >= 4503599627370496.0 OR m.entries IS NULL\n"
         "  OR typeof(m.entries) <> 'integer' OR m.entries < g.n\n"
         "  OR typeof(m.total) <> 'integer' OR typeof(m.magnitude) <> 'integer'\n"
         "  OR m.total NOT BETWEEN -2305843009213693952 AND 2305843009213693952\n"
         "  OR m.magnitude NOT BETWEEN -2305843009213693952 AND 2305843009213693952\n"
         "LIMIT 1";
}

// The table's own trigger drops the groups that empty.
std::vector<std::string> taxMonthTotalsOfGoneTransactions() {
  return {std::string("UPDATE taxMonthTotal AS m SET total = m.total - CAST(g.total AS INTEGER),\n"
                      "  magnitude = m.magnitude - CAST(g.magnitude AS INTEGER),\n"
                      "  entries = m.entries - g.n\nFROM ") +
              kTaxMonthsGone +
              " AS g WHERE m.kind = g.kind AND m.month = g.month AND m.categoryId = g.categoryId\n"
              "  AND m.currency = g.currency AND m.vat = g.vat",
          taxMonthTotalsOfGoneTransactionsCleared()};
}

std::string taxMonthTotalsOfGoneTransactionsCleared() {
  return std::string("DELETE FROM ") + kTaxMonthsGone;
}

// Every categorised entry of a live transaction added in rowid order, as its
// insert trigger adds it.
std::vector<std::string> taxMonthTotalsRebuilt() {
  return {"DELETE FROM taxMonthTotal", taxMonthTotalsOfEntries("1")};
}

}  // namespace coffer::kept_sql
