// Helpers shared by the row-record and schema tests: in-memory databases,
// identifiers and time stamps from their texts, and the corrupt-row check.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"

namespace coffer::testing {

inline Uuid uuid(std::string_view text) { return *Uuid::parse(text); }
inline Timestamp at(std::string_view text) { return *parseStoredTimestamp(text); }

// An empty in-memory database with foreign keys enforced.
Connection openMemory();
// The same, brought through every migration.
Connection migratedMemory();

// Runs the step that stores every id in upper case once more, as a file
// whose ids another writer stored in lower case meets it when it opens.
void canonicalIdsAgain(Connection& db);

// Fails unless `read` throws a corrupt row naming exactly `table`, `id` and
// `field`.
void expectCorruptRow(const std::function<void()>& read, const std::string& table,
                      const std::string& id, const std::string& field);

// Every row of every table (virtual tables' own rows, not their shadow
// tables), each as its table and its columns' types and texts, sorted within
// its table; then every schema entry. Columns named in `ignored`, as
// "table.column" or "column" for every table, are left out. The kept
// movements by category show the ids their numbers stand for, and the
// numbering itself is left out.
std::vector<std::string> everyRow(Connection& db, const std::vector<std::string>& ignored = {});

// What the engine itself answers to `sql`, for tests of what the schema
// refuses: the extended result code (0 when it ran) and the message.
struct EngineOutcome {
  int code = 0;
  std::string message;
};
EngineOutcome runOnEngine(Connection& db, const std::string& sql);

}  // namespace coffer::testing
