/*
 * Sends each message to one place: the sink if one is set, else syslog, else standard error. The
 * sink is looked up and called under the mutex that setSink also takes, so once setSink returns
 * the old sink is no longer running.
 */
#include "platform/system_log.h"

#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "core/support/never_destroyed.h"

namespace coffer::SystemLog {

namespace {

constexpr const char* subsystem = "com.mireval.coffer";

// Never destroyed: threads may still write as the process ends.
std::mutex& sinkMutex() {
  static NeverDestroyed<std::mutex> mutex;
  return mutex.get();
}

Sink& currentSink() {
  static NeverDestroyed<Sink> sink;
  return sink.get();
}

bool hasJournal() {
  // Checked on the first call only: a journal that appears later is not noticed.
  static const bool present = ::access("/run/systemd/journal/socket", W_OK) == 0;
  return present;
}

int priority(Level level) {
  switch (level) {
    case Level::debug:
      return LOG_DEBUG;
    case Level::info:
      return LOG_INFO;
    case Level::error:
      return LOG_ERR;
  }
  return LOG_INFO;
}

}  // namespace

void write(Level level, std::string_view category, std::string_view message) {
  {
    const std::lock_guard lock(sinkMutex());
    if (currentSink()) {
      // Runs with the mutex held, so a sink must not call write or setSink itself.
      currentSink()(level, category, message);
      return;
    }
  }
  const std::string line = std::string("[") + std::string(category) + "] " + std::string(message);
  if (hasJournal()) {
    static std::once_flag opened;
    // openlog keeps the pointer, not a copy, so the name must live as long as the process.
    std::call_once(opened, [] { ::openlog(subsystem, LOG_PID, LOG_USER); });
    ::syslog(priority(level), "%s", line.c_str());
  } else if (level != Level::debug) {
    std::fprintf(stderr, "%s %s: %s\n", subsystem, level == Level::error ? "error" : "info",
                 line.c_str());
  }
}

void setSink(Sink sink) {
  const std::lock_guard lock(sinkMutex());
  currentSink() = std::move(sink);
}

}  // namespace coffer::SystemLog
