// What the files of the app model share: a background step's outcome, and
// running one on the store's pool with its continuation on the store's
// thread.
#pragma once

#include <QFuture>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/model/coffer_store.h"
#include "app/support/error_type_name.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "platform/system_log.h"

namespace coffer::store_internal {

// The value a step gave, or the error it threw.
template <class T>
struct Attempt {
  std::optional<T> value;
  std::exception_ptr error;
};

template <class Work>
auto attempt(Work& work) {
  using Result = std::invoke_result_t<Work&>;
  using Value = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
  Attempt<Value> outcome;
  try {
    if constexpr (std::is_void_v<Result>) {
      work();
      outcome.value.emplace();
    } else {
      outcome.value.emplace(work());
    }
  } catch (...) {
    outcome.error = std::current_exception();
  }
  return outcome;
}

// Runs `work` on the store's pool; its Attempt arrives on the store's
// thread (onPool).
template <class Work>
auto inBackground(CofferStore& store, Work work) {
  return onPool(store.pool(), [work = std::move(work)]() mutable { return attempt(work); });
}

// The answer of `read` once `first` finished too, on the store's thread: a
// read started beside others whose answers land before it.
template <class T>
QFuture<T> landingAfter(CofferStore& store, QFuture<void> first, QFuture<T> read) {
  return first.then(uiThread(), whileAlive(&store, [read]() mutable { return read; })).unwrap();
}

// A future that is already finished with `value`.
template <class T>
QFuture<T> ready(T value) {
  return QtFuture::makeReadyFuture(std::move(value));
}
inline QFuture<void> readyVoid() { return QtFuture::makeReadyFuture(); }

inline bool isCancelled(const ReadCancel& cancel) { return cancel && cancel->load(); }

// Logs the type of a read's error, never its text.
inline void logReadFailure(const std::exception_ptr& error) {
  SystemLog::write(SystemLog::Level::error, CofferStore::kLogCategory,
                   "read failed: " + errorTypeName(error));
}

// Runs `work` on the store's pool; on the store's thread a failure is
// reported and gives none.
template <class Work>
auto reportedOrNone(CofferStore& store, Work work) {
  using Value = std::invoke_result_t<Work&>;
  return inBackground(store, std::move(work))
      .then(uiThread(),
            whileAlive(&store, [&store](Attempt<Value> outcome) -> std::optional<Value> {
              if (outcome.error) store.reportWriteFailure(outcome.error);
              return std::move(outcome.value);
            }));
}

// The same for work that gives nothing: true when it was done.
template <class Work>
QFuture<bool> reportedDone(CofferStore& store, Work work) {
  return inBackground(store, std::move(work))
      .then(uiThread(), whileAlive(&store, [&store](Attempt<std::monostate> outcome) {
              if (outcome.error) store.reportWriteFailure(outcome.error);
              return !outcome.error;
            }));
}

// A read that failed before it started, as its caller receives it.
template <class T>
QFuture<ReadResult<T>> failedRead(std::exception_ptr error) {
  return ready(ReadResult<T>(std::move(error)));
}

// A read's value or its error, as the store's thread receives it.
template <class T>
ReadResult<T> resultOf(Attempt<T> outcome) {
  if (outcome.error) return outcome.error;
  return std::move(*outcome.value);
}

// Runs a read on the store's pool; on the store's thread a failure is
// logged and given as the read's error, never as an empty value.
template <class Work>
auto readOrFailure(CofferStore& store, Work work) {
  using Value = std::invoke_result_t<Work&>;
  return inBackground(store, std::move(work))
      .then(uiThread(), whileAlive(&store, [](Attempt<Value> outcome) -> ReadResult<Value> {
              if (!outcome.error) return std::move(*outcome.value);
              logReadFailure(outcome.error);
              return outcome.error;
            }));
}

// The same when the caller wants no answer.
template <class Work>
QFuture<void> reported(CofferStore& store, Work work) {
  return reportedDone(store, std::move(work)).then([](bool) {});
}

// The error `future` ended with; null when it finished.
inline QFuture<std::exception_ptr> errorOf(QFuture<void> future) {
  return future.then(uiThread(), [](QFuture<void> done) -> std::exception_ptr {
    try {
      done.waitForFinished();
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  });
}

// Removes the attachment files of the environment that no row names, none
// that sync still waits to apply, none younger than the sweep's grace and
// none `holds` held while it ran; throws what the reads and the file
// system throw. Gives how many files nothing kept but their youth or a
// hold.
std::int64_t sweepUnreferencedAttachments(AppEnvironment& environment,
                                          std::chrono::milliseconds grace,
                                          AttachmentHolds* holds = nullptr);

}  // namespace coffer::store_internal
