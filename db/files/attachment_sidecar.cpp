#include "db/files/attachment_sidecar.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/support/uuid.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

void step(std::string_view name) {
  if (AttachmentSidecar::stepHook) AttachmentSidecar::stepHook(name);
}

bool itemExists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

void removeItem(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// Makes a rename or a new entry in `folder` durable.
void syncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies one regular file, never through a link, into a new private file.
bool copyRegularFile(const fs::path& from, const fs::path& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return false;
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = ::fchmod(out, 0600) == 0;
  char buffer[64 * 1024];
  while (ok) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else if (got == 0) {
      break;
    } else {
      ok = writeAll(out, buffer, static_cast<std::size_t>(got));
    }
  }
  ok = ok && ::fsync(out) == 0;
  ok = (::close(out) == 0) && ok;
  ::close(in);
  return ok;
}

// The regular files of a folder; nothing when it exists but cannot be read.
std::optional<std::vector<std::string>> listRegularFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return names;
    return std::nullopt;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->symlink_status(typeError).type() == fs::file_type::regular && !typeError) {
      names.push_back(it->path().filename().string());
    }
  }
  if (ec) return std::nullopt;
  return names;
}

}  // namespace

fs::path AttachmentSidecar::sibling(const Path& item, std::string_view suffix) {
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
  for (int counter = 1; itemExists(candidate); ++counter) {
    candidate = sibling(item, base + "-" + std::to_string(counter));
  }
  return candidate;
}

bool AttachmentSidecar::moveItem(const Path& from, const Path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  syncFolder(to.parent_path());
  if (from.parent_path() != to.parent_path()) syncFolder(from.parent_path());
  return true;
}

bool AttachmentSidecar::createFolders(const Path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  const Path parent = folder.parent_path();
  if (!parent.empty() && parent != folder && !createFolders(parent)) return false;
  if (::mkdir(folder.c_str(), 0700) == 0) {
    syncFolder(parent);
    return true;
  }
  return errno == EEXIST && fs::is_directory(folder, ec);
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
  if (!createFolders(newFolder)) return false;
  for (const auto& name : names) {
    if (!copyRegularFile(source / name, newFolder / name)) return false;
  }
  syncFolder(newFolder);
  return true;
}

std::optional<fs::path> AttachmentSidecar::replace(const Path& live, const Path& source,
                                                   Clock::time_point now) {
  // A missing source is an empty one; one that cannot be read is a failure,
  // not an empty set of attachments.
  const auto names = listRegularFiles(source);
  if (!names) throw Failure(Failure::CouldNotStage{});
  const Path staged = sibling(live, ".incoming-" + Uuid::random().uuidString());
  removeItem(staged);
  step("stage");
  if (!copyFiles(staged, source, *names)) {
    removeItem(staged);
    throw Failure(Failure::CouldNotStage{});
  }
  std::optional<Path> displaced;
  if (itemExists(live)) {
    const Path aside = setAsideLocation(live, now);
    step("setAside");
    if (!moveItem(live, aside)) {
      removeItem(staged);
      throw Failure(Failure::CouldNotReplace{});
    }
    displaced = aside;
  }
  step("moveIn");
  if (moveItem(staged, live)) return displaced;
  if (displaced) moveItem(*displaced, live);
  removeItem(staged);
  throw Failure(Failure::CouldNotReplace{});
}

std::optional<std::int64_t> AttachmentSidecar::tryCopyFolder(const Path& source,
                                                             const Path& target) {
  const auto names = listRegularFiles(source);
  if (!names) return std::nullopt;
  if (names->empty()) return 0;
  const Path partial = sibling(target, ".partial");
  removeItem(partial);
  if (!copyFiles(partial, source, *names)) {
    removeItem(partial);
    return std::nullopt;
  }
  removeItem(target);
  if (!moveItem(partial, target)) {
    removeItem(partial);
    return std::nullopt;
  }
  return static_cast<std::int64_t>(names->size());
}

std::int64_t AttachmentSidecar::copyFolder(const Path& source, const Path& target) {
  return tryCopyFolder(source, target).value_or(0);
}

void AttachmentSidecar::removeFolder(const Path& folder) {
  removeItem(folder);
  removeItem(sibling(folder, ".partial"));
}

}  // namespace coffer
