/*
 * Gives range reads over the by-day copies of product lines and rewrites those copies after a link
 * of many lines. The read functions first check that the triggers behind their tables are stored,
 * and return nothing otherwise; else they hand back a bound statement that the caller steps.
 * LineDaysLinkAside wraps a bulk link: it is built before the link statement, and linked or
 * linkedAt runs after it. A non-empty stored_ means that the trigger is dropped and still has to
 * be made again.
 */
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "db/kept/kept_line_days_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/triggers_aside.h"

namespace coffer::detail {

namespace {

// The kept rows of the days `dates` takes, as `columns`, in key order.
std::optional<Statement> keptRowsOfDates(Connection& db, const PlainDates& dates,
                                         const char* columns) {
  if (!triggersStored(db, kept_sql::productLineDayTriggers())) return std::nullopt;
  std::string sql = std::string("SELECT ") + columns + "\nFROM productLineDay";
  std::vector<std::string> bounds;
  if (!dates.from.empty()) {
    sql += " WHERE day >= ?1";
    bounds.push_back(dates.from);
  }
  if (dates.through) {
    // The parameter number follows the place in `bounds`: with an open start the last day is ?1,
    // with both bounds it is ?2.
    sql += bounds.empty() ? " WHERE day <= ?1" : " AND day <= ?2";
    bounds.push_back(*dates.through);
  }
  Statement lines = db.prepare(sql);
  for (std::size_t i = 0; i < bounds.size(); ++i) lines.bind(static_cast<int>(i + 1), bounds[i]);
  return lines;
}

}  // namespace

std::optional<Statement> keptLinesOfDates(Connection& db, const PlainDates& dates) {
  return keptRowsOfDates(db, dates,
                         "productId, id, currency, lineTotalMinor, quantityMilli, quantityUnit,\n"
                         "       transactionId, sortOrder, day");
}

std::optional<Statement> keptLinePricesOfDates(Connection& db, const PlainDates& dates) {
  return keptRowsOfDates(db, dates,
                         "day, id, productId, currency, lineTotalMinor, quantityMilli, "
                         "quantityUnit, transactionId");
}

namespace {

// The day `text` (YYYY-MM-DD) as the number YYYYMMDD.
std::optional<std::int64_t> dayNumber(const std::string& text) {
  const std::optional<CalendarDate> day = CalendarDate::fromStoredString(text);
  if (!day) return std::nullopt;
  // 2024-03-05 gives 20240000 + 300 + 5 = 20240305, so comparing the numbers compares the days.
  return day->year * 10000 + day->month * 100 + day->day;
}

}  // namespace

std::optional<Statement> keptLineNumbersOfDates(Connection& db, const PlainDates& dates) {
  if (!triggersStored(db, kept_sql::productLineDayTriggers()) ||
      !triggersStored(db, kept_sql::productLinePriceTriggers()))
    return std::nullopt;
  // A copy not in stored form keeps day 0, before every other.
  if (db.prepare("SELECT 1 FROM productLinePrice WHERE day <= 0 LIMIT 1").step())
    return std::nullopt;
  // An open bound becomes the widest value, so one statement with two parameters serves every
  // period. Starting at 1 loses nothing, as a day of 0 or less has already ended the read.
  std::int64_t from = 1;
  std::int64_t through = std::numeric_limits<std::int64_t>::max();
  if (!dates.from.empty()) {
    const std::optional<std::int64_t> first = dayNumber(dates.from);
    if (!first) return std::nullopt;
    from = *first;
  }
  if (dates.through) {
    const std::optional<std::int64_t> last = dayNumber(*dates.through);
    if (!last) return std::nullopt;
    through = *last;
  }
  Statement lines = db.prepare(
      "SELECT day, lead, line, product, currency, amount, quantity, unit\n"
      "FROM productLinePrice WHERE day >= ?1 AND day <= ?2");
  lines.bind(1, from);
  lines.bind(2, through);
  return lines;
}

KeptLineTexts::KeptLineTexts(Connection& db)
    : byNumber_(db.prepare("SELECT id FROM keptLineNumber WHERE number = ?1")) {}

std::optional<std::string> KeptLineTexts::text(std::int64_t number) {
  // The statement is shared by all lookups, and SQLite refuses a new binding until the last run is
  // reset.
  byNumber_.reset();
  byNumber_.bind(1, number);
  if (!byNumber_.step() || sqlite3_column_type(byNumber_.handle(), 0) != SQLITE_TEXT)
    return std::nullopt;
  return byNumber_.text(0);
}

namespace {

// A link of 255 lines leaves the trigger to work line by line; one of 256 sets it aside.
constexpr std::size_t kLinkAsideLeast = 256;
constexpr const char* kLinkTrigger = "productLineDay_lineLinked";

}  // namespace

LineDaysLinkAside::LineDaysLinkAside(Connection& db, std::size_t lines) : db_(db) {
  if (lines < kLinkAsideLeast) return;
  Statement text =
      db_.prepare("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = ?1");
  text.bind(1, kLinkTrigger);
  if (!text.step() || text.isNull(0)) return;
  std::string stored = text.text(0);
  db_.exec(std::string("DROP TRIGGER \"") + kLinkTrigger + "\"");
  // Set only once the drop has succeeded. If the trigger was not stored, this stays empty and the
  // other methods do nothing.
  stored_ = std::move(stored);
}

LineDaysLinkAside::~LineDaysLinkAside() {
  if (stored_.empty()) return;
  try {
    db_.exec(stored_);
  } catch (...) {
    // Only after a failure, whose rollback brings the trigger back.
  }
}

// The CROSS JOINs hold SQLite to this order: array item, then line by rowid, then transaction. An
// item [17] leads to the line at rowid 17.
void LineDaysLinkAside::linked(const std::string& links) {
  if (stored_.empty()) return;
  // Each linked line's copy found by its key, as the trigger finds it.
  Statement lines = db_.prepare(
      "SELECT t.date, l.transactionId, l.id, l.productId\n"
      "FROM json_each(?1) AS j\n"
      "CROSS JOIN receiptLineItem AS l ON l.rowid = json_extract(j.value, '$[0]')\n"
      "CROSS JOIN ledgerTransaction AS t ON t.id = l.transactionId\n"
      "WHERE t.deletedAt IS NULL AND l.kind = 'product'");
  lines.bind(1, links);
  Statement copy = db_.prepare(
      "UPDATE productLineDay SET productId = ?4\n"
      "WHERE day = ?1 AND transactionId = ?2 AND id = ?3");
  sqlite3_stmt* written = copy.handle();
  while (lines.step()) {
    copy.reset();
    // The four selected columns match ?1 to ?4 in order. Binding the values themselves keeps their
    // stored types, a null product included.
    for (int column = 0; column < 4; ++column)
      sqlite3_bind_value(written, column + 1, sqlite3_column_value(lines.handle(), column));
    copy.run();
  }
  // The text is cleared only after the trigger is back, so if this throws the destructor still
  // tries.
  db_.exec(stored_);
  stored_.clear();
}

void LineDaysLinkAside::linkedAt(const std::string& keyed, const std::string& links) {
  if (stored_.empty()) return;
  // An item ["2024-03-05", "t1", "l1", "p1"] gives product p1 to the copy keyed by the first
  // three. This must come before linked, which handles the rest and ends the time aside.
  Statement copies = db_.prepare(
      "UPDATE productLineDay SET productId = json_extract(j.value, '$[3]')\n"
      "FROM json_each(?1) AS j\n"
      "WHERE productLineDay.day = json_extract(j.value, '$[0]')\n"
      "AND productLineDay.transactionId = json_extract(j.value, '$[1]')\n"
      "AND productLineDay.id = json_extract(j.value, '$[2]')");
  copies.bind(1, keyed);
  copies.run();
  linked(links);
}

}  // namespace coffer::detail
