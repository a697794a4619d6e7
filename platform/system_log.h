// The one logging facade: a line at error level in a category of the
// subsystem "com.mireval.coffer". Lines go to standard error, which the
// journal collects when the program runs under it. Callers never pass
// amounts, names or other user data.
#pragma once

#include <functional>
#include <string_view>

namespace coffer::system_log {

inline constexpr std::string_view kSubsystem = "com.mireval.coffer";

void error(std::string_view category, std::string_view message);

// Where lines go instead of standard error; an empty sink restores it.
// For tests.
using Sink = std::function<void(std::string_view category, std::string_view message)>;
void setSink(Sink sink);

}  // namespace coffer::system_log
