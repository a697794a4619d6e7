/*
 * Classifies Unicode characters, folds text to plain upper case and runs ICU regular expressions
 * over UTF-8 strings. Character tests work on whole scalars, so UTF-8 input is decoded before it
 * is tested. A Pattern compiles its expression once, in the constructor, and each query then
 * builds its own ICU matcher from it, so no match state stays in the object between calls. ICU
 * errors surface as unchanged text, false, nullopt or a shorter list rather than as exceptions.
 */
#include "core/receipts/receipt_text_internal.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "core/receipts/receipt_words.h"
#include "core/support/icu_text_internal.h"
#include "core/support/unicode_text.h"

namespace coffer::ReceiptText::detail {

namespace {

using text::detail::fromUtf8;
using text::detail::toUtf8;

// Letters with a stroke have no canonical decomposition; the folding still
// reads them as their base letter ("MEĐUZBROJ" is MEDUZBROJ).
char32_t strokeBase(char32_t c) {
  // Both cases give the lower-case base, which is enough because foldedUpper folds and upper-cases
  // afterwards.
  switch (c) {
    case U'\u0110':
    case U'\u0111':
      return U'd';
    case U'\u00D8':
    case U'\u00F8':
      return U'o';
    case U'\u0141':
    case U'\u0142':
      return U'l';
    default:
      return c;
  }
}

}  // namespace

// Tests the numeric type, not just decimal digits, so "½" counts as well as "7".
bool isNumberCharacter(char32_t c) {
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// The mask spans all the letter subcategories, cased or not; a combining accent is a mark and
// fails.
bool isLetter(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0; }

bool hasLetter(std::u32string_view text) { return std::any_of(text.begin(), text.end(), isLetter); }

bool hasLetter(std::string_view utf8) { return hasLetter(scalars(utf8)); }

bool isWhitespace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

std::vector<std::u32string> whitespaceTokens(std::u32string_view text) {
  std::vector<std::u32string> tokens;
  std::u32string current;
  for (char32_t c : text) {
    if (isWhitespace(c)) {
      if (!current.empty()) tokens.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it must be cleared before the next token
      // is collected.
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}

std::string foldedUpper(std::string_view text) {
  // ASCII holds no look-alikes, strokes or marks, and folds to lower case:
  // what is left is upper-casing its letters.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string upper(text);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
  }
  // Strokes are replaced on scalars, before folding, since folding alone would leave them: "Łódź"
  // has its Ł turned into l here, then folds to "lodz" and ends as "LODZ".
  std::u32string latin = scalars(text::latinizeLookalikes(text));
  for (char32_t& c : latin) c = strokeBase(c);
  return text::upperCased(text::folded(utf8(latin)));
}

struct Pattern::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
};

Pattern::Pattern(const char* source) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(fromUtf8(source), 0, parseError, status));
  // On failure impl_ stays null, which is what isValid reports and every query checks first.
  if (U_SUCCESS(status) && compiled) impl_ = std::make_unique<Impl>(Impl{std::move(compiled)});
}

// Defined here because unique_ptr can destroy Impl only where that type is complete.
Pattern::~Pattern() = default;

std::string Pattern::replacingAll(std::string_view text, const char* replacement) const {
  if (!impl_) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to this string instead of copying it, so it must be a named local that
  // outlives the matcher.
  const icu::UnicodeString input = fromUtf8(text);
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString out = matcher->replaceAll(fromUtf8(replacement), status);
  if (U_FAILURE(status)) return std::string(text);
  return toUtf8(out);
}

bool Pattern::matchesWhole(std::string_view text) const {
  if (!impl_) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString input = fromUtf8(text);
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status)) return false;
  // Unlike find, this needs the match to span the entire input: "[0-9]+" accepts "12" but not
  // "a12".
  const bool found = matcher->matches(status);
  return U_SUCCESS(status) && found;
}

namespace {

std::optional<std::vector<std::optional<std::string>>> groupsOf(icu::RegexMatcher& matcher) {
  UErrorCode status = U_ZERO_ERROR;
  std::vector<std::optional<std::string>> groups;
  // groupCount leaves out group 0, the whole match, hence the inclusive bound.
  for (int32_t g = 0; g <= matcher.groupCount(); ++g) {
    // A start of -1 marks a group that took no part, which keeps it apart from one that matched
    // empty text. "(a)|(b)" on "b" gives "b", absent, "b".
    if (matcher.start(g, status) < 0 || U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      groups.emplace_back(std::nullopt);
    } else {
      groups.emplace_back(toUtf8(matcher.group(g, status)));
    }
  }
  if (U_FAILURE(status)) return std::nullopt;
  return groups;
}

}  // namespace

std::optional<std::vector<std::optional<std::string>>> Pattern::firstMatch(
    std::string_view text) const {
  if (!impl_) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString input = fromUtf8(text);
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status)) return std::nullopt;
  if (!matcher->find(status) || U_FAILURE(status)) return std::nullopt;
  return groupsOf(*matcher);
}

std::vector<std::vector<std::optional<std::string>>> Pattern::allMatches(
    std::string_view text) const {
  std::vector<std::vector<std::optional<std::string>>> matches;
  if (!impl_) return matches;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString input = fromUtf8(text);
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status)) return matches;
  // Each find resumes after the previous match, and ICU steps past empty ones, so the loop ends.
  // An error stops it but keeps the matches already collected.
  while (matcher->find(status) && U_SUCCESS(status)) {
    if (auto groups = groupsOf(*matcher)) matches.push_back(std::move(*groups));
  }
  return matches;
}

}  // namespace coffer::ReceiptText::detail
