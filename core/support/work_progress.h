// How far a long piece of work has gone: the work counts its steps on its
// own thread, and another thread reads the count while it runs.
#pragma once

#include <atomic>
#include <cstdint>

namespace coffer {

class WorkProgress {
 public:
  // The steps the work will take; none done yet.
  void begin(std::int64_t total) noexcept {
    done_.store(0, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
  }
  void advance(std::int64_t steps) noexcept { done_.fetch_add(steps, std::memory_order_relaxed); }

  std::int64_t done() const noexcept { return done_.load(std::memory_order_relaxed); }
  std::int64_t total() const noexcept { return total_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::int64_t> done_{0};
  std::atomic<std::int64_t> total_{0};
};

}  // namespace coffer
