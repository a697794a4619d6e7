// Files only their owner can read, made one way everywhere.
//
// A private file is created exclusively and never through a symbolic link
// (O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC) and ends with mode 0600; a
// private folder ends with mode 0700; both whatever the process umask.
// Copies are flushed to disk before they count as made, and removals never
// follow a link. Failures come back as the error the system reported; only
// the functions named "Quietly" drop them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace coffer {

// An open file descriptor, closed when the value goes away.
class FileDescriptor {
 public:
  FileDescriptor() noexcept = default;
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  int release() noexcept { return std::exchange(fd_, -1); }
  // Closes now. A close that fails may have lost written data.
  std::error_code close() noexcept;

 private:
  int fd_ = -1;
};

namespace private_files {

using Path = std::filesystem::path;

inline constexpr mode_t kFileMode = 0600;
inline constexpr mode_t kFolderMode = 0700;

// Whether reading a file may go through a symbolic link at its path.
enum class Links { refuse, follow };

// A new private file at `path`, open for writing. Fails when anything, a
// link included, is already there. On failure the descriptor is empty and
// `error` says why.
FileDescriptor create(const Path& path, std::error_code& error);
// The same inside the open folder `folder`; `name` must be one path
// component (no separator, not "." or "..").
FileDescriptor createAt(const FileDescriptor& folder, const std::string& name,
                        std::error_code& error);
// A new, empty private file flushed to disk, for another program (the
// database engine) to fill.
std::error_code createEmpty(const Path& path);

// Writes all `size` bytes, retrying interrupted and partial writes.
std::error_code writeAll(const FileDescriptor& file, const void* bytes, std::size_t size);
// Flushes `file` to disk and closes it.
std::error_code syncAndClose(FileDescriptor& file);

// An existing regular file open for reading. A folder, pipe or device is
// refused without blocking; with Links::refuse so is a symbolic link.
FileDescriptor openRegularFile(const Path& path, Links links, std::error_code& error);

// Reads the rest of `file` into `bytes`, retrying interrupted reads.
std::error_code readAll(const FileDescriptor& file, std::string& bytes);

struct CopyFailure {
  enum class Side { reading, writing };
  Side side;
  std::error_code error;
};
// Copies the regular file `from` (its first `most` bytes at most) into the
// new private file `to` and flushes it to disk. On failure a `to` this call
// created is removed again; one that was already there is left untouched.
std::optional<CopyFailure> copy(const Path& from, const Path& to, Links links = Links::refuse,
                                std::uint64_t most = UINT64_MAX);

// Creates the private folder `folder`. A folder already there (or a link to
// one) is accepted as it is. The new entry is made durable.
std::error_code createFolder(const Path& folder);
// As createFolder, with any missing parents, each a private folder.
std::error_code createFolders(const Path& folder);
// An existing folder open for creating files in it; never through a link.
FileDescriptor openFolder(const Path& folder, std::error_code& error);
// Makes entries added, renamed or removed in `folder` durable; an empty path
// is the working folder.
std::error_code syncFolder(const Path& folder);

// Replaces the file at `path` whole: the bytes go to a new private file
// beside it, flushed to disk and renamed over `path`, so a reader finds the
// old file or the new one, never a part. A link at `path` is replaced, not
// followed. On failure `path` is as it was and no new file is left behind.
std::error_code replaceAtomically(const Path& path, std::string_view bytes);

// Removes the file or link at `path`, never a folder. Nothing there counts
// as removed.
std::error_code removeFile(const Path& path);
void removeQuietly(const Path& path) noexcept;
// Removes `path` with everything inside it; a link is removed, never
// followed. Nothing there counts as removed.
std::error_code removeTree(const Path& path);
void removeTreeQuietly(const Path& path) noexcept;

// Takes group and other access away from the existing regular file at
// `path`, reached without following a link. Nothing there is no error.
std::error_code restrictToOwner(const Path& path);

}  // namespace private_files
}  // namespace coffer
