// The bearer token of every bank service request: a JWT in compact form,
// signed RS256 on the device with the bank key, whose key identifier is the
// user's application identifier. A fresh token is made for each request and
// is valid for one hour; nothing is cached.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/dates/timestamp.h"
#include "db/keys/bank_key.h"
#include "platform/secret_store.h"

namespace coffer {

struct BankToken {
  static constexpr std::chrono::seconds lifetime{3600};
  // The fixed "iss" (the service's domain) and "aud" (its API's host name).
  static constexpr const char* issuer = "enablebanking.com";
  static constexpr const char* audience = "api.enablebanking.com";

  // base64url(header) "." base64url(claims) for this key identifier and
  // issue time (whole seconds, the fraction cut off). `kid` is written
  // verbatim: it is an application identifier, a UUID.
  static std::string makeJWT(std::string_view kid, Timestamp now);

  // Standard base64 with "-" for "+", "_" for "/" and no padding.
  static std::string base64URL(std::span<const std::uint8_t> bytes);

  // The finished token: the signing input, ".", base64url of the signature.
  static std::string joinSignature(std::string_view signingInput,
                                   std::span<const std::uint8_t> signature);

  // A signed token: the signing input for `kid` and `now`, signed with the
  // bank key kept in `store`. Throws BankKey::Failure.
  static std::string sign(std::string_view kid, Timestamp now, SecretStore& store,
                          const BankKey::Location& location = BankKey::Location::standard());
};

// Whether `text`, with white space trimmed from both ends, is a UUID in the
// 8-4-4-4-12 form, in either letter case.
bool isApplicationID(std::string_view text);

// Gives the bearer token of one request; may throw.
using BankTokenProvider = std::function<std::string()>;

// A provider that, on every call, reads the stored application identifier
// (its failure passes up; none stored throws BankConnectionError
// NoApplication) and signs a fresh token at `now()`. `store` must outlive
// the provider.
BankTokenProvider makeBankTokenProvider(std::function<std::optional<std::string>()> applicationID,
                                        SecretStore& store,
                                        std::function<Timestamp()> now = timestampNow,
                                        BankKey::Location location = BankKey::Location::standard());

}  // namespace coffer
