/*
 * Turns SQLite result codes into CofferDBError values. connectionFailure picks the code and text
 * from a connection and hands them to typedFailure, which chooses the case and asks
 * constraintKindOf which constraint refused. Both return the error rather than throw it.
 */
#include "db/access/engine_failure.h"

#include <string_view>

#include "db/access/engine_failure_internal.h"

namespace coffer {

// With NDEBUG defined the message is dropped, so no logic may rely on the detail's text.
EngineDetail::EngineDetail([[maybe_unused]] std::string_view message) {
#ifndef NDEBUG
  text = std::string(message);
#endif
}

namespace {

ConstraintKind constraintKindOf(int extendedCode) {
  switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
      return ConstraintKind::unique;
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
      return ConstraintKind::primaryKey;
    // The schema raises nothing from triggers of its own: a trigger refusal
    // is the engine's ON DELETE RESTRICT check.
    case SQLITE_CONSTRAINT_FOREIGNKEY:
    case SQLITE_CONSTRAINT_TRIGGER:
      return ConstraintKind::foreignKey;
    case SQLITE_CONSTRAINT_NOTNULL:
      return ConstraintKind::notNull;
    case SQLITE_CONSTRAINT_CHECK:
      return ConstraintKind::check;
    default:
      return ConstraintKind::other;
  }
}

}  // namespace

CofferDBError typedFailure(int resultCode, std::string_view message) {
  using E = CofferDBError;
  const EngineDetail detail(message);
  // Whole extended codes are matched first, because the low byte merges them with other I/O
  // errors: SQLITE_IOERR_SHORT_READ is 522, and 522 & 0xff is 10 (SQLITE_IOERR), which would give
  // StorageFailure instead of Damaged.
  switch (resultCode) {
    case SQLITE_IOERR_NOMEM:
      return E::OutOfMemory{detail};
    case SQLITE_IOERR_SHORT_READ:
    case SQLITE_IOERR_CORRUPTFS:
      return E::Damaged{detail};
    default:
      break;
  }
  switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
      return E::Busy{detail};
    case SQLITE_FULL:
      return E::DiskFull{detail};
    case SQLITE_NOMEM:
      return E::OutOfMemory{detail};
    case SQLITE_NOTADB:
      return E::WrongKey{detail};
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return E::Damaged{detail};
    case SQLITE_READONLY:
      return E::ReadOnly{detail};
    case SQLITE_CONSTRAINT:
      // The full code is passed on, since the kind sits above the low byte: 2067 gives unique, a
      // bare 19 gives other.
      return E::Constraint{constraintKindOf(resultCode), detail};
    // A value of the wrong type for its column, or too large for the
    // engine: refused like a constraint's refusal.
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
      return E::Constraint{ConstraintKind::other, detail};
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOLFS:
      return E::StorageFailure{detail};
    default:
      return E::StatementFailed{detail};
  }
}

CofferDBError connectionFailure(sqlite3* db, int resultCode) {
  if (db == nullptr) return typedFailure(resultCode, sqlite3_errstr(resultCode));
  int extended = sqlite3_extended_errcode(db);
  // An extended code whose low byte differs from the result belongs to another call, so the plain
  // result is used: 2067 stands for a result of 19, but not for 5.
  if ((extended & 0xff) != (resultCode & 0xff)) extended = resultCode;
  return typedFailure(extended, sqlite3_errmsg(db));
}

bool isIntegerOverflow(sqlite3* db, int resultCode) {
  // SQLITE_ERROR is generic, so only the message tells an overflow apart; it must be read before
  // another call on the connection replaces it.
  return db != nullptr && resultCode == SQLITE_ERROR &&
         std::string_view(sqlite3_errmsg(db)) == "integer overflow";
}

}  // namespace coffer
