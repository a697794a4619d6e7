// The on-disk form of one encrypted database page.
//
// A page is 4096 bytes. Its last 80 bytes are reserved: a random 16-byte IV,
// then a 64-byte HMAC-SHA512. Bytes before the reserve are AES-256-CBC
// ciphertext (no padding) under that IV. The MAC covers ciphertext, IV and
// the page number as a 32-bit little-endian integer, and is checked before
// anything is decrypted. Page 1 keeps its first 16 bytes out of the cipher:
// on disk they hold the file's salt, in memory SQLite's header magic.
#pragma once

#include <openssl/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "db/cipher/cipher_key.h"

namespace coffer {

inline constexpr std::size_t kCipherPageSize = 4096;
inline constexpr std::size_t kCipherPageReserve = 80;
inline constexpr std::size_t kCipherIvSize = 16;
inline constexpr std::size_t kCipherMacSize = 64;
inline constexpr std::size_t kCipherPageUsable = kCipherPageSize - kCipherPageReserve;
inline constexpr std::size_t kDatabaseHeaderSize = 100;

// "SQLite format 3" and its terminating zero: the first 16 bytes of a plain
// database file.
extern const std::array<std::uint8_t, 16> kPlainDatabaseMagic;

// True when the 16 bytes are SQLite's header magic (an unencrypted file).
bool isPlainDatabaseMagic(const std::uint8_t* first16) noexcept;

// True when every byte of the page is zero: a page never written (a file
// cut or extended, or written out of order and stopped), never an
// encrypted one, whose random salt and code are not all zeros.
bool isZeroPage(const std::uint8_t* page) noexcept;

// The header SQLite is shown for a file whose page 1 cannot be read yet (an
// empty file, or one that is still to be keyed): 4096-byte pages with 80
// reserved bytes, everything else at SQLite's defaults.
const std::array<std::uint8_t, kDatabaseHeaderSize>& layoutDatabaseHeader() noexcept;

// True when a plain page 1 declares the layout above.
bool hasCipherLayout(const std::uint8_t* plainPageOne) noexcept;

// Encrypts and checks pages with one pair of page keys. Holds one cipher
// context per direction and one MAC context, set up once, so a page costs no
// allocation of its own. Not thread-safe: one codec per connection.
class PageCodec {
 public:
  PageCodec();
  ~PageCodec();
  PageCodec(const PageCodec&) = delete;
  PageCodec& operator=(const PageCodec&) = delete;

  void setKeys(const PageKeys& keys);
  bool hasKeys() const noexcept { return keyed_; }

  // Writes the encrypted form of a plain page to `out` (kCipherPageSize
  // bytes each, distinct buffers) with a fresh random IV. Page 1 must show
  // the cipher layout; its salt goes in front. False on failure.
  bool encode(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* out,
              const CipherSalt& salt);

  // Checks the MAC of a stored page and decrypts it into `out`, which may be
  // `stored` itself; the reserved bytes come out as zeros. False, with `out`
  // untouched, when the page is not authentic under these keys for this
  // page number.
  bool decode(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out);

 private:
  struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const noexcept;
  };
  struct MacContextFree {
    void operator()(EVP_MAC_CTX* context) const noexcept;
  };

  bool computeMac(std::uint32_t pageNumber, const std::uint8_t* start, std::size_t length,
                  std::uint8_t* mac);

  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> encrypt_;
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> decrypt_;
  std::unique_ptr<EVP_MAC_CTX, MacContextFree> mac_;
  bool keyed_ = false;
};

}  // namespace coffer
