// The interface's own language and look, chosen apart from the system's:
// their closed sets, the interface locale, the two process-wide published
// choices that code without the settings objects reads from any thread, and
// the address of a page of the product website in the interface language.
#pragma once

#include <unicode/locid.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace coffer {

enum class AppAppearance { system, light, dark };
enum class DarkTone { midnight, night };
enum class AppLanguage { system, english, spanish };

inline constexpr std::array<AppAppearance, 3> appAppearanceAllCases = {
    AppAppearance::system, AppAppearance::light, AppAppearance::dark};
inline constexpr std::array<DarkTone, 2> darkToneAllCases = {DarkTone::midnight, DarkTone::night};
inline constexpr std::array<AppLanguage, 3> appLanguageAllCases = {
    AppLanguage::system, AppLanguage::english, AppLanguage::spanish};

// Raw values are the case names; reading is exact, letter case included.
std::string_view toText(AppAppearance appearance);
std::string_view toText(DarkTone tone);
std::string_view toText(AppLanguage language);
std::optional<AppAppearance> appAppearanceFromText(std::string_view text);
std::optional<DarkTone> darkToneFromText(std::string_view text);
std::optional<AppLanguage> appLanguageFromText(std::string_view text);

// The interface locale: `system` gives `base` unchanged; English or Spanish
// give a new locale of "en" or "es" with the base locale's region when it has
// one (localeRegion), and nothing else of the base locale.
icu::Locale appLanguageLocale(AppLanguage language, const icu::Locale& base);

// The region a locale names ("ES" of es_ES); empty when it names none, and
// for the POSIX locale ICU reads from a "C" or "POSIX" environment
// (en_US_POSIX), whose "US" is nobody's choice.
std::string localeRegion(const icu::Locale& locale);

// The region of a time zone ("ES" of Europe/Madrid); empty for a zone of no
// region (UTC) or an unknown one.
std::string timeZoneRegion(std::string_view zoneID);
// The region of the system's time zone.
std::string systemTimeZoneRegion();

// The published choices: `system` and `midnight` until a settings object
// publishes the stored one. Each read and write is one atomic step.
AppLanguage publishedLanguage() noexcept;
void publishLanguage(AppLanguage language) noexcept;
DarkTone publishedDarkTone() noexcept;
void publishDarkTone(DarkTone tone) noexcept;

// The system's locale (the process default, taken from the environment);
// plain English with no region ("en") where the environment names none
// ("C", "POSIX", "C.UTF-8").
icu::Locale systemLocale();

// The interface locale: the system locale adjusted to the published
// interface language.
icu::Locale interfaceLocale();

// The decimal separator of a locale for typed numbers (rates, percentages):
// a point or a comma, the locale's own when it is one of them, else a comma.
char decimalSeparatorOf(const icu::Locale& locale);
// The same for the interface locale.
char interfaceDecimalSeparator();

// The language code of the interface locale for the published language on
// `base`: "es" also for `system` on a Spanish system. Chooses the example
// ledger's language.
std::string interfaceLanguageCode(const icu::Locale& base = systemLocale());

// The product website's base address: scheme and host, no trailing slash.
std::string_view websiteBase();

// A page of the product website in the interface language: the base address,
// "/es/" when the interface locale's language is Spanish, else "/", then
// `path`; none when the result is not a web address.
std::optional<std::string> websiteURL(std::string_view path,
                                      const icu::Locale& base = systemLocale());

// The website's page of what each version changed, with its download.
inline constexpr std::string_view kUpdatesPage = "linux/updates/";

// The running version as the build names it ("1.2"): no build number.
std::string_view shortVersion();

}  // namespace coffer
