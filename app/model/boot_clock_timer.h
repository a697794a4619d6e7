// A one-shot timer on the boot clock, which keeps counting while the
// computer sleeps: a timer file (CLOCK_BOOTTIME) watched on the thread the
// timer lives on. `fired` is emitted once, on that thread.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <chrono>
#include <memory>

namespace coffer {

class BootClockTimer : public QObject {
  Q_OBJECT

 public:
  // Starts at once. When no timer file can be made, falls back to the
  // monotonic clock of a QTimer.
  explicit BootClockTimer(std::chrono::milliseconds after, QObject* parent = nullptr);
  ~BootClockTimer() override;
  BootClockTimer(const BootClockTimer&) = delete;
  BootClockTimer& operator=(const BootClockTimer&) = delete;

  // Stops it; a timer stopped or fired never fires again.
  void cancel();
  bool isActive() const noexcept { return active_; }

 signals:
  void fired();

 private:
  void expire();

  int descriptor_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool active_ = true;
};

}  // namespace coffer
