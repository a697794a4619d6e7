// The road for a step of the app model's own chains of background work: the
// step runs on the application object, so Qt never waits on a context that
// may be deleted first, and its function runs only while its owner lives.
// Once the owner is gone the step ends the chain with OwnerGone, so no later
// step runs either and nothing runs on a destroyed object.
//
//   read.then(uiThread(), whileAlive(this, [this](Attempt<Rows> rows) { … }));
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <exception>
#include <utility>

namespace coffer {

// What a chain ends with once the object its steps run on is gone.
struct OwnerGone : std::exception {
  const char* what() const noexcept override { return "the owner of the work is gone"; }
};

// The context of every guarded step.
inline QObject* uiThread() { return QCoreApplication::instance(); }

namespace while_alive_detail {

// Qt reads a step's argument from its call operator, so each guarded step
// has the one of the function it wraps.
template <class F, class Call>
struct Guarded;

#define COFFER_GUARDED_CALL(QUALIFIERS)               \
  template <class F, class R, class C, class... A>    \
  struct Guarded<F, R (C::*)(A...) QUALIFIERS> {      \
    QPointer<const QObject> owner;                    \
    F function;                                       \
    R operator()(A... arguments) {                    \
      if (owner.isNull()) throw OwnerGone();          \
      return function(std::forward<A>(arguments)...); \
    }                                                 \
  };
COFFER_GUARDED_CALL()
COFFER_GUARDED_CALL(const)
COFFER_GUARDED_CALL(noexcept)
COFFER_GUARDED_CALL(const noexcept)
#undef COFFER_GUARDED_CALL

}  // namespace while_alive_detail

template <class F>
auto whileAlive(const QObject* owner, F function) {
  return while_alive_detail::Guarded<F, decltype(&F::operator())>{QPointer<const QObject>(owner),
                                                                  std::move(function)};
}

}  // namespace coffer
