// The user's per-user store of small binary secrets, each kept under a
// service and an account text. The Secret Service implements it on the
// desktop; tests use the in-memory one. There is no plain-file store.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/support/error.h"
#include "platform/secret_bytes.h"

namespace coffer {

// Stable status numbers of a failed secret-store call. The key stores pass
// them on as the status of their keychainFailed failure.
struct SecretStoreStatus {
  // No Secret Service answers on the session bus (no bus, or no service on it).
  static constexpr std::int32_t serviceUnavailable = 1;
  // The collection is locked and was not unlocked (no prompt possible, or dismissed).
  static constexpr std::int32_t locked = 2;
  // The service did not answer in time.
  static constexpr std::int32_t timedOut = 3;
  // The service refused the call or answered with something unexpected.
  static constexpr std::int32_t failed = 4;
  // A value read back right after a write was not the one written: another
  // writer stored under the same service and account meanwhile.
  static constexpr std::int32_t conflictingWrite = 5;
};

struct SecretStoreErrorCases {
  struct ServiceUnavailable {
    static constexpr const char* description = "no Secret Service is reachable";
    bool operator==(const ServiceUnavailable&) const = default;
  };
  struct StoreFailed {
    static constexpr const char* description = "the secret store refused the request";
    // One of SecretStoreStatus other than serviceUnavailable.
    std::int32_t status = SecretStoreStatus::failed;
    bool operator==(const StoreFailed&) const = default;
  };
};

class SecretStoreError final : public CaseError<SecretStoreErrorCases::ServiceUnavailable,
                                                SecretStoreErrorCases::StoreFailed>,
                               public SecretStoreErrorCases {
 public:
  using CaseError::CaseError;

  // The case as a SecretStoreStatus number.
  std::int32_t status() const noexcept {
    if (const auto* failed = get<StoreFailed>()) return failed->status;
    return SecretStoreStatus::serviceUnavailable;
  }
};

// Every call throws SecretStoreError on failure and never puts the secret in
// an error or a log.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // Keeps `secret` under service and account, replacing what was there.
  virtual void store(const std::string& service, const std::string& account,
                     std::span<const std::uint8_t> secret) = 0;
  // The secret under service and account, or nothing when there is none.
  virtual std::optional<SecretBytes> lookup(const std::string& service,
                                            const std::string& account) = 0;
  // Removes the secret under service and account; succeeds when there is none.
  virtual void remove(const std::string& service, const std::string& account) = 0;
  // When the oldest call still waiting for the store began; none while no
  // call waits. Any thread may ask.
  virtual std::optional<std::chrono::steady_clock::time_point> waitingSince() const {
    return std::nullopt;
  }
};

}  // namespace coffer
