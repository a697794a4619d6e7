/*
 * Recognises a file type from leading bytes, without looking at the name, and separately tests
 * whether a name has the form newFileName produces. Input too short for a test simply fails it.
 */
#include "core/receipts/attachment_content.h"

#include <array>
#include <cstddef>

namespace coffer::AttachmentContent {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::optional<AttachmentFileType> fileType(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (startsWith(bytes, "\xFF\xD8\xFF"sv)) return AttachmentFileType::jpeg;
  if (startsWith(bytes, "\x89PNG\r\n\x1A\n"sv)) return AttachmentFileType::png;
  if (startsWith(bytes, "%PDF"sv)) return AttachmentFileType::pdf;
  // Bytes 4 to 7 hold the box type and 8 to 11 the brand, hence the minimum of 12; substr would
  // throw if its start lay past the end.
  if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp") {
    // The brands are ASCII, so bytes that are not valid UTF-8 match none.
    static constexpr std::array<std::string_view, 6> brands = {"heic", "heix", "hevc",
                                                               "hevx", "mif1", "msf1"};
    const std::string_view brand = bytes.substr(8, 4);
    // Only this first brand counts; compatible brands listed later in the box are not read.
    for (std::string_view known : brands)
      if (brand == known) return AttachmentFileType::heic;
  }
  return std::nullopt;
}

bool isGeneratedFileName(std::string_view name) {
  constexpr std::size_t uuidLength = 36;
  // Requires at least 38 characters, so the dot's index exists and the extension is not empty.
  if (name.size() <= uuidLength + 1 || name[uuidLength] != '.') return false;
  for (std::size_t i = 0; i < uuidLength; ++i) {
    // The 8-4-4-4-12 grouping puts hyphens at these indexes.
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? name[i] != '-' : !isLowerHex(name[i])) return false;
  }
  const std::string_view extension = name.substr(uuidLength + 1);
  for (AttachmentFileType type : attachmentFileTypeAllCases)
    if (extension == toText(type)) return true;
  return false;
}

}  // namespace coffer::AttachmentContent
