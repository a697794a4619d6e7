// Signals committed writes to the ledger.
//
// A subscriber registers a callback and keeps the returned Subscription; the
// callback runs once for every committed write that touched an observed
// table, and never again once the Subscription is destroyed.
#pragma once

#include <functional>
#include <utility>

namespace coffer {

class LedgerObserver {
 public:
  class Subscription {
   public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        end();
        cancel_ = std::exchange(other.cancel_, nullptr);
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { end(); }

    bool isActive() const noexcept { return static_cast<bool>(cancel_); }
    // Ends the observation now; later calls do nothing.
    void end() noexcept {
      if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }

   private:
    std::function<void()> cancel_;
  };

  virtual ~LedgerObserver() = default;

  // Never fails. `onChange` may run on any thread.
  [[nodiscard]] virtual Subscription changes(std::function<void()> onChange) = 0;
};

}  // namespace coffer
