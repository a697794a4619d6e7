// The kept day sums of the other currencies than the base (the rows of
// kKeptCategoryOtherDays) SqlReportRepository read last for a span, kept
// between its reads: a read of the same span takes the days no commit since
// has changed from here and reads the rest, so that after a save it costs
// the days the save touched, not the span's. The writer dates the changes
// of the kept sums by their bucket (budgetFigureSources(), change_dates.h).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/currency_code.h"
#include "db/access/connection.h"
#include "db/access/database_pool.h"

namespace coffer::detail {

class OtherDaysMemo {
 public:
  struct Row {
    std::string day;
    std::string categoryID;
    std::string currency;
    std::int64_t total = 0;
    std::int64_t magnitude = 0;
    std::int64_t entries = 0;
    friend bool operator==(const Row&, const Row&) = default;
  };
  using Rows = std::vector<Row>;

  // What a read must take before it begins: the dated commits it holds.
  struct Ticket {
    const ChangeDates* dates = nullptr;
    std::uint64_t settled = 0;
  };
  static Ticket ticket(const DatabasePool& pool) {
    return {&pool.changeDates(), pool.changeDates().settled()};
  }

  // Inside the read `ticket` was taken for: the rows kKeptCategoryOtherDays
  // gives for `base` from `first` to `last`, in its order; null at a row not
  // stored as the triggers store it (as eachKeptCategoryRow stops there).
  std::shared_ptr<const Rows> rows(Connection& db, const Ticket& ticket, const CurrencyCode& base,
                                   const std::string& first, const std::string& last);

  // eachKeptCategoryRow(db, kKeptCategoryOtherDays, ...) over those rows.
  template <class Use>
  bool each(Connection& db, const Ticket& ticket, const CurrencyCode& base,
            const std::string& first, const std::string& last, Use&& use) {
    if (first > last) return true;
    const std::shared_ptr<const Rows> found = rows(db, ticket, base, first, last);
    if (!found) return false;
    for (const Row& row : *found)
      if (!use(std::string_view(row.day), std::string_view(row.categoryID),
               std::string_view(row.currency), row.total, row.magnitude, row.entries))
        return false;
    return true;
  }

 private:
  struct Kept {
    std::uint64_t settled = 0;
    std::string base;
    std::string first;
    std::string last;
    std::shared_ptr<const Rows> rows;
  };
  // The spans read last, newest last.
  static constexpr std::size_t kSpans = 8;

  std::mutex lock_;
  std::vector<Kept> kept_;
};

}  // namespace coffer::detail
