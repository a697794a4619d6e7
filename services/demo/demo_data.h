// The English example ledger: five accounts, a two-level category tree,
// sixteen payees, then months of seeded transactions and budget amounts,
// written record by record into an empty database. With a `today`, nothing
// dated after it is written; the draws stay the same, so the ledger up to
// today is the one a build without it writes.
#pragma once

#include <cstdint>
#include <optional>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "db/access/app_database.h"

namespace coffer {

struct DemoData {
  struct Summary {
    std::int64_t accounts = 0;
    std::int64_t categories = 0;
    std::int64_t payees = 0;
    std::int64_t transactions = 0;
    std::int64_t months = 0;
    friend bool operator==(const Summary&, const Summary&) = default;
  };

  CurrencyCode currency;
  YearMonth endMonth;
  // At least 1: the months ending with endMonth that get transactions.
  std::int64_t monthCount = 1;
  // The last day that gets a transaction; none: every day of the months.
  std::optional<CalendarDate> today;

  // Each write awaited before the next; the first error ends the build and
  // what was written before it stays. std::invalid_argument for a
  // monthCount below 1, before anything is written.
  Summary populate(const AppDatabase& database, std::uint64_t seed) const;
};

}  // namespace coffer
