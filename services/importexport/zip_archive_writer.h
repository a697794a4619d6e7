// A ZIP archive built in memory: stored entries only, UTF-8 names, one fixed
// time stamp (1980-01-01 00:00) and no ZIP64 records, so the same entries
// always give the same bytes. The container of the XLSX workbooks.
//
// Byte strings are std::string holding raw bytes. Every number is written
// little-endian. Layout of one entry (a local header followed directly by the
// data, no data descriptor):
//
//   OFFSET  SIZE  LOCAL HEADER             CENTRAL RECORD
//      0      4   50 4B 03 04              50 4B 01 02
//      4      2   version needed (20)      version made by (20)
//      6      2   flags 0x0800 (UTF-8)     version needed (20)
//      8      2   method 0 (stored)        flags 0x0800
//     10      2   time 0                   method 0
//     12      2   date 0x0021              time 0
//     14      4   CRC-32                   date 0x0021
//     18      4   compressed size          CRC-32
//     22      4   uncompressed size        compressed size
//     26      2   name length              uncompressed size
//     28      2   extra length 0           name length
//     30      n   name                     extra 0, comment 0, disk 0,
//                                          internal 0, external 0 (4 bytes),
//                                          local header offset (4 bytes),
//                                          then the name at 46
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/support/error.h"

namespace coffer {

// The limits of an archive without ZIP64 records. An entry that would break
// one is refused before anything is written, so the archive stays readable.
struct ZipArchiveErrorCases {
  struct TooManyEntries {
    static constexpr const char* description = "more than 65535 archive entries";
    bool operator==(const TooManyEntries&) const = default;
  };
  struct NameTooLong {
    static constexpr const char* description = "archive entry name over 65535 bytes";
    std::size_t length;
    bool operator==(const NameTooLong&) const = default;
  };
  struct ArchiveTooLarge {
    static constexpr const char* description = "archive over 4 GiB";
    bool operator==(const ArchiveTooLarge&) const = default;
  };
};

class ZipArchiveError final
    : public CaseError<ZipArchiveErrorCases::TooManyEntries, ZipArchiveErrorCases::NameTooLong,
                       ZipArchiveErrorCases::ArchiveTooLarge>,
      public ZipArchiveErrorCases {
 public:
  using CaseError::CaseError;
};

class ZipArchiveWriter {
 public:
  // Adds an entry whose data is the text's UTF-8 bytes.
  void addText(std::string_view name, std::string_view text) { addData(name, text); }
  // Adds a stored entry after the ones added before. The name is written as
  // given (no check for duplicates, no change of separators). Throws
  // ZipArchiveError, leaving the writer unchanged, when the entry would break
  // a limit of the format.
  void addData(std::string_view name, std::string_view data);

  // The archive: local headers with data, the central directory, the end
  // record. The writer is left as it is.
  std::string finish() const;

  // The CRC-32 of ZIP (reflected polynomial 0xEDB88320); 0 for no bytes.
  static std::uint32_t crc32(std::string_view data);

  std::size_t count() const noexcept { return count_; }

 private:
  std::string local_;
  std::string central_;
  std::size_t count_ = 0;
};

}  // namespace coffer
