// Helpers shared by the tests of the encrypted database layer.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/support/hex.h"
#include "db/cipher/cipher_key.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/page_codec.h"

namespace coffer::testing {

// A private folder (mode 0700) for one test's files, removed afterwards.
class TempFolder {
 public:
  // An environment variable that is set but empty counts as unset, so the base falls through
  // XDG_RUNTIME_DIR, TMPDIR and then /tmp. Throws when the folder can't be created, so a
  // constructed TempFolder has a real path.
  TempFolder() {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (base == nullptr || *base == '\0') base = std::getenv("TMPDIR");
    if (base == nullptr || *base == '\0') base = "/tmp";
    std::string pattern = std::string(base) + "/tallyfern-test-XXXXXX";
    // mkdtemp writes the generated name over the six X characters in place, which is why it gets
    // the string's own buffer and why path_ is taken from it only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Not copyable: two owners of one path would each delete the tree, the first while the second
  // still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal through its argument instead of throwing,
    // which a destructor must not do.
    std::filesystem::remove_all(path_, ignored);
  }
  // Only joins the names and creates nothing. An absolute name would replace the folder, so pass
  // relative ones.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
};

// sqlite3_close_v2 accepts a connection that still has unfinalized statements and puts off the
// real close until the last of them is finalized.
struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// Fixed bytes for a seed, each reduced modulo 256: seed 1 gives 32, 39, 46 and so on, seed 2
// starts at 63. As 31 is odd, different seeds always differ in the first byte, so they never give
// the same key.
inline std::array<std::uint8_t, 32> keyBytes(std::uint8_t seed) {
  std::array<std::uint8_t, 32> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(seed * 31 + i * 7 + 1);
  }
  return bytes;
}

// Built from the same bytes as keyBytes(seed), so a test can hand those to independent::rawKeys
// and work out the page keys on its own.
inline CipherKey rawKey(std::uint8_t seed) {
  auto bytes = keyBytes(seed);
  return CipherKey::raw(bytes);
}

// The x'<64 hex>' text of rawKey(seed).
inline std::string rawKeyText(std::uint8_t seed) {
  std::string text = "x'";
  for (auto byte : keyBytes(seed)) {
    text += hex::lowerDigit(byte >> 4);
    text += hex::lowerDigit(byte);
  }
  return text + "'";
}

constexpr int kReadWriteCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// Opens through the layer; the connection is returned even when SQLite fails.
inline Database openDatabase(const std::string& path, const CipherKey* key,
                             int flags = kReadWriteCreate) {
  // Starts null, so an open that sets no handle yields an empty Database. The result code is
  // dropped here; a test reads the failure from the connection.
  sqlite3* raw = nullptr;
  CipherLayer::open(path, key, flags, &raw);
  return Database(raw);
}

// Result code and message of running SQL.
struct Outcome {
  int code;
  std::string message;
};

inline Outcome run(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied into the outcome before sqlite3_free releases SQLite's buffer. Without
  // an error the pointer is null, the text is empty and the free does nothing.
  Outcome outcome{rc, error ? error : ""};
  sqlite3_free(error);
  return outcome;
}

// The fatal assertion returns from this function only, so the calling test goes on after a failure
// unless it checks for one. It also needs the void return type.
inline void exec(sqlite3* db, const std::string& sql) {
  Outcome outcome = run(db, sql);
  ASSERT_EQ(outcome.code, SQLITE_OK) << outcome.message << "\n" << sql;
}

// Every row of a query, each row's columns joined with '|'.
inline std::vector<std::string> rows(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  std::vector<std::string> out;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db) << "\n" << sql;
  // A failed prepare leaves no statement to step or finalize, so the result is empty and the test
  // has a recorded failure.
  if (rc != SQLITE_OK) return out;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      if (i > 0) row += '|';
      auto text = sqlite3_column_text(statement, i);
      // SQL NULL comes back as a null pointer and is shown as NULL, the same as a text value
      // spelled that way. The text is copied because the next step invalidates SQLite's pointer.
      row += text ? reinterpret_cast<const char*>(text) : "NULL";
    }
    out.push_back(row);
  }
  // The loop ends on an error as well as at the last row; only SQLITE_DONE means the rows are
  // complete.
  EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db) << "\n" << sql;
  sqlite3_finalize(statement);
  return out;
}

// A file that can't be opened reads as an empty vector, the same as an empty file.
inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream is flushed and closed on return, so the file can be
// opened through SQLite straight after.
inline void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline bool contains(const std::vector<std::uint8_t>& haystack, const std::string& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// The page format computed with this file's own OpenSSL calls, to check the
// layer against.
namespace independent {

inline std::array<std::uint8_t, 64> mac(const std::array<std::uint8_t, 32>& macKey,
                                        const std::uint8_t* start, std::size_t length,
                                        std::uint32_t pageNumber) {
  std::vector<std::uint8_t> message(start, start + length);
  // The page number follows the data as four bytes, lowest first: page 258 adds 02 01 00 00. A
  // valid page moved to another position therefore fails its MAC.
  for (int shift = 0; shift < 32; shift += 8) {
    message.push_back(static_cast<std::uint8_t>(pageNumber >> shift));
  }
  std::array<std::uint8_t, 64> out{};
  unsigned int size = 0;
  HMAC(EVP_sha512(), macKey.data(), 32, message.data(), message.size(), out.data(), &size);
  return out;
}

// AES-256-CBC in either direction. The length must be a multiple of 16, which holds for both
// callers: 4016 bytes are 251 blocks, and the 4000 of page 1 are 250.
inline std::vector<std::uint8_t> cipher(bool encrypt, const std::array<std::uint8_t, 32>& key,
                                        const std::uint8_t* iv, const std::uint8_t* in,
                                        std::size_t length) {
  std::vector<std::uint8_t> out(length);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0);
  // With padding off, the update call puts out every whole block itself, so no final call is
  // needed and the output is as long as the input.
  EVP_CIPHER_CTX_set_padding(context, 0);
  int produced = 0;
  EVP_CipherUpdate(context, out.data(), &produced, in, static_cast<int>(length));
  EVP_CIPHER_CTX_free(context);
  EXPECT_EQ(static_cast<std::size_t>(produced), length);
  return out;
}

// One pair serves every page of a file; pages differ by their random IV and by the page number in
// the MAC.
struct Keys {
  std::array<std::uint8_t, 32> cipher;
  std::array<std::uint8_t, 32> mac;
};

// Keys of a raw key: the key itself, and PBKDF2-HMAC-SHA512 of it over the
// salt XOR 0x3a, 2 rounds.
inline Keys rawKeys(const std::array<std::uint8_t, 32>& raw, const std::uint8_t* salt) {
  Keys keys{raw, {}};
  std::uint8_t macSalt[16];
  for (int i = 0; i < 16; ++i) macSalt[i] = salt[i] ^ 0x3a;
  PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(raw.data()), 32, macSalt, 16, 2, EVP_sha512(), 32,
                    keys.mac.data());
  return keys;
}

// One 4096-byte page: ciphertext, IV at 4016, MAC at 4032; page 1 keeps
// its first 16 bytes for the salt.
inline std::vector<std::uint8_t> encryptPage(const Keys& keys, std::uint32_t pageNumber,
                                             const std::uint8_t* plain, const std::uint8_t* salt) {
  const std::size_t start = pageNumber == 1 ? 16 : 0;
  std::vector<std::uint8_t> stored(4096, 0);
  std::uint8_t* iv = stored.data() + 4016;
  RAND_bytes(iv, 16);
  // The last 80 bytes of the plain page are not read: their place is taken by the 16-byte IV and
  // the 64-byte MAC. On page 1 the first 16 plain bytes are left out too.
  auto text = cipher(true, keys.cipher, iv, plain + start, 4016 - start);
  std::copy(text.begin(), text.end(), stored.begin() + static_cast<std::ptrdiff_t>(start));
  // Computed after encryption, over ciphertext and IV together: 4032 bytes, or 4016 on page 1. The
  // salt lies outside that range, so it can be copied in afterwards.
  auto code = mac(keys.mac, stored.data() + start, 4032 - start, pageNumber);
  std::copy(code.begin(), code.end(), stored.begin() + 4032);
  if (pageNumber == 1) std::copy(salt, salt + 16, stored.begin());
  return stored;
}

// The plain page, or an empty vector when the MAC does not match.
inline std::vector<std::uint8_t> decryptPage(const Keys& keys, std::uint32_t pageNumber,
                                             const std::uint8_t* stored) {
  const std::size_t start = pageNumber == 1 ? 16 : 0;
  auto code = mac(keys.mac, stored + start, 4032 - start, pageNumber);
  if (!std::equal(code.begin(), code.end(), stored + 4032)) return {};
  // Starting from the stored bytes leaves the IV and MAC in the last 80 bytes of the result; a
  // caller comparing whole pages has to clear them.
  std::vector<std::uint8_t> plain(stored, stored + 4096);
  auto text = cipher(false, keys.cipher, stored + 4016, stored + start, 4016 - start);
  std::copy(text.begin(), text.end(), plain.begin() + static_cast<std::ptrdiff_t>(start));
  // Page 1 stores the salt where a plain database has its magic, so the magic is put back here.
  if (pageNumber == 1)
    std::copy(kPlainDatabaseMagic.begin(), kPlainDatabaseMagic.end(), plain.begin());
  return plain;
}

}  // namespace independent

}  // namespace coffer::testing
