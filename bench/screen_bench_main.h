// The main of a benchmark of screens and the kit: an offscreen application
// object with the kit installed, English texts and the en_US locale, as the
// program runs them.
#pragma once

#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <QApplication>

#include "app/kit/theme.h"
#include "core/support/app_language.h"

namespace coffer::bench {

inline int runScreenBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  kit::installKit();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en_US"), status);
  publishLanguage(AppLanguage::english);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace coffer::bench
