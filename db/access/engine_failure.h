// The one translation of the engine's result codes (the cipher layer's
// included) into the layer's typed failure. Nothing else in db/ reads a
// failing result code; nothing outside it sees one.
//
// The cipher layer reports a page that fails its check as SQLITE_NOTADB
// while the key has opened no page of the file (a wrong key) and as
// SQLITE_CORRUPT once it has (a damaged file), so a damaged file never
// reads as a wrong key here.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "db/access/coffer_db_error.h"

namespace coffer {

// The case for an extended (or primary) result code other than SQLITE_OK,
// SQLITE_ROW and SQLITE_DONE; `message` becomes the debug-only detail.
CofferDBError typedFailure(int resultCode, std::string_view message = {});

// The failure of a call on `db` that returned `resultCode`, with the
// connection's extended code and message when they belong to that call.
CofferDBError connectionFailure(sqlite3* db, int resultCode);

}  // namespace coffer
