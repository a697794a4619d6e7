// A task keyed on a value, as a window runs its loads: the first key and
// every different one start a new run, and a new run supersedes the one in
// progress. A run cannot be stopped where it waits, so each takes a ticket
// and asks it before it stores anything: a superseded run's late answer
// never overwrites a newer one. Lives on one thread, like the window.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace coffer {

// Whether the run that holds it is still the newest of its task. A ticket
// of no task is always current.
class RunTicket {
 public:
  RunTicket() = default;
  bool isCurrent() const noexcept {
    return !generation_ || generation_->load(std::memory_order_acquire) == number_;
  }

 private:
  template <class Key>
  friend class KeyedTask;
  RunTicket(std::shared_ptr<const std::atomic<std::uint64_t>> generation, std::uint64_t number)
      : generation_(std::move(generation)), number_(number) {}

  std::shared_ptr<const std::atomic<std::uint64_t>> generation_;
  std::uint64_t number_ = 0;
};

template <class Key>
class KeyedTask {
 public:
  using Body = std::function<void(const Key&, RunTicket)>;

  explicit KeyedTask(Body body) : body_(std::move(body)) {}
  // The run in progress is superseded with the task.
  ~KeyedTask() { cancel(); }
  KeyedTask(const KeyedTask&) = delete;
  KeyedTask& operator=(const KeyedTask&) = delete;

  // Starts a run for `key` unless it equals the key of the last run;
  // whether it started one.
  bool update(const Key& key) {
    if (key_ && *key_ == key) return false;
    key_ = key;
    const std::uint64_t number = generation_->fetch_add(1, std::memory_order_acq_rel) + 1;
    body_(key, RunTicket(generation_, number));
    return true;
  }

  // Supersedes the run in progress without starting another; the next
  // update starts one whatever its key.
  void cancel() {
    generation_->fetch_add(1, std::memory_order_acq_rel);
    key_.reset();
  }

  const std::optional<Key>& key() const noexcept { return key_; }

 private:
  Body body_;
  std::optional<Key> key_;
  std::shared_ptr<std::atomic<std::uint64_t>> generation_ =
      std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace coffer
