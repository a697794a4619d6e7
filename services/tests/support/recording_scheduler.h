// A notification scheduler that keeps what it was handed instead of telling
// the desktop: every call in order, with the requests of each replacement,
// and the answers it gives to the permission questions.
#pragma once

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/rules/reminder.h"

namespace coffer::testing {

class RecordingScheduler final : public ReminderScheduling {
 public:
  struct Call {
    enum class Kind { requestAuthorization, isAuthorized, replacePending, removeAll };
    Kind kind;
    std::vector<ReminderRequest> requests;
  };

  // What the permission questions answer.
  bool grants = true;
  bool authorized = true;

  bool requestAuthorization() override {
    record({Call::Kind::requestAuthorization, {}});
    return grants;
  }
  bool isAuthorized() override {
    record({Call::Kind::isAuthorized, {}});
    return authorized;
  }
  void replacePending(const std::vector<ReminderRequest>& requests) override {
    record({Call::Kind::replacePending, requests});
  }
  void removeAll() override { record({Call::Kind::removeAll, {}}); }

  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // The requests of the last replacement; none when there was none.
  std::optional<std::vector<ReminderRequest>> lastPlan() const {
    std::lock_guard lock(mutex_);
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call) {
      if (call->kind == Call::Kind::replacePending) return call->requests;
    }
    return std::nullopt;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

 private:
  void record(Call call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace coffer::testing
