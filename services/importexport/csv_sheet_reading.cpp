// A CSV statement read once for its first mapping: each column's name and
// what its cells read as.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/dates/date_format.h"
#include "core/support/unicode_text.h"
#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer::CSVMapping::detail {

std::size_t few(std::size_t filled) { return std::min(kFewMost, filled / 5); }

bool Column::readsMost(std::size_t order) const {
  return filled > 0 && unread[order] <= few(filled);
}

std::optional<std::pair<std::int64_t, std::string>> cellAmount(const std::vector<std::string>& row,
                                                               std::int64_t column,
                                                               std::optional<char> separator) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return std::nullopt;
  auto text = nonEmptyTrimmed(row[static_cast<std::size_t>(column)]);
  if (!text) return std::nullopt;
  auto value = CSVImporter::parseAmount(*text, CurrencyCode::eur(), separator);
  const auto* money = std::get_if<Money>(&value);
  if (!money) return std::nullopt;
  return std::pair(money->minorUnits, std::move(*text));
}

const Column& columnAt(const Sheet& sheet, std::int64_t index) {
  return sheet.columns[static_cast<std::size_t>(index)];
}

std::optional<std::string> textAt(const std::vector<std::string>& row, std::int64_t column) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return std::nullopt;
  return nonEmptyTrimmed(row[static_cast<std::size_t>(column)]);
}

namespace {

// A statement's date: after 1900 and not more than a month ahead of today.
bool plausible(const CalendarDate& date, const CalendarDate& latest) {
  return date.year >= 1900 && date <= latest;
}

bool isDigitsOnly(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return (c >= '0' && c <= '9') || c == ' '; });
}

}  // namespace

Sheet readSheet(const CSVDocument& document, const CalendarDate& today) {
  Sheet sheet;
  sheet.today = today;
  const CalendarDate latest = today.addingDays(31);
  // The columns the header and the first rows have, at most 256: a long row
  // further down adds none.
  std::size_t width = document.headers.size();
  for (std::size_t i = 0; i < document.rows.size() && i < 100; ++i) {
    width = std::max(width, document.rows[i].size());
  }
  width = std::min<std::size_t>(width, 256);
  std::vector<Column>& columns = sheet.columns;
  columns.resize(width);
  for (std::size_t i = 0; i < width; ++i) {
    columns[i].index = static_cast<std::int64_t>(i);
    if (i < document.headers.size()) {
      columns[i].name.words = text::alphanumericWords(text::folded(document.headers[i]));
      columns[i].role = roleOf(columns[i].name);
    }
  }
  // A first record that holds a date and an amount is data, not names.
  std::vector<const std::vector<std::string>*>& rows = sheet.rows;
  {
    bool date = false, amount = false;
    for (const auto& cell : document.headers) {
      for (DateFormatHint hint : kHints) {
        date = date || DateFormatDetector::parseExportDate(cell, hint, today);
      }
      amount = amount ||
               (!nonEmptyTrimmed(cell) ? false
                                       : std::holds_alternative<Money>(CSVImporter::parseAmount(
                                             cell, CurrencyCode::eur(), std::nullopt)));
    }
    if (date && amount) {
      sheet.firstLineIsData = true;
      rows.push_back(&document.headers);
      for (auto& column : columns) {
        column.name.words.clear();
        column.role = Role::none;
      }
    }
  }
  for (const auto& row : document.rows) rows.push_back(&row);

  for (auto& column : columns) {
    for (const auto* row : rows) {
      if (static_cast<std::size_t>(column.index) >= row->size()) continue;
      const std::string& cell = (*row)[static_cast<std::size_t>(column.index)];
      auto text = nonEmptyTrimmed(cell);
      if (!text) continue;
      ++column.filled;
      if (isDigitsOnly(*text) && text->size() != 8) ++column.numbers;
      // A column with one cell that is no amount is no amount column: the
      // rest of it is not read as one.
      const bool amountsSoFar = column.amounts + 1 == column.filled;
      auto amount = amountsSoFar
                        ? CSVImporter::parseAmount(*text, CurrencyCode::eur(), std::nullopt)
                        : CSVImporter::AmountResult{ImportFailure::UnreadableAmount{}};
      if (const auto* money = std::get_if<Money>(&amount)) {
        ++column.amounts;
        if (money->minorUnits < 0) ++column.negatives;
        if (money->minorUnits > 0) ++column.positives;
      } else if (std::holds_alternative<ImportFailure::AmbiguousAmount>(
                     std::get<ImportFailure::Reason>(amount))) {
        ++column.amounts;  // 1.234 is an amount, its separator unknown
      }
      for (std::size_t h = 0; h < kHints.size(); ++h) {
        // An order past a few unread cells reads no more of the column.
        if (column.unread[h] > kFewMost) continue;
        auto date = DateFormatDetector::parseExportDate(*text, kHints[h], today);
        if (date && plausible(*date, latest)) {
          column.dates[h].push_back(*date);
        } else {
          ++column.unread[h];
        }
      }
    }
    for (std::size_t h = 0; h < kHints.size(); ++h)
      column.readsAs[h] = column.filled > 0 && column.unread[h] == 0;
    // A column of plain numbers (references, amounts in cents) is no date
    // unless its name says so.
    if (column.numbers == column.filled && column.role != Role::date) {
      column.readsAs = {false, false, false};
      column.unread.fill(column.filled);
    }
  }
  return sheet;
}

}  // namespace coffer::CSVMapping::detail
