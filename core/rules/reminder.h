// Local notifications: the request handed to the scheduler, the scheduler's
// protocol, the default delivery times, what a reminder may reveal, and the
// planner of commitment reminders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/rules/scheduled_transaction.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

// One notification to schedule, identified by `id`.
struct ReminderRequest {
  std::string id;
  std::string title;
  std::string body;
  CalendarDate fireDate;
  // Local time of the device: 0...23 and 0...59.
  std::int64_t hour = 0;
  std::int64_t minute = 0;

  friend bool operator==(const ReminderRequest&, const ReminderRequest&) = default;
};

// The app's notification scheduler.
class ReminderScheduling {
 public:
  virtual ~ReminderScheduling() = default;

  // Asks for permission to deliver alerts with sound; false when refused or
  // when asking fails.
  virtual bool requestAuthorization() = 0;
  virtual bool isAuthorized() = 0;
  // Removes every pending request, then schedules these in order; one that
  // cannot be scheduled is skipped.
  virtual void replacePending(const std::vector<ReminderRequest>& requests) = 0;
  virtual void removeAll() = 0;
};

// The delivery times the user's reminder settings default to.
struct ReminderTime {
  ReminderTime() = delete;
  static constexpr std::int64_t defaultHour = 9;
  static constexpr std::int64_t defaultMinute = 0;
  static constexpr std::int64_t dayNoticeHour = 21;
  static constexpr std::int64_t dayNoticeMinute = 0;
};

// What a reminder may reveal; never the amount without the name.
struct ReminderVisibility {
  bool showsName = false;
  bool showsAmount = false;

  ReminderVisibility() = default;
  ReminderVisibility(bool showsName, bool showsAmount)
      : showsName(showsName), showsAmount(showsName && showsAmount) {}
  static ReminderVisibility hidden() { return {}; }

  // {"showsName", "showsAmount"}, both always written. Reading takes a
  // missing or null key as false and throws DecodingError for a value that
  // is not a boolean, or for anything but an object.
  nlohmann::json toJson() const;
  static ReminderVisibility fromJson(const nlohmann::json& j);

  friend bool operator==(const ReminderVisibility&, const ReminderVisibility&) = default;
};

// One planned commitment reminder.
struct ReminderPlan {
  struct Commitment {
    Uuid scheduleID;
    std::string name;
    // What the template moves, with its sign.
    std::optional<Money> amount;

    friend bool operator==(const Commitment&, const Commitment&) = default;
  };

  CalendarDate fireDate;
  CalendarDate dueDate;
  // The reminder on the due date itself.
  bool isOnTheDay = false;
  // Never empty; by name.
  std::vector<Commitment> commitments;

  // "<fire>|<due>|<true or false>", dates as ISO text.
  std::string id() const;

  friend bool operator==(const ReminderPlan&, const ReminderPlan&) = default;
};

struct ReminderPlanner {
  ReminderPlanner() = delete;

  // Requests shared by commitment, document and tax reminders.
  static constexpr std::int64_t requestLimit = 64;

  // For each schedule with days before set and not negative, a reminder on
  // each due date from today through `through`, and one that many days
  // before it unless that lies before today; commitments sharing fire date,
  // due date and kind share a plan. By fire date, then identifier text;
  // the first `limit` plans.
  static std::vector<ReminderPlan> plans(const std::vector<ScheduledTransaction>& schedules,
                                         const CalendarDate& today, const CalendarDate& through,
                                         std::int64_t limit);
};

}  // namespace coffer

template <>
struct std::hash<coffer::ReminderRequest> {
  std::size_t operator()(const coffer::ReminderRequest& r) const noexcept {
    return coffer::hashing::of(r.id, r.title, r.body, r.fireDate, r.hour, r.minute);
  }
};

template <>
struct std::hash<coffer::ReminderVisibility> {
  std::size_t operator()(const coffer::ReminderVisibility& v) const noexcept {
    return coffer::hashing::of(v.showsName, v.showsAmount);
  }
};

template <>
struct std::hash<coffer::ReminderPlan::Commitment> {
  std::size_t operator()(const coffer::ReminderPlan::Commitment& c) const noexcept {
    return coffer::hashing::of(c.scheduleID, c.name, c.amount);
  }
};

template <>
struct std::hash<coffer::ReminderPlan> {
  std::size_t operator()(const coffer::ReminderPlan& p) const noexcept {
    return coffer::hashing::of(p.fireDate, p.dueDate, p.isOnTheDay,
                               coffer::hashing::ofRange(p.commitments));
  }
};
