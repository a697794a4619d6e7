/*
 * Resolves the user's folders from the environment at each call, keeping nothing between calls. An
 * unset, empty or relative variable falls back to HOME, and a HOME that is no absolute path gives
 * none. The temporary folder is the one that is also created and checked.
 */
#include "platform/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/private_files.h"

namespace coffer::user_folders {

namespace {

// Relative values are ignored, as the base-directory rules ask.
std::optional<std::filesystem::path> fromEnvironment(const char* variable, const char* underHome) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
    return std::filesystem::path(value);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / underHome;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> dataHome() {
  return fromEnvironment("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> configHome() {
  return fromEnvironment("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> privateTemporaryFolder() {
  std::optional<std::filesystem::path> base;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && runtime[0] == '/') {
    base = std::filesystem::path(runtime);
  } else {
    base = fromEnvironment("XDG_CACHE_HOME", ".cache");
  }
  if (!base || private_files::createFolders(*base)) return std::nullopt;
  const std::filesystem::path folder = *base / "tallyfern";
  if (private_files::createFolder(folder)) return std::nullopt;
  struct stat info {};
  // lstat does not follow a link, so a link at this name fails the folder test. The mask 077
  // covers the rights of group and others: mode 0700 passes, 0750 leaves 050 and is refused.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0) {
    return std::nullopt;
  }
  return folder;
}

}  // namespace coffer::user_folders
