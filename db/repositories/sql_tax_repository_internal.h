// The statements of SqlTaxRepository's taxable reads, shared with the tests
// that check the engine finds their range through the tax-date index.
//
// Both state the tax date as "COALESCE(t.invoiceDate, t.date)", exactly as
// the schema's index idx_ledgerTransaction_taxDate declares it: only the
// same expression lets the engine use that index. ?1 and ?2 are the first
// and the last day as "%04d-%02d-%02d", both included.
#pragma once

namespace coffer::detail {

inline constexpr const char* kTaxableTotals =
    "SELECT e.categoryId AS category, c.kind AS kind, e.currency AS curr, t.vatRate AS vat,\n"
    "  CAST(SUBSTR(COALESCE(t.invoiceDate, t.date), 6, 2) AS INTEGER) AS month,\n"
    "  SUM(e.amountMinor) AS total\n"
    "FROM entry e\n"
    "JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "WHERE e.categoryId IS NOT NULL AND t.deletedAt IS NULL\n"
    "  AND c.kind IN ('expense', 'income')\n"
    "  AND COALESCE(t.invoiceDate, t.date) >= ?1 AND COALESCE(t.invoiceDate, t.date) <= ?2\n"
    "GROUP BY e.categoryId, c.kind, curr, month, vat\n"
    "ORDER BY e.categoryId, c.kind, curr, month, vat";

// The same totals from the kept monthly sums (taxMonthTotal), in the same
// order: ?1 and ?2 are the first and the last month as "%04d-%02d". Trusted
// only while every trigger that keeps them is stored, no entry is in the
// doubt group and every sum of the range is exact (kKeptTaxableInDoubt).
inline constexpr const char* kKeptTaxableTotals =
    "SELECT k.categoryId AS category, c.kind AS kind, k.currency AS curr,\n"
    "  CASE WHEN k.vat < 0 THEN NULL ELSE k.vat END AS vat,\n"
    "  CAST(SUBSTR(k.month, 6, 2) AS INTEGER) AS month, k.total AS total\n"
    "FROM taxMonthTotal k\n"
    "JOIN category c ON c.id = k.categoryId\n"
    "WHERE k.kind = 0 AND k.month >= ?1 AND k.month <= ?2\n"
    "  AND c.kind IN ('expense', 'income')\n"
    "ORDER BY k.categoryId, c.kind, curr, month, vat";
inline constexpr const char* kKeptTaxableInDoubt =
    "SELECT 1 FROM taxMonthTotal WHERE kind = 2\n"
    "UNION ALL\n"
    "SELECT 1 FROM taxMonthTotal WHERE kind = 0 AND month >= ?1 AND month <= ?2\n"
    "  AND typeof(magnitude) <> 'integer'\n"
    "LIMIT 1";

inline constexpr const char* kTaxableEntries =
    "SELECT t.id AS tx, t.date AS date, t.invoiceDate AS invoiceDate, p.name AS payee,\n"
    "  t.memo AS memo, t.status AS status, t.vatRate AS vat, e.categoryId AS category,\n"
    "  c.kind AS kind, e.currency AS curr, e.amountMinor AS amount,\n"
    "  EXISTS (SELECT 1 FROM transactionAttachment a WHERE a.transactionId = t.id) AS attached\n"
    "FROM entry e\n"
    "JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "LEFT JOIN payee p ON p.id = t.payeeId\n"
    "WHERE e.categoryId IS NOT NULL AND t.deletedAt IS NULL\n"
    "  AND c.kind IN ('expense', 'income')\n"
    "  AND COALESCE(t.invoiceDate, t.date) >= ?1 AND COALESCE(t.invoiceDate, t.date) <= ?2\n"
    "ORDER BY COALESCE(t.invoiceDate, t.date), t.id";

}  // namespace coffer::detail
