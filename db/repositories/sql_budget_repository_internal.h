// The statement behind SqlBudgetRepository::activity, for its file and its
// tests. No public header includes it.
#pragma once

#include <string_view>

namespace coffer::detail {

// One row per category and currency, and for currencies other than ?1 also
// per transaction date. ?2 and ?3 are the month's first and last days.
// Driven by the date index on ledgerTransaction, then the transaction index
// on entry, so a month costs its own entries only.
inline constexpr std::string_view kBudgetActivitySQL =
    "SELECT e.categoryId AS categoryId, e.currency AS curr, "
    "CASE WHEN e.currency = ?1 THEN '' ELSE t.date END AS rateBucket, "
    "SUM(e.amountMinor) AS total "
    "FROM ledgerTransaction AS t CROSS JOIN entry AS e "
    "WHERE e.transactionId = t.id AND t.date BETWEEN ?2 AND ?3 AND t.deletedAt IS NULL "
    "AND e.categoryId IS NOT NULL "
    "GROUP BY e.categoryId, curr, rateBucket";

}  // namespace coffer::detail
