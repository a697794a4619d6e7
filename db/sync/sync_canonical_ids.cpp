// Ids that arrive from another device, in the form this one stores them.
#include "core/support/uuid.h"
#include "db/sync/sql_sync_store_internal.h"

namespace coffer::detail {

namespace {

// The match is by name and case-sensitive: "accountId" counts, while a column such as "paid" does
// not, because its ending is lower case.
bool holdsIds(std::string_view column) {
  return column == "id" || column.ends_with("Id") || column.ends_with("ID");
}

bool isCanonical(const std::string& text) { return canonicalUuidText(text) == text; }

}  // namespace

// Gives nullopt when every id is already canonical, so a copy of the change is made only when
// something has to be rewritten.
std::optional<SyncChange> withCanonicalIds(const SyncChange& change) {
  const auto rowsCanonical = [&] {
    // A change without a payload has no rows to check, so its record id alone decides.
    if (!change.payload) return true;
    for (const auto& [table, rows] : change.payload->rows)
      for (const SyncRow& row : rows)
        for (const auto& [column, value] : row)
          if (holdsIds(column) && value.asText() && !isCanonical(*value.asText())) return false;
    return true;
  };
  if (isCanonical(change.recordID) && rowsCanonical()) return std::nullopt;
  SyncChange canonical = change;
  canonical.recordID = canonicalUuidText(change.recordID);
  if (canonical.payload) {
    for (auto& [table, rows] : canonical.payload->rows)
      for (SyncRow& row : rows)
        for (auto& [column, value] : row)
          if (holdsIds(column) && value.asText())
            value = SyncValue::text(canonicalUuidText(*value.asText()));
  }
  return canonical;
}

}  // namespace coffer::detail
