// The Unicode work on UTF-8 text that the model asks of ICU: case mapping,
// normalisation, folding, trimming and counting user-perceived characters.
// Invalid UTF-8 is read with U+FFFD in place of each bad sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace coffer::text {

// Full Unicode upper-case mapping (root locale), so "ß" becomes "SS".
std::string upperCased(std::string_view s);
// Unicode lower-case mapping of the root locale; nothing else changes.
std::string lowerCased(std::string_view s);

// Canonical composition (NFC): canonically equivalent texts become equal bytes.
std::string nfc(std::string_view s);

// Text for comparisons that ignore case and diacritics: canonical
// decomposition, non-spacing marks dropped, full case folding, then NFC.
std::string folded(std::string_view s);

// Full case folding alone (diacritics and composition kept): texts equal
// ignoring letter case fold to equal bytes, so "Straße" matches "STRASSE".
std::string caseFolded(std::string_view s);

// `s` without Unicode white space and line breaks at either end.
std::string_view trimmed(std::string_view s);

// Equality up to canonical equivalence (equal NFC forms), and a hash that
// agrees with it.
bool canonicallyEqual(std::string_view a, std::string_view b);
std::size_t canonicalHash(std::string_view s);

// Number of extended grapheme clusters.
std::size_t characterCount(std::string_view s);

// The first `count` extended grapheme clusters of `s` (all of it when shorter).
std::string characterPrefix(std::string_view s, std::size_t count);

// The extended grapheme clusters of `s`, in order, as slices of its bytes;
// an invalid UTF-8 sequence is part of a cluster as U+FFFD would be.
std::vector<std::string_view> characters(std::string_view s);

// The runs of letters, marks and numbers of `s`, in order; every other
// character (and every invalid UTF-8 sequence) separates them.
std::vector<std::string> alphanumericWords(std::string_view s);

// No limit on the number of splits of `splitIntoWords`.
inline constexpr std::size_t kUnlimitedSplits = static_cast<std::size_t>(-1);

// The pieces of `s` between characters (extended grapheme clusters) that are
// neither a letter nor a number, judged by the general category (L or N) of
// the character's first scalar; the cutting characters are dropped. After
// `maxSplits` cuts the rest of the text is the last piece, separators and
// all. With `omitEmpty`, the empty pieces that two separators in a row or a
// separator at either end would make are left out and do not count as cuts:
// an empty text then gives no piece, else one empty piece.
std::vector<std::string> splitIntoWords(std::string_view s, std::size_t maxSplits, bool omitEmpty);

// The words of `s` as the full-text tables cut and fold them: runs of
// letters, numbers and private-use characters, each character folded by
// simple case folding with its combining marks dropped (canonical
// decomposition first, so "é" reads as "e"). Everything else separates.
std::vector<std::string> fullTextWords(std::string_view s);

// `s` with every scalar that is not a letter, mark or number (general
// categories L, M, N) replaced by one blank: as many scalars as `s` (an
// invalid UTF-8 sequence counts as one scalar and becomes a blank).
std::string blankNonAlphanumerics(std::string_view s);

// The words that search compares: `s` folded, blanked and cut at blanks,
// empty pieces dropped, duplicates kept.
std::vector<std::string> searchWords(std::string_view s);

// The search words joined by one blank; empty when there are none.
std::string normalizedSearchText(std::string_view s);

// `s` with every scalar that is not a letter or a decimal digit (general
// categories L, Nd) replaced by one blank, as `blankNonAlphanumerics` does
// for its wider class.
std::string blankNonLettersOrDigits(std::string_view s);

// `s` folded, blanked at everything but letters and decimal digits and cut
// at blanks, empty pieces dropped.
std::vector<std::string> letterOrDigitWords(std::string_view s);

// The pieces of `blanked` between blanks, empty ones dropped.
std::vector<std::string> blankSeparated(const std::string& blanked);

// `words` joined by one blank.
std::string joinedByBlank(const std::vector<std::string>& words);

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view s);

// `s` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view s);

// The scalars of `s`, each invalid sequence read as U+FFFD; and back, with
// U+FFFD for a surrogate or a value above U+10FFFF.
std::u32string scalars(std::string_view s);
std::string utf8(std::u32string_view scalars);

// General category M.
bool isMark(char32_t c);

// The look-alike pairs (Cyrillic letters that look Latin, the baht sign),
// each a UTF-8 character and its replacement.
const std::vector<std::pair<std::string, std::string>>& lookalikeTable();

// `text` unchanged unless it holds a Cyrillic letter or U+0E3F; then every
// character of the look-alike table is replaced by its partner, unless a
// combining mark follows it.
std::string latinizeLookalikes(std::string_view text);

}  // namespace coffer::text
