// One serial queue of work: tasks run one at a time, in the order they fall
// due. The sync engine and everything it calls run on one of these, so none
// of its state needs a lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace coffer {

class SerialExecutor {
 public:
  using Clock = std::chrono::steady_clock;
  using Task = std::function<void()>;

  virtual ~SerialExecutor() = default;
  // Runs `task` after `delay`, after every task already due by then.
  virtual void post(Task task, Clock::duration delay = Clock::duration::zero()) = 0;
  virtual Clock::time_point now() const = 0;
};

// A worker thread of its own. Destroying it drops the tasks not yet run and
// waits for the one running.
class ThreadExecutor final : public SerialExecutor {
 public:
  ThreadExecutor();
  ~ThreadExecutor() override;
  ThreadExecutor(const ThreadExecutor&) = delete;
  ThreadExecutor& operator=(const ThreadExecutor&) = delete;

  void post(Task task, Clock::duration delay = Clock::duration::zero()) override;
  Clock::time_point now() const override { return Clock::now(); }

  // Runs `work` on the worker and waits for its result; its exception is
  // thrown here. Never call it from the worker itself.
  template <class Work>
  auto call(Work work) -> decltype(work()) {
    std::packaged_task<decltype(work())()> packaged(std::move(work));
    auto result = packaged.get_future();
    post([&packaged] { packaged(); });
    return result.get();
  }

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<std::pair<Clock::time_point, std::uint64_t>, Task> tasks_;
  std::uint64_t sequence_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace coffer
