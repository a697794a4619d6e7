// The check every fuzz target makes of what it reads: a broken promise ends
// the run, so libFuzzer keeps the input that broke it.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace coffer::fuzzing {

inline void check(bool condition) {
  if (!condition) std::abort();
}

// A private folder of this run's own for the files a target writes, in the
// runtime folder (else the temporary one).
inline const std::filesystem::path& workFolder() {
  static const std::filesystem::path folder = [] {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (base == nullptr || *base == '\0') base = std::getenv("TMPDIR");
    if (base == nullptr || *base == '\0') base = "/tmp";
    std::string pattern = std::string(base) + "/tallyfern-fuzz-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr);
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace coffer::fuzzing
