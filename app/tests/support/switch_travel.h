// Following a switch's knob event by event after a flip.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "app/kit/switch_style.h"
#include "app/tests/support/waiting.h"

namespace coffer::testing {

// Runs the event loop until the knob rests at the end `on` puts it at,
// failing at the first step where the switch reads the other value or the
// knob moves back towards the other end.
inline ::testing::AssertionResult travelsTo(const kit::TallyfernSwitch& toggle, bool on) {
  const double target = on ? 1.0 : 0.0;
  double last = toggle.knobProgress();
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    const double now = toggle.knobProgress();
    if (toggle.isChecked() != on) {
      return ::testing::AssertionFailure()
             << "the switch reads " << (on ? "off" : "on") << " with its knob at " << now;
    }
    if (on ? now < last : now > last) {
      return ::testing::AssertionFailure() << "the knob went back from " << last << " to " << now;
    }
    if (now == target) return ::testing::AssertionSuccess();
    if (timer.elapsed() > kPatienceMilliseconds) {
      return ::testing::AssertionFailure() << "the knob stayed at " << now;
    }
    last = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

}  // namespace coffer::testing
