// How the fuzz targets stretch passphrases, and the device key's text that
// the engine takes as one: in a round rather than 256,000, as every input
// writes new files with salts of their own. The seeds sealed under a key are
// written the same way (fuzz/seed_writer.cpp), so they open in the targets,
// and only there.
#pragma once

#include "db/cipher/stretched_keys_internal.h"

namespace coffer::fuzzing {

inline void stretchKeysCheaply() { detail::stretchPassphrasesWith(1); }

}  // namespace coffer::fuzzing
