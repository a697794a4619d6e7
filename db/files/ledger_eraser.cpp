/*
 * Works out which paths make up each space and removes them one by one through a replaceable
 * remover. Paths from the application folder, the parsed list and the directory listing are merged
 * without duplicates before anything is deleted, because the erase later removes the very folder
 * and list they are read from. The helpers keep no state and report trouble by throwing, and that
 * is what stops the loop and keeps the key removal from running early.
 */
#include "db/files/ledger_eraser.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/ledger/ledger_space.h"
#include "core/support/uuid.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

using EraseFailure = LedgerEraser::Failure;

LedgerEraser::Targets spaceTargets(const fs::path& folder) {
  return {folder / LedgerEraser::kLedgerName,
          {folder / LedgerEraser::kAttachmentsName, folder / LedgerEraser::kBackupsName}};
}

// The list in "spaces.json", or the first space alone when it cannot be read.
SpaceList listedSpaces(const fs::path& appFolder) {
  std::ifstream in(appFolder / LedgerEraser::kSpaceListName, std::ios::binary);
  if (!in) return SpaceList::initial();
  auto parsed = nlohmann::json::parse(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>(), nullptr,
                                      /*allow_exceptions=*/false);
  // With exceptions off, malformed text parses to a discarded value, which is no object either, so
  // this covers broken JSON as well as a valid array or number.
  if (!parsed.is_object()) return SpaceList::initial();
  try {
    return SpaceList::fromJson(parsed);
  } catch (const std::exception&) {
    return SpaceList::initial();
  }
}

// Names in the "Spaces" folder that read as identifiers, in name order.
std::vector<std::string> spaceFoldersOnDisk(const fs::path& appFolder) {
  std::vector<std::string> names;
  std::error_code error;
  // A missing folder sets the error and the loop never starts. An error further on ends it with
  // the names read so far.
  fs::directory_iterator it(appFolder / LedgerEraser::kSpacesFolderName, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    if (Uuid::parse(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The path without a trailing separator, so that it has a name.
fs::path named(const fs::path& path) {
  // "A/Spaces/" has an empty file name, and its parent path is "A/Spaces".
  return path.has_filename() || !path.has_parent_path() ? path : path.parent_path();
}

void removeOrThrow(const fs::path& given, const LedgerEraser::Remover& remover) {
  const fs::path path = named(given);
  // A remover must report a missing item as no error, or erasing twice would fail here.
  if (remover(path)) throw EraseFailure(EraseFailure::FileRemained{path.filename().string()});
}

// Items beside `path` whose names begin with its name followed by one of
// `separators`, in name order.
std::vector<fs::path> namesakes(const fs::path& given, const std::string& separators) {
  const fs::path path = named(given);
  const fs::path folder = path.parent_path();
  const std::string name = path.filename().string();
  std::vector<fs::path> found;
  std::error_code error;
  // A bare relative name has an empty parent, which would be reported as not existing and pass for
  // a folder with nothing in it.
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory) return found;
    // Whatever lies there cannot be known, so it cannot be called gone.
    throw EraseFailure(EraseFailure::FileRemained{folder.filename().string()});
  }
  for (; it != fs::directory_iterator(); it.increment(error)) {
    const std::string entry = it->path().filename().string();
    // The size test comes first: it excludes the item itself and makes the index below valid. For
    // "coffer.sqlite" and ".-", "coffer.sqlite-old" matches and "coffer.sqlite2" does not.
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        separators.find(entry[name.size()]) != std::string::npos) {
      found.push_back(it->path());
    }
  }
  // A failed increment turns the iterator into the end, so the loop stops as if finished and only
  // the error tells.
  if (error) throw EraseFailure(EraseFailure::FileRemained{folder.filename().string()});
  std::sort(found.begin(), found.end());
  return found;
}

void eraseSpace(const LedgerEraser::Targets& space, const LedgerEraser::Remover& remover) {
  const std::string ledger = named(space.ledger).string();
  for (const char* suffix : {"", "-wal", "-shm"}) removeOrThrow(ledger + suffix, remover);
  for (const auto& leftover : namesakes(space.ledger, ".-")) removeOrThrow(leftover, remover);
  for (const auto& folder : space.folders) {
    removeOrThrow(folder, remover);
    // "Attachments.old" goes, while "Attachments-old" is left alone.
    for (const auto& leftover : namesakes(folder, ".")) removeOrThrow(leftover, remover);
  }
}

}  // namespace

std::error_code LedgerEraser::removeItem(const fs::path& path) {
  return private_files::removeTree(path);
}

std::vector<LedgerEraser::Targets> LedgerEraser::spaces(const fs::path& appFolder) {
  std::vector<Targets> all{spaceTargets(appFolder)};
  auto add = [&](const fs::path& folder) {
    Targets targets = spaceTargets(folder);
    // A space that is both listed and on disk under the same path is kept once, at its first
    // position.
    if (std::find(all.begin(), all.end(), targets) == all.end()) all.push_back(std::move(targets));
  };
  const SpaceList listed = listedSpaces(appFolder);
  for (const auto& space : listed.spaces()) {
    const std::string relative = LedgerSpace::relativeFolder(space.id);
    add(relative.empty() ? appFolder : appFolder / relative);
  }
  for (const auto& name : spaceFoldersOnDisk(appFolder)) add(appFolder / kSpacesFolderName / name);
  return all;
}

void LedgerEraser::erase(const std::vector<Targets>& spaces, const std::vector<fs::path>& shared,
                         const KeyRemoval& removeKey, const Remover& remover) {
  for (const auto& space : spaces) eraseSpace(space, remover);
  for (const auto& item : shared) removeOrThrow(item, remover);
  try {
    // An empty function throws here too and so counts as a failed removal.
    removeKey();
  } catch (...) {
    throw EraseFailure(EraseFailure::KeyRemained{});
  }
}

void LedgerEraser::eraseEverything(const fs::path& appFolder, const KeyRemoval& removeKey) {
  erase(spaces(appFolder), {appFolder / kSpacesFolderName, appFolder / kSpaceListName}, removeKey);
}

}  // namespace coffer
