// What a read of the app model gives, and how a screen gives one up.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <variant>

namespace coffer {

// How a screen gives up a read it started: set the flag, and the read gives
// none without a log line.
using ReadCancel = std::shared_ptr<std::atomic<bool>>;

// What a read gave, or the error that stopped it: a failed read is never
// its value's empty state.
template <class T>
using ReadResult = std::variant<T, std::exception_ptr>;

}  // namespace coffer
