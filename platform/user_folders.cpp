#include "platform/user_folders.h"

#include <cstdlib>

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

}  // namespace coffer::user_folders
