// Holds every worker of a pool until released, so work started meanwhile
// cannot finish before the test has moved on (a continuation attached to a
// finished future would run at once).
#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

#include "app/support/thread_handoff.h"

namespace coffer::testing {

class PoolHold {
 public:
  explicit PoolHold(QThreadPool& pool) : workers_(pool.maxThreadCount()) {
    for (int i = 0; i < workers_; ++i) {
      // The workers share the gates, so they outlive the hold.
      startOnPool(pool, [gates = gates_] {
        gates->held.release();
        gates->open.acquire();
      });
    }
    gates_->held.acquire(workers_);
  }
  ~PoolHold() { release(); }
  PoolHold(const PoolHold&) = delete;
  PoolHold& operator=(const PoolHold&) = delete;

  void release() {
    if (released_) return;
    released_ = true;
    gates_->open.release(workers_);
  }

 private:
  struct Gates {
    QSemaphore held;
    QSemaphore open;
  };
  std::shared_ptr<Gates> gates_ = std::make_shared<Gates>();
  int workers_;
  bool released_ = false;
};

}  // namespace coffer::testing
