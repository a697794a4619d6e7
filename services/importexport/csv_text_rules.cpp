// The rules of the text columns: the status, the payee and the memo.
#include <cstdint>
#include <optional>

#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer::CSVMapping::detail {

// A column named for the status but with no filled cell is passed over, so a later filled one can
// still be chosen.
std::optional<std::int64_t> statusRule(const Sheet& sheet) {
  for (const auto& column : sheet.columns) {
    if (column.role == Role::status && column.filled > 0) return column.index;
  }
  return std::nullopt;
}

std::optional<std::int64_t> payeeRule(const Sheet& sheet) {
  const Column* payee = nullptr;
  for (const auto& column : sheet.columns) {
    // Only a strictly higher rank replaces the choice, so of equal ranks the leftmost column
    // stays.
    if (column.role == Role::payee && (!payee || payeeRank(column.name) > payeeRank(payee->name))) {
      payee = &column;
    }
  }
  if (payee) return payee->index;
  for (const auto& column : sheet.columns) {
    // readSheet stops counting amounts at the first cell that is none: with a word in the third of
    // ten filled cells, amounts stays 2, below 10, and the column passes as text.
    if (column.role == Role::none && column.filled > 0 && !column.isDate() &&
        column.amounts < column.filled && column.numbers < column.filled) {
      return column.index;
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> memoRule(const Sheet& sheet, std::optional<std::int64_t> payee) {
  for (const auto& column : sheet.columns) {
    if (column.role == Role::memo && column.filled > 0) return column.index;
  }
  for (const auto& column : sheet.columns) {
    // An absent payee equals no index, so it rules out no column here.
    if (column.role == Role::payee && column.index != payee && column.filled > 0) {
      return column.index;
    }
  }
  return std::nullopt;
}

}  // namespace coffer::CSVMapping::detail
