// The statement behind SqlForecastSums, for the tests of its plan.
#pragma once

namespace coffer::detail {

// The period's transactions lead
// (CROSS JOIN keeps them outer, and the unary plus keeps the planner off the
// schedule index, which holds nearly every transaction under NULL); the
// entries come from the category-side index alone.
inline constexpr const char* kForecastSums =
    "SELECT e.currency AS curr, SUM(e.amountMinor) AS total\n"
    "FROM ledgerTransaction t\n"
    "CROSS JOIN entry e ON e.transactionId = t.id\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "WHERE t.deletedAt IS NULL AND c.kind = ?1 AND e.categoryId >= ''\n"
    "AND t.date >= ?2 AND t.date <= ?3\n"
    "AND e.accountId IN (SELECT value FROM json_each(?4))\n"
    "AND +t.scheduleId IS NULL\n"
    "AND (t.payeeId IS NULL OR t.payeeId NOT IN (SELECT value FROM json_each(?5)))\n"
    "AND e.categoryId NOT IN (SELECT value FROM json_each(?6))\n"
    "GROUP BY e.currency";

// The entries of two asks of kForecastSums (kinds ?1 and ?2, each with its
// accounts, payees and categories) over the days ?3 to ?4, in the order of
// the date index.
inline constexpr const char* kForecastPeriodEntries =
    "SELECT c.kind = ?1 AS isFirst, t.date AS day, e.currency AS curr, e.amountMinor AS amount\n"
    "FROM ledgerTransaction t\n"
    "CROSS JOIN entry e ON e.transactionId = t.id\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "WHERE t.deletedAt IS NULL AND c.kind IN (?1, ?2) AND e.categoryId >= ''\n"
    "AND t.date >= ?3 AND t.date <= ?4\n"
    "AND +t.scheduleId IS NULL\n"
    "AND ((c.kind = ?1\n"
    "      AND e.accountId IN (SELECT value FROM json_each(?5))\n"
    "      AND (t.payeeId IS NULL OR t.payeeId NOT IN (SELECT value FROM json_each(?6)))\n"
    "      AND e.categoryId NOT IN (SELECT value FROM json_each(?7)))\n"
    "  OR (c.kind = ?2\n"
    "      AND e.accountId IN (SELECT value FROM json_each(?8))\n"
    "      AND (t.payeeId IS NULL OR t.payeeId NOT IN (SELECT value FROM json_each(?9)))\n"
    "      AND e.categoryId NOT IN (SELECT value FROM json_each(?10))))";

}  // namespace coffer::detail
