// The roads by which work crosses threads through Qt: work for a pool, its
// answer back to the user-interface thread, a call queued to another
// thread's object.
//
//   onPool(pool, [rows = environment.rows] { return rows->all(); })
//       .then(uiThread(), whileAlive(this, [this](Rows rows) { … }));
//   postTo(store, [store, id] { store->onLedgerChanged(id); });
//
// Qt orders each hand-off under locks inside its own library, which is not
// built for ThreadSanitizer, so under the sanitizer each road also tells it
// of the order. The token of a hand-off is the handed callable itself: the
// thread that builds one releases on its address once it is built, and
// whoever moves, copies, calls or destroys it acquires on that address
// first; a call releases again once done, for a destruction that Qt leaves
// to the other thread. So what the sender did before it handed the callable
// over is ordered before what the receiver does with it, and nothing more:
// two tasks of a pool, or a task and what its sender does after sending it,
// stay unordered, and their races are reported. The one coarser token is a
// pool itself: each task releases on it once it is done, and only
// waitForPool acquires on it, after every task has ended, as Qt's wait
// promises.
//
// A future of onPool finishes on the user-interface thread, never on the
// worker, so Qt's continuations of it (and what Qt captures for them) never
// cross threads: Qt reads those before any code of ours could tell the
// sanitizer anything.
#pragma once

#include <QCoreApplication>
#include <QException>
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <QUnhandledException>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#if defined(__SANITIZE_THREAD__)
#define COFFER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define COFFER_THREAD_SANITIZER 1
#endif
#endif

#ifdef COFFER_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace coffer {

namespace thread_handoff_detail {

#ifdef COFFER_THREAD_SANITIZER
inline void release(const void* token) noexcept { __tsan_release(const_cast<void*>(token)); }
inline void acquire(const void* token) noexcept { __tsan_acquire(const_cast<void*>(token)); }
#else
inline void release(const void*) noexcept {}
inline void acquire(const void*) noexcept {}
#endif

}  // namespace thread_handoff_detail

// A callable that one thread builds and another calls.
template <class F>
class Handed {
 public:
  explicit Handed(F function) : function_(std::move(function)) {
    thread_handoff_detail::release(this);
  }
  Handed(Handed&& other) noexcept(std::is_nothrow_move_constructible_v<F>)
      : function_(taken(other)) {
    thread_handoff_detail::release(this);
  }
  Handed(const Handed& other) : function_(copied(other)) { thread_handoff_detail::release(this); }
  Handed& operator=(const Handed&) = delete;
  Handed& operator=(Handed&&) = delete;
  ~Handed() { thread_handoff_detail::acquire(this); }

  // What the call did is ordered before the destruction, which Qt may
  // leave to the sending thread.
  template <class... A>
  decltype(auto) operator()(A&&... arguments) {
    thread_handoff_detail::acquire(this);
    struct Done {
      const Handed* handed;
      ~Done() { thread_handoff_detail::release(handed); }
    } done{this};
    return function_(std::forward<A>(arguments)...);
  }

 private:
  static F&& taken(Handed& other) noexcept {
    thread_handoff_detail::acquire(&other);
    return std::move(other.function_);
  }
  static const F& copied(const Handed& other) noexcept {
    thread_handoff_detail::acquire(&other);
    return other.function_;
  }

  F function_;
};

// Queues `call` to run on the thread of `receiver`; dropped unrun when
// `receiver` is gone first.
template <class Call>
void postTo(QObject* receiver, Call call) {
  QMetaObject::invokeMethod(receiver, Handed<Call>(std::move(call)), Qt::QueuedConnection);
}

namespace thread_handoff_detail {

// Once its task has run and its captures are gone it releases on its pool,
// for waitForPool.
template <class Task>
class PoolTask final : public QRunnable {
 public:
  PoolTask(const QThreadPool& pool, Task task)
      : pool_(&pool), task_(std::in_place, std::move(task)) {
    release(this);
  }
  void run() override {
    acquire(this);
    (*task_)();
    task_.reset();
    release(pool_);
  }

 private:
  const QThreadPool* pool_;
  std::optional<Handed<Task>> task_;
};

// What a pool's work gave, or what it threw as QtConcurrent::run carries it:
// a QException as itself, anything else inside a QUnhandledException.
template <class T>
struct Outcome {
  std::conditional_t<std::is_void_v<T>, std::monostate, std::optional<T>> value;
  std::exception_ptr error;

  template <class Work>
  static Outcome of(Work& work) {
    Outcome outcome;
    try {
      if constexpr (std::is_void_v<T>) {
        work();
      } else {
        outcome.value.emplace(work());
      }
    } catch (const QException&) {
      outcome.error = std::current_exception();
    } catch (...) {
      outcome.error = std::make_exception_ptr(QUnhandledException(std::current_exception()));
    }
    return outcome;
  }

  void fulfil(QPromise<T>& promise) && {
    Outcome taken = std::move(*this);
    if (taken.error) {
      promise.setException(taken.error);
    } else if constexpr (!std::is_void_v<T>) {
      if (taken.value) promise.addResult(std::move(*taken.value));
    }
    promise.finish();
  }
};

}  // namespace thread_handoff_detail

// Runs `task` on a worker of `pool`, before the queued tasks of a lower
// priority; nothing comes back.
template <class Task>
void startOnPool(QThreadPool& pool, Task task, int priority = 0) {
  pool.start(new thread_handoff_detail::PoolTask<Task>(pool, std::move(task)), priority);
}

// Waits until every task of `pool` has ended, or `milliseconds` have passed
// (-1: no limit); whether they all ended. What they did is ordered before
// what the caller does next.
inline bool waitForPool(QThreadPool& pool, int milliseconds = -1) {
  if (!pool.waitForDone(milliseconds)) return false;
  thread_handoff_detail::acquire(&pool);
  return true;
}

// Runs `work` on a worker of `pool` (see startOnPool). The future finishes on the
// user-interface thread with what `work` gave or threw (see Outcome); a
// future cancelled before the work starts skips it.
template <class Work>
auto onPool(QThreadPool& pool, Work work, int priority = 0)
    -> QFuture<std::invoke_result_t<Work&>> {
  using T = std::invoke_result_t<Work&>;
  using Outcome = thread_handoff_detail::Outcome<T>;
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  startOnPool(
      pool,
      [work = std::move(work), promise = std::move(promise)]() mutable {
        Outcome outcome = promise->isCanceled() ? Outcome() : Outcome::of(work);
        postTo(QCoreApplication::instance(),
               [promise = std::move(promise), outcome = std::move(outcome)]() mutable {
                 // Both end here, whichever thread Qt leaves the call's
                 // destruction to.
                 auto finished = std::move(promise);
                 std::move(outcome).fulfil(*finished);
               });
      },
      priority);
  return future;
}

}  // namespace coffer
