// How often text::folded (core/support/unicode_text.h) has run in this
// process, on every thread: all calls, and those that went past its ASCII
// shortcut to ICU. For measurements; counted with relaxed atomics.
#pragma once

#include <cstdint>

namespace coffer::text {

struct FoldCounts {
  std::uint64_t calls = 0;
  std::uint64_t icuCalls = 0;
};

FoldCounts foldCounts();

}  // namespace coffer::text
