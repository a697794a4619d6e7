// The error of the database access layer: a SQLite result code with the
// engine's message. Messages name tables and columns, never values, because
// every value reaches SQLite as a bound parameter.
//
// Callers tell refusals apart by constraintKind(), never by raw codes.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

#include "core/support/error.h"

namespace coffer {

// Which kind of constraint the engine refused a write for.
enum class SQLiteConstraint {
  unique,
  primaryKey,
  // A dangling reference, or a delete that an ON DELETE RESTRICT key refuses.
  foreignKey,
  notNull,
  check,
  other,
};

class SQLiteError final : public Error {
 public:
  SQLiteError(int extendedCode, std::string message)
      : extendedCode_(extendedCode), message_(std::move(message)) {}

  // From the connection's last error.
  static SQLiteError fromConnection(sqlite3* db, int resultCode);

  // The primary result code (SQLITE_NOTADB, SQLITE_CONSTRAINT, ...).
  int code() const noexcept { return extendedCode_ & 0xff; }
  int extendedCode() const noexcept { return extendedCode_; }
  const char* what() const noexcept override { return message_.c_str(); }

  // The kind of constraint refused; none when this is no constraint failure.
  std::optional<SQLiteConstraint> constraintKind() const noexcept;
  bool isConstraint(SQLiteConstraint kind) const noexcept { return constraintKind() == kind; }

  friend bool operator==(const SQLiteError& a, const SQLiteError& b) {
    return a.extendedCode_ == b.extendedCode_ && a.message_ == b.message_;
  }

 private:
  int extendedCode_;
  std::string message_;
};

}  // namespace coffer
