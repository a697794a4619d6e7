// A secret store held in memory, for tests of the code that uses one. It can
// be told to fail every call, as an unreachable or refusing service would.
#pragma once

#include <map>
#include <mutex>
#include <utility>

#include "platform/secret_store.h"

namespace coffer {

class MemorySecretStore : public SecretStore {
 public:
  void store(const std::string& service, const std::string& account,
             std::span<const std::uint8_t> secret) override {
    std::lock_guard lock(mutex_);
    check();
    items_[{service, account}] = SecretBytes(secret);
  }

  std::optional<SecretBytes> lookup(const std::string& service,
                                    const std::string& account) override {
    std::lock_guard lock(mutex_);
    check();
    auto found = items_.find({service, account});
    if (found == items_.end()) return std::nullopt;
    return SecretBytes(found->second.bytes());
  }

  void remove(const std::string& service, const std::string& account) override {
    std::lock_guard lock(mutex_);
    check();
    items_.erase({service, account});
  }

  // Every following call throws `error` until failWith(std::nullopt).
  void failWith(std::optional<SecretStoreError> error) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(error);
  }

  std::size_t itemCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  void check() const {
    if (failure_) throw *failure_;
  }

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, SecretBytes> items_;
  std::optional<SecretStoreError> failure_;
};

}  // namespace coffer
