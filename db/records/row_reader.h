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

// Reads one row's columns by name, refusing values of the wrong storage
// type as a corrupt row of `table`.
class RowReader {
 public:
  RowReader(const Statement& row, std::string_view table) : row_(row), table_(table) {
    const auto* bytes = sqlite3_column_text(handle(), column("id"));
    if (bytes != nullptr)
      idText_.assign(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(sqlite3_column_bytes(handle(), column("id"))));
  }

  [[noreturn]] void corrupt(std::string_view field) const {
    throw CofferDBError(
        CofferDBError::CorruptRow{std::string(table_), idText_, std::string(field)});
  }

  std::string text(std::string_view field) const {
    int at = column(field);
    if (sqlite3_column_type(handle(), at) != SQLITE_TEXT) corrupt(field);
    return row_.text(at);
  }
  std::optional<std::string> optionalText(std::string_view field) const {
    if (row_.isNull(column(field))) return std::nullopt;
    return text(field);
  }
  // Whatever the column holds, as text; never refused.
  std::optional<std::string> anyText(std::string_view field) const {
    return row_.optionalText(column(field));
  }

  std::int64_t int64(std::string_view field) const {
    int at = column(field);
    if (sqlite3_column_type(handle(), at) != SQLITE_INTEGER) corrupt(field);
    return row_.int64(at);
  }
  std::optional<std::int64_t> optionalInt64(std::string_view field) const {
    if (row_.isNull(column(field))) return std::nullopt;
    return int64(field);
  }

  // Any integer but 0 is true, as in SQL.
  bool boolean(std::string_view field) const { return int64(field) != 0; }

  Timestamp timestamp(std::string_view field) const {
    auto at = parseStoredTimestamp(text(field));
    if (!at) corrupt(field);
    return *at;
  }
  std::optional<Timestamp> optionalTimestamp(std::string_view field) const {
    if (row_.isNull(column(field))) return std::nullopt;
    return timestamp(field);
  }

 private:
  sqlite3_stmt* handle() const { return row_.handle(); }

  // A column missing from the statement is a fault of the query, not of the row.
  int column(std::string_view field) const {
    int at = row_.columnIndex(field);
    if (at < 0) throw std::invalid_argument("record query lacks a column");
    return at;
  }

  const Statement& row_;
  std::string_view table_;
  std::string idText_;
};

// Stored texts carry milliseconds; a record built from the model keeps what
// the row will hold, so it reads back equal.
inline Timestamp toStoredPrecision(Timestamp at) {
  return std::chrono::floor<std::chrono::milliseconds>(at);
}

}  // namespace coffer
