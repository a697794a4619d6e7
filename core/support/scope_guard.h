// Clean-up that runs when a scope is left, by return or by exception.
//
//   ScopeGuard removeStaged([&] { removeQuietly(staged); });
//   ...
//   removeStaged.dismiss();  // kept: the work is done
//
// The clean-up runs in a destructor, so it must not throw.
#pragma once

#include <utility>

namespace coffer {

template <class CleanUp>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(CleanUp cleanUp) : cleanUp_(std::move(cleanUp)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ~ScopeGuard() {
    if (active_) cleanUp_();
  }

  // The clean-up will not run.
  void dismiss() noexcept { active_ = false; }

 private:
  CleanUp cleanUp_;
  bool active_ = true;
};

}  // namespace coffer
