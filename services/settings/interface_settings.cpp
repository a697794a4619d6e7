/*
 * Turns three stored texts into typed choices and back, with a default for text that does not
 * parse. The setting objects read their choices once at construction and publish the tone or
 * language right away, so the rest of the program has it before any setter runs. A setter stores
 * the text, publishes where there is something to publish, and calls the observer last, only for a
 * different value.
 */
#include "services/settings/interface_settings.h"

#include "services/settings/setting_store.h"

namespace coffer {

namespace {

constexpr const char* kAppearanceKey = "interfaceAppearance";
constexpr const char* kDarkToneKey = "darkTone";
constexpr const char* kLanguageKey = "interfaceLanguage";

// Stores the key's text, then runs `apply`.
template <class Apply>
void storeTextThenApply(UserDefaults& defaults, const char* key, std::string_view raw,
                        Apply apply) {
  storeThenApply([&] { defaults.setText(key, raw); }, apply);
}

}  // namespace

// The key is left as it is when its text is not recognised; the default is only returned, not
// written back.
AppAppearance storedAppearance(const UserDefaults& defaults) {
  return appAppearanceFromText(defaults.text(kAppearanceKey)).value_or(AppAppearance::system);
}

DarkTone storedDarkTone(const UserDefaults& defaults) {
  return darkToneFromText(defaults.text(kDarkToneKey)).value_or(DarkTone::midnight);
}

AppLanguage storedLanguage(const UserDefaults& defaults) {
  return appLanguageFromText(defaults.text(kLanguageKey)).value_or(AppLanguage::system);
}

AppearanceSetting::AppearanceSetting(UserDefaults& defaults)
    : defaults_(defaults),
      appearance_(storedAppearance(defaults)),
      darkTone_(storedDarkTone(defaults)) {
  publishDarkTone(darkTone_);
}

void AppearanceSetting::setAppearance(AppAppearance appearance) {
  // The appearance is not published as the tone is, so the observer is the only one told of it
  // from here.
  storeTextThenApply(defaults_, kAppearanceKey, toText(appearance), [&] {
    if (appearance_ == appearance) return;
    appearance_ = appearance;
    if (observer_) observer_();
  });
}

void AppearanceSetting::setDarkTone(DarkTone tone) {
  storeTextThenApply(defaults_, kDarkToneKey, toText(tone), [&] {
    // Published before the comparison, so setting the held tone again still publishes it, while
    // the observer stays quiet.
    publishDarkTone(tone);
    if (darkTone_ == tone) return;
    darkTone_ = tone;
    if (observer_) observer_();
  });
}

LanguageSetting::LanguageSetting(UserDefaults& defaults)
    : defaults_(defaults), language_(storedLanguage(defaults)) {
  publishLanguage(language_);
}

void LanguageSetting::setLanguage(AppLanguage language) {
  storeTextThenApply(defaults_, kLanguageKey, toText(language), [&] {
    // Comes before the observer call, so texts the observer fetches anew are already in the new
    // language.
    publishLanguage(language);
    if (language_ == language) return;
    language_ = language;
    if (observer_) observer_();
  });
}

}  // namespace coffer
