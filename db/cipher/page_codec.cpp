/*
 * Turns plain database pages into their stored form and back, and answers questions about the
 * header of page 1. setKeys() loads both cipher contexts and the MAC context; encode() and
 * decode() then only set a new IV and restart the MAC, so the key setup is reused from page to
 * page. Both go through computeMac() and must agree on the range it covers.
 */
#include "db/cipher/page_codec.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <cstring>
#include <new>

namespace coffer {

const std::array<std::uint8_t, 16> kPlainDatabaseMagic = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                                          'o', 'r', 'm', 'a', 't', ' ', '3', 0};

namespace {

// Bytes of the page-size field and the reserved-space byte in the header.
constexpr std::size_t kPageSizeOffset = 16;
constexpr std::size_t kReserveOffset = 20;

// Fetched at the first call and kept for the life of the process. Null when OpenSSL offers no
// HMAC, which the PageCodec constructor turns into bad_alloc.
EVP_MAC* hmacAlgorithm() {
  static EVP_MAC* const algorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  return algorithm;
}

std::array<std::uint8_t, kDatabaseHeaderSize> makeLayoutHeader() {
  std::array<std::uint8_t, kDatabaseHeaderSize> header{};
  std::memcpy(header.data(), kPlainDatabaseMagic.data(), kPlainDatabaseMagic.size());
  // Big-endian, as SQLite stores it: 4096 is 0x1000, so the two bytes are 0x10 and 0x00.
  header[kPageSizeOffset] = static_cast<std::uint8_t>(kCipherPageSize >> 8);
  header[kPageSizeOffset + 1] = static_cast<std::uint8_t>(kCipherPageSize & 0xff);
  header[18] = 1;  // file format write version
  header[19] = 1;  // file format read version
  header[kReserveOffset] = static_cast<std::uint8_t>(kCipherPageReserve);
  header[21] = 64;  // maximum embedded payload fraction
  header[22] = 32;  // minimum embedded payload fraction
  header[23] = 32;  // leaf payload fraction
  return header;
}

}  // namespace

bool isPlainDatabaseMagic(const std::uint8_t* first16) noexcept {
  return std::memcmp(first16, kPlainDatabaseMagic.data(), kPlainDatabaseMagic.size()) == 0;
}

bool isZeroPage(const std::uint8_t* page) noexcept {
  for (std::size_t at = 0; at < kCipherPageSize; ++at)
    if (page[at] != 0) return false;
  return true;
}

const std::array<std::uint8_t, kDatabaseHeaderSize>& layoutDatabaseHeader() noexcept {
  static const auto header = makeLayoutHeader();
  return header;
}

bool hasCipherLayout(const std::uint8_t* plainPageOne) noexcept {
  std::size_t pageSize =
      (std::size_t{plainPageOne[kPageSizeOffset]} << 8) | plainPageOne[kPageSizeOffset + 1];
  return pageSize == kCipherPageSize && plainPageOne[kReserveOffset] == kCipherPageReserve;
}

void PageCodec::CipherContextFree::operator()(EVP_CIPHER_CTX* context) const noexcept {
  EVP_CIPHER_CTX_free(context);
}

void PageCodec::MacContextFree::operator()(EVP_MAC_CTX* context) const noexcept {
  EVP_MAC_CTX_free(context);
}

PageCodec::PageCodec()
    : encrypt_(EVP_CIPHER_CTX_new()),
      decrypt_(EVP_CIPHER_CTX_new()),
      mac_(hmacAlgorithm() ? EVP_MAC_CTX_new(hmacAlgorithm()) : nullptr) {
  if (!encrypt_ || !decrypt_ || !mac_) throw std::bad_alloc();
}

PageCodec::~PageCodec() = default;

void PageCodec::setKeys(const PageKeys& keys) {
  // Cleared first, so that after a failed step encode() and decode() refuse to work with
  // half-loaded contexts.
  keyed_ = false;
  char digest[] = "SHA512";
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                         OSSL_PARAM_construct_end()};
  // Padding is off because the encrypted part is whole 16-byte blocks: 4016 bytes make 251, and
  // page 1 without its salt, 4000 bytes, makes 250. Padding would add a block the page has no room
  // for.
  if (EVP_EncryptInit_ex(encrypt_.get(), EVP_aes_256_cbc(), nullptr, keys.cipherKey.data(),
                         nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(encrypt_.get(), 0) != 1 ||
      EVP_DecryptInit_ex(decrypt_.get(), EVP_aes_256_cbc(), nullptr, keys.cipherKey.data(),
                         nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(decrypt_.get(), 0) != 1 ||
      EVP_MAC_init(mac_.get(), keys.macKey.data(), keys.macKey.size(), params) != 1) {
    throw CipherError(CipherError::KeyDerivationFailed{});
  }
  keyed_ = true;
}

bool PageCodec::computeMac(std::uint32_t pageNumber, const std::uint8_t* start, std::size_t length,
                           std::uint8_t* mac) {
  // With the page number under the MAC, a stored page copied to another position fails its check
  // there.
  const std::uint8_t number[4] = {
      static_cast<std::uint8_t>(pageNumber), static_cast<std::uint8_t>(pageNumber >> 8),
      static_cast<std::uint8_t>(pageNumber >> 16), static_cast<std::uint8_t>(pageNumber >> 24)};
  std::size_t written = 0;
  // A null key restarts the MAC with the key that setKeys() gave it.
  return EVP_MAC_init(mac_.get(), nullptr, 0, nullptr) == 1 &&
         EVP_MAC_update(mac_.get(), start, length) == 1 &&
         EVP_MAC_update(mac_.get(), number, sizeof number) == 1 &&
         EVP_MAC_final(mac_.get(), mac, &written, kCipherMacSize) == 1 && written == kCipherMacSize;
}

bool PageCodec::encode(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* out,
                       const CipherSalt& salt) {
  if (!keyed_) return false;
  const std::size_t offset = pageNumber == 1 ? kCipherSaltSize : 0;
  if (pageNumber == 1 && !hasCipherLayout(plain)) return false;
  // The IV is made directly in its stored place, bytes 4016 to 4031; the MAC follows from 4032 to
  // the end of the page.
  std::uint8_t* iv = out + kCipherPageUsable;
  // A new IV for each write makes the same content give different ciphertext every time.
  if (RAND_bytes(iv, static_cast<int>(kCipherIvSize)) != 1) return false;
  const int length = static_cast<int>(kCipherPageUsable - offset);
  int produced = 0;
  int tail = 0;
  if (EVP_EncryptInit_ex(encrypt_.get(), nullptr, nullptr, nullptr, iv) != 1 ||
      EVP_EncryptUpdate(encrypt_.get(), out + offset, &produced, plain + offset, length) != 1 ||
      produced != length ||
      EVP_EncryptFinal_ex(encrypt_.get(), out + offset + produced, &tail) != 1 || tail != 0) {
    return false;
  }
  // Covers 4032 bytes, or 4016 for page 1, whose salt is left out and copied in afterwards.
  if (!computeMac(pageNumber, out + offset, kCipherPageUsable + kCipherIvSize - offset,
                  iv + kCipherIvSize)) {
    return false;
  }
  if (pageNumber == 1) std::memcpy(out, salt.data(), kCipherSaltSize);
  return true;
}

bool PageCodec::decode(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out) {
  if (!keyed_) return false;
  const std::size_t offset = pageNumber == 1 ? kCipherSaltSize : 0;
  std::uint8_t mac[kCipherMacSize];
  // CRYPTO_memcmp takes the same time wherever the first difference lies.
  if (!computeMac(pageNumber, stored + offset, kCipherPageUsable + kCipherIvSize - offset, mac) ||
      CRYPTO_memcmp(mac, stored + kCipherPageUsable + kCipherIvSize, kCipherMacSize) != 0) {
    return false;
  }
  std::uint8_t iv[kCipherIvSize];
  std::memcpy(iv, stored + kCipherPageUsable, kCipherIvSize);
  const int length = static_cast<int>(kCipherPageUsable - offset);
  int produced = 0;
  int tail = 0;
  // Decrypting in place works because input and output use the same offset; OpenSSL refuses
  // buffers that overlap only in part.
  if (EVP_DecryptInit_ex(decrypt_.get(), nullptr, nullptr, nullptr, iv) != 1 ||
      EVP_DecryptUpdate(decrypt_.get(), out + offset, &produced, stored + offset, length) != 1 ||
      produced != length ||
      EVP_DecryptFinal_ex(decrypt_.get(), out + offset + produced, &tail) != 1 || tail != 0) {
    return false;
  }
  // SQLite never looks at reserved bytes but does checksum them in WAL
  // frames; plain pages carry zeros there, as SQLite makes new pages.
  std::memset(out + kCipherPageUsable, 0, kCipherPageReserve);
  if (pageNumber == 1) std::memcpy(out, kPlainDatabaseMagic.data(), kCipherSaltSize);
  return true;
}

}  // namespace coffer
