/*
 * Reads stored ZIP entries by finding the end record, walking the central directory it points to
 * and following each record to its data. Problems with the structure are reported as non-fatal
 * test failures, so the functions still return a value.
 */
#include "services/tests/support/stored_zip.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace coffer::testing {
namespace {

// Little-endian, low byte first: 0x34 0x12 gives 0x1234. at() throws std::out_of_range when the
// archive is cut short.
std::uint32_t read16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes.at(at)) |
         (static_cast<std::uint8_t>(bytes.at(at + 1)) << 8);
}

std::uint32_t read32(const std::string& bytes, std::size_t at) {
  return read16(bytes, at) | (read16(bytes, at + 2) << 16);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> storedZipEntries(const std::string& archive) {
  std::vector<std::pair<std::string, std::string>> entries;
  // The end record is 22 bytes without a comment and is looked for only at the very end, so an
  // archive with a trailing comment is reported as having none.
  if (archive.size() < 22 || archive.compare(archive.size() - 22, 4, "PK\x05\x06") != 0) {
    ADD_FAILURE() << "no end record";
    return entries;
  }
  const std::size_t end = archive.size() - 22;
  const std::uint32_t count = read16(archive, end + 10);
  std::size_t central = read32(archive, end + 16);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (archive.compare(central, 4, "PK\x01\x02") != 0) {
      ADD_FAILURE() << "no central record " << i;
      return entries;
    }
    const std::uint32_t method = read16(archive, central + 10);
    const std::uint32_t size = read32(archive, central + 20);
    const std::uint32_t nameLength = read16(archive, central + 28);
    const std::uint32_t local = read32(archive, central + 42);
    EXPECT_EQ(method, 0u);
    std::string name = archive.substr(central + 46, nameLength);
    // The local header has its own name and extra lengths, and its extra field may differ from the
    // central one, so the data start is computed from the local values.
    const std::size_t dataStart =
        local + 30 + read16(archive, local + 26) + read16(archive, local + 28);
    entries.emplace_back(std::move(name), archive.substr(dataStart, size));
    central += 46 + nameLength + read16(archive, central + 30) + read16(archive, central + 32);
  }
  return entries;
}

std::string storedZipEntry(const std::string& archive, const std::string& name) {
  for (auto& [entryName, data] : storedZipEntries(archive))
    if (entryName == name) return data;
  ADD_FAILURE() << "no entry " << name;
  return {};
}

}  // namespace coffer::testing
