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

// The review's reads of the kept monthly sums, ?1 and ?2 the first and the
// last month: the income sums in the currency ?3, and each other currency
// with an entry that is not zero, with its category.
inline constexpr const char* kKeptReviewIncome =
    "SELECT k.categoryId AS category, CAST(SUBSTR(k.month, 6, 2) AS INTEGER) AS month,\n"
    "  k.total AS total, CASE WHEN k.vat < 0 THEN NULL ELSE k.vat END AS vat\n"
    "FROM taxMonthTotal k\n"
    "JOIN category c ON c.id = k.categoryId\n"
    "WHERE k.kind = 0 AND k.month >= ?1 AND k.month <= ?2 AND k.currency = ?3\n"
    "  AND c.kind = 'income'";
inline constexpr const char* kKeptReviewCurrencies =
    "SELECT DISTINCT k.categoryId AS category, k.currency AS curr\n"
    "FROM taxMonthTotal k\n"
    "JOIN category c ON c.id = k.categoryId\n"
    "WHERE k.kind = 0 AND k.month >= ?1 AND k.month <= ?2 AND k.currency <> ?3\n"
    "  AND k.magnitude <> 0 AND c.kind IN ('expense', 'income')";

// The marks of the entries whose tax date lies from ?1 through ?2 in the
// categories of the JSON array ?3 (ids compared without case, as they
// parse): the transactions with income above zero and no attachment and
// their categories joined by commas, then the pending ones and theirs. Transactions of an
// unknown status are left out, as kTaxableEntries' reader leaves them.
inline constexpr const char* kReviewMarks =
    "SELECT count(DISTINCT CASE WHEN c.kind = 'income' AND e.amountMinor < 0\n"
    "    AND NOT EXISTS (SELECT 1 FROM transactionAttachment a WHERE a.transactionId = t.id)\n"
    "    THEN t.id END) AS undocumented,\n"
    "  group_concat(DISTINCT CASE WHEN c.kind = 'income' AND e.amountMinor < 0\n"
    "    AND NOT EXISTS (SELECT 1 FROM transactionAttachment a WHERE a.transactionId = t.id)\n"
    "    THEN e.categoryId END) AS undocumentedCategories,\n"
    "  count(DISTINCT CASE WHEN t.status = 'pending' THEN t.id END) AS pending,\n"
    "  group_concat(DISTINCT CASE WHEN t.status = 'pending' THEN e.categoryId END)\n"
    "    AS pendingCategories\n"
    "FROM ledgerTransaction t\n"
    "JOIN entry e ON e.transactionId = t.id\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "WHERE t.deletedAt IS NULL AND c.kind IN ('expense', 'income')\n"
    "  AND t.status IN ('pending', 'cleared', 'reconciled')\n"
    "  AND upper(e.categoryId) IN (SELECT upper(value) FROM json_each(?3))\n"
    "  AND COALESCE(t.invoiceDate, t.date) >= ?1 AND COALESCE(t.invoiceDate, t.date) <= ?2";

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
