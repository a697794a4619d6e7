// Reads of every live transaction beside what hangs from it, for the
// repositories whose long periods would otherwise look each transaction up:
// the date bounds such a read applies and each live transaction's day. The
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

#include "core/dates/calendar_date.h"
#include "core/search/transaction_filter.h"
#include "db/access/connection.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/text_numbers_internal.h"

namespace coffer::detail {

// The date bounds, as stored texts compare, of a filter with no clause but
// its dates.
struct PlainDates {
  std::string from;  // empty without a first day
  std::optional<std::string> through;

  bool contains(std::string_view day) const { return day >= from && (!through || day <= *through); }
};

// Whether the live transactions' covering index (id, deletedAt, date) holds
// every column the filter's conditions read: no clause but its dates, and
// no first day. Forced on a filter with another clause, it would walk every
// transaction instead of the few that clause's own index finds.
inline bool liveStateIndexCovers(const TransactionFilter& filter, const CalendarDate& today) {
  TransactionFilter clauses = filter;
  clauses.dates = DateWindow::allTime();
  return clauses.isEmpty() && !filter.dateRange(today).first;
}

// Nothing for a filter with any other clause, whatever its period.
inline std::optional<PlainDates> datesAlone(const TransactionFilter& filter,
                                            const CalendarDate& today) {
  TransactionFilter clauses = filter;
  clauses.dates = DateWindow::allTime();
  if (!clauses.isEmpty()) return std::nullopt;
  const DateRange range = filter.dateRange(today);
  return PlainDates{range.first ? range.first->isoString() : std::string(),
                    range.last ? std::optional(range.last->isoString()) : std::nullopt};
}

// Nothing for a filter with any other clause, or for a period short
// enough that reading its transactions by date costs less than reading
// every one.
inline std::optional<PlainDates> plainDates(const TransactionFilter& filter,
                                            const CalendarDate& today) {
  std::optional<PlainDates> dates = datesAlone(filter, today);
  if (!dates) return std::nullopt;
  const DateRange range = filter.dateRange(today);
  if (range.first && totalsReadFor(*range.first, std::max(range.last.value_or(today),
                                                          *range.first)) == TotalsRead::byDate)
    return std::nullopt;
  return dates;
}

// The day of each live transaction that `dates` contains, by the
// transaction's id: the live transactions are read once through their
// covering index in id order, each distinct day kept once and read as a
// date once, so that a read of the line table finds each line's day by its
// transaction id instead of looking its transaction up.
class TransactionDays {
 public:
  struct Day {
    std::string text;
    // Nothing for a text that is no date.
    std::optional<CalendarDate> date;
  };

  // With `keep`, only the transactions whose id it takes.
  TransactionDays(Connection& db, const PlainDates& dates,
                  const std::function<bool(std::string_view)>& keep = {}) {
    Statement transactions = db.prepare(kLiveTransactionsById);
    ByText<std::int32_t> dayIndex;
    // Each kept id's end in ids_ and its day.
    std::vector<std::pair<std::size_t, std::int32_t>> kept;
    while (transactions.step()) {
      const std::string_view day = transactions.textView(1);
      if (!dates.contains(day)) continue;
      if (keep && !keep(transactions.textView(0))) continue;
      auto at = dayIndex.find(day);
      if (at == dayIndex.end()) {
        at = dayIndex.emplace(day, static_cast<std::int32_t>(days_.size())).first;
        days_.push_back({std::string(day), CalendarDate::fromISOString(day)});
      }
      ids_.append(transactions.textView(0));
      kept.emplace_back(ids_.size(), at->second);
    }
    // Views into ids_ only once it has stopped growing.
    byID_.reserve(kept.size());
    std::size_t begin = 0;
    for (const auto& [end, day] : kept) {
      byID_.emplace_back(std::string_view(ids_).substr(begin, end - begin), day);
      begin = end;
    }
    // The engine orders ids as their texts compare, unless one is stored as
    // another type.
    if (!std::is_sorted(byID_.begin(), byID_.end())) std::sort(byID_.begin(), byID_.end());
  }
  // The views into ids_ stay with it.
  TransactionDays(const TransactionDays&) = delete;
  TransactionDays& operator=(const TransactionDays&) = delete;

  // The day of the transaction `id`, or nothing when it is not live or not
  // within the dates. Lines come mostly grouped by transaction, so the last
  // answer is kept.
  const Day* of(std::string_view id) {
    if (!looked_ || id != lastID_) {
      looked_ = true;
      lastID_.assign(id);
      auto found =
          std::lower_bound(byID_.begin(), byID_.end(), id,
                           [](const auto& kept, std::string_view key) { return kept.first < key; });
      last_ = found == byID_.end() || found->first != id
                  ? nullptr
                  : &days_[static_cast<std::size_t>(found->second)];
    }
    return last_;
  }

 private:
  std::string ids_;
  std::vector<std::pair<std::string_view, std::int32_t>> byID_;
  std::vector<Day> days_;
  // The last look-up and its answer.
  bool looked_ = false;
  std::string lastID_;
  const Day* last_ = nullptr;
};

// Every product's name by its id, for line reads that name products
// without joining each line to its product.
inline ByText<std::string> productNames(Connection& db) {
  ByText<std::string> names;
  Statement products = db.prepare("SELECT id, name FROM product");
  while (products.step()) names.emplace(products.textView(0), products.textView(1));
  return names;
}

// Every product numbered: its number by its id, and its id and name by
// number, for line reads that group lines by product.
struct NumberedProducts {
  ByText<std::string> names;
  ByText<std::size_t> numberOf;
  // Into names, whose entries stay where they are.
  std::vector<const std::pair<const std::string, std::string>*> byNumber;

  explicit NumberedProducts(Connection& db) : names(productNames(db)) {
    for (const auto& named : names) {
      numberOf.emplace(named.first, byNumber.size());
      byNumber.push_back(&named);
    }
    std::vector<std::string_view> ids;
    ids.reserve(byNumber.size());
    for (const auto* named : byNumber) ids.push_back(named->first);
    table_ = TextNumbers(std::move(ids));
  }
  NumberedProducts(const NumberedProducts&) = delete;
  NumberedProducts& operator=(const NumberedProducts&) = delete;

  // The number of the product `id`, as numberOf gives it, from one flat
  // table: for reads that look a product up on every line.
  std::optional<std::size_t> find(std::string_view id) const { return table_.find(id); }

 private:
  TextNumbers table_;
};

}  // namespace coffer::detail
