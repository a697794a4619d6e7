/*
 * Stores, reads, deletes and sweeps attachment files in one folder. Both ways in, store() and
 * restore(), check size and type first and then share write(), which fills a temporary file,
 * flushes it and renames it into place. Paths built from an attachment or a received name pass
 * through resolved(), which refuses names that leave the folder. The sweep lists its candidates
 * first and removes them afterwards, asking the holds, when given, just before each removal.
 */
#include "services/receipts/attachment_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/receipts/attachment_content.h"
#include "platform/private_files.h"

namespace coffer {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& path, std::error_code error) {
  throw fs::filesystem_error(what, path, error);
}

// Must be called straight after the failing system call, before another one can change errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

// The limit itself is allowed: 12,582,912 bytes pass and one more throws.
void checkSize(std::string_view bytes) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size > AttachmentStore::maximumBytes)
    throw AttachmentError(AttachmentError::TooLarge{size, AttachmentStore::maximumBytes});
}

// A hidden name that no attachment can have: the file-name rule refuses a
// leading ".".
std::string temporaryName() { return ".incoming-" + Uuid::random().uuidString(); }

}  // namespace

std::optional<AttachmentFileType> AttachmentStore::fileType(std::string_view bytes) {
  return AttachmentContent::fileType(bytes);
}

bool AttachmentStore::isGeneratedFileName(std::string_view name) {
  return AttachmentContent::isGeneratedFileName(name);
}

fs::path AttachmentStore::resolved(const std::string& fileName) const {
  TransactionAttachment::validateFileName(fileName);
  // Joining an absolute name would replace the folder altogether; the check below catches that
  // too.
  fs::path path = folder_ / fs::path(fileName);
  // The name must stay one component inside the folder once "." and ".."
  // are resolved.
  const fs::path inside = path.lexically_normal().lexically_relative(folder_.lexically_normal());
  const auto first = inside.begin();
  // For folder "a/b", "x.jpg" gives the single component "x.jpg" and passes, while "../x.jpg"
  // normalises to "a/x.jpg", whose relative path has two components, and is refused. The empty
  // test comes first because std::next needs a component to step over.
  if (inside.empty() || std::next(first) != inside.end() || *first == "." || *first == "..")
    throw AttachmentError(AttachmentError::InvalidFileName{fileName});
  return path;
}

fs::path AttachmentStore::fileURL(const TransactionAttachment& attachment) const {
  return resolved(attachment.fileName);
}

void AttachmentStore::write(std::string_view bytes, const std::string& fileName) const {
  if (auto error = private_files::createFolders(folder_))
    fail("cannot create the attachments folder", folder_, error);
  std::error_code error;
  // The create, rename and unlink steps below work relative to this one descriptor, so they act on
  // the same folder even if its path changes meanwhile.
  FileDescriptor folder = private_files::openFolder(folder_, error);
  if (!folder) fail("cannot open the attachments folder", folder_, error);

  const std::string temporary = temporaryName();
  FileDescriptor file = private_files::createAt(folder, temporary, error);
  if (!file) fail("cannot create an attachment file", folder_ / temporary, error);
  bool renamed = false;
  const auto discard = [&] {
    if (!renamed) ::unlinkat(folder.get(), temporary.c_str(), 0);
  };
  // The flush runs only when the write gave no error, and it must come before the rename, or a
  // crash could leave the final name on incomplete contents.
  if ((error = private_files::writeAll(file, bytes.data(), bytes.size())) ||
      (error = private_files::syncAndClose(file))) {
    file = FileDescriptor();
    discard();
    fail("cannot write an attachment file", folder_ / temporary, error);
  }
  // Both names are in the same folder, so the rename is a single step that also replaces an
  // existing file of that name.
  if (::renameat(folder.get(), temporary.c_str(), folder.get(), fileName.c_str()) != 0) {
    // Taken before discard(), whose unlinkat may overwrite errno.
    error = lastError();
    discard();
    fail("cannot put an attachment file in place", folder_ / fileName, error);
  }
  renamed = true;
  // The contents are flushed already; this makes the new directory entry last. A failure here is
  // thrown although the file already stands under its final name.
  if (::fsync(folder.get()) != 0) fail("cannot flush the attachments folder", folder_, lastError());
}

// The attachment's id and its file name come from two separate UUIDs, so neither can be derived
// from the other. Until the caller records the result, a sweep sees the file as one that no name
// in use covers.
TransactionAttachment AttachmentStore::store(std::string_view bytes, const Uuid& transactionID,
                                             AttachmentKind kind) const {
  checkSize(bytes);
  const auto type = fileType(bytes);
  if (!type) throw AttachmentError(AttachmentError::UnsupportedFileType{});
  TransactionAttachment attachment{Uuid::timeOrdered(), transactionID,
                                   TransactionAttachment::newFileName(Uuid::timeOrdered(), *type),
                                   kind, std::nullopt};
  write(bytes, fileURL(attachment).filename().string());
  return attachment;
}

void AttachmentStore::restore(std::string_view bytes, const std::string& fileName) const {
  checkSize(bytes);
  const auto type = fileType(bytes);
  // The extension must match the bytes and not just be a known one: PNG bytes under a name ending
  // in ".jpg" are refused.
  if (!type || !fileName.ends_with("." + std::string(toText(*type))))
    throw AttachmentError(AttachmentError::UnsupportedFileType{});
  write(bytes, resolved(fileName).filename().string());
}

std::string AttachmentStore::data(const TransactionAttachment& attachment) const {
  const fs::path path = fileURL(attachment);
  std::error_code error;
  FileDescriptor file = private_files::openRegularFile(path, private_files::Links::refuse, error);
  if (!file) {
    // A missing file gets its own error with the attachment's id, so callers can tell it from a
    // failure to open.
    if (error == std::errc::no_such_file_or_directory)
      throw AttachmentError(AttachmentError::FileMissing{attachment.id});
    fail("cannot open an attachment file", path, error);
  }
  std::string bytes;
  std::array<char, 65536> buffer;
  for (;;) {
    // One read may return less than was asked for, so only a count of 0 ends the loop, and a read
    // interrupted by a signal is tried again. A file of 12 MiB takes at least 192 reads of 65,536
    // bytes, plus the one that finds the end.
    const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      fail("cannot read an attachment file", path, lastError());
    }
    if (count == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return bytes;
}

bool AttachmentStore::fileExists(const TransactionAttachment& attachment) const {
  fs::path path;
  try {
    path = fileURL(attachment);
  } catch (const AttachmentError&) {
    return false;
  }
  std::error_code error;
  // The link itself is examined, not its target, so a symbolic link gives false, as does a status
  // that cannot be read.
  return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

void AttachmentStore::deleteFile(const TransactionAttachment& attachment) const {
  const fs::path path = fileURL(attachment);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  // Tested before `error`, which may be set for a missing file as well.
  if (status.type() == fs::file_type::not_found) return;
  if (error) fail("cannot look at an attachment file", path, error);
  if ((error = private_files::removeFile(path)))
    fail("cannot remove an attachment file", path, error);
  (void)private_files::syncFolder(folder_);
}

std::int64_t AttachmentStore::sweep(const std::set<std::string>& namesInUse) const {
  // The largest time stands for no age limit, and the other overload then skips reading file
  // times.
  return sweep(namesInUse, fs::file_time_type::max());
}

std::int64_t AttachmentStore::sweep(const std::set<std::string>& namesInUse,
                                    fs::file_time_type sparedFrom, std::int64_t* spared,
                                    AttachmentHolds::Sweep* holds) const {
  // Set before the early return, so the caller's counter is defined even when there is no folder.
  if (spared != nullptr) *spared = 0;
  std::error_code error;
  const fs::file_status status = fs::status(folder_, error);
  if (status.type() == fs::file_type::not_found) return 0;
  if (error) fail("cannot look at the attachments folder", folder_, error);

  // The names first, so removing never disturbs the listing.
  std::vector<fs::path> doomed;
  fs::directory_iterator entries(folder_, error);
  if (error) fail("cannot list the attachments folder", folder_, error);
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) fail("cannot list the attachments folder", folder_, error);
    const std::string name = entries->path().filename().string();
    if (!isGeneratedFileName(name) || namesInUse.contains(name)) continue;
    std::error_code typeError;
    if (entries->symlink_status(typeError).type() != fs::file_type::regular) continue;
    if (sparedFrom != fs::file_time_type::max()) {
      std::error_code timeError;
      const auto written = entries->last_write_time(timeError);
      // When in doubt the file stays: an unreadable time spares it, and so does a time equal to
      // sparedFrom.
      if (timeError || written >= sparedFrom) {
        if (spared != nullptr) ++*spared;
        continue;
      }
    }
    doomed.push_back(entries->path());
  }
  // A failed increment turns the iterator into the end iterator, so the loop stops and the error
  // shows up here; nothing has been removed by then.
  if (error) fail("cannot list the attachments folder", folder_, error);

  std::int64_t removed = 0;
  for (const fs::path& path : doomed) {
    // Leaves its result in the outer `error`, which is checked below whichever branch ran it.
    const auto remove = [&] { error = private_files::removeFile(path); };
    if (holds == nullptr) {
      remove();
    } else if (!holds->removeUnlessHeld(path.filename().string(), remove)) {
      if (spared != nullptr) ++*spared;
      continue;
    }
    // The first failure ends the sweep; files removed before it stay removed.
    if (error) fail("cannot remove an attachment file", path, error);
    ++removed;
  }
  // A failed flush is ignored: a file that reappears after a crash can be found by a later sweep.
  if (removed > 0) (void)private_files::syncFolder(folder_);
  return removed;
}

}  // namespace coffer
