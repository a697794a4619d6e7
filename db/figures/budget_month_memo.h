// The month figures SqlBudgetRepository read last, kept between its reads:
// a read of many months takes the months no commit since has changed from
// here and reads the rest, so that after a save it costs the months the
// save touched, not the ledger's age. The writer dates the changes of the
// tables the figures come from (budgetFigureSources(), change_dates.h).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/repositories/budget_repository.h"
#include "db/access/database_pool.h"

namespace coffer::detail {

// The tables the month figures come from, each with the column that dates
// its rows (none: every change may touch every month).
const std::vector<std::pair<std::string, std::string>>& budgetFigureSources();

// The first month a change dated `date` may touch among months from
// `first` on: the month before the one it names, as a row that is no month
// or day of its own may sort between two months; `first` for a date that
// names no month.
YearMonth firstMonthTouched(std::string_view date, const YearMonth& first);

class BudgetMonthMemo {
 public:
  // monthFigureTable(first, last, base, storedTotals) on `pool`, reading
  // only the months from the first one a commit since the last read may
  // have changed; the same figures, its columns maybe in another order.
  std::optional<BudgetFigureTable> read(DatabasePool& pool, const YearMonth& first,
                                        const YearMonth& last, const CurrencyCode& base);

 private:
  struct Kept {
    // The dated commits every one of which the figures hold.
    std::uint64_t settled = 0;
    CurrencyCode base;
    YearMonth first;
    BudgetFigureTable table;
  };

  std::mutex lock_;
  std::shared_ptr<const Kept> kept_;
};

// The first `count` months of `kept` followed by every month of `read`,
// as one table.
BudgetFigureTable joinedFigures(const BudgetFigureTable& kept, std::size_t count,
                                const BudgetFigureTable& read);

}  // namespace coffer::detail
