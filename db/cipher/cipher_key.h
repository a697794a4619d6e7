// Keys of encrypted database files and the page keys derived from them.
//
// A key is either 32 raw bytes, used as the page cipher key as they are, or
// a passphrase, stretched with PBKDF2-HMAC-SHA512 over the file's 16-byte
// salt. The page MAC key always comes from the cipher key and the salt.
// Key bytes live in memory only and are wiped when their holder goes away.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/support/error.h"
#include "platform/secret_bytes.h"

namespace coffer {

inline constexpr std::size_t kCipherKeySize = 32;
inline constexpr std::size_t kCipherSaltSize = 16;
inline constexpr int kPassphraseIterations = 256000;
inline constexpr int kMacKeyIterations = 2;
inline constexpr std::uint8_t kMacSaltMask = 0x3a;

using CipherSalt = std::array<std::uint8_t, kCipherSaltSize>;

struct CipherErrorCases {
  struct EmptyKey {
    static constexpr const char* description = "empty database key";
    bool operator==(const EmptyKey&) const = default;
  };
  struct KeyDerivationFailed {
    static constexpr const char* description = "database key derivation failed";
    bool operator==(const KeyDerivationFailed&) const = default;
  };
  struct LayerUnavailable {
    static constexpr const char* description =
        "the SQLite build lacks a VFS the cipher layer needs";
    bool operator==(const LayerUnavailable&) const = default;
  };
};

class CipherError final
    : public CaseError<CipherErrorCases::EmptyKey, CipherErrorCases::KeyDerivationFailed,
                       CipherErrorCases::LayerUnavailable>,
      public CipherErrorCases {
 public:
  using CaseError::CaseError;
};

// The two keys that protect pages: AES-256 for the cipher, HMAC-SHA512 key
// for the authentication code. Wiped on destruction.
struct PageKeys {
  std::array<std::uint8_t, kCipherKeySize> cipherKey{};
  std::array<std::uint8_t, kCipherKeySize> macKey{};

  PageKeys() = default;
  PageKeys(const PageKeys&) = default;
  PageKeys& operator=(const PageKeys&) = default;
  ~PageKeys();
};

class CipherKey {
 public:
  enum class Kind { raw, passphrase };

  // 32 raw key bytes.
  static CipherKey raw(std::span<const std::uint8_t, kCipherKeySize> bytes);
  // A passphrase of any bytes; throws CipherError::EmptyKey when empty.
  static CipherKey passphrase(std::string_view text);
  // The text given to PRAGMA key: x'<64 hex digits>' is a raw key,
  // x'<96 hex digits>' a raw key followed by the salt for a new file; any
  // other text is a passphrase. Throws CipherError::EmptyKey when empty.
  static CipherKey fromKeyText(std::string_view text);

  Kind kind() const noexcept { return kind_; }
  // The salt a raw key with salt carries; new files take it as their salt.
  const std::optional<CipherSalt>& salt() const noexcept { return salt_; }

  // Page keys for a file with this salt. Passphrases cost 256,000 rounds.
  // Throws CipherError::KeyDerivationFailed when the library fails.
  PageKeys derive(const CipherSalt& salt) const;

  CipherKey copy() const;
  bool sameKey(const CipherKey& other) const noexcept;

 private:
  CipherKey(Kind kind, SecretBytes bytes, std::optional<CipherSalt> salt)
      : kind_(kind), bytes_(std::move(bytes)), salt_(salt) {}

  Kind kind_;
  SecretBytes bytes_;
  std::optional<CipherSalt> salt_;
};

// While one lives, a passphrase stretched for a salt is stretched once in
// this process, whichever thread asks: its page keys are kept in memory and
// wiped when the last one ends. A restore opens the same files again and
// again, each opening a fresh key, and would pay the 256,000 rounds each time.
class StretchedKeysScope {
 public:
  StretchedKeysScope();
  ~StretchedKeysScope();
  StretchedKeysScope(const StretchedKeysScope&) = delete;
  StretchedKeysScope& operator=(const StretchedKeysScope&) = delete;

  // Whether one lives now.
  static bool isOpen() noexcept;
};

}  // namespace coffer
