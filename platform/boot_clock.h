// The boot clock: time since the computer started, counting the time it was
// suspended, and never set back by a change of the wall clock.
#pragma once

#include <chrono>

namespace coffer {

using BootDuration = std::chrono::nanoseconds;

// CLOCK_BOOTTIME now; the monotonic clock where the system has no boot clock.
BootDuration bootClockNow() noexcept;

}  // namespace coffer
