/*
 * Keeps one process-wide hook per site in an array of atomics, so hooks can be swapped while other
 * threads reach steps.
 */
#include "db/files/step_hook_internal.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace coffer::detail {

namespace {

constexpr std::size_t kSites = 4;
// A site added after rotation fails to compile here, instead of indexing past the array.
static_assert(static_cast<std::size_t>(StepSite::rotation) + 1 == kSites);

std::array<std::atomic<StepHook>, kSites> gHooks{};

std::atomic<StepHook>& hookOf(StepSite site) { return gHooks[static_cast<std::size_t>(site)]; }

}  // namespace

void reachStep(StepSite site, std::string_view step) {
  if (const StepHook hook = hookOf(site).load(std::memory_order_acquire)) hook(step);
}

StepHook setStepHook(StepSite site, StepHook hook) noexcept {
  return hookOf(site).exchange(hook, std::memory_order_acq_rel);
}

}  // namespace coffer::detail
