/*
 * Wraps POSIX file calls so that new files and folders get owner-only modes and failures come back
 * as error codes. FileDescriptor holds the open descriptors and closes them on early returns. The
 * larger operations, copy and replaceAtomically, create, write, sync and close in that order and
 * remove their unfinished file when one of these steps fails.
 */
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/support/uuid.h"

namespace coffer {

namespace {

// Reads errno, so it must run straight after the failed call, before anything else can change it.
std::error_code lastError() { return {errno, std::generic_category()}; }

// Closes without losing the error that made the caller give up.
void closeQuietly(FileDescriptor& file) { (void)file.close(); }

// Sets exactly `mode` on an open file, whatever the umask took away.
std::error_code setMode(int fd, mode_t mode) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return lastError();
  // The kernel takes the umask off the mode given at creation: 0600 under umask 0277 arrives as
  // 0400 and is put back here. The mask 07777 compares the permission and special bits without the
  // file type.
  if ((info.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0) return lastError();
  return {};
}

bool isPlainComponent(const std::string& name) {
  // A NUL has to be refused because c_str() would end there, and the system would act on a shorter
  // name than the one checked.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    (void)close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { (void)close(); }

std::error_code FileDescriptor::close() noexcept {
  // An empty holder closes with success, so a second close does nothing; the clean-up paths and
  // the destructor rely on that.
  if (fd_ < 0) return {};
  // Linux releases the descriptor even when close fails: never retry it.
  const int rc = ::close(std::exchange(fd_, -1));
  return rc == 0 ? std::error_code() : lastError();
}

namespace private_files {

FileDescriptor create(const Path& path, std::error_code& error) {
  FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  if (!file) {
    error = lastError();
    return {};
  }
  // Past O_EXCL the file is this call's own, so a failed mode change may remove it.
  if ((error = setMode(file.get(), kFileMode))) {
    closeQuietly(file);
    removeQuietly(path);
    return {};
  }
  error.clear();
  return file;
}

FileDescriptor createAt(const FileDescriptor& folder, const std::string& name,
                        std::error_code& error) {
  if (!isPlainComponent(name)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return {};
  }
  FileDescriptor file(::openat(folder.get(), name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  if (!file) {
    error = lastError();
    return {};
  }
  if ((error = setMode(file.get(), kFileMode))) {
    closeQuietly(file);
    ::unlinkat(folder.get(), name.c_str(), 0);
    return {};
  }
  error.clear();
  return file;
}

std::error_code createEmpty(const Path& path) {
  std::error_code error;
  FileDescriptor file = create(path, error);
  if (!file) return error;
  if ((error = syncAndClose(file))) removeQuietly(path);
  return error;
}

std::error_code writeAll(const FileDescriptor& file, const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = ::write(file.get(), at, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    // A write that makes no progress would loop for ever.
    if (written == 0) return std::make_error_code(std::errc::io_error);
    // A short write moves on by what was taken: 4 of 10 bytes leaves 6 to write from offset 4.
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

std::error_code syncAndClose(FileDescriptor& file) {
  if (::fsync(file.get()) != 0) {
    std::error_code error = lastError();
    closeQuietly(file);
    return error;
  }
  return file.close();
}

FileDescriptor openRegularFile(const Path& path, Links links, std::error_code& error) {
  // O_NONBLOCK keeps the open of a pipe without a writer from hanging, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The type is checked afterwards on the descriptor,
  // so the check covers the very file that was opened.
  const int flags =
      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
  FileDescriptor file(::open(path.c_str(), flags));
  if (!file) {
    error = lastError();
    return {};
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    error = lastError();
    return {};
  }
  if (!S_ISREG(info.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return {};
  }
  error.clear();
  return file;
}

std::error_code readAll(const FileDescriptor& file, std::string& bytes) {
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (got == 0) return {};
    // Appends to what `bytes` already holds; after a read error the part read so far stays in it.
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

std::optional<CopyFailure> copy(const Path& from, const Path& to, Links links, std::uint64_t most) {
  std::error_code error;
  FileDescriptor in = openRegularFile(from, links, error);
  if (!in) return CopyFailure{CopyFailure::Side::reading, error};
  FileDescriptor out = create(to, error);
  if (!out) return CopyFailure{CopyFailure::Side::writing, error};

  std::optional<CopyFailure> failure;
  std::vector<char> buffer(std::size_t{1} << 16);
  // `most` counts down the bytes still allowed: 100000 gives a read of at most 65536 and then,
  // after a full one, 34464. A limit of 0 reads nothing and leaves an empty file.
  while (!failure && most > 0) {
    const ssize_t got =
        ::read(in.get(), buffer.data(),
               static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), most)));
    if (got < 0) {
      if (errno == EINTR) continue;
      failure = CopyFailure{CopyFailure::Side::reading, lastError()};
    } else if (got == 0) {
      break;
    } else if (auto written = writeAll(out, buffer.data(), static_cast<std::size_t>(got))) {
      failure = CopyFailure{CopyFailure::Side::writing, written};
    } else {
      most -= static_cast<std::uint64_t>(got);
    }
  }
  if (!failure) {
    if (auto synced = syncAndClose(out)) failure = CopyFailure{CopyFailure::Side::writing, synced};
  }
  // Reached only once create has succeeded, so the file removed is this call's own. `out` may
  // already be closed here, which closeQuietly tolerates.
  if (failure) {
    closeQuietly(out);
    removeQuietly(to);
  }
  return failure;
}

std::error_code createFolder(const Path& folder) {
  if (::mkdir(folder.c_str(), kFolderMode) != 0) {
    const std::error_code error = lastError();
    std::error_code ignored;
    // is_directory follows links, and the mode of a folder found here is not touched.
    if (error == std::errc::file_exists && std::filesystem::is_directory(folder, ignored)) {
      return {};
    }
    return error;
  }
  std::error_code error;
  FileDescriptor made = openFolder(folder, error);
  if (!made) return error;
  if ((error = setMode(made.get(), kFolderMode))) return error;
  (void)syncFolder(folder.parent_path());
  return {};
}

std::error_code createFolders(const Path& folder) {
  std::error_code ignored;
  if (std::filesystem::is_directory(folder, ignored)) return {};
  const Path parent = folder.parent_path();
  // Parents come first: for a/b/c the recursion makes a, then a/b. It ends at an existing folder,
  // at an empty parent (a relative path) or at the root, whose parent is itself.
  if (!parent.empty() && parent != folder) {
    if (auto error = createFolders(parent)) return error;
  }
  return createFolder(folder);
}

FileDescriptor openFolder(const Path& folder, std::error_code& error) {
  FileDescriptor opened(::open(folder.empty() ? "." : folder.c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!opened) {
    error = lastError();
    return {};
  }
  error.clear();
  return opened;
}

std::error_code syncFolder(const Path& folder) {
  FileDescriptor opened(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened) return lastError();
  if (::fsync(opened.get()) != 0) return lastError();
  return opened.close();
}

std::error_code replaceAtomically(const Path& path, std::string_view bytes) {
  const Path folder = path.parent_path();
  const std::string name = path.filename().string();
  if (!isPlainComponent(name)) return std::make_error_code(std::errc::invalid_argument);
  std::error_code error;
  FileDescriptor openedFolder = openFolder(folder, error);
  if (!openedFolder) return error;
  std::string staging;
  FileDescriptor file;
  // Only a taken staging name is tried again, with fresh random characters, up to 8 attempts in
  // all; other errors return at once.
  for (int attempt = 0; attempt < 8 && !file; ++attempt) {
    staging = "." + name + "." + Uuid::random().uuidString().substr(0, 8);
    file = createAt(openedFolder, staging, error);
    if (!file && error != std::errc::file_exists) return error;
  }
  if (!file) return error;
  auto discard = [&] { ::unlinkat(openedFolder.get(), staging.c_str(), 0); };
  // The data must reach the disk before the rename, or a crash could leave the final name on a
  // partly written file. The staging file shares the folder because rename cannot cross file
  // systems.
  if ((error = writeAll(file, bytes.data(), bytes.size())) || (error = syncAndClose(file))) {
    closeQuietly(file);
    discard();
    return error;
  }
  if (::renameat(openedFolder.get(), staging.c_str(), openedFolder.get(), name.c_str()) != 0) {
    error = lastError();
    discard();
    return error;
  }
  if (::fsync(openedFolder.get()) != 0) return lastError();
  return {};
}

std::error_code removeFile(const Path& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
  return lastError();
}

void removeQuietly(const Path& path) noexcept { (void)removeFile(path); }

std::error_code removeTree(const Path& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  // A missing path can show up as an error or as the not_found type; both count as done.
  if (error) return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  if (status.type() == std::filesystem::file_type::not_found) return {};
  std::filesystem::remove_all(path, error);
  return error;
}

void removeTreeQuietly(const Path& path) noexcept {
  try {
    (void)removeTree(path);
  } catch (...) {
    // Only an allocation can throw here; a quiet removal gives up.
  }
}

std::error_code restrictToOwner(const Path& path) {
  FileDescriptor file(
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file) return errno == ENOENT ? std::error_code() : lastError();
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return lastError();
  if (!S_ISREG(info.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  const mode_t mode = info.st_mode & 07777;
  // Keeps only owner bits: 0644 becomes 0600, and set-id and sticky bits go too. A mode without
  // group or other bits is left as it is.
  if ((mode & 077) != 0 && ::fchmod(file.get(), mode & 0700) != 0) return lastError();
  return {};
}

}  // namespace private_files
}  // namespace coffer
