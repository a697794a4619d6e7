// The interface's look and language as the user chose them, kept in the user
// defaults. Each assignment stores its key, also when the value is the one
// already held; observers hear of a change only when the value differs. The
// objects belong to the user-interface thread.
#pragma once

#include <functional>
#include <utility>

#include "core/support/app_language.h"
#include "platform/user_defaults.h"

namespace coffer {

// Reads of the stored choices: absent or any other text gives the default.
AppAppearance storedAppearance(const UserDefaults& defaults);
DarkTone storedDarkTone(const UserDefaults& defaults);
AppLanguage storedLanguage(const UserDefaults& defaults);

class AppearanceSetting {
 public:
  // Reads "interfaceAppearance" and "darkTone", then publishes the tone.
  explicit AppearanceSetting(UserDefaults& defaults);

  AppAppearance appearance() const noexcept { return appearance_; }
  DarkTone darkTone() const noexcept { return darkTone_; }

  // A failed write (UserDefaultsError) is thrown after the value has taken
  // effect here and in the published tone, so the screen can say it was not
  // kept.
  void setAppearance(AppAppearance appearance);
  void setDarkTone(DarkTone tone);

  void onChange(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  UserDefaults& defaults_;
  AppAppearance appearance_;
  DarkTone darkTone_;
  std::function<void()> observer_;
};

class LanguageSetting {
 public:
  // Reads "interfaceLanguage", then publishes the language.
  explicit LanguageSetting(UserDefaults& defaults);

  AppLanguage language() const noexcept { return language_; }
  // As AppearanceSetting: stored, then published; a failed write is thrown
  // after both.
  void setLanguage(AppLanguage language);

  void onChange(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  UserDefaults& defaults_;
  AppLanguage language_;
  std::function<void()> observer_;
};

}  // namespace coffer
