// Statements over the sums the triggers keep, for the reads that take them
// in place of the entries: the categorised entries' (budgetCategoryTotal;
// each row bucket, categoryId, currency, total, magnitude, entries) and the
// account side's by day (accountDayTotal).
#pragma once

namespace coffer::detail {

// Any row of the doubt group, an entry stored unlike a save stores it,
// stops every read of the sums.
inline constexpr const char* kKeptCategoryDoubt =
    "SELECT 1 FROM budgetCategoryTotal WHERE kind = 2 LIMIT 1";
// ?1 the currency text, ?2 and ?3 the first and last month.
inline constexpr const char* kKeptCategoryMonths =
    "SELECT bucket, categoryId, currency, total, magnitude, entries FROM budgetCategoryTotal\n"
    "  WHERE kind = 0 AND currency = ?1 AND bucket BETWEEN ?2 AND ?3";
// ?1 the currency text, ?2 and ?3 the first and last day.
inline constexpr const char* kKeptCategoryDays =
    "SELECT bucket, categoryId, currency, total, magnitude, entries FROM budgetCategoryTotal\n"
    "  WHERE kind = 1 AND currency = ?1 AND bucket BETWEEN ?2 AND ?3";
// Every other currency text than ?1, ?2 and ?3 the first and last day.
inline constexpr const char* kKeptCategoryOtherDays =
    "SELECT bucket, categoryId, currency, total, magnitude, entries FROM budgetCategoryTotal\n"
    "  WHERE kind = 1 AND currency < ?1 AND bucket BETWEEN ?2 AND ?3\n"
    "UNION ALL\n"
    "SELECT bucket, categoryId, currency, total, magnitude, entries FROM budgetCategoryTotal\n"
    "  WHERE kind = 1 AND currency > ?1 AND bucket BETWEEN ?2 AND ?3";

// Any row of the account side's doubt group stops every read of its day
// sums.
inline constexpr const char* kKeptAccountDayDoubt =
    "SELECT 1 FROM accountDayTotal WHERE kind = 1 LIMIT 1";

}  // namespace coffer::detail
