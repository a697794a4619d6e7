// A space's database key: 32 random bytes, handed to the engine as the
// 64-character lower-case hexadecimal text. Both forms are wiped from memory
// when the value goes away. The key store that keeps it is in
// db/keys/database_key_store.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/error.h"
#include "core/support/hashing.h"

namespace coffer {

struct DatabaseKeyFailureCases {
  // The secure random generator failed with this status.
  struct GenerationFailed {
    static constexpr const char* description = "database key generation failed";
    std::int32_t status = 0;
    bool operator==(const GenerationFailed&) const = default;
  };
  // The secret store failed with this SecretStoreStatus
  // (platform/secret_store.h); SecretStoreStatus::serviceUnavailable when no
  // Secret Service is reachable.
  struct KeychainFailed {
    static constexpr const char* description = "secret store failed for the database key";
    std::int32_t status = 0;
    bool operator==(const KeychainFailed&) const = default;
  };
  // The stored value is not exactly 32 bytes. It is left as it is.
  struct CorruptStoredKey {
    static constexpr const char* description = "stored database key is corrupt";
    bool operator==(const CorruptStoredKey&) const = default;
  };
};

struct DatabaseKey {
  // Where the key is kept in the secret store.
  struct Location {
    std::string service;
    std::string account;

    // The one location every space's database key is kept at.
    static Location standard() { return {"com.mireval.coffer.database", "sqlcipher-key"}; }

    friend bool operator==(const Location&, const Location&) = default;
  };

  class Failure final : public CaseError<DatabaseKeyFailureCases::GenerationFailed,
                                         DatabaseKeyFailureCases::KeychainFailed,
                                         DatabaseKeyFailureCases::CorruptStoredKey>,
                        public DatabaseKeyFailureCases {
   public:
    using CaseError::CaseError;
    // Whether the failure is that no Secret Service is reachable, so no
    // database can be opened (there is no other place for the key).
    bool secretServiceUnavailable() const noexcept;
  };

  std::string hex;
  std::vector<std::uint8_t> bytes;

  DatabaseKey() = default;
  DatabaseKey(std::string hex, std::vector<std::uint8_t> bytes)
      : hex(std::move(hex)), bytes(std::move(bytes)) {}
  DatabaseKey(const DatabaseKey&) = default;
  DatabaseKey& operator=(const DatabaseKey& other);
  DatabaseKey(DatabaseKey&&) noexcept = default;
  DatabaseKey& operator=(DatabaseKey&& other) noexcept;
  ~DatabaseKey();

  // The key with its "%02x" hexadecimal form.
  static DatabaseKey fromBytes(std::span<const std::uint8_t> bytes);
  // `hex` is kept as given; bytes are read two characters at a time (a
  // trailing single character alone), each piece a base-16 number with an
  // optional sign, kept when it is 0 to 255 and skipped otherwise. Never fails.
  static DatabaseKey fromHex(std::string_view text);

  friend bool operator==(const DatabaseKey&, const DatabaseKey&) = default;

 private:
  void wipe() noexcept;
};

}  // namespace coffer

template <>
struct std::hash<coffer::DatabaseKey::Location> {
  std::size_t operator()(const coffer::DatabaseKey::Location& location) const noexcept {
    return coffer::hashing::of(location.service, location.account);
  }
};
