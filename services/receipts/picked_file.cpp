/*
 * Checks and reads through one descriptor, so the size tested and the bytes returned belong to the
 * same file even if the path is replaced meanwhile. Each failure leaves as an exception, so a
 * caller gets the content up to end of file or nothing.
 */
#include "services/receipts/picked_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "core/receipts/attachment.h"
#include "platform/private_files.h"

namespace coffer::PickedFile {

namespace {

[[noreturn]] void failPicked(const char* what, const std::filesystem::path& path,
                             std::error_code error) {
  throw std::filesystem::filesystem_error(what, path, error);
}

[[noreturn]] void tooLarge(std::int64_t bytes, std::int64_t limit) {
  throw AttachmentError(AttachmentError::TooLarge{bytes, limit});
}

}  // namespace

std::string read(const std::filesystem::path& path, std::int64_t limit) {
  std::error_code error;
  FileDescriptor file = private_files::openRegularFile(path, private_files::Links::follow, error);
  if (!file) failPicked("cannot open the picked file", path, error);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0)
    failPicked("cannot read the picked file's size", path, {errno, std::generic_category()});
  // A file of exactly `limit` bytes passes.
  if (static_cast<std::int64_t>(info.st_size) > limit)
    tooLarge(static_cast<std::int64_t>(info.st_size), limit);

  std::string bytes;
  // The size only sets the capacity; the loop runs until end of file, whatever fstat reported.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count < 0) {
      // A signal arrived before any byte was transferred, so reading again neither loses nor
      // repeats data.
      if (errno == EINTR) continue;
      failPicked("cannot read the picked file", path, {errno, std::generic_category()});
    }
    if (count == 0) break;
    // A read may fill only part of the buffer; just `count` bytes are new.
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
    if (static_cast<std::int64_t>(bytes.size()) > limit)
      tooLarge(static_cast<std::int64_t>(bytes.size()), limit);
  }
  return bytes;
}

}  // namespace coffer::PickedFile
