#include "core/support/interface_texts.h"

#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/support/interface_texts_internal.h"

namespace coffer {

namespace {

using detail::Translation;

// The parts of the Spanish catalogue, keyed by the English text.
constexpr std::span<const Translation> (*kSpanishParts[])() = {
    detail::spanishModelTexts,         detail::spanishLedgerTexts,
    detail::spanishAccountTexts,       detail::spanishScreenTexts,
    detail::spanishHelpTexts,          detail::spanishSharedBalancesTexts,
    detail::spanishSharedExpenseTexts, detail::spanishSharingGroupTexts,
    detail::spanishPersonTexts,        detail::spanishLedgerDaysTexts,
    detail::spanishLedgerHeaderTexts,  detail::spanishAppObjectTexts,
    detail::spanishWindowTexts,        detail::spanishPanelFrameTexts,
    detail::spanishEditorTexts,        detail::spanishLedgerEmptyTexts,
    detail::spanishPanelModelTexts,    detail::spanishEditorPayeeTexts,
    detail::spanishEditorTaxTexts,     detail::spanishEditorSheetTexts,
    detail::spanishLedgerScreenTexts,  detail::spanishLedgerActionsTexts};

// Made once, on first use, and only read afterwards.
const std::unordered_map<std::string_view, std::string_view>& spanishTable() {
  static const auto table = [] {
    std::unordered_map<std::string_view, std::string_view> map;
    for (auto part : kSpanishParts) {
      for (const auto& t : part()) map.emplace(t.english, t.spanish);
    }
    return map;
  }();
  return table;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string format(std::string_view pattern, std::string_view key,
                   std::initializer_list<TextArgument> arguments, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::MessageFormat formatter(unicode(pattern), locale, status);
  if (U_FAILURE(status)) return std::string(key);
  std::vector<icu::UnicodeString> names;
  std::vector<icu::Formattable> values;
  names.reserve(arguments.size());
  values.reserve(arguments.size());
  for (const auto& argument : arguments) {
    names.push_back(unicode(argument.name));
    if (const auto* number = std::get_if<std::int64_t>(&argument.value)) {
      values.emplace_back(static_cast<int64_t>(*number));
    } else {
      values.emplace_back(unicode(std::get<std::string>(argument.value)));
    }
  }
  icu::UnicodeString result;
  formatter.format(names.data(), values.data(), static_cast<int32_t>(values.size()), result,
                   status);
  if (U_FAILURE(status)) return std::string(key);
  std::string text;
  result.toUTF8String(text);
  return text;
}

}  // namespace

TextCatalogue catalogueForCode(std::string_view languageCode) {
  return languageCode == "es" ? TextCatalogue::spanish : TextCatalogue::english;
}

namespace {

// Keys asked for in Spanish that have no translation, kept for the screen
// gallery to list; bounded, since stored names may be asked for too.
constexpr std::size_t kMissesKept = 2000;
std::mutex missesMutex;
std::set<std::string, std::less<>>& misses() {
  static std::set<std::string, std::less<>> seen;
  return seen;
}

void recordMiss(std::string_view key) {
  std::lock_guard lock(missesMutex);
  auto& seen = misses();
  if (seen.size() < kMissesKept && !seen.contains(key)) seen.emplace(key);
}

}  // namespace

std::string_view catalogueText(TextCatalogue catalogue, std::string_view key) {
  if (catalogue == TextCatalogue::english) return key;
  const auto& table = spanishTable();
  auto found = table.find(key);
  if (found != table.end()) return found->second;
  recordMiss(key);
  return key;
}

std::vector<std::string> untranslatedKeysAsked() {
  std::lock_guard lock(missesMutex);
  return {misses().begin(), misses().end()};
}

std::vector<std::string_view> translatedKeys() {
  std::vector<std::string_view> keys;
  for (auto part : kSpanishParts) {
    for (const auto& t : part()) keys.push_back(t.english);
  }
  return keys;
}

TextCatalogue catalogueForLanguage(AppLanguage language, const icu::Locale& base) {
  return catalogueForCode(appLanguageLocale(language, base).getLanguage());
}

std::string localizedIn(AppLanguage language, std::string_view key,
                        std::initializer_list<TextArgument> arguments, const icu::Locale& base) {
  const icu::Locale locale = appLanguageLocale(language, base);
  return format(catalogueText(catalogueForCode(locale.getLanguage()), key), key, arguments, locale);
}

std::string localizedInAppLanguage(std::string_view key,
                                   std::initializer_list<TextArgument> arguments,
                                   const icu::Locale& base) {
  return localizedIn(publishedLanguage(), key, arguments, base);
}

}  // namespace coffer
