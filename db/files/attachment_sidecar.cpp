/*
 * Puts a folder's regular files in place by copying them under a temporary sibling name and
 * renaming the finished folder. replace and tryCopyFolder both list the source, call copyFiles on
 * the temporary folder and finish with moveItem. They part ways over the old content: replace
 * moves it aside before the new folder goes in, while tryCopyFolder removes it. No state is held
 * between calls, so what a stopped run leaves can be told only from the file names.
 */
#include "db/files/attachment_sidecar.h"

#include <cstdio>
#include <system_error>

#include "core/support/uuid.h"
#include "db/access/database_files.h"
#include "db/files/files_internal.h"
#include "db/files/step_hook_internal.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

void step(std::string_view name) { detail::reachStep(detail::StepSite::sidecar, name); }

using detail::itemExists;

// The regular files of a folder; nothing when it exists but cannot be read.
std::optional<std::vector<std::string>> listRegularFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    // A missing folder gives an empty list and an unreadable one gives nothing, because replace
    // and tryCopyFolder accept the first and fail on the second.
    if (ec == std::errc::no_such_file_or_directory) return names;
    return std::nullopt;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    // The entry itself is examined, so a link to a regular file is skipped, as is an entry whose
    // type cannot be read.
    if (it->symlink_status(typeError).type() == fs::file_type::regular && !typeError) {
      names.push_back(it->path().filename().string());
    }
  }
  // A failed increment also turns the iterator into the end iterator, so only this check tells a
  // listing cut short from a whole one.
  if (ec) return std::nullopt;
  return names;
}

}  // namespace

fs::path AttachmentSidecar::sibling(const Path& item, std::string_view suffix) {
  // With its slash kept, "/s/files/" plus ".partial" would name a child of the folder; without it
  // the result is "/s/files.partial" beside it.
  std::string text = item.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  text.append(suffix);
  return Path(text);
}

fs::path AttachmentSidecar::setAsideLocation(const Path& item, Clock::time_point now) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const std::string base = ".replaced-" + std::to_string(seconds);
  Path candidate = sibling(item, base);
  for (int counter = 1; itemExists(candidate) && counter < detail::kFreeNameTries; ++counter) {
    candidate = sibling(item, base + "-" + std::to_string(counter));
  }
  return candidate;
}

bool AttachmentSidecar::moveItem(const Path& from, const Path& to) {
  // A folder cannot be renamed onto a folder that holds entries, so callers moving a folder clear
  // the target name first.
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  (void)private_files::syncFolder(to.parent_path());
  // Within one parent the sync above already covers both names.
  if (from.parent_path() != to.parent_path()) (void)private_files::syncFolder(from.parent_path());
  return true;
}

std::vector<std::string> AttachmentSidecar::regularFiles(const Path& folder) {
  return listRegularFiles(folder).value_or(std::vector<std::string>{});
}

std::vector<std::string> AttachmentSidecar::namesEnding(const Path& folder,
                                                        std::string_view suffix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.ends_with(suffix)) names.push_back(std::move(name));
  }
  return names;
}

bool AttachmentSidecar::isRegularFile(const Path& folder, const std::string& name) {
  std::error_code ec;
  return fs::symlink_status(folder / name, ec).type() == fs::file_type::regular && !ec;
}

bool AttachmentSidecar::copyFiles(const Path& newFolder, const Path& source,
                                  const std::vector<std::string>& names) {
  if (private_files::createFolders(newFolder)) return false;
  for (const auto& name : names) {
    if (private_files::copy(source / name, newFolder / name)) return false;
  }
  (void)private_files::syncFolder(newFolder);
  return true;
}

std::optional<fs::path> AttachmentSidecar::replace(const Path& live, const Path& source,
                                                   Clock::time_point now) {
  // A missing source is an empty one; one that cannot be read is a failure,
  // not an empty set of attachments.
  const auto names = listRegularFiles(source);
  if (!names) throw Failure(Failure::CouldNotStage{});
  const Path staged = sibling(live, ".incoming-" + Uuid::random().uuidString());
  const database_files::Claim claim(staged);
  private_files::removeTreeQuietly(staged);
  step("stage");
  // Up to here only the staged name has been written, so a failure needs no more than its removal.
  if (!copyFiles(staged, source, *names)) {
    private_files::removeTreeQuietly(staged);
    throw Failure(Failure::CouldNotStage{});
  }
  std::optional<Path> displaced;
  if (itemExists(live)) {
    const Path aside = setAsideLocation(live, now);
    step("setAside");
    if (!moveItem(live, aside)) {
      private_files::removeTreeQuietly(staged);
      throw Failure(Failure::CouldNotReplace{});
    }
    displaced = aside;
  }
  step("moveIn");
  if (moveItem(staged, live)) return displaced;
  // The old folder is moved back under the live name. The result is not checked, since
  // CouldNotReplace is thrown either way.
  if (displaced) moveItem(*displaced, live);
  private_files::removeTreeQuietly(staged);
  throw Failure(Failure::CouldNotReplace{});
}

std::optional<std::int64_t> AttachmentSidecar::tryCopyFolder(const Path& source,
                                                             const Path& target) {
  const auto names = listRegularFiles(source);
  if (!names) return std::nullopt;
  if (names->empty()) return 0;
  const Path partial = sibling(target, ".partial");
  // copyFiles fails on a name already taken, so remains of an earlier run would block this one.
  private_files::removeTreeQuietly(partial);
  if (!copyFiles(partial, source, *names)) {
    private_files::removeTreeQuietly(partial);
    return std::nullopt;
  }
  // The old target goes only once the full copy exists beside it.
  private_files::removeTreeQuietly(target);
  if (!moveItem(partial, target)) {
    private_files::removeTreeQuietly(partial);
    return std::nullopt;
  }
  return static_cast<std::int64_t>(names->size());
}

std::int64_t AttachmentSidecar::copyFolder(const Path& source, const Path& target) {
  return tryCopyFolder(source, target).value_or(0);
}

void AttachmentSidecar::removeFolder(const Path& folder) {
  private_files::removeTreeQuietly(folder);
  private_files::removeTreeQuietly(sibling(folder, ".partial"));
}

}  // namespace coffer
