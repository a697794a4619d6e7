// The system log of subsystem "com.mireval.coffer", one category per area:
// the journal when the system has one, else standard error.
//
// Messages are fixed texts with public arguments only: never amounts, names
// or other user data. A message is written as given, never used as a format.
// Debug lines go to the journal only, which keeps them at debug priority;
// without a journal they are dropped.
#pragma once

#include <functional>
#include <string_view>

namespace coffer::SystemLog {

enum class Level { debug, info, error };

void write(Level level, std::string_view category, std::string_view message);

// Every message goes to `sink` instead of the system log until it is
// replaced; an empty sink restores the system log. For tests.
using Sink = std::function<void(Level, std::string_view category, std::string_view message)>;
void setSink(Sink sink);

}  // namespace coffer::SystemLog
