// Copying one database of a connection into another attached one, the way
// files change keys or gain or lose encryption.
#pragma once

#include <sqlite3.h>

#include <string>

namespace coffer {

// Copies the schema (tables, indexes, views, triggers, virtual tables), every
// row with its rowid, the AUTOINCREMENT counters, the planner statistics, the
// user version and the application id of database `source` into the empty
// attached database `target` of the same connection, in one transaction;
// each page is written under the target's own key. Foreign keys are not
// enforced while rows are copied. Each stored CREATE text of a table or an
// index is prepared and run on its own: a text with anything after its one
// statement is refused before it runs. Views, triggers and virtual tables
// are copied as schema rows and never run. Returns an SQLite result code;
// on failure `*message` says why and the target keeps nothing of the copy.
//
// The source's schema is not otherwise judged: callers exporting a file from
// outside check its schema first.
int exportDatabase(sqlite3* db, const std::string& target, const std::string& source,
                   std::string* message);

// Registers the SQL function sqlcipher_export(target [, source]) on a
// connection; `source` defaults to "main".
int registerExportFunction(sqlite3* db);

}  // namespace coffer
