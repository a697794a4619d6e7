// What the two readers of the rows a bulk change takes away share
// (kept_totals_gone_groups.cpp, bulk_delete_gone_groups.cpp).
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace coffer::detail {

// 2^52, as the statements' doubt bounds the gone amounts' sizes together: a
// group past it is left to the triggers.
inline constexpr std::int64_t kGoneExactBound = std::int64_t{1} << 52;

// A column's text as the engine gives it; empty for NULL.
inline std::string_view goneText(sqlite3_stmt* row, int column) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return {bytes == nullptr ? "" : bytes,
          static_cast<std::size_t>(sqlite3_column_bytes(row, column))};
}

}  // namespace coffer::detail
