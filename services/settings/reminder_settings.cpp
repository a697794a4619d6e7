/*
 * Keeps the reminder choices in memory beside their stored keys and brings out-of-range numbers
 * back to defaults, both when reading and when setting. Most setters go through setFlag or
 * setTime, which store first, then update the member and tell the observer, and only then rethrow
 * a failed write. So a choice holds for the session even when it could not be kept. Authorization
 * comes from the scheduler and is not stored; asking for it also sets the enabled switch.
 */
#include "services/settings/reminder_settings.h"

namespace coffer {

namespace {

// Both ends are allowed, and a value outside gives the fallback, not the nearest bound: with an
// upper limit of 23, 23 stays but 24 and -1 become the default hour.
std::int64_t withinOrDefault(std::int64_t value, std::int64_t upper, std::int64_t fallback) {
  return value >= 0 && value <= upper ? value : fallback;
}

// Zero is a real choice and is kept; only negative numbers mean that no days are set.
std::optional<std::int64_t> daysBeforeOf(std::int64_t stored) {
  if (stored < 0) return std::nullopt;
  return stored;
}

}  // namespace

ReminderSetting::ReminderSetting(UserDefaults& defaults,
                                 std::shared_ptr<ReminderScheduling> scheduler)
    : defaults_(defaults),
      scheduler_(std::move(scheduler)),
      isEnabled_(defaults.flag(kEnabledKey)),
      showsName_(defaults.flag(kShowsNameKey)),
      showsAmount_(defaults.flag(kShowsAmountKey)),
      hour_(withinOrDefault(defaults.integer(kHourKey), 23, ReminderTime::defaultHour)),
      minute_(withinOrDefault(defaults.integer(kMinuteKey), 59, ReminderTime::defaultMinute)),
      weeklySummary_(defaults.flag(kWeeklySummaryKey)),
      dayNotice_(defaults.flag(kDayNoticeKey)),
      budgetNotices_(defaults.flag(kBudgetNoticesKey)),
      documentNotices_(defaults.flag(kDocumentNoticesKey)),
      dayHour_(withinOrDefault(defaults.integer(kDayHourKey), 23, ReminderTime::dayNoticeHour)),
      dayMinute_(
          withinOrDefault(defaults.integer(kDayMinuteKey), 59, ReminderTime::dayNoticeMinute)) {
  // Through the setter's store, so the key holds what was read.
  try {
    // A stored -7 becomes an empty value and is written back as kNoReminder. No observer can be
    // registered yet, so the change made here is silent.
    setDefaultDaysBefore(daysBeforeOf(defaults.integer(kDefaultDaysBeforeKey)));
  } catch (const UserDefaultsError& error) {
    // A failed write must not prevent construction, as the value already took effect in memory;
    // any other error still ends it.
    if (!error.is<UserDefaultsError::WriteFailed>()) throw;
  }
}

// Returns a failed write instead of throwing it, so the caller can finish updating memory before
// rethrowing. Other errors leave at once, before the member changes. A null result means the write
// succeeded.
std::exception_ptr ReminderSetting::storeFlag(std::string_view key, bool value) {
  try {
    defaults_.setFlag(key, value);
  } catch (const UserDefaultsError& error) {
    if (!error.is<UserDefaultsError::WriteFailed>()) throw;
    return std::current_exception();
  }
  return nullptr;
}

std::exception_ptr ReminderSetting::storeInteger(std::string_view key, std::int64_t value) {
  try {
    defaults_.setInteger(key, value);
  } catch (const UserDefaultsError& error) {
    if (!error.is<UserDefaultsError::WriteFailed>()) throw;
    return std::current_exception();
  }
  return nullptr;
}

template <class T>
void ReminderSetting::change(T& member, T value) {
  // An equal value ends here, so the observer hears only of real differences, and it runs after
  // the member holds the new value.
  if (member == value) return;
  member = std::move(value);
  if (observer_) observer_();
}

void ReminderSetting::setFlag(std::string_view key, bool& member, bool value) {
  const auto failure = storeFlag(key, value);
  change(member, value);
  if (failure) std::rethrow_exception(failure);
}

void ReminderSetting::setTime(std::string_view key, std::int64_t& member, std::int64_t value,
                              std::int64_t upper, std::int64_t fallback) {
  // The corrected value is both stored and held, so the key and the member agree after a minute of
  // 60 is passed in.
  const std::int64_t kept = withinOrDefault(value, upper, fallback);
  const auto failure = storeInteger(key, kept);
  change(member, kept);
  if (failure) std::rethrow_exception(failure);
}

void ReminderSetting::setEnabled(bool value) { setFlag(kEnabledKey, isEnabled_, value); }

void ReminderSetting::setShowsName(bool value) {
  auto failure = storeFlag(kShowsNameKey, value);
  change(showsName_, value);
  // Hiding the name hides the amount too, while showing the name leaves the amount as it was. With
  // both on, the observer is called twice, first for the name.
  if (!value) {
    // The second write is tried even when the first failed, and the first failure is the one
    // reported.
    if (auto amountFailure = storeFlag(kShowsAmountKey, false); !failure) failure = amountFailure;
    change(showsAmount_, false);
  }
  if (failure) std::rethrow_exception(failure);
}

void ReminderSetting::setShowsAmount(bool value) { setFlag(kShowsAmountKey, showsAmount_, value); }

void ReminderSetting::setHour(std::int64_t value) {
  setTime(kHourKey, hour_, value, 23, ReminderTime::defaultHour);
}

void ReminderSetting::setMinute(std::int64_t value) {
  setTime(kMinuteKey, minute_, value, 59, ReminderTime::defaultMinute);
}

void ReminderSetting::setDefaultDaysBefore(std::optional<std::int64_t> value) {
  // Done before storing, so -3 and an empty value end up the same: kNoReminder in the store and no
  // value in memory.
  if (value && *value < 0) value.reset();
  const auto failure = storeInteger(kDefaultDaysBeforeKey, value.value_or(kNoReminder));
  change(defaultDaysBefore_, value);
  if (failure) std::rethrow_exception(failure);
}

void ReminderSetting::setWeeklySummary(bool value) {
  setFlag(kWeeklySummaryKey, weeklySummary_, value);
}

void ReminderSetting::setDayNotice(bool value) { setFlag(kDayNoticeKey, dayNotice_, value); }

void ReminderSetting::setBudgetNotices(bool value) {
  setFlag(kBudgetNoticesKey, budgetNotices_, value);
}

void ReminderSetting::setDocumentNotices(bool value) {
  setFlag(kDocumentNoticesKey, documentNotices_, value);
}

void ReminderSetting::setDayHour(std::int64_t value) {
  setTime(kDayHourKey, dayHour_, value, 23, ReminderTime::dayNoticeHour);
}

void ReminderSetting::setDayMinute(std::int64_t value) {
  setTime(kDayMinuteKey, dayMinute_, value, 59, ReminderTime::dayNoticeMinute);
}

// Without a scheduler the answer is not authorized. The enabled switch is left alone, unlike in
// requestAuthorization.
void ReminderSetting::refreshAuthorization() {
  change(isAuthorized_, scheduler_ && scheduler_->isAuthorized());
}

void ReminderSetting::requestAuthorization() {
  const bool granted = scheduler_ && scheduler_->requestAuthorization();
  change(isAuthorized_, granted);
  // Last because it may throw a failed write; the authorization is already recorded by then. A
  // refusal also stores the switch as off.
  setEnabled(granted);
}

}  // namespace coffer
