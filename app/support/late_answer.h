// The one road for a background answer to an object of the user-interface
// thread (a screen, a loader): the continuation runs on the application
// object, so it never waits on a context that may be deleted first; a guard
// on the receiver drops the answer once the receiver is gone; and a run
// ticket drops the answer of a run a newer one superseded. The handler
// captures the receiver freely: it only runs while the receiver lives.
//
//   deliverTo(this, store_.saveAccount(account), [this](bool saved) { … });
//   deliverTo(this, store_.receipts().productList(), ticket, [this](auto products) { … });
//
// The returned future finishes once the handler ran or the answer was
// dropped; a handler may return a QFuture<void>, which the returned future
// then waits for too. A future that ends with an error passes it on and
// runs no handler.
#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <type_traits>
#include <utility>

#include "app/support/keyed_task.h"

namespace coffer {

namespace late_answer_detail {

template <class R>
inline constexpr bool isVoidFuture = false;
template <>
inline constexpr bool isVoidFuture<QFuture<void>> = true;

// Whether the answer still has somewhere to go.
template <class Receiver>
struct Destination {
  QPointer<Receiver> receiver;
  RunTicket ticket;
  bool isOpen() const { return !receiver.isNull() && ticket.isCurrent(); }
};

template <class Result>
void checkResult() {
  static_assert(std::is_void_v<Result> || isVoidFuture<Result>,
                "a late answer's handler gives nothing or a QFuture<void>");
}

}  // namespace late_answer_detail

template <class Receiver, class T, class Handler>
QFuture<void> deliverTo(Receiver* receiver, QFuture<T> future, RunTicket ticket, Handler handler) {
  static_assert(std::is_base_of_v<QObject, Receiver>, "the receiver is a QObject");
  late_answer_detail::Destination<Receiver> to{QPointer<Receiver>(receiver), std::move(ticket)};
  QObject* context = QCoreApplication::instance();
  if constexpr (std::is_void_v<T>) {
    using Result = std::invoke_result_t<Handler&>;
    late_answer_detail::checkResult<Result>();
    if constexpr (std::is_void_v<Result>) {
      return future.then(context, [to, handler = std::move(handler)]() mutable {
        if (to.isOpen()) handler();
      });
    } else {
      return future
          .then(context,
                [to, handler = std::move(handler)]() mutable -> QFuture<void> {
                  if (!to.isOpen()) return QtFuture::makeReadyFuture();
                  return handler();
                })
          .unwrap();
    }
  } else {
    using Result = std::invoke_result_t<Handler&, T>;
    late_answer_detail::checkResult<Result>();
    if constexpr (std::is_void_v<Result>) {
      return future.then(context, [to, handler = std::move(handler)](T value) mutable {
        if (to.isOpen()) handler(std::move(value));
      });
    } else {
      return future
          .then(context,
                [to, handler = std::move(handler)](T value) mutable -> QFuture<void> {
                  if (!to.isOpen()) return QtFuture::makeReadyFuture();
                  return handler(std::move(value));
                })
          .unwrap();
    }
  }
}

// The same for an answer no newer run can supersede.
template <class Receiver, class T, class Handler>
QFuture<void> deliverTo(Receiver* receiver, QFuture<T> future, Handler handler) {
  return deliverTo(receiver, std::move(future), RunTicket(), std::move(handler));
}

}  // namespace coffer
