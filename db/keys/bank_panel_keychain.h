// The bank service's control-panel sign-in, kept between launches in the
// user's secret store: one item under the location's service and the
// account kAccount, holding the JSON {"email":…,"refreshToken":…}.
//
// The refresh token is a secret: it never appears in an error or a log, and
// the buffers this file fills with it are wiped after use.
//
// Every call is synchronous and throws BankPanelKeychain::Failure, whose one
// case carries the SecretStoreStatus of the store's failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/support/error.h"
#include "core/support/hashing.h"
#include "platform/secret_store.h"

namespace coffer {

struct BankPanelKeychainFailureCases {
  struct KeychainFailed {
    static constexpr const char* description = "secret store failed for the bank panel sign-in";
    std::int32_t status = 0;
    bool operator==(const KeychainFailed&) const = default;
  };
};

// A sign-in whose text is not valid UTF-8 cannot be written as JSON. Carries
// no part of the sign-in.
class SignInEncodingError final : public Error {
 public:
  const char* what() const noexcept override { return "bank panel sign-in is not valid text"; }
};

struct BankPanelKeychain {
  struct SignIn {
    std::string email;
    std::string refreshToken;

    friend bool operator==(const SignIn&, const SignIn&) = default;
  };

  // `dataProtection` chooses between two keychains on other platforms; the
  // secret store has one, so the flag takes part in equality but addresses
  // the same item either way.
  struct Location {
    std::string service;
    bool dataProtection = true;

    static Location standard() { return {"com.mireval.coffer.bank.panel", true}; }

    friend bool operator==(const Location&, const Location&) = default;
  };

  // The item's account, the same for every location.
  static constexpr const char* kAccount = "enable-banking";

  class Failure final : public CaseError<BankPanelKeychainFailureCases::KeychainFailed>,
                        public BankPanelKeychainFailureCases {
   public:
    using CaseError::CaseError;
  };

  // The stored sign-in; nothing when there is no item or its value is not
  // the JSON of a sign-in (such a value is left as it is).
  static std::optional<SignIn> load(SecretStore& store,
                                    const Location& location = Location::standard());

  // Stores the sign-in, replacing any earlier one. Throws SignInEncodingError
  // for text that is not valid UTF-8, before anything is stored.
  static void save(SecretStore& store, const SignIn& signIn,
                   const Location& location = Location::standard());

  // Removes the item; succeeds when there is none.
  static void remove(SecretStore& store, const Location& location = Location::standard());
};

}  // namespace coffer

template <>
struct std::hash<coffer::BankPanelKeychain::Location> {
  std::size_t operator()(const coffer::BankPanelKeychain::Location& location) const noexcept {
    return coffer::hashing::of(location.service, location.dataProtection);
  }
};
