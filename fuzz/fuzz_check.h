// The check every fuzz target makes of what it reads: a broken promise ends
// the run, so libFuzzer keeps the input that broke it.
#pragma once

#include <cstdlib>

namespace coffer::fuzzing {

inline void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace coffer::fuzzing
