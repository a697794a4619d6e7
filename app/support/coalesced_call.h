// One call on the next turn of the event loop however often it is asked for
// before then; a direct call in between drops the pending turn.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <utility>

namespace coffer {

class CoalescedCall {
 public:
  // `owner` outlives this object (usually it holds it); its deletion drops a
  // pending turn.
  CoalescedCall(QObject* owner, std::function<void()> call)
      : owner_(owner), call_(std::move(call)) {}

  void schedule() {
    if (queued_) return;
    queued_ = true;
    QMetaObject::invokeMethod(
        owner_,
        [this] {
          if (!queued_) return;
          queued_ = false;
          call_();
        },
        Qt::QueuedConnection);
  }
  // The call ran directly: a pending turn finds nothing to do.
  void done() noexcept { queued_ = false; }

 private:
  QObject* owner_;
  std::function<void()> call_;
  bool queued_ = false;
};

}  // namespace coffer
