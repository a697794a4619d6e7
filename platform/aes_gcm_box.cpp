/*
 * Seals and opens byte boxes with OpenSSL's AES-256-GCM, and makes the keys for them. seal and
 * open share one layout and the same chain of cipher calls: choose the cipher, set the nonce
 * length, give key and nonce, feed the associated data, then the text. They differ at the tag,
 * which seal reads after the final step and open must supply before it. No state is kept between
 * calls, since each one gets its own cipher context.
 */
#include "platform/aes_gcm_box.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <stdexcept>

namespace coffer::aes_gcm {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newGcmContext() {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) throw std::bad_alloc();
  return context;
}

void requireKeySize(std::span<const std::uint8_t> key) {
  if (key.size() != kKeyBytes) throw std::invalid_argument("AES-256-GCM key is not 32 bytes");
}

// OpenSSL counts lengths in int.
bool fitsInt(std::size_t size) { return size <= static_cast<std::size_t>(INT_MAX); }

}  // namespace

SecretBytes newKey() {
  std::uint8_t fresh[kKeyBytes];
  if (RAND_bytes(fresh, sizeof fresh) != 1) throw std::runtime_error("random source failed");
  // The key takes its own copy, so the stack buffer can be wiped before it goes out of scope.
  SecretBytes key(fresh);
  OPENSSL_cleanse(fresh, sizeof fresh);
  return key;
}

std::vector<std::uint8_t> seal(std::span<const std::uint8_t> key,
                               std::span<const std::uint8_t> plain, std::string_view associated) {
  requireKeySize(key);
  if (!fitsInt(plain.size()) || !fitsInt(associated.size()))
    throw std::runtime_error("too long to seal");
  // Sized once for all three parts, which are then written in place. A 5-byte plaintext gives 33
  // bytes: nonce at 0 to 11, ciphertext at 12 to 16, tag from 17.
  std::vector<std::uint8_t> box(kNonceBytes + plain.size() + kTagBytes);
  if (RAND_bytes(box.data(), kNonceBytes) != 1) throw std::runtime_error("random source failed");
  CipherContext cipher = newGcmContext();
  int length = 0;
  // Each step runs only if the one before returned 1. The null output pointer marks the associated
  // data, which is authenticated but not written to the box. The tag exists only after the final
  // step, so it is fetched last.
  const bool ok =
      EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
      EVP_EncryptInit_ex(cipher.get(), nullptr, nullptr, key.data(), box.data()) == 1 &&
      EVP_EncryptUpdate(cipher.get(), nullptr, &length,
                        reinterpret_cast<const unsigned char*>(associated.data()),
                        static_cast<int>(associated.size())) == 1 &&
      EVP_EncryptUpdate(cipher.get(), box.data() + kNonceBytes, &length, plain.data(),
                        static_cast<int>(plain.size())) == 1 &&
      EVP_EncryptFinal_ex(cipher.get(), box.data() + kNonceBytes + length, &length) == 1 &&
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes,
                          box.data() + kNonceBytes + plain.size()) == 1;
  if (!ok) throw std::runtime_error("AES-256-GCM sealing failed");
  return box;
}

std::optional<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> box,
                                              std::string_view associated) {
  requireKeySize(key);
  // The length check must come before the subtraction below, which would wrap round for a shorter
  // box. A box of exactly 28 bytes is accepted and holds an empty plaintext.
  if (box.size() < kOverhead || !fitsInt(box.size()) || !fitsInt(associated.size()))
    return std::nullopt;
  const std::size_t plainSize = box.size() - kOverhead;
  std::vector<std::uint8_t> plain(plainSize);
  // The tag is handed over as the cipher wants it: writable.
  std::uint8_t tag[kTagBytes];
  std::copy(box.end() - kTagBytes, box.end(), tag);
  CipherContext cipher = newGcmContext();
  int length = 0;
  // The final step compares the tag, so it has to be set by then; until that succeeds, the bytes
  // in plain are unverified.
  const bool ok =
      EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
      EVP_DecryptInit_ex(cipher.get(), nullptr, nullptr, key.data(), box.data()) == 1 &&
      EVP_DecryptUpdate(cipher.get(), nullptr, &length,
                        reinterpret_cast<const unsigned char*>(associated.data()),
                        static_cast<int>(associated.size())) == 1 &&
      EVP_DecryptUpdate(cipher.get(), plain.data(), &length, box.data() + kNonceBytes,
                        static_cast<int>(plainSize)) == 1 &&
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) == 1 &&
      EVP_DecryptFinal_ex(cipher.get(), plain.data() + length, &length) == 1;
  if (!ok) {
    // Decrypted bytes that failed the check are wiped and never reach the caller.
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

}  // namespace coffer::aes_gcm
