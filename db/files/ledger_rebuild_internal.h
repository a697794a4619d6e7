// Rebuilding a database that came from outside from its own ledger rows,
// for db/files only: what the triggers keep from other rows (the kept
// totals, the search indexes and their keys) is never taken from the file.
#pragma once

#include <string>

#include "db/keys/database_key.h"

namespace coffer::detail {

// Writes into the new file `target` (keyed with `key`) a database made by
// this build's migrations up to the level of `candidate` (keyed the same,
// its schema already proved to be one these migrations make), then every
// row of `candidate`'s ledger tables in their order with their rowids, so
// that the triggers fill the kept tables again from them; then the
// remaining migrations. The result must pass the row readers' checks,
// every reference must resolve and every transaction must balance in each
// currency. Throws DatabaseRestorer::Failure::Damaged when a check fails,
// the engine's CofferDBError (or what the file system gives) otherwise; `target` is then
// left for the caller to remove.
void rebuildLedger(const std::string& candidate, const std::string& target, const DatabaseKey& key);

}  // namespace coffer::detail
