/*
 * Checks the private temporary folder made below $XDG_RUNTIME_DIR: where it lies, who may reach it
 * and when it is refused. Each RuntimeScope points the variable, which the whole process shares,
 * at a fresh folder and puts the old value back at its end, so the function under test must be
 * called while one is alive.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace coffer {
namespace user_folders_test {
namespace {

namespace fs = std::filesystem;

// A fresh base folder as $XDG_RUNTIME_DIR for one test.
class RuntimeScope {
 public:
  RuntimeScope() {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied now, because the setenv below may invalidate the pointer that getenv returned.
    if (saved != nullptr) saved_ = saved;
    const fs::path parent = saved != nullptr ? fs::path(saved) : fs::temp_directory_path();
    std::string pattern = (parent / "tallyfern-folders-XXXXXX").string();
    base = mkdtemp(pattern.data());
    setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  }
  ~RuntimeScope() {
    if (saved_) {
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      // A variable that was unset must become unset again, not empty.
      unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }
  RuntimeScope(const RuntimeScope&) = delete;
  RuntimeScope& operator=(const RuntimeScope&) = delete;

  fs::path base;

 private:
  std::optional<std::string> saved_;
};

TEST(PrivateTemporaryFolder, IsMadeForTheOwnerAlone) {
  RuntimeScope runtime;
  const auto folder = user_folders::privateTemporaryFolder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, runtime.base / "tallyfern");
  struct stat info {};
  // lstat does not follow a link, so this is the mode of the entry itself.
  ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(user_folders::privateTemporaryFolder(), folder);
}

TEST(PrivateTemporaryFolder, RefusesALinkOrAFolderOthersCanReach) {
  {
    RuntimeScope runtime;
    fs::create_directory(runtime.base / "elsewhere");
    fs::create_directory_symlink(runtime.base / "elsewhere", runtime.base / "tallyfern");
    EXPECT_FALSE(user_folders::privateTemporaryFolder());
  }
  {
    RuntimeScope runtime;
    fs::create_directory(runtime.base / "tallyfern");
    // Set outright, as the umask also shapes what create_directory leaves.
    fs::permissions(runtime.base / "tallyfern", fs::perms(0755));
    EXPECT_FALSE(user_folders::privateTemporaryFolder());
  }
}

}  // namespace
}  // namespace user_folders_test
}  // namespace coffer
