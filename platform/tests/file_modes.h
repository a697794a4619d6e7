// Helpers for tests of who may read the files a test makes.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace coffer::testing {

// Sets the process umask while it lives and puts the old one back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// The permission bits of the entry at `path` itself (a link is not followed).
inline mode_t fileMode(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The umasks a user may run with: the usual one and a shared-group one.
inline constexpr mode_t kTypicalUmasks[] = {022, 002};

}  // namespace coffer::testing
