// How much of a loop over the steps of an operation (a kill or a failure at
// each) a test runs: every step in an optimised build; under the sanitizers,
// whose runs cost several times as much, every kSanitizedStride-th from the
// first. The optimised run of scripts/test goes through every step.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace coffer::testing {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif

inline constexpr std::size_t kSanitizedStride = 3;

template <class Step>
std::vector<Step> stepsToRun(std::initializer_list<Step> all) {
  std::vector<Step> run;
  std::size_t index = 0;
  for (const Step& step : all)
    if (!kUnderSanitizers || index++ % kSanitizedStride == 0) run.push_back(step);
  return run;
}

// The rounds of a loop of `rounds` repetitions that a test runs.
constexpr int roundsToRun(int rounds) {
  return kUnderSanitizers ? (rounds + static_cast<int>(kSanitizedStride) - 1) /
                                static_cast<int>(kSanitizedStride)
                          : rounds;
}

}  // namespace coffer::testing
