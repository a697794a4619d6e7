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
// is never taken for a missing one. Calls block until the service answers:
// a session still starting or a loaded machine can keep the service from
// answering within D-Bus's usual 25 seconds, so each call waits up to
// kCallTimeout, and one that still times out, or fails only after waiting
// as long as the bus would, is made again until kPatience has passed since
// the first try. A call that fails, but on a locked item, drops the
// process's connection, so the next one connects and opens its session anew.
#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "platform/secret_store.h"

namespace coffer {

class LibsecretStore final : public SecretStore {
 public:
  static constexpr std::chrono::seconds kCallTimeout{120};
  static constexpr std::chrono::minutes kPatience{5};

  // Connects on first use; a failed connection is tried again on the next call.
  LibsecretStore() = default;

  void store(const std::string& service, const std::string& account,
             std::span<const std::uint8_t> secret) override;
  std::optional<SecretBytes> lookup(const std::string& service,
                                    const std::string& account) override;
  void remove(const std::string& service, const std::string& account) override;
  std::optional<std::chrono::steady_clock::time_point> waitingSince() const override;

  // Drops the process's connection to the Secret Service, so that the next
  // call connects and opens its session again, as the first call of a
  // process does.
  static void dropConnection();

 private:
  using Clock = std::chrono::steady_clock;
  // Runs `call` again while it times out, within kPatience, counted as
  // waiting from its start to its end.
  template <class Call>
  auto patiently(Call&& call);

  mutable std::mutex waitingLock_;
  std::vector<Clock::time_point> waiting_;
};

}  // namespace coffer
