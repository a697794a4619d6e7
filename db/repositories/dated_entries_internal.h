// Reads of every live transaction beside what hangs from it, for the
// repositories whose long periods would otherwise look each transaction up:
// the date bounds such a read applies and each receipt line's day. The
// entries beside their transactions are report_figures_internal.h's
// DatedEntries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/search/transaction_filter.h"
#include "db/access/connection.h"
#include "db/repositories/report_figures_internal.h"

namespace coffer::detail {

// The date bounds, as stored texts compare, of a filter with no clause but
// its dates.
struct PlainDates {
  std::string from;  // empty without a first day
  std::optional<std::string> through;

  bool contains(std::string_view day) const { return day >= from && (!through || day <= *through); }
};

// Nothing for a filter with any other clause, or for a period short
// enough that reading its transactions by date costs less than reading
// every one.
inline std::optional<PlainDates> plainDates(const TransactionFilter& filter,
                                            const CalendarDate& today) {
  TransactionFilter clauses = filter;
  clauses.dates = DateWindow::allTime();
  if (!clauses.isEmpty()) return std::nullopt;
  const DateRange range = filter.dateRange(today);
  if (range.first && totalsReadFor(*range.first, std::max(range.last.value_or(today),
                                                          *range.first)) == TotalsRead::byDate)
    return std::nullopt;
  return PlainDates{range.first ? range.first->isoString() : std::string(),
                    range.last ? std::optional(range.last->isoString()) : std::nullopt};
}

// The date of each receipt line's live transaction, of those `dates`
// contains, by the line's row: the lines by transaction beside the live
// transactions, both in id order over covering indexes, so that a read of
// the line table finds each line's date by position instead of looking its
// transaction up.
class LineDays {
 public:
  // Nothing when the line rows are too sparse to be kept by position.
  static std::optional<LineDays> read(Connection& db, const PlainDates& dates) {
    Statement transactions = db.prepare(
        "SELECT id, date FROM ledgerTransaction INDEXED BY idx_transaction_state\n"
        "  WHERE deletedAt IS NULL ORDER BY id");
    Statement lines = db.prepare(
        "SELECT transactionId, rowid FROM receiptLineItem INDEXED BY idx_receiptLine_transaction\n"
        "  ORDER BY transactionId");
    LineDays found;
    std::vector<std::pair<std::int64_t, std::int32_t>> rows;
    std::int64_t lastRow = -1;
    bool more = transactions.step();
    std::int32_t currentDay = -1;
    while (more && lines.step()) {
      // Only a text can equal a transaction's id.
      if (sqlite3_column_type(lines.handle(), 0) != SQLITE_TEXT) continue;
      const std::string_view id = lines.textView(0);
      while (more && transactions.textView(0) < id) {
        more = transactions.step();
        currentDay = -1;
      }
      if (!more || transactions.textView(0) != id) continue;
      if (currentDay < 0) {
        const std::string_view day = transactions.textView(1);
        if (!dates.contains(day)) continue;
        currentDay = static_cast<std::int32_t>(found.days_.size());
        found.days_.emplace_back(day);
      }
      const std::int64_t row = lines.int64(1);
      if (row < 0) return std::nullopt;
      rows.emplace_back(row, currentDay);
      lastRow = std::max(lastRow, row);
    }
    if (lastRow >= 4 * static_cast<std::int64_t>(rows.size()) + 4096) return std::nullopt;
    found.dayOfRow_.assign(static_cast<std::size_t>(lastRow + 1), -1);
    for (const auto& [row, day] : rows) found.dayOfRow_[static_cast<std::size_t>(row)] = day;
    return found;
  }

  // The line's day, or nothing when its transaction is not live or not
  // within the dates.
  const std::string* of(std::int64_t row) const {
    if (row < 0 || row >= static_cast<std::int64_t>(dayOfRow_.size())) return nullptr;
    const std::int32_t day = dayOfRow_[static_cast<std::size_t>(row)];
    return day < 0 ? nullptr : &days_[static_cast<std::size_t>(day)];
  }

 private:
  std::vector<std::string> days_;
  std::vector<std::int32_t> dayOfRow_;
};

// Every product's name by its id, for line reads that name products
// without joining each line to its product.
inline ByText<std::string> productNames(Connection& db) {
  ByText<std::string> names;
  Statement products = db.prepare("SELECT id, name FROM product");
  while (products.step()) names.emplace(products.textView(0), products.textView(1));
  return names;
}

}  // namespace coffer::detail
