// Test seams of the cipher layer, for the mains of tests and fuzz targets
// only: no public header includes it, and the program never calls them.
#pragma once

namespace coffer::detail {

// Once remembering is on, a passphrase is stretched once per salt in this
// process and its page keys are kept in memory until the process ends.
// Tests open hundreds of ledgers under a few keys, each of which would
// otherwise cost 256,000 rounds.
void rememberStretchedKeys() noexcept;

// Passphrases are stretched with `rounds` rounds from now on, in this
// process only: what it writes under a passphrase opens nowhere else. Fuzz
// targets write a new file, with a salt of its own, on every input; the
// rounds are not what they test. Called before any key is derived; built
// only into the fuzz builds (COFFER_FUZZ_SEAMS).
void stretchPassphrasesWith(int rounds) noexcept;

}  // namespace coffer::detail
