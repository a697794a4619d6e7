// A strict reader of one row's columns by name, for the row records and the
// repositories that decode rows of their own.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/dates/timestamp.h"
#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"

namespace coffer {

// Reads one row's columns by name (or by a position already found),
// refusing values of the wrong storage type as a corrupt row of `table`
// that names the row by its id column as text.
class RowReader {
 public:
  RowReader(const Statement& row, std::string_view table)
      : row_(row), table_(table), idColumn_(column("id")) {}
  // With the id column's position found already (never -1).
  RowReader(const Statement& row, std::string_view table, int idColumn)
      : row_(row), table_(table), idColumn_(idColumn) {}

  [[noreturn]] void corrupt(std::string_view field) const {
    throw CofferDBError(
        CofferDBError::CorruptRow{std::string(table_), row_.text(idColumn_), std::string(field)});
  }

  std::string text(std::string_view field) const { return textAt(column(field), field); }
  std::optional<std::string> optionalText(std::string_view field) const {
    return optionalTextAt(column(field), field);
  }
  // Whatever the column holds, as text; never refused.
  std::optional<std::string> anyText(std::string_view field) const {
    return row_.optionalText(column(field));
  }
  std::int64_t int64(std::string_view field) const { return int64At(column(field), field); }
  std::optional<std::int64_t> optionalInt64(std::string_view field) const {
    return optionalInt64At(column(field), field);
  }
  // Any integer but 0 is true, as in SQL.
  bool boolean(std::string_view field) const { return int64(field) != 0; }
  Timestamp timestamp(std::string_view field) const { return timestampAt(column(field), field); }
  std::optional<Timestamp> optionalTimestamp(std::string_view field) const {
    return optionalTimestampAt(column(field), field);
  }

  // The same reads at a column's position; `field` names it in an error.
  std::string_view textViewAt(int at, std::string_view field) const {
    if (sqlite3_column_type(handle(), at) != SQLITE_TEXT) corrupt(field);
    return row_.textView(at);
  }
  std::string textAt(int at, std::string_view field) const {
    return std::string(textViewAt(at, field));
  }
  std::optional<std::string> optionalTextAt(int at, std::string_view field) const {
    const int type = sqlite3_column_type(handle(), at);
    if (type == SQLITE_NULL) return std::nullopt;
    if (type != SQLITE_TEXT) corrupt(field);
    return row_.text(at);
  }
  std::optional<std::string> anyTextAt(int at) const { return row_.optionalText(at); }
  std::int64_t int64At(int at, std::string_view field) const {
    if (sqlite3_column_type(handle(), at) != SQLITE_INTEGER) corrupt(field);
    return row_.int64(at);
  }
  std::optional<std::int64_t> optionalInt64At(int at, std::string_view field) const {
    const int type = sqlite3_column_type(handle(), at);
    if (type == SQLITE_NULL) return std::nullopt;
    if (type != SQLITE_INTEGER) corrupt(field);
    return row_.int64(at);
  }
  Timestamp timestampAt(int at, std::string_view field) const {
    auto parsed = parseStoredTimestamp(textViewAt(at, field));
    if (!parsed) corrupt(field);
    return *parsed;
  }
  std::optional<Timestamp> optionalTimestampAt(int at, std::string_view field) const {
    if (row_.isNull(at)) return std::nullopt;
    return timestampAt(at, field);
  }

  // A column missing from the statement is a fault of the query, not of the row.
  static int present(int at) {
    if (at < 0) throw std::invalid_argument("record query lacks a column");
    return at;
  }

 private:
  sqlite3_stmt* handle() const { return row_.handle(); }

  int column(std::string_view field) const { return present(row_.columnIndex(field)); }

  const Statement& row_;
  std::string_view table_;
  int idColumn_;
};

// Stored texts carry milliseconds; a record built from the model keeps what
// the row will hold, so it reads back equal.
inline Timestamp toStoredPrecision(Timestamp at) {
  return std::chrono::floor<std::chrono::milliseconds>(at);
}

}  // namespace coffer
