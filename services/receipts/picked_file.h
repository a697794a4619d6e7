// A file the user picked to keep with a transaction or to read as an
// invoice, read whole into memory within the attachment store's size limit.
// Its size is checked on the open file before anything is read, and the read
// stops one byte past the limit, so a file that grows while it is read, or
// one that gives no size, is never read beyond it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace coffer::PickedFile {

// The bytes of the regular file at `path` (a link to one is followed).
// AttachmentError TooLarge (the file's size, or the bytes read when it grew,
// and `limit`) for a file larger than `limit`; std::filesystem::filesystem_error
// for one that cannot be opened or read, a folder, pipe or device included.
std::string read(const std::filesystem::path& path, std::int64_t limit);

}  // namespace coffer::PickedFile
