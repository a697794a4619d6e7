// The system locale and the interface language for one test, put back as
// they were when it ends.
#pragma once

#include <unicode/locid.h>
#include <unicode/utypes.h>

#include "core/support/app_language.h"

namespace coffer::testing {

class InterfaceScope {
 public:
  InterfaceScope(const char* systemLocaleName, AppLanguage language)
      : savedLocale_(icu::Locale::getDefault()), savedLanguage_(publishedLanguage()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(systemLocaleName), status);
    publishLanguage(language);
  }
  ~InterfaceScope() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(savedLocale_, status);
    publishLanguage(savedLanguage_);
  }
  InterfaceScope(const InterfaceScope&) = delete;
  InterfaceScope& operator=(const InterfaceScope&) = delete;

 private:
  icu::Locale savedLocale_;
  AppLanguage savedLanguage_;
};

}  // namespace coffer::testing
