// The spending of each expense category (or family of categories) so far
// this month against what is usually spent by the same day, over the six
// months before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/reports/month_figures.h"
#include "core/repositories/report_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/figures/sql_report_repository.h"

namespace coffer {

struct CategoryPaceLoader {
  static constexpr std::int64_t monthsBack = 6;
  static constexpr std::int64_t needed = 3;

  // Category identifier → its family's top-level category.
  using Families = std::unordered_map<Uuid, Category>;

  AppDatabase database;
  // The space's reports over `database`, whose kept reads serve the next
  // read; none: a repository of this load's own.
  std::shared_ptr<SqlReportRepository> reports = nullptr;

  // All or nothing: the first failing read's error, or MoneyError
  // CurrencyMismatch from a row in another currency.
  CategoryPace load(const CalendarDate& today, const CurrencyCode& currency, bool byFamily) const;

  // The pace, with this month so far's periodSummary and topMerchants (at
  // most merchantLimit) where the pace's one read gave them as those reads
  // would; a figure left out is the caller's to read. Fails as load does.
  struct WithMonth {
    CategoryPace pace;
    std::optional<AggregateOutcome<PeriodSummary>> summary;
    std::optional<AggregateOutcome<std::vector<MerchantSpend>>> merchants;
  };
  WithMonth loadWithMonth(const CalendarDate& today, const CurrencyCode& currency, bool byFamily,
                          std::size_t merchantLimit) const;

  // Every category that is not deleted, archived ones included, mapped to
  // the top of its parent chain.
  Families familyRoots() const;

  // The top of the category's parent chain: the climb stops at a missing
  // parent and before a category already visited.
  static Category root(const Category& category, const std::unordered_map<Uuid, Category>& all);

  // The rows summed per family, named after the family's top-level category
  // and coloured by the family's first row, largest total first (stable).
  // Without families the rows come back as they are. Throws MoneyError
  // CurrencyMismatch for a row in another currency, AmountOutOfBounds.
  static std::vector<CategorySpend> rollUp(const std::vector<CategorySpend>& rows,
                                           const std::optional<Families>& families,
                                           const CurrencyCode& currency);
};

}  // namespace coffer
