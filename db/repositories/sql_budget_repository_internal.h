// The statement behind SqlBudgetRepository::activity and the read behind
// monthFigures, for their files and their tests. No public header includes
// it.
#pragma once

#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "core/repositories/budget_repository.h"
#include "db/access/connection.h"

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

// Where a read of many months takes the activity from: the per-category
// sums the triggers keep when they can be trusted, else every entry; those
// sums or nothing (none when they cannot be trusted); every entry.
enum class ActivityFrom { storedTotals, storedTotalsOnly, entries };

// SqlBudgetRepository::monthFigures on `db`, whatever the range's length,
// with the activity from `from`; each gives the same figures.
std::optional<std::vector<BudgetMonthFigures>> monthFigures(Connection& db, const YearMonth& first,
                                                            const YearMonth& last,
                                                            const CurrencyCode& base,
                                                            ActivityFrom from);

// The same figures as one table.
std::optional<BudgetFigureTable> monthFigureTable(Connection& db, const YearMonth& first,
                                                  const YearMonth& last, const CurrencyCode& base,
                                                  ActivityFrom from);
// Each month of the table as BudgetMonthFigures.
std::vector<BudgetMonthFigures> monthsOf(const BudgetFigureTable& table);

// SqlBudgetRepository::monthFiguresAndBudgetable on `db`: the figures as
// monthFigures() gives them with the stored totals (as one table), and the
// total convertedBudgetableBalance() gives or the error it throws, the
// rates loaded once for both.
struct FiguresAndBudgetable {
  std::optional<BudgetFigureTable> months;
  std::optional<ConvertedTotal> budgetable;
  std::exception_ptr budgetableError;
};
FiguresAndBudgetable monthFiguresAndBudgetable(Connection& db, const YearMonth& first,
                                               const YearMonth& last, const CurrencyCode& base,
                                               const CalendarDate& asOf);

}  // namespace coffer::detail
