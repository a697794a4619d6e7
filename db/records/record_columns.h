// The column list of a row record: each column's name and the record field
// that holds it. A record states its columns once, in one list; the
// statements that select, insert and update its rows, and the binding of
// their parameters, are derived from that list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/dates/timestamp.h"

namespace coffer {

enum class ColumnReading {
  // The field's storage type or NULL as the field allows; anything else is a
  // corrupt row naming the column.
  strict,
  // Whatever the column holds, as text; NULL as none. For a column that no
  // conversion reads.
  anyText,
};

// The field's type fixes how the column is bound and read: texts and
// integers as they are, booleans as 0/1, time stamps as the stored UTC text
// with milliseconds, an empty optional as NULL.
template <class Record>
struct RecordColumn {
  using Field =
      std::variant<std::string Record::*, std::optional<std::string> Record::*,
                   std::int64_t Record::*, std::optional<std::int64_t> Record::*, bool Record::*,
                   Timestamp Record::*, std::optional<Timestamp> Record::*>;

  std::string_view name;
  Field field;
  ColumnReading reading = ColumnReading::strict;
};

// Every column of the record as `alias.name AS name`, comma-separated, for a
// statement that joins the record's table to others and reads the row by
// its column names.
template <class Record>
std::string qualifiedColumns(std::string_view alias) {
  std::string list;
  for (const auto& column : Record::columns) {
    if (!list.empty()) list += ", ";
    list.append(alias).append(".").append(column.name).append(" AS ").append(column.name);
  }
  return list;
}

}  // namespace coffer
