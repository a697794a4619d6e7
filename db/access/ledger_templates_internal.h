// Test seam of the database layer, for the tests' mains only: no public
// header includes it. With a folder set, a ledger that AppDatabase::open
// makes new is a copy of one it migrated once for that key in this process
// and kept in the folder; a copy that cannot be made leaves the path as it
// was for the usual open. Tests make thousands of ledgers under a few keys,
// each of which would otherwise run every migration; the program never sets
// a folder.
#pragma once

#include <filesystem>

namespace coffer::detail {

void useLedgerTemplates(const std::filesystem::path& folder);

}  // namespace coffer::detail
