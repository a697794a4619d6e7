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

namespace {

// The minor units of a cell that reads as money.
std::optional<std::int64_t> figureOf(std::string_view text, std::optional<char> separator) {
  if (text.empty()) return std::nullopt;
  const auto value = CSVImporter::parseAmount(text, CurrencyCode::eur(), separator);
  const auto* money = std::get_if<Money>(&value);
  return money ? std::optional(money->minorUnits) : std::nullopt;
}

// Whether a cell that reads as money with no separator given reads the same
// with `separator`: it writes neither mark, or `separator` once and after
// the other mark, which the parser takes as the decimal mark either way.
bool readsAlike(std::string_view cell, char separator) {
  const char other = separator == '.' ? ',' : '.';
  const std::size_t at = cell.find(separator);
  if (at == std::string_view::npos) return cell.find(other) == std::string_view::npos;
  return cell.find(separator, at + 1) == std::string_view::npos &&
         cell.find(other, at + 1) == std::string_view::npos;
}

}  // namespace

std::optional<std::pair<std::int64_t, std::string>> cellAmount(const std::vector<std::string>& row,
                                                               std::int64_t column,
                                                               std::optional<char> separator) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return std::nullopt;
  const std::string_view text = text::trimmed(row[static_cast<std::size_t>(column)]);
  const auto figure = figureOf(text, separator);
  if (!figure) return std::nullopt;
  return std::pair(*figure, std::string(text));
}

const Figures& figuresOf(const Sheet& sheet, std::int64_t column, std::optional<char> separator) {
  const auto key = std::pair(column, separator);
  if (const auto found = sheet.figures.find(key); found != sheet.figures.end())
    return found->second;
  // A cell read with no separator needs no second reading where it writes
  // the marks alike.
  const Figures* plain = nullptr;
  if (separator == '.' || separator == ',') {
    const auto found = sheet.figures.find(std::pair(column, std::optional<char>()));
    if (found != sheet.figures.end()) plain = &found->second;
  }
  Figures read;
  read.reserve(sheet.rows.size());
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    const std::vector<std::string>& row = *sheet.rows[i];
    if (column < 0 || static_cast<std::size_t>(column) >= row.size()) {
      read.emplace_back();
      continue;
    }
    const std::string& cell = row[static_cast<std::size_t>(column)];
    if (plain && (*plain)[i] && readsAlike(cell, *separator)) {
      read.push_back((*plain)[i]);
      continue;
    }
    read.push_back(figureOf(text::trimmed(cell), separator));
  }
  return sheet.figures.emplace(key, std::move(read)).first->second;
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
    // The figures of a column all of whose cells read as amounts are kept.
    Figures figures(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const auto* row = rows[r];
      if (static_cast<std::size_t>(column.index) >= row->size()) continue;
      const std::string& cell = (*row)[static_cast<std::size_t>(column.index)];
      const std::string_view text = text::trimmed(cell);
      if (text.empty()) continue;
      ++column.filled;
      if (isDigitsOnly(text) && text.size() != 8) ++column.numbers;
      // A column with one cell that is no amount is no amount column: the
      // rest of it is not read as one.
      const bool amountsSoFar = column.amounts + 1 == column.filled;
      auto amount = amountsSoFar ? CSVImporter::parseAmount(text, CurrencyCode::eur(), std::nullopt)
                                 : CSVImporter::AmountResult{ImportFailure::UnreadableAmount{}};
      if (const auto* money = std::get_if<Money>(&amount)) {
        figures[r] = money->minorUnits;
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
        auto date = DateFormatDetector::parseExportDate(text, kHints[h], today);
        if (date && plausible(*date, latest)) {
          column.dates[h].push_back(*date);
        } else {
          ++column.unread[h];
        }
      }
    }
    if (column.filled > 0 && column.amounts == column.filled)
      sheet.figures.emplace(std::pair(column.index, std::optional<char>()), std::move(figures));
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
