/*
 * Reads the boot clock, else the monotonic one, and joins seconds and nanoseconds into one
 * duration.
 */
#include "platform/boot_clock.h"

#include <time.h>

namespace coffer {

BootDuration bootClockNow() noexcept {
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace coffer
