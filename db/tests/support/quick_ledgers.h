// Turned on by the mains of the test binaries that open ledgers: each
// passphrase is stretched once per salt, and a new ledger is a copy of one
// migrated once per key, so a test pays for neither 256,000 rounds nor
// every migration. The tests of stretching and of migrating run their own.
#pragma once

namespace coffer::testing {

void useQuickLedgers();

}  // namespace coffer::testing
