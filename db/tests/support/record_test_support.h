// Helpers shared by the row-record tests: a fully migrated in-memory
// database, identifiers and time stamps from their texts.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "core/dates/timestamp.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"

namespace coffer::testing {

inline Uuid uuid(std::string_view text) { return *Uuid::parse(text); }
inline Timestamp at(std::string_view text) { return *parseStoredTimestamp(text); }

inline Connection migratedMemory() {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) throw SQLiteError::fromConnection(raw, rc);
  db.exec("PRAGMA foreign_keys = ON");
  AppDatabase::migrator().apply(db);
  return db;
}

}  // namespace coffer::testing
