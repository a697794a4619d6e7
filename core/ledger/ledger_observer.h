// Signals committed writes to the ledger.
//
// LedgerObserver::changes() gives a stream of empty signals: one for every
// committed write that touched an observed table, in commit order, buffered
// without bound so the writer never waits on the consumer. Each stream owns
// its own observation; dropping or cancelling the stream ends it.
//
// The stream is plain C++: a consumer either waits on it from a thread of
// its own, or sets a wake-up callback (called on the writing thread, which it
// must not block) and takes what is pending from the thread it belongs to.
// Taking every pending signal at once lets a consumer reload once for a
// burst of commits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace coffer {

// The hand-over between an observation and one stream's consumer. The
// observation sends; nothing sent after the end is kept.
class LedgerChangeChannel {
 public:
  // One signal.
  void send();
  // Ends the stream with the observation's failure, delivered to the
  // consumer once the signals before it are taken.
  void fail(std::exception_ptr error);
  // Ends the stream in order.
  void finish();

 private:
  friend class LedgerChangeStream;
  // Calls the wake-up outside the lock when `changed` says so.
  template <class Change>
  void update(Change&& change);

  std::mutex lock_;
  std::condition_variable changed_;
  std::size_t pending_ = 0;
  bool ended_ = false;
  std::exception_ptr failure_;
  std::function<void()> wakeUp_;
};

class LedgerChangeStream;

class LedgerObserver {
 public:
  class Subscription {
   public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        end();
        cancel_ = std::exchange(other.cancel_, nullptr);
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { end(); }

    bool isActive() const noexcept { return static_cast<bool>(cancel_); }
    // Ends the observation now; later calls do nothing.
    void end() noexcept {
      if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }

   private:
    std::function<void()> cancel_;
  };

  virtual ~LedgerObserver() = default;

  // A new stream with an observation of its own. Never throws: a failure to
  // observe ends the stream with that failure.
  [[nodiscard]] virtual LedgerChangeStream changes() = 0;
};

class LedgerChangeStream {
 public:
  // Ends the observation when the stream ends, whatever ends it.
  LedgerChangeStream(std::shared_ptr<LedgerChangeChannel> channel,
                     LedgerObserver::Subscription observation);
  LedgerChangeStream(LedgerChangeStream&&) noexcept = default;
  LedgerChangeStream& operator=(LedgerChangeStream&& other) noexcept;
  LedgerChangeStream(const LedgerChangeStream&) = delete;
  LedgerChangeStream& operator=(const LedgerChangeStream&) = delete;
  ~LedgerChangeStream() { cancel(); }

  // Waits for one signal and takes it: true. False at an orderly end; the
  // observation's failure is thrown once every signal before it is taken.
  bool next();
  // The same, waiting at most `timeout`; none when it passed.
  std::optional<bool> next(std::chrono::milliseconds timeout);
  // Waits for at least one signal and takes every pending one: their count.
  // 0 at an orderly end; the failure is thrown as next() throws it.
  std::size_t nextBurst();
  // Takes every pending signal without waiting: their count, maybe 0.
  std::size_t takePending();

  // Whether the stream has ended and has no signal left to take.
  bool isDone() const;
  // The observation's failure once the stream has ended with one, else null.
  std::exception_ptr failure() const;

  // Called on the sender's thread whenever a signal arrives while none is
  // pending and when the stream ends; at once when either already holds.
  // It must not block. Replaces any earlier one. A wake-up already under way
  // on another thread may still run after cancel() returns.
  void setWakeUp(std::function<void()> wakeUp);

  // Ends the stream and its observation; later commits yield nothing.
  // Calling it again does nothing.
  void cancel() noexcept;

 private:
  std::shared_ptr<LedgerChangeChannel> channel_;
  LedgerObserver::Subscription observation_;
};

}  // namespace coffer
