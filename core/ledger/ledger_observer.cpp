/*
 * Hands counted change signals from a sending thread to one consumer. The channel's senders all go
 * through update, which changes the shared state under the lock, then notifies waiters and may run
 * the wake-up; the stream's methods wait on or drain the same count under the same lock. Signals
 * pending at the end are still handed out before the failure or the orderly end is reported.
 */
#include "core/ledger/ledger_observer.h"

namespace coffer {

template <class Change>
void LedgerChangeChannel::update(Change&& change) {
  std::function<void()> wakeUp;
  {
    std::lock_guard guard(lock_);
    // The first end wins: the finish() that cancel() sends after a failure stops here and leaves
    // that failure in place.
    if (ended_) return;
    bool wasIdle = pending_ == 0;
    change();
    // Three sends with nothing taken in between call the wake-up once, on the step from 0 to 1, so
    // the consumer must then take everything pending. The callback is copied under the lock and
    // run after it is released, since it may call back into the stream.
    if ((wasIdle && pending_ > 0) || ended_) wakeUp = wakeUp_;
  }
  changed_.notify_all();
  if (wakeUp) wakeUp();
}

void LedgerChangeChannel::send() {
  update([&] { ++pending_; });
}

void LedgerChangeChannel::fail(std::exception_ptr error) {
  update([&] {
    failure_ = std::move(error);
    ended_ = true;
  });
}

void LedgerChangeChannel::finish() {
  update([&] { ended_ = true; });
}

LedgerChangeStream::LedgerChangeStream(std::shared_ptr<LedgerChangeChannel> channel,
                                       LedgerObserver::Subscription observation)
    : channel_(std::move(channel)), observation_(std::move(observation)) {}

LedgerChangeStream& LedgerChangeStream::operator=(LedgerChangeStream&& other) noexcept {
  if (this != &other) {
    cancel();
    channel_ = std::move(other.channel_);
    observation_ = std::move(other.observation_);
  }
  return *this;
}

bool LedgerChangeStream::next() {
  if (!channel_) return false;
  auto& c = *channel_;
  std::unique_lock guard(c.lock_);
  c.changed_.wait(guard, [&] { return c.pending_ > 0 || c.ended_; });
  if (c.pending_ > 0) {
    --c.pending_;
    return true;
  }
  if (c.failure_) std::rethrow_exception(c.failure_);
  return false;
}

std::optional<bool> LedgerChangeStream::next(std::chrono::milliseconds timeout) {
  // A moved-from stream counts as ended, so it gives false; nullopt means only that the time
  // passed.
  if (!channel_) return false;
  auto& c = *channel_;
  std::unique_lock guard(c.lock_);
  if (!c.changed_.wait_for(guard, timeout, [&] { return c.pending_ > 0 || c.ended_; }))
    return std::nullopt;
  if (c.pending_ > 0) {
    --c.pending_;
    return true;
  }
  if (c.failure_) std::rethrow_exception(c.failure_);
  return false;
}

std::size_t LedgerChangeStream::nextBurst() {
  if (!channel_) return 0;
  auto& c = *channel_;
  std::unique_lock guard(c.lock_);
  c.changed_.wait(guard, [&] { return c.pending_ > 0 || c.ended_; });
  // Back at 0, the next send counts as the first again and calls the wake-up.
  if (c.pending_ > 0) return std::exchange(c.pending_, 0);
  if (c.failure_) std::rethrow_exception(c.failure_);
  return 0;
}

std::size_t LedgerChangeStream::takePending() {
  if (!channel_) return 0;
  std::lock_guard guard(channel_->lock_);
  return std::exchange(channel_->pending_, 0);
}

bool LedgerChangeStream::isDone() const {
  if (!channel_) return true;
  std::lock_guard guard(channel_->lock_);
  return channel_->ended_ && channel_->pending_ == 0;
}

std::exception_ptr LedgerChangeStream::failure() const {
  if (!channel_) return nullptr;
  std::lock_guard guard(channel_->lock_);
  return channel_->failure_;
}

void LedgerChangeStream::setWakeUp(std::function<void()> wakeUp) {
  if (!channel_) return;
  bool now = false;
  {
    std::lock_guard guard(channel_->lock_);
    channel_->wakeUp_ = wakeUp;
    // Read under the same lock that stores the callback: a signal sent earlier is seen here, a
    // later one calls the callback itself, so none is missed.
    now = channel_->pending_ > 0 || channel_->ended_;
  }
  if (now && wakeUp) wakeUp();
}

void LedgerChangeStream::cancel() noexcept {
  observation_.end();
  if (!channel_) return;
  {
    // The consumer that cancels needs no wake-up for it.
    std::lock_guard guard(channel_->lock_);
    channel_->wakeUp_ = nullptr;
  }
  // Releases a thread blocked in next(). Signals already pending stay and can still be taken.
  channel_->finish();
}

}  // namespace coffer
