// The overview's figures of the current month in one load: the category
// pace, the money until pay day, money in and out so far, the payees that
// took the most, and the account most overdue for reconciliation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/reports/month_figures.h"
#include "core/repositories/report_repository.h"
#include "db/access/app_database.h"

namespace coffer {

struct OverviewDetailsLoader {
  // An account whose latest reconciliation is more days old than this is
  // stale.
  static constexpr std::int64_t staleAfterDays = 60;
  static constexpr std::size_t merchantLimit = 3;

  AppDatabase database;
  // As UntilPaydayLoader's.
  std::shared_ptr<ReportRepository> reports = nullptr;

  // All or nothing: the first failing step's error.
  OverviewDetails load(const CalendarDate& today, const CurrencyCode& baseCurrency) const;

  // The unarchived account with the oldest latest statement date among those
  // more than staleAfterDays old; the first in account order among equals.
  std::optional<OverviewDetails::StaleReconciliation> staleReconciliation(
      const CalendarDate& today) const;
};

}  // namespace coffer
