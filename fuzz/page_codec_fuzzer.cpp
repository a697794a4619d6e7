// Feeds arbitrary page images, page numbers, headers and key texts to the
// page codec. Input: 4 bytes page number (little-endian), 1 byte of mode
// bits, then the page (cut or zero-padded to 4096 bytes).
//   mode & 1: also encrypt the bytes as a plain page and decode them back
//   mode & 2: put the cipher layout header in front of a plain page 1
//   mode & 4: read the bytes as the text of PRAGMA key
//   mode & 8: check the WAL checksum of the bytes, in both word orders,
//             against a computation one word pair at a time
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "db/cipher/cipher_file.h"
#include "db/cipher/cipher_key.h"
#include "db/cipher/page_codec.h"
#include "fuzz/fuzz_check.h"

namespace {

using coffer::CipherSalt;
using coffer::kCipherPageSize;
using coffer::kCipherPageUsable;
using Page = std::array<std::uint8_t, kCipherPageSize>;

const CipherSalt kSalt = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

coffer::PageCodec& codec() {
  static std::unique_ptr<coffer::PageCodec> instance = [] {
    auto made = std::make_unique<coffer::PageCodec>();
    std::array<std::uint8_t, 32> key{};
    key.fill(0x42);
    made->setKeys(coffer::CipherKey::raw(key).derive(kSalt));
    return made;
  }();
  return *instance;
}

using coffer::fuzzing::check;

coffer::cipher_file::WalSums walSumsByPairs(bool bigEndian, const std::uint8_t* data,
                                            std::size_t size) {
  std::uint32_t s1 = 0x01020304;
  std::uint32_t s2 = 0xa0b0c0d0;
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint32_t words[2];
    for (int w = 0; w < 2; ++w) {
      const std::uint8_t* p = data + i + 4 * w;
      words[w] = bigEndian ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                              std::uint32_t{p[2]} << 8 | p[3])
                           : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                              std::uint32_t{p[1]} << 8 | p[0]);
    }
    s1 += words[0] + s2;
    s2 += words[1] + s1;
  }
  return {s1, s2};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint32_t pageNumber = std::uint32_t{data[0]} | (std::uint32_t{data[1]} << 8) |
                                   (std::uint32_t{data[2]} << 16) | (std::uint32_t{data[3]} << 24);
  const std::uint8_t mode = data[4];
  data += 5;
  size -= 5;
  Page page{};
  std::memcpy(page.data(), data, size < page.size() ? size : page.size());

  // Arbitrary stored pages never pass: the decoder leaves its output alone.
  Page out;
  out.fill(0xa5);
  if (!codec().decode(pageNumber, page.data(), out.data())) {
    for (auto byte : out) check(byte == 0xa5);
  }
  coffer::isPlainDatabaseMagic(page.data());

  if (mode & 1) {
    if (pageNumber == 1 && (mode & 2)) {
      std::memcpy(page.data(), coffer::layoutDatabaseHeader().data(), coffer::kDatabaseHeaderSize);
    }
    Page stored{};
    const bool encoded = codec().encode(pageNumber, page.data(), stored.data(), kSalt);
    check(encoded == (pageNumber != 1 || coffer::hasCipherLayout(page.data())));
    if (encoded) {
      Page back{};
      check(codec().decode(pageNumber, stored.data(), back.data()));
      const std::size_t start = pageNumber == 1 ? 16 : 0;
      check(std::memcmp(back.data() + start, page.data() + start, kCipherPageUsable - start) == 0);
      stored[size % kCipherPageSize] ^= 0x80;
      const bool saltByte = pageNumber == 1 && size % kCipherPageSize < 16;
      check(saltByte || !codec().decode(pageNumber, stored.data(), back.data()));
    }
  }

  if (mode & 8) {
    const std::size_t length = size / 8 * 8;
    for (bool bigEndian : {false, true}) {
      check(coffer::cipher_file::walChecksum({0x01020304, 0xa0b0c0d0}, bigEndian, data, length) ==
            walSumsByPairs(bigEndian, data, length));
    }
  }

  if (mode & 4) {
    std::string_view text(reinterpret_cast<const char*>(data), size < 200 ? size : 200);
    try {
      coffer::CipherKey key = coffer::CipherKey::fromKeyText(text);
      // Stretching a passphrase takes 256,000 rounds: only raw keys go on.
      if (key.kind() == coffer::CipherKey::Kind::raw) key.derive(kSalt);
    } catch (const coffer::CipherError&) {
      check(text.empty());
    }
  }
  return 0;
}
