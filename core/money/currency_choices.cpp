/*
 * Looks up the name of a currency code and searches two lists by code or name. The constructor
 * fills each list together with a parallel vector of folded keys, so position i of the keys
 * describes position i of the choices. matching() folds the query and runs passing() over both key
 * vectors, which gives back positions instead of copies; they index custom() and official() of the
 * same object.
 */
#include "core/money/currency_choices.h"

#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "core/money/currency_code.h"
#include "core/support/blank_text.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

bool isThreeAsciiLetters(std::string_view code) {
  return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

}  // namespace

std::optional<std::string> officialCurrencyName(std::string_view code, const icu::Locale& locale) {
  if (!isThreeAsciiLetters(code)) return std::nullopt;
  // Widening char by char is right only because the check above let through nothing but ASCII
  // letters; ucurr_getName needs the closing zero.
  const UChar isoCode[4] = {static_cast<UChar>(code[0]), static_cast<UChar>(code[1]),
                            static_cast<UChar>(code[2]), 0};
  UErrorCode status = U_ZERO_ERROR;
  UBool isChoiceFormat = false;
  int32_t length = 0;
  const UChar* name =
      ucurr_getName(isoCode, locale.getName(), UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
  // ICU reports falling back to the code itself as a warning, which U_FAILURE lets pass, so the
  // comparison with the code further down catches that case.
  if (U_FAILURE(status) || name == nullptr) return std::nullopt;
  std::string text;
  // With false and a length the UnicodeString only aliases ICU's buffer; toUTF8String makes the
  // copy that outlives this call.
  icu::UnicodeString(false, name, length).toUTF8String(text);
  // Without a name of its own ICU gives the code back.
  if (text.empty() || text::upperCased(text) == text::upperCased(code)) return std::nullopt;
  return text;
}

std::string currencyDisplayName(std::string_view code, const std::vector<CustomCurrency>& customs,
                                const icu::Locale& locale) {
  if (code.empty()) return {};
  for (const CustomCurrency& currency : customs) {
    if (currency.code.code() == code) return currency.name;
  }
  if (auto official = officialCurrencyName(code, locale)) return std::move(*official);
  return std::string(code);
}

CurrencyChoices::CurrencyChoices(const std::vector<CustomCurrency>& customs,
                                 const icu::Locale& locale) {
  custom_.reserve(customs.size());
  customKeys_.reserve(customs.size());
  for (const CustomCurrency& currency : customs) {
    custom_.push_back({currency.code.code(), currency.name});
    customKeys_.push_back({text::folded(currency.code.code()), text::folded(currency.name)});
  }
  const std::vector<CurrencyCode>& isoCodes = CurrencyCatalogue::isoCodes();
  official_.reserve(isoCodes.size());
  officialKeys_.reserve(isoCodes.size());
  for (const CurrencyCode& code : isoCodes) {
    // The customs are consulted here too: a custom currency whose code text is "EUR" would also
    // name the official EUR entry.
    CurrencyChoice choice{code.code(), currencyDisplayName(code.code(), customs, locale)};
    // The keys are taken before the choice is moved from on the next line.
    officialKeys_.push_back({text::folded(choice.code), text::folded(choice.name)});
    official_.push_back(std::move(choice));
  }
}

void CurrencyChoices::passing(const std::vector<Keys>& keys, const std::string& needle,
                              std::vector<std::size_t>& into) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (needle.empty() || keys[i].code.find(needle) != std::string::npos ||
        keys[i].name.find(needle) != std::string::npos) {
      into.push_back(i);
    }
  }
}

CurrencyChoices::Matches CurrencyChoices::matching(std::string_view query) const {
  const std::string_view trimmed = text::trimmedBlanks(query);
  const std::string needle = trimmed.empty() ? std::string() : text::folded(trimmed);
  Matches matches;
  passing(customKeys_, needle, matches.custom);
  passing(officialKeys_, needle, matches.official);
  return matches;
}

}  // namespace coffer
