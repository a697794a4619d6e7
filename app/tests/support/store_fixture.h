// The app model over a real encrypted space, with a fixed today, and the
// small helpers its tests share: waiting for a future while the
// user-interface thread runs, and recording the system log.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFuture>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "db/tests/support/test_space.h"
#include "platform/system_log.h"

namespace coffer::testing {

// Runs the event loop until the future is done, so its continuations on
// this thread run.
template <class T>
T waitFor(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if constexpr (!std::is_void_v<T>) return future.result();
}

// The value of a read that has to succeed: a failed read fails the test.
template <class T>
T readValue(QFuture<ReadResult<T>> future) {
  ReadResult<T> read = waitFor(std::move(future));
  if (auto* value = std::get_if<T>(&read)) return std::move(*value);
  ADD_FAILURE() << "the read failed";
  return T{};
}

// The error of a read that has to fail, thrown again; null when it did not.
template <class T>
std::exception_ptr readError(QFuture<ReadResult<T>> future) {
  ReadResult<T> read = waitFor(std::move(future));
  const auto* error = std::get_if<std::exception_ptr>(&read);
  return error ? *error : nullptr;
}

// Every system log line while it lives.
class LogRecorder {
 public:
  struct Line {
    SystemLog::Level level;
    std::string category;
    std::string message;
  };
  LogRecorder() {
    SystemLog::setSink(
        [this](SystemLog::Level level, std::string_view category, std::string_view message) {
          std::lock_guard lock(mutex_);
          lines_.push_back({level, std::string(category), std::string(message)});
        });
  }
  ~LogRecorder() { SystemLog::setSink({}); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<std::string> messages(const std::string& category) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> found;
    for (const auto& line : lines_) {
      if (line.category == category) found.push_back(line.message);
    }
    return found;
  }
  // The same with their levels.
  std::vector<Line> lines(const std::string& category) const {
    std::lock_guard lock(mutex_);
    std::vector<Line> found;
    for (const auto& line : lines_) {
      if (line.category == category) found.push_back(line);
    }
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

// The store, and the environment over a real encrypted ledger installed in it.
class StoreSpace {
 public:
  explicit StoreSpace(CalendarDate today = {2026, 3, 15})
      : environment(space.database, CurrencyCode::eur(), true,
                    std::filesystem::path(space.folder.file("Attachments"))),
        store(std::make_shared<FixedClock>(today), std::nullopt, nullptr) {
    store.setEnvironment(environment);
  }

  TestSpace space;
  AppEnvironment environment;
  CofferStore store;
};

}  // namespace coffer::testing
