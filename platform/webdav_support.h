// What the files of the WebDAV backend share: the percent coding of path
// segments, the names of zones and log entries, decimal numbers, the error
// an HTTP status stands for, and running a few requests at once.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/cloud_backend.h"
#include "platform/webdav_backend.h"

namespace coffer::webdav {

inline constexpr const char* kLogCategory = "sync";

std::string percentEncoded(std::string_view segment);
// None for a `%` not followed by two hex digits.
std::optional<std::string> percentDecoded(std::string_view text);
// The file name of log entry `n`: "000000000042.json".
std::string logName(std::uint64_t n);
// A number written in 1 to 19 decimal digits and nothing else.
std::optional<std::uint64_t> decimalNumber(std::string_view text);
// The number of a log entry's file name, none for any other name.
std::optional<std::uint64_t> logNumber(std::string_view name);
std::optional<std::string> textMember(const nlohmann::json& j, const char* key);
// "zones/<zone>/", the zone's name percent-coded.
std::string zonePath(const std::string& zone);
CloudError answerError(long status);

// Runs `one(i)` for i = 0, 1, ... count - 1, up to
// WebDavBackend::kRequestsAtOnce of them at once, each index taken in order.
// No further index is taken once `one` returns false or throws; the first
// exception is thrown again after every call under way has ended.
template <class One>
void eachAtOnce(std::size_t count, One one) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto work = [&] {
    while (!stop.load()) {
      const std::size_t i = next.fetch_add(1);
      if (i >= count) return;
      try {
        if (!one(i)) stop = true;
      } catch (...) {
        const std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
    }
  };
  {
    std::vector<std::jthread> others;
    const std::size_t threads = std::min(WebDavBackend::kRequestsAtOnce, count);
    for (std::size_t n = 1; n < threads; ++n) others.emplace_back(work);
    work();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace coffer::webdav
