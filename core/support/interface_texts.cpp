/*
 * Turns an English interface text, which doubles as its lookup key, into the text shown to the
 * user. A language and a base locale settle on one ICU locale; its language code picks the
 * catalogue, the catalogue supplies a pattern, and ICU's MessageFormat fills in the named
 * arguments for that locale. A key without a translation falls back to the English text and, if it
 * holds words, is noted in a shared, mutex-guarded set that can be drained later. Parsed patterns
 * are cached per thread, so formatting needs no lock.
 */
#include "core/support/interface_texts.h"

#include <unicode/msgfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/support/interface_texts_internal.h"

namespace coffer {

namespace {

using detail::Translation;

// The parts of the Spanish catalogue, keyed by the English text.
constexpr std::span<const Translation> (*kSpanishParts[])() = {detail::spanishModelTexts,
                                                               detail::spanishLedgerTexts,
                                                               detail::spanishAccountTexts,
                                                               detail::spanishScreenTexts,
                                                               detail::spanishHelpTexts,
                                                               detail::spanishSharedBalancesTexts,
                                                               detail::spanishSharedExpenseTexts,
                                                               detail::spanishSharingGroupTexts,
                                                               detail::spanishPersonTexts,
                                                               detail::spanishLedgerDaysTexts,
                                                               detail::spanishLedgerHeaderTexts,
                                                               detail::spanishAppObjectTexts,
                                                               detail::spanishWindowTexts,
                                                               detail::spanishPanelFrameTexts,
                                                               detail::spanishEditorTexts,
                                                               detail::spanishLedgerEmptyTexts,
                                                               detail::spanishPanelModelTexts,
                                                               detail::spanishEditorPayeeTexts,
                                                               detail::spanishEditorTaxTexts,
                                                               detail::spanishEditorSheetTexts,
                                                               detail::spanishLedgerScreenTexts,
                                                               detail::spanishLedgerActionsTexts,
                                                               detail::spanishCommitmentTexts,
                                                               detail::spanishReceiptIntakeTexts,
                                                               detail::spanishDocumentsTexts,
                                                               detail::spanishDebtTexts,
                                                               detail::spanishProductTexts,
                                                               detail::spanishInvestmentTexts,
                                                               detail::spanishBudgetTexts,
                                                               detail::spanishAnalysisTexts,
                                                               detail::spanishReportChartTexts,
                                                               detail::spanishListTexts,
                                                               detail::spanishOverviewPieceTexts,
                                                               detail::spanishRateTexts,
                                                               detail::spanishTaxScreenTexts,
                                                               detail::spanishExportTexts,
                                                               detail::spanishReconcileTexts,
                                                               detail::spanishRuleTexts,
                                                               detail::spanishStatementImportTexts,
                                                               detail::spanishReceiptItemsTexts,
                                                               detail::spanishSettingsTexts,
                                                               detail::spanishBankTexts,
                                                               detail::spanishIndicatorStripTexts,
                                                               detail::spanishAppImportTexts,
                                                               detail::spanishAssistantTexts,
                                                               detail::spanishSettingsScreenTexts,
                                                               detail::spanishReportSectionTexts,
                                                               detail::spanishReportsScreenTexts,
                                                               detail::spanishOverviewPageTexts,
                                                               detail::spanishAccountsPageTexts,
                                                               detail::spanishSearchTexts,
                                                               detail::spanishSyncServerTexts};

// Made once, on first use, and only read afterwards.
const std::unordered_map<std::string_view, std::string_view>& spanishTable() {
  // Initialising a function-local static is thread-safe, so the first callers may race here. The
  // map holds views into the parts' data, not copies. emplace keeps an existing entry, so when two
  // parts translate the same English text the earlier one in kSpanishParts wins.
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

// The key serves as the fallback result: if the pattern does not parse or the formatting fails,
// the caller gets the raw English text, placeholders included, instead of an error.
std::string format(std::string_view pattern, std::string_view key,
                   std::initializer_list<TextArgument> arguments, const icu::Locale& locale) {
  // Parsed once per pattern, locale and thread; bounded, since stored names
  // may be asked for too.
  constexpr std::size_t kKept = 1024;
  // Being thread_local, the map and its formatters are never shared between threads, which is why
  // nothing here locks.
  thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::MessageFormat>,
                        std::less<>>
      formatters;
  UErrorCode status = U_ZERO_ERROR;
  // The strings are copied because the cache outlives the caller's views. The full locale name is
  // part of the key, since the same pattern can format numbers differently in es_ES and es_MX.
  auto cacheKey = std::make_pair(std::string(pattern), std::string(locale.getName()));
  auto found = formatters.find(cacheKey);
  if (found == formatters.end()) {
    // A pattern that fails to parse is not cached, so it is parsed again each time it is asked
    // for.
    auto made = std::make_unique<icu::MessageFormat>(unicode(pattern), locale, status);
    if (U_FAILURE(status)) return std::string(key);
    // A full cache is emptied outright instead of evicting single entries. This has to come before
    // the emplace, or the iterator kept in `found` would be invalidated.
    if (formatters.size() >= kKept) formatters.clear();
    found = formatters.emplace(std::move(cacheKey), std::move(made)).first;
  }
  const icu::MessageFormat& formatter = *found->second;
  // Parallel arrays: names[i] belongs to values[i], and the format call below passes a single
  // count for both.
  std::vector<icu::UnicodeString> names;
  std::vector<icu::Formattable> values;
  names.reserve(arguments.size());
  values.reserve(arguments.size());
  for (const auto& argument : arguments) {
    names.push_back(unicode(argument.name));
    // Integers stay numeric so that plural branches can choose by value and number formats can
    // apply. Any other value must hold a std::string, because std::get throws otherwise.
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

// The match is exact, so a bare language code is expected: "es" gives Spanish, while "es_MX", "ES"
// or an empty code gives English.
TextCatalogue catalogueForCode(std::string_view languageCode) {
  return languageCode == "es" ? TextCatalogue::spanish : TextCatalogue::english;
}

namespace {

// Keys with words asked for in Spanish that have no translation, kept for
// the screen gallery to check; bounded, since stored names may be asked for
// too.
constexpr std::size_t kMissesKept = 2000;
// Guards the set returned by misses(), which takes no lock itself; hold this mutex for as long as
// the reference is in use.
std::mutex missesMutex;
std::set<std::string, std::less<>>& misses() {
  static std::set<std::string, std::less<>> seen;
  return seen;
}

// Repeated misses are stored once. When the set is full, new keys are dropped until
// takeUntranslatedKeysAsked empties it.
void recordMiss(std::string_view key) {
  std::lock_guard lock(missesMutex);
  auto& seen = misses();
  if (seen.size() < kMissesKept && !seen.contains(key)) seen.emplace(key);
}

bool isWordCharacter(char c) {
  // The cast matters: bytes above 0x7F can be negative as char, and passing a negative value other
  // than EOF to isalnum is undefined.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::size_t skipSpaces(std::string_view text, std::size_t i) {
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  return i;
}

// The end of the plain argument ("{name}", "{name, number, ...}", or of a
// date or time) that opens at `open`, just past its '}'; npos when none
// opens there.
std::size_t plainArgumentEnd(std::string_view key, std::size_t open) {
  // For "{amount, number}" opening at 0, the name spans 1 to 6, the comma is at 7, the type starts
  // at 9 and the brace at 15 closes it, so the result is 16.
  std::size_t i = skipSpaces(key, open + 1);
  const std::size_t name = i;
  while (i < key.size() && isWordCharacter(key[i])) ++i;
  if (i == name) return std::string_view::npos;
  i = skipSpaces(key, i);
  if (i < key.size() && key[i] == '}') return i + 1;
  if (i >= key.size() || key[i] != ',') return std::string_view::npos;
  // The comma sits inside the key, so the offset is at most key.size() and substr cannot throw.
  const std::string_view rest = key.substr(skipSpaces(key, i + 1));
  // Plural and select arguments are turned down here because their branches may contain words that
  // need translating.
  if (!rest.starts_with("number") && !rest.starts_with("date") && !rest.starts_with("time"))
    return std::string_view::npos;
  // key.size() - rest.size() turns the start of `rest` back into an offset in `key`. Meeting '{'
  // before '}' means something is nested, so the argument is not plain.
  const std::size_t close = key.find_first_of("{}", key.size() - rest.size());
  if (close == std::string_view::npos || key[close] != '}') return std::string_view::npos;
  return close + 1;
}

}  // namespace

// Plain arguments are skipped so their names do not count as words: "{subject}, {period}" gives
// false, "{days} days" gives true. The brace of a plural argument is stepped over as an ordinary
// character, and the letters after it then give true. An empty key gives false.
bool keyHasWords(std::string_view key) {
  for (std::size_t i = 0; i < key.size();) {
    if (key[i] == '{') {
      const std::size_t end = plainArgumentEnd(key, i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    UChar32 c = 0;
    const auto length = static_cast<int32_t>(key.size());
    auto at = static_cast<int32_t>(i);
    // Advances `at` past a whole code point, so accented and non-Latin letters are recognised.
    // Malformed UTF-8 yields a negative c, which counts as a word.
    U8_NEXT(key.data(), at, length, c);
    if (c < 0 || u_isalpha(c) != 0) return true;
    i = static_cast<std::size_t>(at);
  }
  return false;
}

// The result may be `key` itself, so the caller must keep the key's storage alive while using it.
std::string_view catalogueText(TextCatalogue catalogue, std::string_view key) {
  if (catalogue == TextCatalogue::english) return key;
  const auto& table = spanishTable();
  auto found = table.find(key);
  if (found != table.end()) return found->second;
  if (keyHasWords(key)) recordMiss(key);
  return key;
}

// Copying and clearing happen under one lock, so a key recorded by another thread lands either in
// this result or in the next. The keys come out sorted.
std::vector<std::string> takeUntranslatedKeysAsked() {
  std::lock_guard lock(missesMutex);
  std::vector<std::string> keys(misses().begin(), misses().end());
  misses().clear();
  return keys;
}

// Goes through the parts directly, not the merged table, so an English text present in two parts
// appears twice.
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
  // One locale drives both steps: its language picks the catalogue, and the whole locale governs
  // formatting. In Spanish, "Before: {amount}" with amount "5" becomes "Antes: 5".
  const icu::Locale locale = appLanguageLocale(language, base);
  return format(catalogueText(catalogueForCode(locale.getLanguage()), key), key, arguments, locale);
}

std::string localizedInAppLanguage(std::string_view key,
                                   std::initializer_list<TextArgument> arguments,
                                   const icu::Locale& base) {
  // The language is read anew on each call, so texts already returned keep the language they were
  // made in.
  return localizedIn(publishedLanguage(), key, arguments, base);
}

}  // namespace coffer
