// RAII handles over SQLite: a connection and its prepared statements.
//
// Values always travel as bound parameters; SQL text is only ever a
// constant of the code. Every failing call throws CofferDBError (engine_failure.h).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "db/access/engine_failure.h"

namespace coffer {

class StatementCache;

// What a statement has learnt of its result columns, kept with its compiled
// form while it waits in the cache.
struct ResultColumns {
  std::vector<std::string> names;
  // For each column, the first column of the same name.
  std::vector<int> firstOfName;
  // Positions of fixed lists of names, by the list's address.
  std::vector<std::pair<const void*, std::vector<int>>> layouts;
  // The statement's recompile count when the names were read.
  int compiled = -1;
  // Where the next look-up by name starts: readers ask for the columns in
  // the same order on every row.
  int next = 0;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  // A statement taken from (or to be kept in) `home`: when it ends it is
  // reset and handed back there rather than finalised.
  Statement(sqlite3* db, std::string_view sql, std::shared_ptr<StatementCache> home);
  Statement(Statement&& other) noexcept
      : db_(other.db_),
        stmt_(std::exchange(other.stmt_, nullptr)),
        columns_(std::move(other.columns_)),
        home_(std::move(other.home_)) {}
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters count from 1.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, bool value) {
    return bind(index, static_cast<std::int64_t>(value ? 1 : 0));
  }
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const std::string& text) {
    return bind(index, std::string_view(text));
  }
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bindNull(int index);
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bindNull(index);
  }
  // Binds each argument in turn from parameter 1.
  template <class... Args>
  Statement& bindAll(const Args&... args) {
    int index = 0;
    (bind(++index, args), ...);
    return *this;
  }

  // True while a row is available; false when done. A sum past the 64-bit
  // range fails as MoneyError AmountOutOfBounds, every other failure as
  // CofferDBError.
  bool step();
  // Runs a statement that returns no rows (or ignores them).
  void run();
  void reset();

  int columnCount() const { return sqlite3_column_count(stmt_); }
  // The position of the first result column with this name, or -1. The
  // names are read from the engine once per compiled statement, not once
  // per row.
  int columnIndex(std::string_view name) const;
  // The positions of `names` among the result columns (as columnIndex gives
  // them), resolved on the first call for this list and kept with the
  // compiled statement. `names` must be one fixed list for the program's
  // length: its address tells it apart.
  std::span<const int> columnPositions(std::span<const std::string_view> names) const;
  bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::int64_t int64(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) const;
  // The column's text in the row's own memory: valid until the next step,
  // reset or read of the column in another type.
  std::string_view textView(int column) const;
  std::optional<std::string> optionalText(int column) const;
  std::optional<std::int64_t> optionalInt64(int column) const;

  sqlite3_stmt* handle() const noexcept { return stmt_; }

 private:
  void check(int rc) const;
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  const ResultColumns& resultColumns() const;
  mutable ResultColumns columns_;
  std::shared_ptr<StatementCache> home_;
};

class Connection {
 public:
  // Takes ownership of an open handle.
  explicit Connection(sqlite3* db);
  Connection(Connection&& other) noexcept
      : db_(std::exchange(other.db_, nullptr)), cache_(std::move(other.cache_)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Runs one or more statements that take no parameters.
  void exec(std::string_view sql);
  // Queries and row changes are compiled once per connection and kept (the
  // most recently used few): a statement that ends is reset and kept for the
  // next prepare of the same text. Other statements are compiled each time.
  Statement prepare(std::string_view sql);
  // The first column of the first row, or nothing when there is no row or it is null.
  std::optional<std::string> queryText(std::string_view sql);
  std::optional<std::int64_t> queryInt64(std::string_view sql);

  std::int64_t changes() const { return sqlite3_changes64(db_); }
  bool inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
  sqlite3* handle() const noexcept { return db_; }

 private:
  void close() noexcept;
  sqlite3* db_ = nullptr;
  std::shared_ptr<StatementCache> cache_;
};

// Whether `name` is a plain SQL identifier ([A-Za-z0-9_], not empty), one
// that can stand in SQL text as it is.
bool isPlainIdentifier(std::string_view name) noexcept;

// Runs `body` in BEGIN IMMEDIATE ... COMMIT; rolls back when it throws.
template <class Body>
auto withTransaction(Connection& connection, Body&& body) -> decltype(body(connection)) {
  connection.exec("BEGIN IMMEDIATE");
  try {
    if constexpr (std::is_void_v<decltype(body(connection))>) {
      body(connection);
      connection.exec("COMMIT");
    } else {
      auto result = body(connection);
      connection.exec("COMMIT");
      return result;
    }
  } catch (...) {
    if (connection.inTransaction())
      sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Runs `body` inside SAVEPOINT `name` of the transaction already open; when
// it throws, the changes since the savepoint are rolled back (when the
// transaction is still open) and the error passes on. `name` is a constant
// of the code.
template <class Body>
auto withSavepoint(Connection& connection, std::string_view name, Body&& body)
    -> decltype(body(connection)) {
  const std::string savepoint(name);
  connection.exec("SAVEPOINT " + savepoint);
  try {
    if constexpr (std::is_void_v<decltype(body(connection))>) {
      body(connection);
      connection.exec("RELEASE " + savepoint);
    } else {
      auto result = body(connection);
      connection.exec("RELEASE " + savepoint);
      return result;
    }
  } catch (...) {
    if (connection.inTransaction()) {
      const std::string undo = "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint;
      sqlite3_exec(connection.handle(), undo.c_str(), nullptr, nullptr, nullptr);
    }
    throw;
  }
}

}  // namespace coffer
