// The page format and the keys, checked against computations written here
// from the format itself and against vectors from another implementation.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/support/hex.h"
#include "db/cipher/cipher_key.h"
#include "db/cipher/page_codec.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace cipher_page_codec_test {
namespace {

using Page = std::array<std::uint8_t, kCipherPageSize>;

// Writes two digits for each byte, high half first, so 0x5c gives "5c". The second call passes the
// whole byte and relies on lowerDigit using the low four bits alone. A function and a namespace
// share the name hex here; the lookup before :: skips functions, so hex::lowerDigit still finds
// the namespace.
std::string hex(const std::uint8_t* bytes, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += hex::lowerDigit(bytes[i] >> 4);
    out += hex::lowerDigit(bytes[i]);
  }
  return out;
}

// Holds bytes 0x00 to 0x0f. Each call gives the same value, so a test can encode with one call and
// compare against another.
CipherSalt countingSalt() {
  CipherSalt salt;
  for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<std::uint8_t>(i);
  return salt;
}

// Runs from 5 to 31 * 3 + 5 = 98 (0x62) without wrapping, which is the 05080b...5f62 sequence in
// the vector test below.
std::array<std::uint8_t, 32> vectorKeyBytes() {
  std::array<std::uint8_t, 32> bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 3 + 5);
  return bytes;
}

// A plain page with recognisable content; page 1 carries the cipher layout.
Page plainPage(std::uint32_t pageNumber) {
  Page page;
  for (std::size_t i = 0; i < page.size(); ++i) {
    // The cast keeps the low byte, so the pattern repeats every 256 bytes and shifts with the page
    // number: page 2 starts 2, 15, 28.
    page[i] = static_cast<std::uint8_t>(i * 13 + pageNumber);
  }
  if (pageNumber == 1) {
    // encode refuses page 1 unless its header declares the page size and reserved bytes the cipher
    // needs, so the pattern alone would not do.
    std::memcpy(page.data(), layoutDatabaseHeader().data(), kDatabaseHeaderSize);
  }
  return page;
}

PageKeys testKeys() { return CipherKey::raw(vectorKeyBytes()).derive(countingSalt()); }

TEST(CipherKeyTest, KeyTextFormsAndPassphrases) {
  const std::string keyHex = hex(vectorKeyBytes().data(), 32);
  const std::string saltHex = hex(countingSalt().data(), 16);
  struct Case {
    std::string text;
    CipherKey::Kind kind;
    bool carriesSalt;
  };
  // The raw form needs the x'...' wrapper around exactly 64 hex digits, or 96 when 32 salt digits
  // follow. The near misses have 62 digits, or 63 digits and a "g"; they fall back to a passphrase
  // instead of raising an error.
  const std::vector<Case> cases = {
      {"x'" + keyHex + "'", CipherKey::Kind::raw, false},
      {"X'" + keyHex + "'", CipherKey::Kind::raw, false},
      {"x'" + keyHex + saltHex + "'", CipherKey::Kind::raw, true},
      {keyHex, CipherKey::Kind::passphrase, false},  // the bare hex text is a passphrase
      {"x'" + keyHex.substr(2) + "'", CipherKey::Kind::passphrase, false},
      {"x'" + keyHex.substr(0, 63) + "g'", CipherKey::Kind::passphrase, false},
      {"correct horse", CipherKey::Kind::passphrase, false},
  };
  for (const auto& c : cases) {
    CipherKey key = CipherKey::fromKeyText(c.text);
    EXPECT_EQ(key.kind(), c.kind) << c.text;
    EXPECT_EQ(key.salt().has_value(), c.carriesSalt) << c.text;
    if (c.kind == CipherKey::Kind::raw) {
      EXPECT_TRUE(key.sameKey(CipherKey::fromKeyText(c.text)));
      // A raw key is used for the pages as it stands, so the derived cipher key must spell the
      // digits of the text again. derive works with the salt passed to it, also for the case that
      // carries its own.
      EXPECT_EQ(hex(key.derive(countingSalt()).cipherKey.data(), 32), keyHex) << c.text;
    }
    if (c.carriesSalt) {
      EXPECT_EQ(*key.salt(), countingSalt());
    }
  }
  EXPECT_THROW(CipherKey::fromKeyText(""), CipherError);
  EXPECT_THROW(CipherKey::passphrase(""), CipherError);
  EXPECT_FALSE(CipherKey::passphrase("a").sameKey(CipherKey::passphrase("b")));
  // The same 64 digits count as two different keys when one is raw and the other a passphrase.
  EXPECT_FALSE(CipherKey::fromKeyText("x'" + keyHex + "'").sameKey(CipherKey::passphrase(keyHex)));
}

// Expected values computed with Python's hashlib.pbkdf2_hmac.
TEST(CipherKeyTest, DerivesPageKeysAsPublishedVectors) {
  // For a raw key just the MAC key is computed; the cipher key vector is the input itself.
  PageKeys raw = CipherKey::raw(vectorKeyBytes()).derive(countingSalt());
  EXPECT_EQ(hex(raw.cipherKey.data(), 32),
            "05080b0e1114171a1d202326292c2f3235383b3e4144474a4d505356595c5f62");
  EXPECT_EQ(hex(raw.macKey.data(), 32),
            "a7c96da949e8629a5bc54cbce366bfd72f8d7ce6812b8595a0423b41173b8331");

  // For a passphrase both keys are derived, so a change in the stretching or in the use of the
  // salt shows in these two vectors.
  PageKeys stretched = CipherKey::passphrase("correct horse battery staple").derive(countingSalt());
  EXPECT_EQ(hex(stretched.cipherKey.data(), 32),
            "2c6ee106931bbdc6ea7e33497f04526ccbe4fb541379d36a506a65eabed0d8e2");
  EXPECT_EQ(hex(stretched.macKey.data(), 32),
            "cb8c37560a8a82af03be930057ace6a4115e87b6df6385b1df6c1edabd4a1813");
}

TEST(PageCodecTest, EncodedPagesFollowTheFormat) {
  const PageKeys keys = testKeys();
  PageCodec codec;
  codec.setKeys(keys);
  // Page 1 has its own layout, page 2 is an ordinary page, and 70000 does not fit in 16 bits, so a
  // MAC that took in just two bytes of the number would fail.
  for (std::uint32_t pageNumber : {1u, 2u, 70000u}) {
    SCOPED_TRACE(pageNumber);
    const Page plain = plainPage(pageNumber);
    Page stored{};
    ASSERT_TRUE(codec.encode(pageNumber, plain.data(), stored.data(), countingSalt()));

    // A stored page is ciphertext up to 4016, a 16-byte IV up to 4032 and a 64-byte MAC up to
    // 4096. Page 1 gives its first 16 bytes to the salt, which leaves 4000 bytes of ciphertext
    // there.
    const std::size_t start = pageNumber == 1 ? 16 : 0;
    const std::uint8_t* iv = stored.data() + 4016;
    // The MAC covers ciphertext, IV and page number, but not the salt: 4032 bytes on an ordinary
    // page and 4016 on page 1.
    auto mac =
        testing::independent::mac(keys.macKey, stored.data() + start, 4032 - start, pageNumber);
    EXPECT_EQ(hex(mac.data(), 64), hex(stored.data() + 4032, 64));
    auto decrypted = testing::independent::cipher(false, keys.cipherKey, iv, stored.data() + start,
                                                  4016 - start);
    EXPECT_TRUE(std::equal(decrypted.begin(), decrypted.end(), plain.begin() + start));
    if (pageNumber == 1) {
      EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 16, countingSalt().begin()));
    }

    Page again{};
    ASSERT_TRUE(codec.encode(pageNumber, plain.data(), again.data(), countingSalt()));
    // iv still points into the first result, since the second encode wrote to another buffer.
    EXPECT_NE(hex(again.data() + 4016, 16), hex(iv, 16)) << "every write takes a fresh IV";
  }
}

TEST(PageCodecTest, DecodesPagesMadeIndependently) {
  const PageKeys keys = testKeys();
  PageCodec codec;
  codec.setKeys(keys);
  for (std::uint32_t pageNumber : {1u, 9u}) {
    SCOPED_TRACE(pageNumber);
    const Page plain = plainPage(pageNumber);
    const std::size_t start = pageNumber == 1 ? 16 : 0;
    Page stored{};
    std::uint8_t iv[16];
    for (int i = 0; i < 16; ++i) iv[i] = static_cast<std::uint8_t>(0xa0 + i);
    // Builds the stored page in the order the format demands: encrypt, place the IV, then compute
    // the MAC, which covers the IV too.
    auto cipherText =
        testing::independent::cipher(true, keys.cipherKey, iv, plain.data() + start, 4016 - start);
    std::copy(cipherText.begin(), cipherText.end(), stored.begin() + start);
    std::memcpy(stored.data() + 4016, iv, 16);
    auto mac =
        testing::independent::mac(keys.macKey, stored.data() + start, 4032 - start, pageNumber);
    std::memcpy(stored.data() + 4032, mac.data(), 64);
    if (pageNumber == 1) std::memcpy(stored.data(), countingSalt().data(), 16);

    Page decoded{};
    ASSERT_TRUE(codec.decode(pageNumber, stored.data(), decoded.data()));
    // The comparison starts at byte 0 even on page 1, so decode has to put the plain header's
    // first 16 bytes back where the salt was stored. The last 80 bytes are left out because they
    // hold no page content.
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + 4016, plain.begin()));
    // In place, as the VFS does it.
    ASSERT_TRUE(codec.decode(pageNumber, stored.data(), stored.data()));
    EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 4016, plain.begin()));
  }
}

TEST(PageCodecTest, RejectsEveryAlteredByteWrongPageAndWrongKey) {
  PageCodec codec;
  codec.setKeys(testKeys());
  for (std::uint32_t pageNumber : {1u, 2u}) {
    const Page plain = plainPage(pageNumber);
    Page stored{};
    ASSERT_TRUE(codec.encode(pageNumber, plain.data(), stored.data(), countingSalt()));
    // Page 1's salt is checked through the keys it selects, not by the MAC.
    const std::size_t first = pageNumber == 1 ? 16 : 0;
    // The positions sit on the borders of each region: the first two ciphertext bytes, one in the
    // middle and the last (4015), then the first and last byte of the IV and of the MAC.
    for (std::size_t position :
         {first, first + 1, std::size_t{2000}, std::size_t{4015}, std::size_t{4016},
          std::size_t{4031}, std::size_t{4032}, std::size_t{4095}}) {
      Page altered = stored;
      altered[position] ^= 0x01;
      Page out;
      // A known filler makes any write visible; byte 100 is sampled after the failed decode.
      out.fill(0x5a);
      EXPECT_FALSE(codec.decode(pageNumber, altered.data(), out.data()))
          << "page " << pageNumber << " byte " << position;
      EXPECT_EQ(out[100], 0x5a) << "nothing is decrypted from a page that fails its check";
    }
    Page out{};
    // The bytes are intact here; the check fails because the page number is part of the MAC.
    EXPECT_FALSE(codec.decode(pageNumber + 1, stored.data(), out.data())) << "moved page";
    PageCodec otherKey;
    std::array<std::uint8_t, 32> otherBytes{};
    // Uses the same salt, so the key bytes are the one difference.
    otherKey.setKeys(CipherKey::raw(otherBytes).derive(countingSalt()));
    EXPECT_FALSE(otherKey.decode(pageNumber, stored.data(), out.data()));
    Page zeros{};
    EXPECT_FALSE(codec.decode(pageNumber, zeros.data(), out.data()));
  }
}

TEST(PageCodecTest, RefusesPageOneWithoutTheReservedSpace) {
  PageCodec codec;
  Page plain = plainPage(1);
  Page stored{};
  EXPECT_FALSE(codec.encode(1, plain.data(), stored.data(), countingSalt())) << "no keys yet";
  codec.setKeys(testKeys());
  // Byte 20 of the SQLite header gives the reserved bytes per page. The codec needs 80 of them, 16
  // for the IV and 64 for the MAC.
  plain[20] = 0;  // a file laid out without reserved bytes
  EXPECT_FALSE(codec.encode(1, plain.data(), stored.data(), countingSalt()));
  // Put back so that the page size is the one thing wrong in the next attempt. Bytes 16 and 17
  // hold it in big-endian order, so 0x20 0x00 reads as 8192 where 0x10 0x00 is 4096.
  plain[20] = 80;
  plain[16] = 0x20;  // 8192-byte pages
  EXPECT_FALSE(codec.encode(1, plain.data(), stored.data(), countingSalt()));
}

}  // namespace
}  // namespace cipher_page_codec_test
}  // namespace coffer
