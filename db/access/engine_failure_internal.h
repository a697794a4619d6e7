// What the statements of connection.cpp ask of the one translation of the
// engine's result codes beside the typed failure itself.
#pragma once

#include <sqlite3.h>

namespace coffer {

// Whether a step on `db` that returned `resultCode` failed because the
// engine's SUM (or ABS) left the 64-bit range: the only integers it adds up
// are amounts of money, so the step fails as money out of bounds.
bool isIntegerOverflow(sqlite3* db, int resultCode);

}  // namespace coffer
