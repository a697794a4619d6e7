#include "platform/system_log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

namespace coffer::system_log {

namespace {

std::mutex sinkMutex;
Sink& sink() {
  static Sink current;
  return current;
}

}  // namespace

void error(std::string_view category, std::string_view message) {
  std::lock_guard lock(sinkMutex);
  if (sink()) {
    sink()(category, message);
    return;
  }
  // Under the journal, "<3>" marks the line's priority as error.
  const char* journal = std::getenv("JOURNAL_STREAM");
  const std::string prefix = journal != nullptr && *journal != '\0' ? "<3>" : "";
  const std::string line = prefix + std::string(kSubsystem) + " [" + std::string(category) + "] " +
                           std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void setSink(Sink replacement) {
  std::lock_guard lock(sinkMutex);
  sink() = std::move(replacement);
}

}  // namespace coffer::system_log
