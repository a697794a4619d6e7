// Internals of the row records, for db/records only: the statements derived
// from a record's column list, the shared runners that bind, write and read
// through them, and the checks the conversions to the model share.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/support/overloaded.h"
#include "core/support/uuid.h"
#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/records/record_columns.h"
#include "db/records/row_reader.h"

namespace coffer {

// The statements of one record type. Parameter ?N is the N-th column of the
// list, in every statement; ?1 is the id.
struct RecordStatements {
  // Every column, for statements that add their own WHERE and ORDER BY.
  std::string selectAll;
  std::string insert;
  // Every column but the id, of the row with id ?1.
  std::string update;
  // One 0 or 1 per column after the id, for the row with id ?1: 1 when the
  // column already stores exactly the parameter of its position (the same
  // storage class and, for texts, the same bytes).
  std::string sameAsStored;
};

RecordStatements buildRecordStatements(std::string_view table,
                                       const std::vector<std::string_view>& columns);

// Built from the column list on first use, then shared.
template <class Record>
const RecordStatements& recordStatements() {
  static_assert(Record::columns[0].name == "id", "a record's first column is its id");
  static const RecordStatements statements = [] {
    std::vector<std::string_view> names;
    for (const auto& column : Record::columns) names.push_back(column.name);
    return buildRecordStatements(Record::databaseTableName, names);
  }();
  return statements;
}

inline std::optional<std::string> storedText(const std::optional<Timestamp>& at) {
  if (!at) return std::nullopt;
  return storedTimestampText(*at);
}

// Binds one column of the record to parameter `index`.
template <class Record, class Column>
void bindColumn(Statement& statement, int index, const Record& record, const Column& column) {
  std::visit(Overloaded{[&](Timestamp Record::*field) {
                          statement.bind(index, storedTimestampText(record.*field));
                        },
                        [&](std::optional<Timestamp> Record::*field) {
                          statement.bind(index, storedText(record.*field));
                        },
                        [&](auto field) { statement.bind(index, record.*field); }},
             column.field);
}

// Binds every column of the record to the parameter of its position, up to
// the last parameter the statement uses.
template <class Record>
void bindColumns(Statement& statement, const Record& record) {
  const int parameters = sqlite3_bind_parameter_count(statement.handle());
  int index = 0;
  for (const auto& column : Record::columns) {
    if (++index > parameters) break;
    bindColumn(statement, index, record, column);
  }
}

// Binds every column of the record to parameters offset + 1 onwards, in
// column order.
template <class Record>
void bindColumnsAt(Statement& statement, const Record& record, int offset) {
  int index = offset;
  for (const auto& column : Record::columns) bindColumn(statement, ++index, record, column);
}

// The names of a record's columns in list order, fixed at compile time.
template <class Record>
constexpr auto recordColumnNames() {
  std::array<std::string_view, std::size(Record::columns)> names{};
  for (std::size_t at = 0; at < names.size(); ++at) names[at] = Record::columns[at].name;
  return names;
}

template <class Record>
inline constexpr auto kRecordColumnNames = recordColumnNames<Record>();

// Decodes the current row of a statement that selected every column of the
// record (in any order; columns are found by name once per compiled
// statement), strictly, column by column in the list's order.
template <class Record>
Record readColumns(const Statement& row) {
  const std::span<const int> positions = row.columnPositions(kRecordColumnNames<Record>);
  RowReader read(row, Record::databaseTableName, RowReader::present(positions[0]));
  Record record;
  std::size_t index = 0;
  for (const auto& column : Record::columns) {
    const std::string_view name = column.name;
    const int at = RowReader::present(positions[index++]);
    std::visit(
        Overloaded{[&](std::string Record::*field) { record.*field = read.textAt(at, name); },
                   [&](std::optional<std::string> Record::*field) {
                     record.*field = column.reading == ColumnReading::anyText
                                         ? read.anyTextAt(at)
                                         : read.optionalTextAt(at, name);
                   },
                   [&](std::int64_t Record::*field) { record.*field = read.int64At(at, name); },
                   [&](std::optional<std::int64_t> Record::*field) {
                     record.*field = read.optionalInt64At(at, name);
                   },
                   [&](bool Record::*field) { record.*field = read.int64At(at, name) != 0; },
                   [&](Timestamp Record::*field) { record.*field = read.timestampAt(at, name); },
                   [&](std::optional<Timestamp> Record::*field) {
                     record.*field = read.optionalTimestampAt(at, name);
                   }},
        column.field);
  }
  return record;
}

template <class Record>
std::optional<Record> fetchOneRecord(Connection& db, std::string_view id) {
  Statement row = db.prepare(recordStatements<Record>().selectAll + " WHERE id = ?1");
  row.bind(1, id);
  if (!row.step()) return std::nullopt;
  return readColumns<Record>(row);
}

template <class Record>
std::vector<Record> fetchAllRecords(Connection& db) {
  std::vector<Record> records;
  Statement rows = db.prepare(recordStatements<Record>().selectAll + " ORDER BY rowid");
  while (rows.step()) records.push_back(readColumns<Record>(rows));
  return records;
}

// Runs a statement whose parameters are the record's columns.
template <class Record>
void runWithColumns(Connection& db, std::string_view sql, const Record& record) {
  Statement statement = db.prepare(sql);
  bindColumns(statement, record);
  statement.run();
}

// A plain INSERT of every column.
template <class Record>
void insertRecord(Connection& db, const Record& record) {
  runWithColumns(db, recordStatements<Record>().insert, record);
}

// Inserts the records in list order (their rowids follow it) with few
// statements: each of a power of two rows, at most what the connection's
// parameter limit allows, so the connection keeps only a few of them
// compiled. With `extraColumn`, every row also gets `extraValue` there. A
// failure stops at the statement that failed, with the rows of the
// statements before it written.
template <class Record>
void insertRecords(Connection& db, std::span<const Record> records,
                   std::string_view extraColumn = {}, std::string_view extraValue = {}) {
  constexpr std::size_t kColumns = std::size(Record::columns);
  // The extra value is ?1; the rows' parameters follow in increasing
  // numbers, which the parser takes without a search.
  const int first = extraColumn.empty() ? 0 : 1;
  const int limit = std::min(sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1), 32766);
  const std::size_t perStatement =
      std::bit_floor(std::max<std::size_t>(1, static_cast<std::size_t>(limit - first) / kColumns));
  const std::string& insert = recordStatements<Record>().insert;
  std::string head = insert.substr(0, insert.find(") VALUES ("));
  if (!extraColumn.empty()) head += ", " + std::string(extraColumn);
  head += ") VALUES ";
  for (std::size_t done = 0, count = 0; done < records.size(); done += count) {
    count = std::bit_floor(std::min(perStatement, records.size() - done));
    std::string sql = head;
    for (std::size_t row = 0; row < count; ++row) {
      sql += row == 0 ? "(" : ", (";
      for (std::size_t column = 1; column <= kColumns; ++column) {
        if (column > 1) sql += ", ";
        sql += '?';
        sql += std::to_string(first + row * kColumns + column);
      }
      if (!extraColumn.empty()) sql += ", ?1";
      sql += ")";
    }
    Statement statement = db.prepare(sql);
    if (!extraColumn.empty()) statement.bind(1, extraValue);
    for (std::size_t row = 0; row < count; ++row)
      bindColumnsAt(statement, records[done + row], first + static_cast<int>(row * kColumns));
    statement.run();
  }
}

// Inserts the records in list order by one single-row statement, compiled
// once and run for each. A single-row insert into a table none of whose
// triggers fires on it keeps no copy of the pages it changes for undoing
// itself (a multi-row one does), so on a table whose insert triggers are
// aside this writes fewer bytes. A failure stops at the row that failed,
// with the rows before it written.
template <class Record>
void insertRecordsEach(Connection& db, std::span<const Record> records,
                       std::string_view extraColumn = {}, std::string_view extraValue = {}) {
  if (records.empty()) return;
  constexpr std::size_t kColumns = std::size(Record::columns);
  const int first = extraColumn.empty() ? 0 : 1;
  const std::string& insert = recordStatements<Record>().insert;
  std::string sql = insert.substr(0, insert.find(") VALUES ("));
  if (!extraColumn.empty()) sql += ", " + std::string(extraColumn);
  sql += ") VALUES (";
  for (std::size_t column = 1; column <= kColumns; ++column) {
    if (column > 1) sql += ", ";
    sql += '?';
    sql += std::to_string(first + column);
  }
  if (!extraColumn.empty()) sql += ", ?1";
  sql += ")";
  Statement statement = db.prepare(sql);
  for (const Record& record : records) {
    statement.reset();
    if (!extraColumn.empty()) statement.bind(1, extraValue);
    bindColumnsAt(statement, record, first);
    statement.run();
  }
}

// The same with the rowids given, the rows going in in the order of
// `order` (indexes into `records`): record i takes rowid `firstRowid` + i,
// as a plain insert in list order onto a table whose last rowid is
// `firstRowid` - 1 would give it. An index keyed by what the order sorts
// then takes its keys in order, each near the one before.
template <class Record>
void insertRecordsEachAt(Connection& db, std::span<const Record> records,
                         std::span<const std::size_t> order, std::int64_t firstRowid,
                         std::string_view extraColumn = {}, std::string_view extraValue = {}) {
  if (records.empty()) return;
  constexpr std::size_t kColumns = std::size(Record::columns);
  const int first = extraColumn.empty() ? 0 : 1;
  const int rowidAt = first + static_cast<int>(kColumns) + 1;
  const std::string& insert = recordStatements<Record>().insert;
  std::string sql = insert.substr(0, insert.find(") VALUES ("));
  if (!extraColumn.empty()) sql += ", " + std::string(extraColumn);
  sql += ", rowid) VALUES (";
  for (std::size_t column = 1; column <= kColumns; ++column) {
    if (column > 1) sql += ", ";
    sql += '?';
    sql += std::to_string(first + column);
  }
  if (!extraColumn.empty()) sql += ", ?1";
  sql += ", ?" + std::to_string(rowidAt) + ")";
  Statement statement = db.prepare(sql);
  for (const std::size_t at : order) {
    statement.reset();
    if (!extraColumn.empty()) statement.bind(1, extraValue);
    bindColumnsAt(statement, records[at], first);
    statement.bind(rowidAt, firstRowid + static_cast<std::int64_t>(at));
    statement.run();
  }
}

// Writes every column of the row with the record's id; whether there was one.
template <class Record>
bool updateRecord(Connection& db, const Record& record) {
  runWithColumns(db, recordStatements<Record>().update, record);
  return db.changes() > 0;
}

// Writes the columns of the row with the record's id whose stored value is
// not exactly the record's, and `alwaysWritten` in any case (so the row's
// update triggers run); whether there was a row. The row ends as updateRecord
// leaves it, but an index of unchanged columns alone is not touched.
template <class Record>
bool updateChangedRecord(Connection& db, const Record& record, std::string_view alwaysWritten) {
  const RecordStatements& statements = recordStatements<Record>();
  Statement stored = db.prepare(statements.sameAsStored);
  bindColumns(stored, record);
  if (!stored.step()) return false;
  std::string assignments;
  int index = 0;
  for (const auto& column : Record::columns) {
    ++index;
    if (index == 1) continue;
    if (column.name != alwaysWritten && stored.int64(index - 2) == 1) continue;
    if (!assignments.empty()) assignments += ", ";
    assignments += std::string(column.name) + " = ?" + std::to_string(index);
  }
  stored.reset();
  if (assignments.empty()) return true;
  Statement update = db.prepare("UPDATE " + std::string(Record::databaseTableName) + " SET " +
                                assignments + " WHERE id = ?1");
  bindColumns(update, record);
  update.run();
  return true;
}

// Update, else insert, through the record's own update() (with whatever it
// refuses) and insert().
template <class Record>
void saveRecord(Connection& db, const Record& record) {
  if (!record.update(db)) record.insert(db);
}

// MARK: conversions to the model

inline CofferDBError corruptRow(std::string_view table, const std::string& id,
                                std::string_view field) {
  return CofferDBError(CofferDBError::CorruptRow{std::string(table), id, std::string(field)});
}

inline std::optional<std::string> uuidText(const std::optional<Uuid>& id) {
  if (!id) return std::nullopt;
  return id->uuidString();
}

// Checks a record's texts as they become model values, in the order they are
// asked for; the first bad one is a corrupt row naming its column.
class RecordConversion {
 public:
  RecordConversion(std::string_view table, const std::string& id) : table_(table), id_(id) {}

  [[noreturn]] void corrupt(std::string_view field) const { throw corruptRow(table_, id_, field); }

  Uuid uuid(const std::string& text, std::string_view field) const {
    auto parsed = Uuid::parse(text);
    if (!parsed) corrupt(field);
    return *parsed;
  }
  std::optional<Uuid> optionalUuid(const std::optional<std::string>& text,
                                   std::string_view field) const {
    if (!text) return std::nullopt;
    return uuid(*text, field);
  }
  CalendarDate date(const std::string& text, std::string_view field) const {
    auto parsed = CalendarDate::fromISOString(text);
    if (!parsed) corrupt(field);
    return *parsed;
  }
  std::optional<CalendarDate> optionalDate(const std::optional<std::string>& text,
                                           std::string_view field) const {
    if (!text) return std::nullopt;
    return date(*text, field);
  }

 private:
  std::string_view table_;
  const std::string& id_;
};

}  // namespace coffer
