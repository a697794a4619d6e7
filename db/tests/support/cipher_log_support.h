// SQLite's WAL and rollback-journal formats read here on their own, over
// the bytes as stored, to check the layer's logs against: every checksum is
// taken over the encrypted page images, and a log is replayed the way the
// engine replays one, with this file's own page cipher.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "db/tests/support/cipher_test_support.h"

namespace coffer::testing::independent {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::size_t kFrame = kFrameHeader + kPage;

inline std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

inline void putBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The WAL checksum: words big-endian under magic 0x377f0683, little-endian
// under 0x377f0682.
inline void walSums(bool bigEndian, const std::uint8_t* data, std::size_t size,
                    std::uint32_t sums[2]) {
  for (std::size_t i = 0; i < size; i += 8) {
    std::uint32_t a;
    std::uint32_t b;
    if (bigEndian) {
      a = be32(data + i);
      b = be32(data + i + 4);
    } else {
      a = std::uint32_t{data[i]} | std::uint32_t{data[i + 1]} << 8 |
          std::uint32_t{data[i + 2]} << 16 | std::uint32_t{data[i + 3]} << 24;
      b = std::uint32_t{data[i + 4]} | std::uint32_t{data[i + 5]} << 8 |
          std::uint32_t{data[i + 6]} << 16 | std::uint32_t{data[i + 7]} << 24;
    }
    sums[0] += a + sums[1];
    sums[1] += b + sums[0];
  }
}

struct WalFrame {
  std::size_t offset;
  std::uint32_t pageNumber;
  std::uint32_t commitSize;  // zero unless the frame commits
};

// The frames SQLite's recovery accepts: from a header whose own checksum
// holds, each frame with the header's salts and a running checksum over
// its first 8 header bytes and its page as stored, up to the first that
// fails. `total` counts the whole frames in the file.
struct WalReport {
  bool header = false;
  std::vector<WalFrame> valid;
  std::size_t total = 0;
  // Frames up to and with the last commit among the valid ones.
  std::size_t committed() const {
    for (std::size_t i = valid.size(); i > 0; --i) {
      if (valid[i - 1].commitSize != 0) return i;
    }
    return 0;
  }
};

inline WalReport readWal(const std::vector<std::uint8_t>& wal) {
  WalReport report;
  if (wal.size() < kWalHeader) return report;
  const std::uint32_t magic = be32(wal.data());
  if ((magic & ~1u) != 0x377f0682 || be32(wal.data() + 4) != 3007000 ||
      be32(wal.data() + 8) != kPage) {
    return report;
  }
  const bool bigEndian = (magic & 1) != 0;
  std::uint32_t sums[2] = {0, 0};
  walSums(bigEndian, wal.data(), 24, sums);
  if (sums[0] != be32(wal.data() + 24) || sums[1] != be32(wal.data() + 28)) return report;
  report.header = true;
  report.total = (wal.size() - kWalHeader) / kFrame;
  for (std::size_t i = 0; i < report.total; ++i) {
    const std::uint8_t* frame = wal.data() + kWalHeader + i * kFrame;
    if (std::memcmp(frame + 8, wal.data() + 16, 8) != 0 || be32(frame) == 0) break;
    walSums(bigEndian, frame, 8, sums);
    walSums(bigEndian, frame + kFrameHeader, kPage, sums);
    if (sums[0] != be32(frame + 16) || sums[1] != be32(frame + 20)) break;
    report.valid.push_back({kWalHeader + i * kFrame, be32(frame), be32(frame + 4)});
  }
  return report;
}

// A stored page decrypted as the engine holds it, reserved bytes zeroed;
// empty when its MAC fails.
inline std::vector<std::uint8_t> plainPage(const Keys& keys, std::uint32_t pageNumber,
                                           const std::uint8_t* stored) {
  auto page = decryptPage(keys, pageNumber, stored);
  if (!page.empty()) std::fill(page.begin() + 4016, page.end(), 0);
  return page;
}

// Every page of an encrypted database file, decrypted; empty when one fails.
inline std::vector<std::uint8_t> decryptFile(const Keys& keys,
                                             const std::vector<std::uint8_t>& stored) {
  std::vector<std::uint8_t> plain;
  for (std::size_t page = 0; page * kPage < stored.size(); ++page) {
    if ((page + 1) * kPage > stored.size()) return {};
    auto decrypted =
        plainPage(keys, static_cast<std::uint32_t>(page + 1), stored.data() + page * kPage);
    if (decrypted.empty()) return {};
    plain.insert(plain.end(), decrypted.begin(), decrypted.end());
  }
  return plain;
}

// Every page of a plain file encrypted under `salt`.
inline std::vector<std::uint8_t> encryptFile(const Keys& keys,
                                             const std::vector<std::uint8_t>& plain,
                                             const std::uint8_t* salt) {
  std::vector<std::uint8_t> stored;
  for (std::size_t page = 0; page * kPage < plain.size(); ++page) {
    auto encrypted =
        encryptPage(keys, static_cast<std::uint32_t>(page + 1), plain.data() + page * kPage, salt);
    stored.insert(stored.end(), encrypted.begin(), encrypted.end());
  }
  return stored;
}

// Gives a log the magic of the other checksum byte order and the header
// checksum that goes with it.
inline void setWalByteOrder(std::vector<std::uint8_t>& wal, bool bigEndian) {
  wal[3] = bigEndian ? 0x83 : 0x82;
  std::uint32_t sums[2] = {0, 0};
  walSums(bigEndian, wal.data(), 24, sums);
  putBe32(wal.data() + 24, sums[0]);
  putBe32(wal.data() + 28, sums[1]);
}

// Sets every frame checksum of a log over its frames as they are stored.
inline void chainWal(std::vector<std::uint8_t>& wal) {
  const bool bigEndian = (wal[3] & 1) != 0;
  std::uint32_t sums[2] = {be32(wal.data() + 24), be32(wal.data() + 28)};
  for (std::size_t at = kWalHeader; at + kFrame <= wal.size(); at += kFrame) {
    walSums(bigEndian, wal.data() + at, 8, sums);
    walSums(bigEndian, wal.data() + at + kFrameHeader, kPage, sums);
    putBe32(wal.data() + at + 16, sums[0]);
    putBe32(wal.data() + at + 20, sums[1]);
  }
}

// Applies the committed frames of a log to a decrypted database.
inline ::testing::AssertionResult replayWal(const Keys& keys, const std::vector<std::uint8_t>& wal,
                                            std::vector<std::uint8_t>& plain) {
  const WalReport report = readWal(wal);
  for (std::size_t i = 0; i < report.committed(); ++i) {
    const WalFrame& frame = report.valid[i];
    auto page = plainPage(keys, frame.pageNumber, wal.data() + frame.offset + kFrameHeader);
    if (page.empty()) {
      return ::testing::AssertionFailure() << "frame " << i + 1 << " fails its MAC";
    }
    const std::size_t at = (frame.pageNumber - 1) * kPage;
    if (plain.size() < at + kPage) plain.resize(at + kPage);
    std::copy(page.begin(), page.end(), plain.begin() + static_cast<std::ptrdiff_t>(at));
    if (frame.commitSize != 0) plain.resize(std::size_t{frame.commitSize} * kPage);
  }
  return ::testing::AssertionSuccess();
}

// pager_cksum: the header's nonce plus every 200th byte of the page image,
// counting down from 3896.
inline std::uint32_t journalSum(std::uint32_t nonce, const std::uint8_t* page) {
  for (int i = static_cast<int>(kPage) - 200; i > 0; i -= 200) nonce += page[i];
  return nonce;
}

struct JournalRecord {
  std::size_t offset;
  std::uint32_t pageNumber;
  std::uint32_t nonce;  // of its header
  bool valid;           // its checksum holds over the stored image
  bool counted;         // within its header's record count, so a rollback plays it
};

struct JournalReport {
  bool header = false;
  std::uint32_t originalPages = 0;
  std::size_t headers = 0;
  std::vector<JournalRecord> records;
};

// Follows the headers, each on a sector boundary with its own nonce and
// record count, and reads every whole record after each. A header not yet
// synced has no magic and no count; its records are read but not counted.
inline JournalReport readJournal(const std::vector<std::uint8_t>& journal) {
  static const std::uint8_t magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  JournalReport report;
  if (journal.size() < 28 || std::memcmp(journal.data(), magic, 8) != 0) return report;
  const std::size_t sector = be32(journal.data() + 20);
  if (be32(journal.data() + 24) != kPage || sector < 512) return report;
  report.header = true;
  report.originalPages = be32(journal.data() + 16);
  std::size_t at = 0;
  while (at + 28 <= journal.size()) {
    const std::uint8_t* header = journal.data() + at;
    const bool synced = std::memcmp(header, magic, 8) == 0;
    if (!synced && (be32(header + 20) != sector || be32(header + 24) != kPage)) break;
    ++report.headers;
    const std::uint32_t count = synced ? be32(header + 8) : 0;
    const std::uint32_t nonce = be32(header + 12);
    const bool toTheEnd = count == 0 || count == 0xffffffff;
    std::size_t record = at + sector;
    for (std::uint32_t n = 0; (toTheEnd || n < count) && record + kPage + 8 <= journal.size();
         ++n) {
      const std::uint8_t* page = journal.data() + record + 4;
      report.records.push_back({record, be32(journal.data() + record), nonce,
                                journalSum(nonce, page) == be32(page + kPage),
                                synced && count != 0});
      record += kPage + 8;
    }
    if (toTheEnd) break;
    at = (record + sector - 1) / sector * sector;
  }
  return report;
}

// Rolls a hot journal back into a decrypted database the way the engine
// does: cut to the original size, then every counted record in order until
// one fails its checksum.
inline ::testing::AssertionResult rollBack(const Keys& keys,
                                           const std::vector<std::uint8_t>& journal,
                                           std::vector<std::uint8_t>& plain) {
  const JournalReport report = readJournal(journal);
  if (!report.header) return ::testing::AssertionSuccess();
  plain.resize(std::size_t{report.originalPages} * kPage);
  for (const JournalRecord& record : report.records) {
    if (!record.counted) break;
    if (record.pageNumber == 0 || !record.valid) break;
    if (record.pageNumber > report.originalPages) continue;
    auto page = plainPage(keys, record.pageNumber, journal.data() + record.offset + 4);
    if (page.empty()) {
      return ::testing::AssertionFailure()
             << "journal page " << record.pageNumber << " fails its MAC";
    }
    std::copy(page.begin(), page.end(),
              plain.begin() + static_cast<std::ptrdiff_t>((record.pageNumber - 1) * kPage));
  }
  return ::testing::AssertionSuccess();
}

}  // namespace coffer::testing::independent
