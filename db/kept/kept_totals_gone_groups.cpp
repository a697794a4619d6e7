/*
 * Sums the live rows of temp.keptTotalsGone into two ordered maps in a single pass, then writes
 * each map to its temporary group table. A row with a category counts in the category groups, one
 * without in the account-day groups. An amount that can't be summed exactly ends the pass with
 * false before anything is written.
 */
#include "db/kept/kept_totals_gone_groups.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "db/access/connection.h"
#include "db/kept/gone_rows_internal.h"
#include "db/kept/stored_day.h"

namespace coffer::detail {

namespace {

constexpr const char* kGoneRead =
    "SELECT live, day, accountId, categoryId, currency, amount FROM temp.keptTotalsGone";
constexpr const char* kCategoryGroup =
    "INSERT INTO temp.keptTotalsGoneCategories (kind, currency, bucket, categoryId, total, "
    "magnitude, n) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* kDayGroup =
    "INSERT INTO temp.keptTotalsGoneDays (kind, accountId, currency, day, total, magnitude, n) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// Amounts of -500 and 300 give total -200, magnitude 800 and n 2. The negation relies on the
// caller having turned away the least 64-bit integer.
struct Sums {
  std::int64_t total = 0;
  std::int64_t magnitude = 0;
  std::int64_t n = 0;
  void add(std::int64_t amount) {
    total += amount;
    magnitude += amount < 0 ? -amount : amount;
    ++n;
  }
};

using Key = std::tuple<int, std::string, std::string, std::string>;

bool isText(sqlite3_stmt* row, int column) {
  return sqlite3_column_type(row, column) == SQLITE_TEXT;
}

// The key's parts are bound in tuple order, so they must match the first four columns of `sql`;
// the map yields rows in key order.
void insertGroups(Connection& db, const char* sql, const std::map<Key, Sums>& groups) {
  Statement insert = db.prepare(sql);
  for (const auto& [key, sums] : groups) {
    insert.reset();
    insert.bindAll(std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key),
                   sums.total, sums.magnitude, sums.n);
    insert.run();
  }
}

}  // namespace

bool groupGoneEntriesInMemory(Connection& db) {
  std::map<Key, Sums> categories;
  std::map<Key, Sums> days;
  // Whether each day text read is in the stored form, judged once a day.
  std::unordered_map<std::string, bool> storedDays;
  std::int64_t sizes = 0;
  Statement gone = db.prepare(kGoneRead);
  sqlite3_stmt* row = gone.handle();
  while (gone.step()) {
    // Skipped before the amount is looked at, so a row that isn't live can't make the pass give
    // up.
    if (sqlite3_column_int64(row, 0) == 0) continue;
    if (sqlite3_column_type(row, 5) != SQLITE_INTEGER) return false;
    const std::int64_t amount = sqlite3_column_int64(row, 5);
    if (amount == std::numeric_limits<std::int64_t>::min()) return false;
    const std::int64_t size = amount < 0 ? -amount : amount;
    // Subtracting from the bound keeps the check itself from overflowing. The magnitudes of all
    // live rows together stay below it, and so does every group's total.
    if (size >= kGoneExactBound - sizes) return false;
    sizes += size;

    const std::string day(isText(row, 1) ? goneText(row, 1) : std::string_view());
    bool dayStored = false;
    if (isText(row, 1)) {
      auto [at, added] = storedDays.try_emplace(day, false);
      if (added) at->second = isStoredDay(day);
      dayStored = at->second;
    }
    // The amount is an integer above the least one here: a row is in stored
    // form with its day and currency so, and its key a text.
    const bool shared = dayStored && isText(row, 4);
    const std::string currency(isText(row, 4) ? goneText(row, 4) : std::string_view());
    if (sqlite3_column_type(row, 3) != SQLITE_NULL) {
      if (shared && isText(row, 3)) {
        const std::string category(goneText(row, 3));
        // One entry counts twice: day 2024-03-15 goes under bucket 2024-03 as kind 0 and under the
        // full day as kind 1.
        categories[Key(0, currency, day.substr(0, 7), category)].add(amount);
        categories[Key(1, currency, day, category)].add(amount);
      } else {
        // Rows out of stored form share one group with blank keys, where only n grows.
        categories[Key(2, "", "", "")].add(0);
      }
    } else if (shared && isText(row, 2)) {
      days[Key(0, std::string(goneText(row, 2)), currency, day)].add(amount);
    } else {
      days[Key(1, "", "", "")].add(0);
    }
  }
  // Written only once every row has passed, so a false return leaves both tables untouched.
  insertGroups(db, kCategoryGroup, categories);
  insertGroups(db, kDayGroup, days);
  return true;
}

}  // namespace coffer::detail
