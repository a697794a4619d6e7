/*
 * Moves one state between locked, authenticating, unlocked and unavailable and tells the observer
 * of changes. An unlock takes two calls: beginUnlock enters Authenticating and returns true, then
 * finishUnlock turns the outcome into the next state. Apart from that, moveToBackground and
 * returnToForeground keep the cover and the time away, and a long absence locks again. Both
 * settings are read at construction and written through storeThenApply.
 */
#include "services/settings/app_lock.h"

#include <chrono>

#include "core/support/interface_texts.h"
#include "platform/system_log.h"
#include "services/settings/setting_store.h"

namespace coffer {

namespace {

constexpr const char* kLockEnabledKey = "lock.enabled";
constexpr const char* kLockTimeoutKey = "lock.timeoutMinutes";

}  // namespace

AppLock::AppLock(UserDefaults& defaults, BootClock bootClock)
    : defaults_(defaults),
      bootClock_(std::move(bootClock)),
      state_(Unlocked{}),
      timeoutMinutes_(defaults.integer(kLockTimeoutKey)),
      enabled_(defaults.flag(kLockEnabledKey)) {
  // Done in the body because enabled_ is declared after state_ and has no value yet while state_
  // is being initialised.
  if (enabled_) state_ = Locked{};
}

void AppLock::setTimeoutMinutes(std::int64_t minutes) {
  storeThenApply([&] { defaults_.setInteger(kLockTimeoutKey, minutes); },
                 [&] {
                   if (timeoutMinutes_ == minutes) return;
                   timeoutMinutes_ = minutes;
                   changed();
                 });
}

void AppLock::setEnabled(bool enabled) {
  storeThenApply([&] { defaults_.setFlag(kLockEnabledKey, enabled); },
                 [&] {
                   const bool differs = enabled_ != enabled;
                   enabled_ = enabled;
                   // Turning the lock off unlocks even when enabled_ was already false, since
                   // setState can lock at any time. Taking one branch or the other gives a single
                   // notice when both the switch and the state change.
                   if (!enabled && !isUnlocked()) {
                     state_ = Unlocked{};
                     changed();
                   } else if (differs) {
                     changed();
                   }
                 });
}

void AppLock::setState(State state) {
  if (state_ == state) return;
  state_ = std::move(state);
  changed();
}

bool AppLock::beginUnlock(DeviceAuthenticator& authenticator) {
  // Only Unlocked is refused here, so an unlock can be tried again from Locked and from
  // Unavailable, for instance once a passcode has been set.
  if (!enabled_ || isUnlocked()) return false;
  if (!authenticator.canAuthenticate()) {
    setState(Unavailable{localizedInAppLanguage(
        "Set a passcode in your device settings to open Tallyfern. Your data is still here.")});
    return false;
  }
  setState(Authenticating{});
  return true;
}

void AppLock::finishUnlock(DeviceAuthenticator::Outcome outcome) {
  // A return after the timeout may have locked the app while the authentication ran; its late
  // success must not undo that.
  if (!std::holds_alternative<Authenticating>(state_)) return;
  switch (outcome) {
    case DeviceAuthenticator::Outcome::succeeded:
      setState(Unlocked{});
      return;
    case DeviceAuthenticator::Outcome::unavailable:
      setState(Unavailable{localizedInAppLanguage(
          "Set a passcode in your device settings to open Tallyfern. Your data is still here.")});
      return;
    case DeviceAuthenticator::Outcome::failed:
      SystemLog::write(SystemLog::Level::info, kLogCategory, "authentication did not succeed");
      setState(Locked{});
      return;
  }
}

void AppLock::moveToBackground() {
  if (!enabled_) return;
  bool differs = !obscured_;
  obscured_ = true;
  // A second call without a return in between keeps the first reading, so the absence is measured
  // from its start.
  if (!backgroundedAt_) {
    backgroundedAt_ = bootClock_();
    differs = true;
  }
  if (differs) changed();
}

void AppLock::returnToForeground() {
  bool differs = obscured_;
  obscured_ = false;
  if (enabled_ && backgroundedAt_) {
    // Seconds are cut to whole minutes: with a timeout of 5, 299 seconds give 4 and do not lock,
    // while 300 give 5 and do. A timeout of zero or less locks on every return that has a leaving
    // time.
    const auto awaySeconds =
        std::chrono::duration_cast<std::chrono::seconds>(bootClock_() - *backgroundedAt_).count();
    // Cleared whether or not the app locks, so the next absence starts from its own reading.
    backgroundedAt_.reset();
    differs = true;
    // In whole minutes, so a huge timeout cannot overflow.
    if (timeoutMinutes_ <= 0 || awaySeconds / 60 >= timeoutMinutes_) state_ = Locked{};
  }
  // The state is assigned directly above, not through setState, so uncovering and locking reach
  // the observer as one change.
  if (differs) changed();
}

}  // namespace coffer
