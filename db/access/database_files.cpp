#include "db/access/database_files.h"

#include <string>
#include <system_error>

#include "platform/private_files.h"

namespace coffer::database_files {

namespace {

std::filesystem::path companion(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path named = path;
  named += std::string(suffix);
  return named;
}

}  // namespace

void makePrivate(const std::filesystem::path& path) noexcept {
  try {
    const std::error_code created = private_files::createEmpty(path);
    if (created && (created != std::errc::file_exists || private_files::restrictToOwner(path))) {
      return;
    }
    // Companions left from before keep their mode when the engine reuses them.
    for (auto suffix : kCompanionSuffixes) {
      (void)private_files::restrictToOwner(companion(path, suffix));
    }
  } catch (...) {
    // Only an allocation can throw; the open that follows reports.
  }
}

void removeQuietly(const std::filesystem::path& path) noexcept {
  try {
    private_files::removeQuietly(path);
    for (auto suffix : kCompanionSuffixes) private_files::removeQuietly(companion(path, suffix));
  } catch (...) {
    // Only an allocation can throw; a quiet removal gives up.
  }
}

}  // namespace coffer::database_files
