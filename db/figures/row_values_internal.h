// A row's column read through its value: one call into the connection for
// the column, after which its type, number and text are read from the value
// without taking the connection's lock again. For reads that check the type
// of every column of many rows. Valid until the statement steps again or is
// reset, and only on the thread that steps it.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/access/connection.h"

namespace coffer::detail {

class RowValue {
 public:
  RowValue(const Statement& row, int column) : value_(sqlite3_column_value(row.handle(), column)) {}

  int type() const { return sqlite3_value_type(value_); }
  std::int64_t int64() const { return sqlite3_value_int64(value_); }
  // As Statement::textView() gives it: empty for a NULL.
  std::string_view text() const {
    const auto* bytes = sqlite3_value_text(value_);
    if (bytes == nullptr) return {};
    return {reinterpret_cast<const char*>(bytes),
            static_cast<std::size_t>(sqlite3_value_bytes(value_))};
  }

 private:
  sqlite3_value* value_;
};

}  // namespace coffer::detail
