/*
 * Turns raw key bytes, a passphrase or key text into a CipherKey, and a CipherKey plus a file's
 * salt into the two page keys. Key text is tried as a hex literal first and falls back to a
 * passphrase. Derivation runs in two steps, the cipher key and then the MAC key made from it.
 * Passphrase results can be kept in one process-wide, mutex-guarded table, consulted while a flag
 * is set or a scope is open and emptied when the last scope closes with the flag unset.
 */
#include "db/cipher/cipher_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/support/hex.h"
#include "db/cipher/stretched_keys_internal.h"

namespace coffer {

PageKeys::~PageKeys() {
  // OPENSSL_cleanse is not optimised away, as a plain memset on a dying object could be. Every
  // copy of the keys runs this for itself.
  OPENSSL_cleanse(cipherKey.data(), cipherKey.size());
  OPENSSL_cleanse(macKey.data(), macKey.size());
}

namespace {

// Decodes x'<hex>' with exactly `digits` hex digits into `out`.
bool decodeHexLiteral(std::string_view text, std::size_t digits, std::uint8_t* out) {
  // The three extra characters are x and the two quotes, so 64 digits need a text of 67. Passing
  // this check also makes the fixed indexes below valid.
  if (text.size() != digits + 3) return false;
  if ((text[0] != 'x' && text[0] != 'X') || text[1] != '\'' || text.back() != '\'') return false;
  for (std::size_t i = 0; i < digits; i += 2) {
    const std::optional<int> high = hex::digitValue(text[2 + i]);
    const std::optional<int> low = hex::digitValue(text[3 + i]);
    if (!high || !low) return false;
    // The digits 3 and a give 3 * 16 + 10 = 58. A bad digit further on leaves the earlier bytes in
    // `out`, so the caller wipes its buffer on failure too.
    out[i / 2] = static_cast<std::uint8_t>(*high * 16 + *low);
  }
  return true;
}

std::atomic<bool> gRemembersStretchedKeys{false};
#ifdef COFFER_FUZZ_SEAMS
std::atomic<int> gPassphraseRounds{kPassphraseIterations};
#else
constexpr int gPassphraseRounds = kPassphraseIterations;
#endif

// Open StretchedKeysScope values.
std::atomic<int> gStretchScopes{0};

// Page keys already stretched, by passphrase and salt: for the whole run of
// a test, or while a StretchedKeysScope lives.
class StretchedKeys {
 public:
  static StretchedKeys& shared() {
    static StretchedKeys keys;
    return keys;
  }
  std::optional<PageKeys> find(std::string_view passphrase, const CipherSalt& salt) {
    std::lock_guard lock(mutex_);
    std::pair<std::string, CipherSalt> key{std::string(passphrase), salt};
    const auto found = keys_.find(key);
    // The lookup needs an owned string, so this temporary copy of the passphrase is wiped before
    // either return.
    OPENSSL_cleanse(key.first.data(), key.first.size());
    if (found == keys_.end()) return std::nullopt;
    return found->second;
  }
  void keep(std::string_view passphrase, const CipherSalt& salt, const PageKeys& keys) {
    std::lock_guard lock(mutex_);
    std::pair<std::string, CipherSalt> key{std::string(passphrase), salt};
    // The lock is released between find and keep, so two threads can stretch the same pair. The
    // first entry stays; the second holds equal keys.
    if (!keys_.contains(key)) keys_.emplace(key, keys);
    OPENSSL_cleanse(key.first.data(), key.first.size());
  }
  // Wipes and drops every one, passphrases included.
  void forget() {
    std::lock_guard lock(mutex_);
    while (!keys_.empty()) {
      // Keys inside a map are const. Extracting the node makes its passphrase writable, and the
      // node's end destroys the PageKeys, which wipe themselves.
      auto node = keys_.extract(keys_.begin());
      std::string& passphrase = node.key().first;
      OPENSSL_cleanse(passphrase.data(), passphrase.size());
    }
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, CipherSalt>, PageKeys> keys_;
};

}  // namespace

namespace detail {

void rememberStretchedKeys() noexcept { gRemembersStretchedKeys = true; }

#ifdef COFFER_FUZZ_SEAMS
void stretchPassphrasesWith(int rounds) noexcept { gPassphraseRounds = rounds; }
#endif

}  // namespace detail

CipherKey CipherKey::raw(std::span<const std::uint8_t, kCipherKeySize> bytes) {
  return CipherKey(Kind::raw, SecretBytes(bytes), std::nullopt);
}

CipherKey CipherKey::passphrase(std::string_view text) {
  if (text.empty()) throw CipherError(CipherError::EmptyKey{});
  return CipherKey(Kind::passphrase,
                   SecretBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}),
                   std::nullopt);
}

CipherKey CipherKey::fromKeyText(std::string_view text) {
  std::uint8_t buffer[kCipherKeySize + kCipherSaltSize];
  if (decodeHexLiteral(text, 2 * kCipherKeySize, buffer)) {
    CipherKey key = raw(std::span<const std::uint8_t, kCipherKeySize>(buffer, kCipherKeySize));
    OPENSSL_cleanse(buffer, sizeof buffer);
    return key;
  }
  // Length alone separates the two literal forms: 67 characters or 99. A literal with a wrong
  // length or digit becomes a passphrase, quotes included.
  if (decodeHexLiteral(text, 2 * (kCipherKeySize + kCipherSaltSize), buffer)) {
    CipherSalt salt;
    std::memcpy(salt.data(), buffer + kCipherKeySize, kCipherSaltSize);
    CipherKey key(Kind::raw, SecretBytes({buffer, kCipherKeySize}), salt);
    OPENSSL_cleanse(buffer, sizeof buffer);
    return key;
  }
  OPENSSL_cleanse(buffer, sizeof buffer);
  return passphrase(text);
}

PageKeys CipherKey::derive(const CipherSalt& salt) const {
  // Decided once, so lookup and storing agree even if a scope opens or closes meanwhile. Raw keys
  // skip the table, having no costly stretch to save.
  const bool remembers =
      kind_ == Kind::passphrase && (gRemembersStretchedKeys || gStretchScopes.load() > 0);
  const std::string_view text(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
  if (remembers) {
    if (std::optional<PageKeys> known = StretchedKeys::shared().find(text, salt)) return *known;
  }
  PageKeys keys;
  if (kind_ == Kind::raw) {
    std::memcpy(keys.cipherKey.data(), bytes_.data(), kCipherKeySize);
  } else if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(bytes_.data()),
                               static_cast<int>(bytes_.size()), salt.data(),
                               static_cast<int>(salt.size()), gPassphraseRounds, EVP_sha512(),
                               static_cast<int>(kCipherKeySize), keys.cipherKey.data()) != 1) {
    throw CipherError(CipherError::KeyDerivationFailed{});
  }
  CipherSalt macSalt = salt;
  // Masking gives the MAC derivation a different salt from the passphrase's: a salt byte 0x01
  // becomes 0x3b.
  for (auto& byte : macSalt) byte ^= kMacSaltMask;
  if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(keys.cipherKey.data()),
                        static_cast<int>(kCipherKeySize), macSalt.data(),
                        static_cast<int>(macSalt.size()), kMacKeyIterations, EVP_sha512(),
                        static_cast<int>(kCipherKeySize), keys.macKey.data()) != 1) {
    throw CipherError(CipherError::KeyDerivationFailed{});
  }
  // Reached only after both derivations succeed, so no half-filled keys are stored.
  if (remembers) StretchedKeys::shared().keep(text, salt, keys);
  return keys;
}

StretchedKeysScope::StretchedKeysScope() { ++gStretchScopes; }

StretchedKeysScope::~StretchedKeysScope() {
  // The atomic decrement lets just one of several closing scopes see zero; going from 2 to 1 keeps
  // the table.
  if (--gStretchScopes == 0 && !gRemembersStretchedKeys) StretchedKeys::shared().forget();
}

bool StretchedKeysScope::isOpen() noexcept { return gStretchScopes.load() > 0; }

CipherKey CipherKey::copy() const { return CipherKey(kind_, SecretBytes(bytes_.bytes()), salt_); }

bool CipherKey::sameKey(const CipherKey& other) const noexcept {
  // The salt counts: the same 32 raw bytes with and without one are different keys.
  return kind_ == other.kind_ && salt_ == other.salt_ && bytes_.equals(other.bytes_);
}

}  // namespace coffer
