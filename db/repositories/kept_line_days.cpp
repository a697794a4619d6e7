/*
 * Prepares a read of the product lines kept by day, with optional day bounds, and gives nothing
 * when a trigger the schema lists for those lines is not stored in the database. The trigger check
 * runs first on the same connection, so productLineDay is not read while its upkeep is incomplete.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/repositories/kept_line_days_internal.h"
#include "db/schema/schema.h"

namespace coffer::detail {

namespace {

// One placeholder per trigger name; the distinct count equals the size of the list when each name
// is found, so one missing trigger makes this false.
bool lineDaysKept(Connection& db) {
  const std::vector<std::string_view>& names = schema::productLineDayTriggers();
  std::string sql =
      "SELECT COUNT(DISTINCT name) FROM sqlite_schema WHERE type = 'trigger' AND name IN (";
  for (std::size_t i = 0; i < names.size(); ++i) sql += i == 0 ? "?" : ", ?";
  sql += ")";
  Statement stored = db.prepare(sql);
  for (std::size_t i = 0; i < names.size(); ++i) stored.bind(static_cast<int>(i + 1), names[i]);
  return stored.step() && stored.int64(0) == static_cast<std::int64_t>(names.size());
}

}  // namespace

std::optional<Statement> keptLinesOfDates(Connection& db, const PlainDates& dates) {
  if (!lineDaysKept(db)) return std::nullopt;
  std::string sql =
      "SELECT productId, id, currency, lineTotalMinor, quantityMilli, quantityUnit,\n"
      "       transactionId, sortOrder, day\n"
      "FROM productLineDay";
  std::vector<std::string> bounds;
  if (!dates.from.empty()) {
    sql += " WHERE day >= ?1";
    bounds.push_back(dates.from);
  }
  if (dates.through) {
    // Placeholder numbers follow the order of `bounds`: `through` alone is ?1, but after `from` it
    // is ?2. Both ends are inclusive.
    sql += bounds.empty() ? " WHERE day <= ?1" : " AND day <= ?2";
    bounds.push_back(*dates.through);
  }
  Statement lines = db.prepare(sql);
  for (std::size_t i = 0; i < bounds.size(); ++i) lines.bind(static_cast<int>(i + 1), bounds[i]);
  return lines;
}

}  // namespace coffer::detail
