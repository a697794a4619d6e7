/*
 * Copies a database with plain SQL on the connection that holds both source and target.
 * exportDatabase checks the names, relaxes foreign keys, opens a savepoint and hands over to
 * copyDatabase, which depends on its order: tables, rows, indexes, counters and statistics, then
 * the schema rows that own no pages. Helpers report trouble by throwing ExportFailure, which
 * exportDatabase turns into a result code and a message after undoing the savepoint. The SQL
 * function is a thin wrapper that passes its arguments on and reports that code and message to
 * SQLite.
 */
#include "db/cipher/cipher_export.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace coffer {

namespace {

// Carries a result code and its text from the helpers to exportDatabase, which catches it.
struct ExportFailure {
  int code;
  std::string message;
};

// Reads the connection's last error, so it has to run before another call on db replaces that
// text.
[[noreturn]] void fail(sqlite3* db, int code) { throw ExportFailure{code, sqlite3_errmsg(db)}; }

// Makes a name usable as an SQL identifier by doubling inner quotes: a"b becomes "a""b". Schema
// and table names need this because SQLite takes bound parameters for values only.
std::string quoted(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Owns one prepared statement and finalizes it at the end of its scope. A failed prepare leaves
// the pointer null, so the throwing constructor has nothing to release.
class RawStatement {
 public:
  RawStatement(sqlite3* db, const std::string& sql) : db_(db) {
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr);
    if (rc != SQLITE_OK) fail(db, rc);
  }
  RawStatement(const RawStatement&) = delete;
  RawStatement& operator=(const RawStatement&) = delete;
  ~RawStatement() { sqlite3_finalize(statement_); }

  // Indexes start at 1. SQLITE_TRANSIENT makes SQLite take its own copy, so the text may be a
  // temporary.
  RawStatement& bind(int index, const std::string& text) {
    int rc = sqlite3_bind_text(statement_, index, text.c_str(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(db_, rc);
    return *this;
  }
  // True while a row is ready to be read, false at the end; anything else throws.
  bool step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(db_, rc);
    return false;
  }
  // Copies the value, since SQLite's pointer dies with the next step. NULL reads as an empty
  // string.
  std::string text(int column) const {
    auto value = sqlite3_column_text(statement_, column);
    return value ? reinterpret_cast<const char*>(value) : "";
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

void execute(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    // The message is copied before SQLite's buffer is freed; without one, the generic text for the
    // code stands in.
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw ExportFailure{rc, message};
  }
}

bool isSpaceOrSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ';';
}

// Runs one CREATE statement taken from a schema, prepared on its own: text
// holding anything after that one statement is refused before it runs.
void executeStored(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
  // Takes ownership before the checks below, so that a throw from them still finalizes the
  // statement.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  if (rc != SQLITE_OK) fail(db, rc);
  // SQLite prepares blank or comment-only text successfully but yields no statement.
  if (statement == nullptr) throw ExportFailure{SQLITE_ERROR, "an empty statement in the schema"};
  const char* end = sql.c_str() + sql.size();
  // Spaces and semicolons may follow; a comment after the closing semicolon counts as more text
  // and is refused.
  if (tail != nullptr && !std::all_of(tail, end, isSpaceOrSeparator)) {
    throw ExportFailure{SQLITE_ERROR, "a statement in the schema is followed by more text"};
  }
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) fail(db, rc);
}

// The first column of the first row, or 0 when the query returns no row.
std::int64_t integerOf(sqlite3* db, const std::string& sql) {
  RawStatement statement(db, sql);
  return statement.step() ? statement.integer(0) : 0;
}

bool hasTable(sqlite3* db, const std::string& schema, const std::string& name) {
  RawStatement statement(
      db, "SELECT 1 FROM " + quoted(schema) + ".sqlite_schema WHERE type = 'table' AND name = ?1");
  return statement.bind(1, name).step();
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         sqlite3_strnicmp(text.c_str(), prefix.c_str(), static_cast<int>(prefix.size())) == 0;
}

// SQLite stores every CREATE statement with its object's bare name right after
// "CREATE TABLE " or "CREATE [UNIQUE] INDEX "; the copy names the target.
std::string inSchema(const std::string& sql, const std::string& schema) {
  // With the target "new", CREATE TABLE t(a) becomes CREATE TABLE "new".t(a). Text with another
  // beginning is refused, because there would be no known place for the schema name.
  for (const char* prefix : {"CREATE TABLE ", "CREATE UNIQUE INDEX ", "CREATE INDEX "}) {
    std::string start = prefix;
    if (startsWithIgnoringCase(sql, start)) {
      return start + quoted(schema) + "." + sql.substr(start.size());
    }
  }
  throw ExportFailure{SQLITE_ERROR, "unexpected statement in the schema: " + sql};
}

// The columns to copy (generated and hidden ones are computed, not stored)
// and a name of the rowid, if the table has one that no column hides.
struct TableShape {
  std::vector<std::string> columns;
  std::optional<std::string> rowid;
};

TableShape shapeOf(sqlite3* db, const std::string& schema, const std::string& table) {
  TableShape shape;
  std::vector<std::string> allNames;
  RawStatement columns(db, "SELECT name, hidden FROM pragma_table_xinfo(?1, ?2) ORDER BY cid");
  columns.bind(1, table).bind(2, schema);
  while (columns.step()) {
    allNames.push_back(columns.text(0));
    // The value 0 marks an ordinary column; generated and hidden ones carry other values and
    // cannot be inserted into.
    if (columns.integer(1) == 0) shape.columns.push_back(columns.text(0));
  }
  // A column named rowid hides the rowid under that name, so such a table is tried with _rowid_
  // next. If columns take all three names, the rowid cannot be reached and is not copied.
  for (const char* alias : {"rowid", "_rowid_", "oid"}) {
    bool hidden = std::any_of(allNames.begin(), allNames.end(), [&](const std::string& name) {
      return sqlite3_stricmp(name.c_str(), alias) == 0;
    });
    if (hidden) continue;
    sqlite3_stmt* probe = nullptr;
    std::string sql = std::string("SELECT ") + alias + " FROM " + quoted(schema) + "." +
                      quoted(table) + " LIMIT 0";
    // Preparing is enough to learn whether the name resolves. Failure here is an answer, not an
    // error, so it does not go through fail().
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc == SQLITE_OK) shape.rowid = alias;
    break;  // a table without rowid has none under any name
  }
  return shape;
}

void copyRows(sqlite3* db, const std::string& target, const std::string& source,
              const std::string& table) {
  TableShape shape = shapeOf(db, source, table);
  // One list serves both INSERT and SELECT, which pairs the columns by name. For t(a, b) it reads:
  // rowid, "a", "b".
  std::string names;
  if (shape.rowid) names = *shape.rowid;
  for (const auto& column : shape.columns) {
    if (!names.empty()) names += ", ";
    names += quoted(column);
  }
  if (names.empty()) return;
  execute(db, "INSERT INTO " + quoted(target) + "." + quoted(table) + " (" + names + ") SELECT " +
                  names + " FROM " + quoted(source) + "." + quoted(table));
}

void copyDatabase(sqlite3* db, const std::string& target, const std::string& source) {
  const std::string from = quoted(source) + ".sqlite_schema";

  // Read in full and finalized before the first CREATE, so no schema query is open while the
  // target's schema changes.
  std::vector<std::pair<std::string, std::string>> tables;
  {
    // A root page above 0 leaves out virtual tables but keeps their shadow tables. SQLite reserves
    // the sqlite_ names and creates those tables itself. The escape makes the underscore literal,
    // so a table called sqliteX is still copied.
    RawStatement statement(db, "SELECT name, sql FROM " + from +
                                   " WHERE type = 'table' AND rootpage > 0 AND sql IS NOT NULL"
                                   " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
    while (statement.step()) tables.emplace_back(statement.text(0), statement.text(1));
  }
  for (const auto& table : tables) executeStored(db, inSchema(table.second, target));
  for (const auto& table : tables) copyRows(db, target, source, table.first);

  // Indexes behind PRIMARY KEY and UNIQUE constraints have no SQL text and came with their tables.
  // The others are built once the rows are in, which spares updating them for each inserted row.
  std::vector<std::string> indexes;
  {
    RawStatement statement(
        db, "SELECT sql FROM " + from + " WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid");
    while (statement.step()) indexes.push_back(statement.text(0));
  }
  for (const auto& index : indexes) executeStored(db, inSchema(index, target));

  // Inserting the rows has already set counters from the largest rowids. A source counter can be
  // higher after deletes: with rows up to 7 and a counter of 10, the copy would hold 7, so the
  // source's counters replace them.
  if (hasTable(db, source, "sqlite_sequence") && hasTable(db, target, "sqlite_sequence")) {
    execute(db, "DELETE FROM " + quoted(target) + ".sqlite_sequence");
    execute(db, "INSERT INTO " + quoted(target) + ".sqlite_sequence SELECT * FROM " +
                    quoted(source) + ".sqlite_sequence");
  }
  if (hasTable(db, source, "sqlite_stat1")) {
    // ANALYZE of the schema table only creates the statistics table.
    execute(db, "ANALYZE " + quoted(target) + ".sqlite_schema");
    execute(db, "DELETE FROM " + quoted(target) + ".sqlite_stat1");
    execute(db, "INSERT INTO " + quoted(target) + ".sqlite_stat1 SELECT * FROM " + quoted(source) +
                    ".sqlite_stat1");
  }

  // Views, triggers and virtual tables own no pages: their schema rows are
  // copied as they are, so a virtual table meets its already copied shadow
  // tables instead of creating new ones.
  execute(db, "PRAGMA writable_schema = ON");
  // Coming after the rows, the triggers cannot fire for them. The connection does not act on these
  // entries until exportDatabase makes it reread the schema.
  execute(db, "INSERT INTO " + quoted(target) +
                  ".sqlite_schema (type, name, tbl_name, rootpage, sql)"
                  " SELECT type, name, tbl_name, rootpage, sql FROM " +
                  from +
                  " WHERE rootpage = 0 AND sql IS NOT NULL"
                  " AND type IN ('table', 'view', 'trigger') ORDER BY rowid");
  execute(db, "PRAGMA writable_schema = OFF");

  for (const char* field : {"user_version", "application_id"}) {
    std::int64_t value = integerOf(db, "PRAGMA " + quoted(source) + "." + field);
    execute(db, "PRAGMA " + quoted(target) + "." + field + " = " + std::to_string(value));
  }
}

void checkSchemas(sqlite3* db, const std::string& target, const std::string& source) {
  bool hasTarget = false;
  bool hasSource = false;
  RawStatement list(db, "SELECT name FROM pragma_database_list");
  while (list.step()) {
    std::string name = list.text(0);
    // Names are compared without regard to case, as SQLite does, so MAIN and main count as the
    // same database.
    hasTarget = hasTarget || sqlite3_stricmp(name.c_str(), target.c_str()) == 0;
    hasSource = hasSource || sqlite3_stricmp(name.c_str(), source.c_str()) == 0;
  }
  if (!hasTarget) throw ExportFailure{SQLITE_ERROR, "unknown database " + target};
  if (!hasSource) throw ExportFailure{SQLITE_ERROR, "unknown database " + source};
  if (sqlite3_stricmp(target.c_str(), source.c_str()) == 0) {
    throw ExportFailure{SQLITE_ERROR, "a database cannot be exported into itself"};
  }
}

// Turns foreign-key enforcement off for the copy when the connection allows
// it (outside a transaction) and back on afterwards; inside a transaction
// the checks are deferred to its commit instead.
class ForeignKeysRelaxed {
 public:
  explicit ForeignKeysRelaxed(sqlite3* db) : db_(db) {
    if (integerOf(db, "PRAGMA foreign_keys") == 0) return;
    if (sqlite3_get_autocommit(db)) {
      execute(db, "PRAGMA foreign_keys = OFF");
      restore_ = true;
    } else {
      deferInside_ = true;
    }
  }
  ForeignKeysRelaxed(const ForeignKeysRelaxed&) = delete;
  ForeignKeysRelaxed& operator=(const ForeignKeysRelaxed&) = delete;
  ~ForeignKeysRelaxed() {
    if (restore_) sqlite3_exec(db_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  }
  bool deferInside() const { return deferInside_; }

 private:
  sqlite3* db_;
  bool restore_ = false;
  bool deferInside_ = false;
};

void exportFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  auto text = [](sqlite3_value* value) -> std::optional<std::string> {
    auto raw = sqlite3_value_text(value);
    if (!raw) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(raw));
  };
  std::optional<std::string> target = text(argv[0]);
  std::optional<std::string> source = argc > 1 ? text(argv[1]) : std::string("main");
  // An SQL NULL argument has no text and ends here.
  if (!target || !source) {
    sqlite3_result_error(context, "sqlcipher_export needs database names", -1);
    return;
  }
  std::string message;
  int rc = exportDatabase(sqlite3_context_db_handle(context), *target, *source, &message);
  if (rc != SQLITE_OK) {
    sqlite3_result_error(context, message.c_str(), -1);
    // Set after the message, because sqlite3_result_error resets the code to SQLITE_ERROR.
    sqlite3_result_error_code(context, rc);
  }
}

}  // namespace

int exportDatabase(sqlite3* db, const std::string& target, const std::string& source,
                   std::string* message) {
  try {
    checkSchemas(db, target, source);
    ForeignKeysRelaxed foreignKeys(db);
    // A savepoint works in both cases: it starts a transaction when none is open and nests inside
    // one otherwise.
    execute(db, "SAVEPOINT tallyfern_export");
    try {
      // SQLite switches this off by itself at the next COMMIT or ROLLBACK, so nothing restores it.
      if (foreignKeys.deferInside()) execute(db, "PRAGMA defer_foreign_keys = ON");
      copyDatabase(db, target, source);
      execute(db, "RELEASE tallyfern_export");
    } catch (...) {
      // The failure may have come while the schema was writable. These calls ignore their results
      // so that the first failure is the one reported.
      sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
      // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE then removes it.
      sqlite3_exec(db, "ROLLBACK TO tallyfern_export; RELEASE tallyfern_export", nullptr, nullptr,
                   nullptr);
      throw;
    }
    // The copied schema rows take effect once the connection rereads them.
    execute(db, "PRAGMA writable_schema = RESET");
  } catch (const ExportFailure& failure) {
    if (message) *message = failure.message;
    return failure.code;
  }
  return SQLITE_OK;
}

int registerExportFunction(sqlite3* db) {
  // Registering the two argument counts lets SQLite refuse other counts itself. SQLITE_DIRECTONLY
  // bars the function from views, triggers and other schema text.
  for (int arguments : {1, 2}) {
    int rc = sqlite3_create_function_v2(db, "sqlcipher_export", arguments,
                                        SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, exportFunction,
                                        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace coffer
