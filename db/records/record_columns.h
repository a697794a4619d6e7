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

}  // namespace coffer
