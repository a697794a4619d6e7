// Test seam of db/files, for fuzz targets and tests only: no public header
// includes it, and the program never turns it on. While remembering is on, what this build's first
// n migrations make of an empty database is made once per n in this process and kept until it ends:
// the schema that the check of an outside file compares with, and the new ledger under a key that a
// restore writes the file's rows into. A fuzz target reads thousands of files, and each would
// otherwise run the migrations on an empty database again, up to four times.
#pragma once

namespace coffer::detail {

void rememberMigratedSchemas(bool on) noexcept;
bool remembersMigratedSchemas() noexcept;

}  // namespace coffer::detail
