/*
 * Arms a kernel timer file and turns its expiry into one Qt signal, with a QTimer as the fallback
 * path. Both paths end in expire(), where active_ is the shared gate: cancel() does not stop the
 * QTimer, it only makes the later call do nothing.
 */
#include "app/model/boot_clock_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <cstdint>

namespace coffer {

BootClockTimer::BootClockTimer(std::chrono::milliseconds after, QObject* parent) : QObject(parent) {
  descriptor_ = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (descriptor_ >= 0) {
    // An all-zero it_value would disarm the timer file, so waits of zero or less become 1 ms. A
    // wait of 1500 ms splits into 1 s and 500000000 ns.
    const auto count = std::max<std::int64_t>(after.count(), 1);
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(count / 1000);
    expiry.it_value.tv_nsec = static_cast<long>((count % 1000) * 1000000);
    if (timerfd_settime(descriptor_, 0, &expiry, nullptr) == 0) {
      notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
      connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto read = ::read(descriptor_, &expirations, sizeof expirations);
        expire();
      });
      return;
    }
    ::close(descriptor_);
    descriptor_ = -1;
  }
  QTimer::singleShot(after, this, [this] { expire(); });
}

BootClockTimer::~BootClockTimer() {
  // The notifier must go before the descriptor it watches is closed.
  notifier_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
}

void BootClockTimer::cancel() {
  active_ = false;
  if (notifier_) notifier_->setEnabled(false);
}

void BootClockTimer::expire() {
  if (!active_) return;
  // Cleared before the signal, so a slot that asks isActive() already sees a finished timer.
  active_ = false;
  if (notifier_) notifier_->setEnabled(false);
  emit fired();
}

}  // namespace coffer
