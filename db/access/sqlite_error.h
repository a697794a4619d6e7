// The error of the database access layer: a SQLite result code with the
// engine's message. Messages name tables and columns, never values, because
// every value reaches SQLite as a bound parameter.
#pragma once

#include <sqlite3.h>

#include <string>

#include "core/support/error.h"

namespace coffer {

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

  friend bool operator==(const SQLiteError& a, const SQLiteError& b) {
    return a.extendedCode_ == b.extendedCode_ && a.message_ == b.message_;
  }

 private:
  int extendedCode_;
  std::string message_;
};

}  // namespace coffer
