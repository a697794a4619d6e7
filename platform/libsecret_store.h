// The secret store of the desktop: generic items of the Secret Service on the
// session bus, reached through libsecret. Each secret is one item of the
// default collection, found by the schema "com.mireval.coffer.Secret" with
// the attributes "service" and "account"; its value is the raw bytes.
//
// Only the Secret Service itself is ever used: when none answers on the
// session bus, every call fails with ServiceUnavailable. libsecret's own
// file back end is never asked.
//
// Reading and removing unlock a locked item first, which may ask the user;
// an item that stays locked fails the call with SecretStoreStatus::locked and
// is never taken for a missing one. Calls block until the service answers.
#pragma once

#include "platform/secret_store.h"

namespace coffer {

class LibsecretStore final : public SecretStore {
 public:
  // Connects on first use; a failed connection is tried again on the next call.
  LibsecretStore() = default;

  void store(const std::string& service, const std::string& account,
             std::span<const std::uint8_t> secret) override;
  std::optional<SecretBytes> lookup(const std::string& service,
                                    const std::string& account) override;
  void remove(const std::string& service, const std::string& account) override;
};

}  // namespace coffer
