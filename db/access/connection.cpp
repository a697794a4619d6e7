#include "db/access/connection.h"

namespace coffer {

SQLiteError SQLiteError::fromConnection(sqlite3* db, int resultCode) {
  if (db == nullptr) return SQLiteError(resultCode, sqlite3_errstr(resultCode));
  int extended = sqlite3_extended_errcode(db);
  if ((extended & 0xff) != (resultCode & 0xff)) extended = resultCode;
  return SQLiteError(extended, sqlite3_errmsg(db));
}

std::optional<SQLiteConstraint> SQLiteError::constraintKind() const noexcept {
  if (code() != SQLITE_CONSTRAINT) return std::nullopt;
  switch (extendedCode_) {
    case SQLITE_CONSTRAINT_UNIQUE:
      return SQLiteConstraint::unique;
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
      return SQLiteConstraint::primaryKey;
    // The schema raises nothing from triggers of its own: a trigger refusal
    // is the engine's ON DELETE RESTRICT check.
    case SQLITE_CONSTRAINT_FOREIGNKEY:
    case SQLITE_CONSTRAINT_TRIGGER:
      return SQLiteConstraint::foreignKey;
    case SQLITE_CONSTRAINT_NOTNULL:
      return SQLiteConstraint::notNull;
    case SQLITE_CONSTRAINT_CHECK:
      return SQLiteConstraint::check;
    default:
      return SQLiteConstraint::other;
  }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) throw SQLiteError::fromConnection(db, rc);
  if (stmt_ == nullptr) throw SQLiteError(SQLITE_MISUSE, "empty statement");
}

void Statement::check(int rc) const {
  if (rc != SQLITE_OK) throw SQLiteError::fromConnection(db_, rc);
}

Statement& Statement::bind(int index, std::int64_t value) {
  check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SQLiteError::fromConnection(db_, rc);
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::string Statement::text(int column) const {
  const auto* bytes = sqlite3_column_text(stmt_, column);
  if (bytes == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

int Statement::columnIndex(std::string_view name) const {
  const int count = columnCount();
  if (columnNames_.size() != static_cast<std::size_t>(count)) {
    columnNames_.clear();
    for (int at = 0; at < count; ++at) {
      const char* columnName = sqlite3_column_name(stmt_, at);
      columnNames_.emplace_back(columnName != nullptr ? columnName : "");
    }
  }
  for (int at = 0; at < count; ++at)
    if (columnNames_[static_cast<std::size_t>(at)] == name) return at;
  return -1;
}

std::optional<std::string> Statement::optionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return text(column);
}

std::optional<std::int64_t> Statement::optionalInt64(int column) const {
  if (isNull(column)) return std::nullopt;
  return int64(column);
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() { sqlite3_close_v2(db_); }

void Connection::exec(std::string_view sql) {
  std::string text(sql);
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw SQLiteError::fromConnection(db_, rc);
}

std::optional<std::string> Connection::queryText(std::string_view sql) {
  Statement statement = prepare(sql);
  if (!statement.step()) return std::nullopt;
  return statement.optionalText(0);
}

std::optional<std::int64_t> Connection::queryInt64(std::string_view sql) {
  Statement statement = prepare(sql);
  if (!statement.step()) return std::nullopt;
  return statement.optionalInt64(0);
}

}  // namespace coffer
