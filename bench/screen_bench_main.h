// The application object of a benchmark of screens and the kit: offscreen,
// with the kit installed, English texts and the en_US locale.
#pragma once

#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "app/kit/theme.h"
#include "core/support/app_language.h"

namespace coffer::bench {

// The kit, English texts and the en_US locale, as the program runs them.
inline void prepareScreens() {
  kit::installKit();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en_US"), status);
  publishLanguage(AppLanguage::english);
}

// The same application object made on first use, for a benchmark that keeps
// the library's own main.
inline QApplication& screenApplication() {
  static int argc = 1;
  static char name[] = "screen_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* made = new QApplication(argc, argv);
    prepareScreens();
    return made;
  }();
  return *app;
}

// What destroys each fixture made by screenFixture(), last made first.
inline std::vector<void (*)()>& fixtureReleases() {
  static std::vector<void (*)()> releases;
  return releases;
}

// A benchmark's screens made on first use and destroyed by
// runScreenBenchmarks() while the application still stands: a widget must
// not outlive it, as a plain static would.
template <class Fixture>
Fixture& screenFixture() {
  static std::unique_ptr<Fixture> fixture;
  if (!fixture) {
    fixture = std::make_unique<Fixture>();
    fixtureReleases().push_back([] { fixture.reset(); });
  }
  return *fixture;
}

inline int runScreenBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  prepareScreens();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& releases = fixtureReleases();
  while (!releases.empty()) {
    const auto release = releases.back();
    releases.pop_back();
    release();
  }
  return 0;
}

}  // namespace coffer::bench
