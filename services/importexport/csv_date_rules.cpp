// The rules of the booked date column and its date order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/date_format.h"
#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer::CSVMapping::detail {

namespace {

bool isMonotone(const std::vector<CalendarDate>& dates) {
  return std::is_sorted(dates.begin(), dates.end()) || std::is_sorted(dates.rbegin(), dates.rend());
}

// Dates as a statement writes them: in date order, over two months at most.
bool readsAsAStatement(const std::vector<CalendarDate>& dates) {
  if (dates.empty() || !isMonotone(dates)) return false;
  const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
  return first->daysSinceEpoch() + 62 >= last->daysSinceEpoch();
}

}  // namespace

DateColumn dateColumnRule(const Sheet& sheet) {
  DateColumn result;
  for (const auto& column : sheet.columns) {
    if (column.role == Role::date && column.isDate()) result.candidates.push_back(column.index);
  }
  if (result.candidates.empty()) {
    for (const auto& column : sheet.columns) {
      if (column.role == Role::none && column.isDate()) result.candidates.push_back(column.index);
    }
  }
  if (result.candidates.empty()) return result;
  auto better = [&](std::int64_t a, std::int64_t b) {
    const Column& ca = columnAt(sheet, a);
    const Column& cb = columnAt(sheet, b);
    const int sa = bookedScore(ca.name), sb = bookedScore(cb.name);
    if (sa != sb) return sa > sb;
    if (ca.filled != cb.filled) return ca.filled > cb.filled;
    return a < b;
  };
  std::vector<std::int64_t> ranked = result.candidates;
  std::stable_sort(ranked.begin(), ranked.end(), better);
  result.column = ranked.front();
  const Column& booked = columnAt(sheet, ranked.front());
  if (ranked.size() > 1 && booked.filled < sheet.rows.size()) {
    for (const auto* row : sheet.rows) {
      auto at = [&](std::int64_t c) {
        return static_cast<std::size_t>(c) < row->size()
                   ? nonEmptyTrimmed((*row)[static_cast<std::size_t>(c)])
                   : std::nullopt;
      };
      if (!at(ranked[0]) && at(ranked[1])) result.blankDateIsPending = true;
    }
  }
  return result;
}

std::optional<std::int64_t> otherDateColumn(const Sheet& sheet, const DateColumn& dates,
                                            DateFormatHint order) {
  if (!dates.column || dates.candidates.size() < 2) return std::nullopt;
  const Column& booked = columnAt(sheet, *dates.column);
  for (std::int64_t index : dates.candidates) {
    if (index == booked.index) continue;
    const Column& c = columnAt(sheet, index);
    // A name that says which is booked settles it, and so do columns that
    // write the same date on every row.
    if (bookedScore(c.name) != bookedScore(booked.name)) return std::nullopt;
    const auto cell = [&](const std::vector<std::string>& row, const Column& column) {
      return static_cast<std::size_t>(column.index) < row.size()
                 ? DateFormatDetector::parseExportDate(row[static_cast<std::size_t>(column.index)],
                                                       order, sheet.today)
                 : std::nullopt;
    };
    if (std::all_of(sheet.rows.begin(), sheet.rows.end(), [&](const std::vector<std::string>* row) {
          return cell(*row, c) == cell(*row, booked);
        }))
      return std::nullopt;
    return index;
  }
  return std::nullopt;
}

DateOrder dateOrderRule(const Sheet& sheet, std::optional<std::int64_t> dateColumn) {
  DateOrder result;
  if (!dateColumn) return result;
  const Column& column = columnAt(sheet, *dateColumn);
  // The orders that read every date, else those that read all but a few,
  // each reading them to other days.
  const auto distinct = [&](auto reads) {
    std::vector<std::size_t> orders;
    for (std::size_t h = 0; h < kHints.size(); ++h) {
      if (!reads(h)) continue;
      bool same = false;
      for (std::size_t o : orders) same = same || column.dates[o] == column.dates[h];
      if (!same) orders.push_back(h);
    }
    return orders;
  };
  std::vector<std::size_t> orders = distinct([&](std::size_t h) { return column.readsAs[h]; });
  if (orders.empty()) {
    orders = distinct([&](std::size_t h) { return column.readsMost(h); });
    // The most rows read first; the others, reading all but a few too,
    // stay the other reading.
    std::stable_sort(orders.begin(), orders.end(), [&](std::size_t a, std::size_t b) {
      return column.unread[a] < column.unread[b];
    });
    if (orders.size() > 1 && column.unread[orders[0]] < column.unread[orders[1]])
      orders.resize(1);
    else
      while (orders.size() > 1 && column.unread[orders.back()] > column.unread[orders[0]])
        orders.pop_back();
    if (orders.size() == 1) {
      for (std::size_t h = 0; h < kHints.size(); ++h) {
        if (h != orders[0] && column.readsMost(h) && column.dates[h] != column.dates[orders[0]])
          result.other = kHints[h];
      }
    }
  }
  if (orders.empty()) return result;
  std::size_t chosen = orders.front();
  if (orders.size() > 1) {
    // Both read the file, so the other is always asked; which is shown
    // first decides nothing: the one alone that keeps the rows in order
    // within two months, else the one alone that keeps them in order, else
    // day first, as most banks write.
    std::vector<std::size_t> statementLike, monotone;
    for (std::size_t o : orders) {
      if (readsAsAStatement(column.dates[o])) statementLike.push_back(o);
      if (isMonotone(column.dates[o])) monotone.push_back(o);
    }
    if (statementLike.size() == 1) {
      chosen = statementLike.front();
    } else if (monotone.size() == 1) {
      chosen = monotone.front();
    } else {
      for (std::size_t o : orders) {
        if (kHints[o] == DateFormatHint::dayFirst) chosen = o;
      }
    }
    for (std::size_t o : orders) {
      if (o != chosen) result.other = kHints[o];
    }
  }
  result.order = kHints[chosen];
  if (result.other) {
    for (const auto* row : sheet.rows) {
      if (static_cast<std::size_t>(column.index) >= row->size()) continue;
      const std::string& cell = (*row)[static_cast<std::size_t>(column.index)];
      if (!nonEmptyTrimmed(cell)) continue;
      if (DateFormatDetector::parseExportDate(cell, *result.order, sheet.today) !=
          DateFormatDetector::parseExportDate(cell, *result.other, sheet.today)) {
        result.sample = *nonEmptyTrimmed(cell);
        break;
      }
    }
  }
  return result;
}

}  // namespace coffer::CSVMapping::detail
