// The interface's texts: one catalogue keyed by the English text, which is an
// ICU MessageFormat pattern (named arguments, plural and select forms), with
// a Spanish translation per key. Every text that code puts together for the
// user goes through localizedInAppLanguage.
#pragma once

#include <unicode/locid.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/support/app_language.h"

namespace coffer {

struct TextArgument {
  std::string name;
  std::variant<std::int64_t, std::string> value;
};

// The catalogue of a language code: "es" for Spanish; any other code is the
// English catalogue, whose texts are the keys themselves.
enum class TextCatalogue { english, spanish };
TextCatalogue catalogueForCode(std::string_view languageCode);

// The pattern of `key` in `catalogue`; the key itself when the catalogue has
// no translation of it.
std::string_view catalogueText(TextCatalogue catalogue, std::string_view key);

// Whether a key has letters outside its plain arguments, and so needs a text
// of its own in each language: "{count,number,integer}", "+{count}" and
// "{from} – {to}" have none and read the same in every language.
bool keyHasWords(std::string_view key);

// The keys with words asked for in Spanish since the last call that have no
// translation, sorted, and forgets them (the screen gallery checks its
// Spanish pages with them).
std::vector<std::string> takeUntranslatedKeysAsked();

// Every key that has a Spanish translation, in catalogue order.
std::vector<std::string_view> translatedKeys();

// The catalogue a language reads from: the system locale's language for
// `system`, else the chosen one.
TextCatalogue catalogueForLanguage(AppLanguage language, const icu::Locale& base);

// `key` with its arguments in the published interface language, formatted
// with the interface locale on `base`. The language is read once per call.
// A pattern that cannot be formatted gives the key as it is.
std::string localizedInAppLanguage(std::string_view key,
                                   std::initializer_list<TextArgument> arguments = {},
                                   const icu::Locale& base = systemLocale());

// The same for a given language rather than the published one.
std::string localizedIn(AppLanguage language, std::string_view key,
                        std::initializer_list<TextArgument> arguments = {},
                        const icu::Locale& base = systemLocale());

}  // namespace coffer
