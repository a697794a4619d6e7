// The device's key for signing bank service requests: an RSA-2048 key pair
// made here, its private key kept in the user's secret store as unencrypted
// PKCS #8 DER under the location's tag. The private key is read from the
// store for each operation that needs it (signing, deriving the public half)
// and wiped from memory when that operation ends; nothing keeps it between
// calls. Signatures are RS256: RSASSA-PKCS1-v1_5 over SHA-256.
//
// The secret store cannot keep a key that its owner cannot read back, so,
// unlike a hardware-bound key, this private key is extractable by whoever can
// read the user's unlocked secret store.
//
// Every call is synchronous and throws BankKey::Failure; KeychainFailed
// carries the SecretStoreStatus of the store's failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/support/error.h"
#include "core/support/hashing.h"
#include "platform/secret_store.h"

namespace coffer {

struct BankKeyFailureCases {
  // The secret store failed with this SecretStoreStatus.
  struct KeychainFailed {
    static constexpr const char* description = "secret store failed for the bank signing key";
    std::int32_t status = 0;
    bool operator==(const KeychainFailed&) const = default;
  };
  struct GenerationFailed {
    static constexpr const char* description = "bank signing key generation failed";
    bool operator==(const GenerationFailed&) const = default;
  };
  // There is no key, or signing failed.
  struct SigningFailed {
    static constexpr const char* description = "signing with the bank key failed";
    bool operator==(const SigningFailed&) const = default;
  };
  struct ExportFailed {
    static constexpr const char* description = "bank public key export failed";
    bool operator==(const ExportFailed&) const = default;
  };
};

struct BankKey {
  // Where the private key is kept. The item's service is the tag and its
  // account is kPrivateKeyAccount. `dataProtection` chooses between two
  // keychains on other platforms; the secret store has one, so the flag
  // takes part in equality but addresses the same item either way.
  struct Location {
    std::string tag;
    bool dataProtection = true;

    static Location standard() { return {"com.mireval.coffer.bank.signing", true}; }

    friend bool operator==(const Location&, const Location&) = default;
  };

  static constexpr const char* kPrivateKeyAccount = "rsa-private-key";

  class Failure final
      : public CaseError<BankKeyFailureCases::KeychainFailed, BankKeyFailureCases::GenerationFailed,
                         BankKeyFailureCases::SigningFailed, BankKeyFailureCases::ExportFailed>,
        public BankKeyFailureCases {
   public:
    using CaseError::CaseError;
  };

  // A stored private key, known by its location and its public half (DER
  // SubjectPublicKeyInfo); it holds no private material.
  struct Reference {
    Location location;
    std::vector<std::uint8_t> publicKeyInfo;

    friend bool operator==(const Reference&, const Reference&) = default;
  };

  // The public key as PEM text ("-----BEGIN PUBLIC KEY-----", Base64 lines of
  // 64 characters, the closing line and a final line feed); makes the key
  // pair first when there is none.
  static std::string publicKeyPEM(SecretStore& store,
                                  const Location& location = Location::standard());

  // The 256-byte RS256 signature of `bytes`. Never makes a key: without one
  // it fails with SigningFailed.
  static std::vector<std::uint8_t> sign(SecretStore& store, std::span<const std::uint8_t> bytes,
                                        const Location& location = Location::standard());

  // Removes the private key; succeeds when there is none.
  static void remove(SecretStore& store, const Location& location = Location::standard());

  // The stored key, or a new one stored first. Serialised across the process
  // by one lock, so concurrent callers end with one key pair. The result is
  // read back from the store, so it is the key that signing will use.
  static Reference loadOrCreate(SecretStore& store,
                                const Location& location = Location::standard());

  // The stored key, or nothing when there is no item or the item does not
  // hold an RSA private key in PKCS #8.
  static std::optional<Reference> find(SecretStore& store,
                                       const Location& location = Location::standard());

  static bool exists(SecretStore& store, const Location& location = Location::standard());
};

}  // namespace coffer

template <>
struct std::hash<coffer::BankKey::Location> {
  std::size_t operator()(const coffer::BankKey::Location& location) const noexcept {
    return coffer::hashing::of(location.tag, location.dataProtection);
  }
};
