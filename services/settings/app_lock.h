// The app lock: whether the ledger is covered until the user proves to be
// the computer's user, at launch and again on coming back after at least
// the chosen minutes away. Kept under "lock.enabled" (absent: off) and
// "lock.timeoutMinutes" (absent or not an integer: 5). Time away is measured
// on the boot clock, which counts suspend and which setting the wall clock
// back cannot rewind. Belongs to the user-interface thread; the gate of the
// windows feeds it the application's comings and goings and runs the
// authentication.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/boot_clock.h"
#include "platform/device_authenticator.h"
#include "platform/user_defaults.h"

namespace coffer {

class AppLock {
 public:
  static constexpr const char* kLogCategory = "lock";
  static constexpr std::int64_t kDefaultTimeoutMinutes = 5;

  struct Unavailable {
    // The message the lock screen shows, in the interface language.
    std::string message;
    bool operator==(const Unavailable&) const = default;
  };
  struct Unlocked {
    bool operator==(const Unlocked&) const = default;
  };
  struct Locked {
    bool operator==(const Locked&) const = default;
  };
  struct Authenticating {
    bool operator==(const Authenticating&) const = default;
  };
  using State = std::variant<Unavailable, Unlocked, Locked, Authenticating>;

  using BootClock = std::function<BootDuration()>;

  // Locked when the stored switch is on, else unlocked.
  explicit AppLock(UserDefaults& defaults, BootClock bootClock = bootClockNow);

  const State& state() const noexcept { return state_; }
  bool isUnlocked() const noexcept { return std::holds_alternative<Unlocked>(state_); }
  std::int64_t timeoutMinutes() const noexcept { return timeoutMinutes_; }
  bool isEnabled() const noexcept { return enabled_; }
  bool isObscured() const noexcept { return obscured_; }
  // The boot clock's reading when the application left the front.
  const std::optional<BootDuration>& backgroundedAt() const noexcept { return backgroundedAt_; }
  // The cover is up: locked in any way, or away with the lock on.
  bool isCovering() const noexcept { return !isUnlocked() || obscured_; }

  // Each stores its key, also when unchanged; a failed write
  // (UserDefaultsError) is thrown after the value took effect. Turning the
  // lock off unlocks; turning it on locks nothing until the next launch or
  // the next return after the timeout.
  void setTimeoutMinutes(std::int64_t minutes);
  void setEnabled(bool enabled);
  void setState(State state);

  // The start of an unlock: false, and nothing changes, when the lock is off
  // or already unlocked; otherwise the state becomes authenticating (or
  // unavailable, with its message, when `authenticator` cannot be used) and
  // the answer is whether to authenticate now.
  bool beginUnlock(DeviceAuthenticator& authenticator);
  // The answer of that authentication. Taken only while authenticating: a
  // lock turned off, or locked again meanwhile, keeps its state.
  void finishUnlock(DeviceAuthenticator::Outcome outcome);

  // The application left the front: with the lock on it is obscured and the
  // first time of leaving is kept.
  void moveToBackground();
  // It came back: no longer obscured; with the lock on, an absence of at
  // least the timeout locks, whatever the state was.
  void returnToForeground();

  void onChange(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  void changed() {
    if (observer_) observer_();
  }

  UserDefaults& defaults_;
  BootClock bootClock_;
  State state_;
  std::int64_t timeoutMinutes_;
  bool enabled_;
  bool obscured_ = false;
  std::optional<BootDuration> backgroundedAt_;
  std::function<void()> observer_;
};

}  // namespace coffer
