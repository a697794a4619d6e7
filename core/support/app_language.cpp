/*
 * Turns the language, appearance and dark tone settings into text and back, and works out from the
 * chosen language and the device's region which ICU locale the interface uses. A published
 * language is kept in one atomic byte; interfaceLocale() reads it and combines it with
 * systemLocale(), while interfaceLanguageCode() and websiteURL() combine it with a locale the
 * caller passes. Until something is published, the language is system and the tone is midnight.
 * The two bytes are independent, so a reader may see a new language together with an old tone.
 */
#include "core/support/app_language.h"

#include <unicode/dcfmtsym.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/support/closed_set.h"

#ifndef COFFER_WEBSITE_BASE
// Used when the build does not define its own base. The value ends without a slash because
// websiteURL() adds one.
#define COFFER_WEBSITE_BASE "https://tallyfern.app"
#endif

namespace coffer {

namespace {

// One byte each, written and read whole.
std::atomic<std::uint8_t> languageByte{static_cast<std::uint8_t>(AppLanguage::system)};
// The enum is narrowed to a byte here and in publishDarkTone(), so its values have to stay within
// 0 to 255 to come back unchanged.
std::atomic<std::uint8_t> darkToneByte{static_cast<std::uint8_t>(DarkTone::midnight)};

// What a web address may hold besides letters and digits (RFC 3986).
bool isAddressCharacter(char c) {
  // The ranges are spelled out for ASCII, so the answer does not depend on the C locale, and a
  // negative char is simply compared. The UTF-8 bytes of a letter such as ñ match nothing here or
  // in the list below and are refused.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

}  // namespace

std::string_view toText(AppAppearance appearance) {
  // There is no default branch, which lets a compiler warn when a new enumerator has no case.
  switch (appearance) {
    case AppAppearance::system:
      return "system";
    case AppAppearance::light:
      return "light";
    case AppAppearance::dark:
      return "dark";
  }
  // Reached by a value that matches no case, such as one cast from an unexpected number; it reads
  // as "system".
  return "system";
}

// Anything other than night reads as "midnight", so a third tone would need its own branch here.
std::string_view toText(DarkTone tone) { return tone == DarkTone::night ? "night" : "midnight"; }

std::string_view toText(AppLanguage language) {
  switch (language) {
    case AppLanguage::system:
      return "system";
    case AppLanguage::english:
      return "english";
    case AppLanguage::spanish:
      return "spanish";
  }
  return "system";
}

std::optional<AppAppearance> appAppearanceFromText(std::string_view text) {
  return caseFromText<AppAppearance>(appAppearanceAllCases, text);
}

std::optional<DarkTone> darkToneFromText(std::string_view text) {
  return caseFromText<DarkTone>(darkToneAllCases, text);
}

std::optional<AppLanguage> appLanguageFromText(std::string_view text) {
  return caseFromText<AppLanguage>(appLanguageAllCases, text);
}

// Changes the language but keeps the region, so that formats still follow where the user is:
// spanish over en_US gives es_US, and english over de_DE gives en_DE. For system the base comes
// back whole; otherwise the locale is rebuilt from language and region alone, and a script,
// variant or keyword in the base is dropped.
icu::Locale appLanguageLocale(AppLanguage language, const icu::Locale& base) {
  if (language == AppLanguage::system) return base;
  // Only english and spanish get this far, so "en" stands for english. A further language would
  // fall into it too unless given its own branch.
  std::string identifier = language == AppLanguage::spanish ? "es" : "en";
  const std::string region = localeRegion(base);
  // The region is empty for a base without one and for a POSIX base; the identifier is then just
  // "es" or "en", with no trailing underscore.
  if (!region.empty()) identifier += "_" + region;
  return icu::Locale(identifier.c_str());
}

namespace {

// ICU's reading of a "C" or "POSIX" environment.
bool isPosixLocale(const icu::Locale& locale) {
  return std::strcmp(locale.getVariant(), "POSIX") == 0;
}

}  // namespace

std::string localeRegion(const icu::Locale& locale) {
  // ICU reads a "C" environment as en_US_POSIX, whose country is US. Without this check an
  // unconfigured system would count as being in the United States.
  if (isPosixLocale(locale)) return {};
  const char* region = locale.getCountry();
  // A locale without a region gives an empty string. A numeric area passes through unchanged, so
  // es_419 gives "419", unlike in timeZoneRegion(), which takes two-letter codes alone.
  return region != nullptr ? std::string(region) : std::string();
}

// Finds the region a time zone belongs to: "Europe/Madrid" gives "ES". An ID that ICU does not
// know sets a failure status and gives an empty string, the same answer as for a zone tied to no
// country.
std::string timeZoneRegion(std::string_view zoneID) {
  UErrorCode status = U_ZERO_ERROR;
  char region[8] = {};
  const int32_t length =
      icu::TimeZone::getRegion(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                   zoneID.data(), static_cast<int32_t>(zoneID.size()))),
                               region, sizeof region, status);
  if (U_FAILURE(status) || length != 2) return {};  // "001", the world, is no region
  return std::string(region, 2);
}

std::string systemTimeZoneRegion() {
  // createDefault() hands over ownership of the zone, so the unique_ptr is what frees it.
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString id;
  zone->getID(id);
  std::string text;
  id.toUTF8String(text);
  return timeZoneRegion(text);
}

AppLanguage publishedLanguage() noexcept {
  // The cast back is valid because the byte is written from an AppLanguage alone, at its
  // initialisation and in publishLanguage().
  return static_cast<AppLanguage>(languageByte.load(std::memory_order_acquire));
}

void publishLanguage(AppLanguage language) noexcept {
  // The release store pairs with the acquire load in publishedLanguage(): a thread that sees the
  // new language also sees what the publishing thread wrote before it.
  languageByte.store(static_cast<std::uint8_t>(language), std::memory_order_release);
}

DarkTone publishedDarkTone() noexcept {
  return static_cast<DarkTone>(darkToneByte.load(std::memory_order_acquire));
}

void publishDarkTone(DarkTone tone) noexcept {
  darkToneByte.store(static_cast<std::uint8_t>(tone), std::memory_order_release);
}

icu::Locale systemLocale() {
  const icu::Locale& locale = icu::Locale::getDefault();
  // Formats of "C" are nobody's: no grouping, a space after the sign.
  if (isPosixLocale(locale)) return icu::Locale("en");
  // Returned by value, so the caller holds a copy that a later change of ICU's default locale does
  // not touch.
  return locale;
}

// Worked out anew on each call, so a newly published language shows at the next call with nothing
// to refresh. In a "C" environment systemLocale() gives "en" without a region, and publishing
// spanish then yields plain "es".
icu::Locale interfaceLocale() { return appLanguageLocale(publishedLanguage(), systemLocale()); }

// The answer is a point or a comma and nothing else. The region matters as well as the language:
// es_ES gives a comma, es_MX a point. A locale with another mark, such as the Arabic decimal
// separator, gets the comma, as does one whose symbols fail to load.
char decimalSeparatorOf(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return ',';
  const icu::UnicodeString mark =
      symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
  // The empty check comes first so that the first character is read only when there is one.
  return !mark.isEmpty() && mark.charAt(0) == u'.' ? '.' : ',';
}

char interfaceDecimalSeparator() { return decimalSeparatorOf(interfaceLocale()); }

std::string interfaceLanguageCode(const icu::Locale& base) {
  // getLanguage() points into the temporary locale. The text is copied into the returned string
  // before that temporary goes away, so returning the bare pointer instead would leave it
  // dangling.
  return appLanguageLocale(publishedLanguage(), base).getLanguage();
}

// The view is onto a string literal, which lasts for the whole run.
std::string_view websiteBase() { return COFFER_WEBSITE_BASE; }

// Unlike the website base, this macro gets no fallback here, so it has to be defined by the build
// or a header for the file to compile.
std::string_view shortVersion() { return COFFER_SHORT_VERSION; }

// Builds the address of a page in the interface language, or nothing when the result is not a
// plausible address. The base locale decides the language only while the published setting is
// system.
std::optional<std::string> websiteURL(std::string_view path, const icu::Locale& base) {
  const bool spanish = interfaceLanguageCode(base) == "es";
  // The slash is added here, so the path comes without a leading one: "help" becomes "/es/help" in
  // Spanish and "/help" in any other language.
  std::string address = std::string(websiteBase()) + (spanish ? "/es/" : "/") + std::string(path);
  const auto scheme = address.find("://");
  // Requires "://" with at least one character before it and one after it.
  if (scheme == std::string::npos || scheme == 0 || scheme + 3 == address.size())
    return std::nullopt;
  // Nothing is escaped here: one space or accented letter refuses the whole address, so a path
  // that needs such characters has to arrive percent-encoded.
  for (char c : address) {
    if (!isAddressCharacter(c)) return std::nullopt;
  }
  return address;
}

}  // namespace coffer
