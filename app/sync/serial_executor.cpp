/*
 * Keeps tasks in a map sorted by due time, which one worker thread empties; a mutex guards the
 * map, the counter and the stop flag.
 */
#include "app/sync/serial_executor.h"

namespace coffer {

ThreadExecutor::ThreadExecutor() : worker_([this] { run(); }) {}

ThreadExecutor::~ThreadExecutor() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void ThreadExecutor::post(Task task, Clock::duration delay) {
  {
    std::lock_guard lock(mutex_);
    // Equal due times run in posting order: (t, 4) sorts before (t, 5).
    tasks_.emplace(std::make_pair(Clock::now() + delay, sequence_++), std::move(task));
  }
  wake_.notify_all();
}

void ThreadExecutor::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const auto due = tasks_.begin()->first.first;
    if (due > Clock::now()) {
      wake_.wait_until(lock, due);
      continue;
    }
    Task task = std::move(tasks_.begin()->second);
    tasks_.erase(tasks_.begin());
    // Unlocked so that the task can itself post, which takes this mutex.
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace coffer
