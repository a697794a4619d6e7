/*
 * Creates, restricts and deletes a database file together with its suffixed companions, and sweeps
 * away temporary items that killed operations left behind. The sweeps list a folder, accept a name
 * only if its whole tail parses, cut it back to the temporary name it derives from, and skip it
 * while that name is claimed. Claims live in one process-wide set behind a mutex, so another
 * process's work is not seen. A Claim must exist before its file does, or a sweep in between could
 * delete the file.
 */
#include "db/access/database_files.h"

#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/support/uuid.h"
#include "platform/private_files.h"

namespace coffer::database_files {

namespace {

std::filesystem::path companion(const std::filesystem::path& path, std::string_view suffix) {
  // += appends to the file name itself; /= would make the suffix a child of the path.
  std::filesystem::path named = path;
  named += std::string(suffix);
  return named;
}

std::mutex& claimsLock() {
  static std::mutex lock;
  return lock;
}

// A multiset, so a name claimed twice stays claimed until both claims end. Every access holds
// claimsLock().
std::multiset<std::string>& claims() {
  static std::multiset<std::string> held;
  return held;
}

bool isClaimed(const std::filesystem::path& path) {
  std::lock_guard guard(claimsLock());
  // Compared as text: a claim protects an item only if its path is spelled as the sweep builds it,
  // folder / name.
  return claims().contains(path.string());
}

// Whether `rest` is nothing or one of the names a database's companions and
// its converted copy add.
bool isCompanionSuffix(std::string_view rest) {
  // Stripped in this order, at most once each: ".encrypting.rebuilding-wal" passes,
  // ".rebuilding.encrypting" does not.
  for (std::string_view copy : {".encrypting", ".rebuilding"})
    if (rest.starts_with(copy)) rest.remove_prefix(copy.size());
  if (rest.empty()) return true;
  for (auto suffix : kCompanionSuffixes)
    if (rest == suffix) return true;
  return false;
}

// The names in `folder`; empty when it cannot be read.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  // Gathered in full before returning, so callers delete without disturbing a running iteration.
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    names.push_back(it->path().filename().string());
  return names;
}

}  // namespace

Claim::Claim(std::filesystem::path path) : path_(path.string()) {
  std::lock_guard guard(claimsLock());
  claims().insert(path_);
}

Claim::~Claim() {
  std::lock_guard guard(claimsLock());
  // Erases one entry through its iterator; erasing by value would also drop other claims on the
  // same name.
  claims().erase(claims().find(path_));
}

void removeStagedLeftovers(const std::filesystem::path& path) noexcept {
  try {
    const std::filesystem::path folder = path.parent_path();
    const std::string head = path.filename().string() + ".incoming-";
    constexpr std::size_t kUuidLength = 36;
    // A bare file name has an empty parent, which cannot be listed; claims and removals still use
    // the caller's spelling.
    for (const std::string& name : namesIn(folder.empty() ? "." : folder)) {
      if (!name.starts_with(head)) continue;
      std::string_view rest = std::string_view(name).substr(head.size());
      if (rest.starts_with("files-")) rest.remove_prefix(6);
      // The length test comes first, since substr past the end throws.
      if (rest.size() < kUuidLength || !Uuid::parse(rest.substr(0, kUuidLength)) ||
          !isCompanionSuffix(rest.substr(kUuidLength)))
        continue;
      // For "a.db.incoming-<UUID>-wal", rest is 40 long, so 4 characters go and the claim on
      // "a.db.incoming-<UUID>" covers the log too.
      const std::string staged = name.substr(0, name.size() - (rest.size() - kUuidLength));
      if (isClaimed(folder / staged)) continue;
      private_files::removeTreeQuietly(folder / name);
    }
  } catch (...) {
    // Only an allocation can throw; what is left goes at a later sweep.
  }
}

void removePartialLeftovers(const std::filesystem::path& folder, std::string_view prefix) noexcept {
  try {
    constexpr std::string_view kPartial = ".partial";
    for (const std::string& name : namesIn(folder)) {
      if (!name.starts_with(prefix)) continue;
      // The last ".partial" counts, so a stem may contain the word itself; a name with no stem is
      // left alone.
      const auto at = name.rfind(kPartial);
      if (at == std::string::npos || at == 0) continue;
      const std::string_view rest = std::string_view(name).substr(at + kPartial.size());
      if (!rest.empty() && !isCompanionSuffix(rest)) continue;
      // isCompanionSuffix also accepts converted copies; this sweep leaves those in place.
      if (rest.starts_with(".encrypting") || rest.starts_with(".rebuilding")) continue;
      if (isClaimed(folder / name.substr(0, at + kPartial.size()))) continue;
      private_files::removeTreeQuietly(folder / name);
    }
  } catch (...) {
    // As above.
  }
}

void makePrivate(const std::filesystem::path& path) noexcept {
  try {
    const std::error_code created = private_files::createEmpty(path);
    // Goes on to the companions after a fresh create, or once an existing file was restricted; any
    // other error ends here.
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
    // The database goes first: a stop halfway leaves stray companions, not a database without the
    // log that may hold its latest commits.
    private_files::removeQuietly(path);
    for (auto suffix : kCompanionSuffixes) private_files::removeQuietly(companion(path, suffix));
  } catch (...) {
    // Only an allocation can throw; a quiet removal gives up.
  }
}

}  // namespace coffer::database_files
