/*
 * Checks the bytes that ZipArchiveWriter produces, first by reading header fields at fixed offsets
 * and then by handing an archive to outside programs. The two little-endian readers supply the
 * field checks, which start at the end record, follow it to the central directory and go from
 * there to the local headers. The remaining tests cover the checksum, repeated finishing and the
 * 16-bit limits on name length and entry count. The round trip needs unzip and python3 on the
 * machine that runs it.
 */
#include "services/importexport/zip_archive_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "services/tests/support/file_oracle.h"

namespace coffer {
namespace zip_archive_writer_test {
namespace {

// Reads a little-endian field, low byte first, so bytes 00 08 give 0x0800. The casts matter where
// char is signed: a byte of 0xFF would otherwise widen to -1 and set all the higher bits. The
// caller must keep at + 1 inside the string.
std::uint32_t read16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

std::uint32_t read32(const std::string& bytes, std::size_t at) {
  return read16(bytes, at) | (read16(bytes, at + 2) << 16);
}

TEST(ZipArchiveWriter, Crc32MatchesTheZipCheckValues) {
  EXPECT_EQ(ZipArchiveWriter::crc32(""), 0u);
  EXPECT_EQ(ZipArchiveWriter::crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(ZipArchiveWriter::crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  EXPECT_EQ(ZipArchiveWriter::crc32(std::string("\x00\xff", 2)), 0x6CDBFD72u);
}

// The end record is 22 bytes: a 4-byte signature and 18 bytes of counts, size, offset and comment
// length, which are zero when there is nothing to list.
TEST(ZipArchiveWriter, AnArchiveWithoutEntriesIsTheEndRecordAlone) {
  const std::string archive = ZipArchiveWriter().finish();
  ASSERT_EQ(archive.size(), 22u);
  EXPECT_EQ(archive.substr(0, 4), "PK\x05\x06");
  EXPECT_EQ(archive.substr(4), std::string(18, '\0'));
}

TEST(ZipArchiveWriter, HeadersPointAtEachOtherAndCarryTheFixedFields) {
  ZipArchiveWriter writer;
  writer.addText("a.txt", "hello");
  writer.addData("empty", "");
  writer.addText("Übersicht/ñ.xml", "<x/>");
  const std::string archive = writer.finish();

  // With no archive comment, the end record is exactly the last 22 bytes, so it can be found
  // without searching.
  const std::size_t end = archive.size() - 22;
  ASSERT_EQ(archive.substr(end, 4), "PK\x05\x06");
  EXPECT_EQ(read16(archive, end + 8), 3u);
  EXPECT_EQ(read16(archive, end + 10), 3u);
  const std::uint32_t centralSize = read32(archive, end + 12);
  const std::uint32_t centralStart = read32(archive, end + 16);
  // The directory must run right up to the end record, with no gap or overlap.
  EXPECT_EQ(centralStart + centralSize, end);

  struct Expected {
    std::string name, data;
  };
  const Expected expected[] = {{"a.txt", "hello"}, {"empty", ""}, {"Übersicht/ñ.xml", "<x/>"}};
  std::size_t central = centralStart;
  std::size_t nextLocal = 0;
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_EQ(archive.substr(central, 4), "PK\x01\x02");
    EXPECT_EQ(read16(archive, central + 4), 20u);
    EXPECT_EQ(read16(archive, central + 6), 20u);
    // Bit 11 marks the name as UTF-8; without it a reader may decode "Übersicht/ñ.xml" in a legacy
    // code page.
    EXPECT_EQ(read16(archive, central + 8), 0x0800u);
    EXPECT_EQ(read16(archive, central + 10), 0u);
    EXPECT_EQ(read16(archive, central + 12), 0u);
    // A DOS date holds the year since 1980, the month shifted left by 5 and the day: 0 + 32 + 1 =
    // 0x21 is 1 January 1980. A fixed date keeps the output independent of the clock.
    EXPECT_EQ(read16(archive, central + 14), 0x0021u);
    EXPECT_EQ(read32(archive, central + 16), ZipArchiveWriter::crc32(e.data));
    EXPECT_EQ(read32(archive, central + 20), e.data.size());
    EXPECT_EQ(read32(archive, central + 24), e.data.size());
    ASSERT_EQ(read16(archive, central + 28), e.name.size());
    EXPECT_EQ(archive.substr(central + 46, e.name.size()), e.name);

    const std::uint32_t local = read32(archive, central + 42);
    EXPECT_EQ(local, nextLocal);
    ASSERT_EQ(archive.substr(local, 4), "PK\x03\x04");
    EXPECT_EQ(read16(archive, local + 6), 0x0800u);
    EXPECT_EQ(read16(archive, local + 12), 0x0021u);
    EXPECT_EQ(read32(archive, local + 14), ZipArchiveWriter::crc32(e.data));
    EXPECT_EQ(read16(archive, local + 26), e.name.size());
    EXPECT_EQ(archive.substr(local + 30, e.name.size()), e.name);
    EXPECT_EQ(archive.substr(local + 30 + e.name.size(), e.data.size()), e.data);

    // A local header has 30 fixed bytes before the name. For the first entry that is 30 + 5 + 5 =
    // 40, so the second must start at offset 40.
    nextLocal = local + 30 + e.name.size() + e.data.size();
    central += 46 + e.name.size();
  }
  // After the last entry the local part must end where the directory begins.
  EXPECT_EQ(nextLocal, centralStart);
}

TEST(ZipArchiveWriter, FinishLeavesTheWriterAsItIs) {
  ZipArchiveWriter writer;
  writer.addText("one", "1");
  const std::string first = writer.finish();
  EXPECT_EQ(writer.finish(), first);
  writer.addText("two", "2");
  EXPECT_EQ(writer.count(), 2u);
  EXPECT_GT(writer.finish().size(), first.size());
}

TEST(ZipArchiveWriter, UnzipAndPythonReadTheEntriesBack) {
  ZipArchiveWriter writer;
  std::string binary;
  // Since 131 is odd, the pattern runs through all 256 byte values before repeating, and 70000
  // bytes is a size that does not fit in 16 bits.
  for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>((i * 131) % 256));
  writer.addText("docs/readme.txt", "first line\nsecond line\n");
  writer.addData("empty.bin", "");
  writer.addData("data/bytes.bin", binary);
  writer.addText("niño/€.txt", "ünïcödé");
  const std::string archive = writer.finish();

  const auto unzip = testing::runOnFile("unzip -t", archive, "test.zip");
  EXPECT_EQ(unzip.exitStatus, 0) << unzip.output;
  EXPECT_NE(unzip.output.find("No errors detected"), std::string::npos) << unzip.output;

  const auto python = testing::runOnFile(
      "python3 -c \"import sys, zipfile, zlib; z = zipfile.ZipFile(sys.argv[1]); "
      "assert z.testzip() is None; "
      "print('|'.join(i.filename + ':' + str(i.file_size) + ':' + str(i.date_time) for i in "
      "z.infolist())); print(zlib.crc32(z.read('data/bytes.bin')))\"",
      archive, "test.zip");
  ASSERT_EQ(python.exitStatus, 0) << python.output;
  // Sizes are in bytes, not characters: "ünïcödé" has seven letters, four of them two bytes long,
  // hence 11.
  EXPECT_EQ(python.output,
            "docs/readme.txt:23:(1980, 1, 1, 0, 0, 0)|empty.bin:0:(1980, 1, 1, 0, 0, 0)|"
            "data/bytes.bin:70000:(1980, 1, 1, 0, 0, 0)|niño/€.txt:11:(1980, 1, 1, 0, 0, 0)\n" +
                std::to_string(ZipArchiveWriter::crc32(binary)) + "\n");
}

TEST(ZipArchiveWriter, RefusesEntriesBeyondTheLimitsOfTheFormat) {
  ZipArchiveWriter writer;
  EXPECT_THROW(writer.addData(std::string(65536, 'n'), "x"), ZipArchiveError);
  // A refused entry must leave no trace in the count.
  EXPECT_EQ(writer.count(), 0u);
  writer.addData(std::string(65535, 'n'), "x");

  ZipArchiveWriter full;
  // Repeated and empty names are accepted, so this loop reaches the entry limit cheaply.
  for (int i = 0; i < 65535; ++i) full.addData("", "");
  try {
    full.addData("one too many", "");
    FAIL() << "the 65536th entry was accepted";
  } catch (const ZipArchiveError& e) {
    EXPECT_TRUE(e.is<ZipArchiveError::TooManyEntries>());
  }
  const std::string archive = full.finish();
  // The total sits 10 bytes into the end record; 65535 is the most its 16 bits can hold, and the
  // refused entry has not changed it.
  EXPECT_EQ(read16(archive, archive.size() - 22 + 10), 65535u);
}

}  // namespace
}  // namespace zip_archive_writer_test
}  // namespace coffer
