// Waiting in the app tests: always on a condition, never for a set time,
// with one patience long enough for a two-core machine running the
// sanitizer build with four times as much work as it has cores. A condition that holds ends the
// wait at once, so the patience only ever lengthens a failing test.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace coffer::testing {

inline constexpr int kPatienceMilliseconds = 240'000;

// Runs the event loop until `done` holds (true) or the patience runs out.
template <class Done>
bool spinUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > kPatienceMilliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace coffer::testing
