// Test seam of the cipher layer, for the tests' mains only: no public header
// includes it. Once remembering is on, a passphrase is stretched once per
// salt in this process and its page keys are kept in memory until the
// process ends. Tests open hundreds of ledgers under a few keys, each of
// which would otherwise cost 256,000 rounds; the program never turns it on.
#pragma once

namespace coffer::detail {

void rememberStretchedKeys() noexcept;

}  // namespace coffer::detail
