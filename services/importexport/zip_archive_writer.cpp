/*
 * Builds a ZIP archive in two growing buffers, one for the local headers with their data and one
 * for the central directory. Adding an entry first checks every limit, then appends to both.
 * Finishing joins the buffers and adds the end record, whose counts, sizes and offsets come from
 * the buffers as they stand.
 */
#include "services/importexport/zip_archive_writer.h"

#include <array>
#include <limits>

namespace coffer {
namespace {

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kTime = 0;
// The date packs years since 1980, month and day as year * 512 + month * 32 + day: 0 + 32 + 1 =
// 0x21.
constexpr std::uint16_t kDate = 0x0021;  // 1980-01-01

// Sizes of the fixed parts without the name. They must match the fields written below, since the
// size limit is computed from them.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralRecordSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// Entry i is the CRC state after shifting the byte i through eight single-bit steps, which lets
// crc32 take a whole byte at a time.
const std::array<std::uint32_t, 256>& crcTable() {
  // A function-local static is initialised once, safely across threads.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

// Starts from all ones and inverts at the end, so no bytes at all give 0.
std::uint32_t ZipArchiveWriter::crc32(std::string_view data) {
  const auto& table = crcTable();
  std::uint32_t value = 0xFFFFFFFFu;
  for (char ch : data) value = table[(value ^ static_cast<std::uint8_t>(ch)) & 0xff] ^ (value >> 8);
  return value ^ 0xFFFFFFFFu;
}

void ZipArchiveWriter::addData(std::string_view name, std::string_view data) {
  // The end record holds the count in 16 bits: entry 65535 is still accepted, the next is refused.
  if (count_ >= 0xFFFF) throw ZipArchiveError(ZipArchiveError::TooManyEntries{});
  if (name.size() > 0xFFFF) throw ZipArchiveError(ZipArchiveError::NameTooLong{name.size()});
  // Every size and offset, the central directory's included, must fit 32 bits.
  const std::uint64_t localAfter =
      std::uint64_t{local_.size()} + kLocalHeaderSize + name.size() + std::uint64_t{data.size()};
  const std::uint64_t centralAfter =
      std::uint64_t{central_.size()} + kCentralRecordSize + name.size();
  // The sum is the size of the finished archive, computed in 64 bits so that it cannot wrap.
  // Keeping it within 32 bits makes the narrowing casts below, and those in finish, lossless.
  if (localAfter + centralAfter + kEndRecordSize > kMax32)
    throw ZipArchiveError(ZipArchiveError::ArchiveTooLarge{});

  const std::uint32_t crc = crc32(data);
  // Must be taken before anything is appended. As finish puts `local_` first, this is also the
  // offset in the archive: after a first entry with a 1-byte name and 5 bytes of data, the second
  // starts at 30 + 1 + 5 = 36.
  const auto offset = static_cast<std::uint32_t>(local_.size());
  const auto size = static_cast<std::uint32_t>(data.size());
  const auto nameLength = static_cast<std::uint16_t>(name.size());

  local_.reserve(static_cast<std::size_t>(localAfter));
  local_.append("PK\x03\x04", 4);
  put16(local_, kVersion);
  put16(local_, kUtf8NameFlag);
  put16(local_, kStored);
  put16(local_, kTime);
  put16(local_, kDate);
  put32(local_, crc);
  // Stored data is not compressed, so both sizes are the same.
  put32(local_, size);
  put32(local_, size);
  put16(local_, nameLength);
  put16(local_, 0);
  local_.append(name);
  local_.append(data);

  central_.append("PK\x01\x02", 4);
  put16(central_, kVersion);
  put16(central_, kVersion);
  put16(central_, kUtf8NameFlag);
  put16(central_, kStored);
  put16(central_, kTime);
  put16(central_, kDate);
  put32(central_, crc);
  put32(central_, size);
  put32(central_, size);
  put16(central_, nameLength);
  put16(central_, 0);  // extra field
  put16(central_, 0);  // comment
  put16(central_, 0);  // disk number start
  put16(central_, 0);  // internal attributes
  put32(central_, 0);  // external attributes
  put32(central_, offset);
  central_.append(name);

  ++count_;
}

// Changes nothing in the writer, so entries can be added afterwards and the archive built again.
// Without entries the result is the 22-byte end record alone.
std::string ZipArchiveWriter::finish() const {
  std::string out;
  out.reserve(local_.size() + central_.size() + kEndRecordSize);
  out.append(local_);
  out.append(central_);
  out.append("PK\x05\x06", 4);
  put16(out, 0);  // this disk
  put16(out, 0);  // disk of the central directory
  // The entries on this disk and the entries in total, equal because there is one disk.
  put16(out, static_cast<std::uint16_t>(count_));
  put16(out, static_cast<std::uint16_t>(count_));
  put32(out, static_cast<std::uint32_t>(central_.size()));
  // The central directory starts right where the local part ends.
  put32(out, static_cast<std::uint32_t>(local_.size()));
  put16(out, 0);  // comment length
  return out;
}

}  // namespace coffer
