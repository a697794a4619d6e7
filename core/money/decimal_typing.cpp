/*
 * Filters amount text while it is being typed and turns back a comma or point that does not fit
 * the number. apply() drops unaccepted characters, then judgedTyping compares the result with the
 * old text. Only an edit that leaves the text exactly one character longer can be refused, and a
 * refusal restores the old text; longer pastes and deletions are merely filtered. Work inside is
 * by character index, using views that borrow from the strings passed in, while the caret is a
 * byte offset.
 */
#include "core/money/decimal_typing.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

#include "core/support/unicode_text.h"

namespace coffer::DecimalTyping {

namespace {

using TypedCharacters = std::vector<std::string_view>;

// The code point of a cluster made of exactly one; nothing otherwise.
std::optional<UChar32> typedSingleScalar(std::string_view character) noexcept {
  if (character.empty()) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(character.data());
  const auto length = static_cast<std::int32_t>(character.size());
  std::int32_t at = 0;
  UChar32 c;
  U8_NEXT(bytes, at, length, c);
  // U8_NEXT gives a negative value for malformed UTF-8. Bytes left over mean a cluster of several
  // code points, so a digit with a combining accent is rejected whole.
  if (c < 0 || at != length) return std::nullopt;
  return c;
}

// `character` must not be empty, since U8_NEXT reads a byte before it looks at the length. Code
// points after the first are ignored.
UChar32 typedFirstScalar(std::string_view character) noexcept {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(character.data());
  const auto length = static_cast<std::int32_t>(character.size());
  std::int32_t at = 0;
  UChar32 c;
  U8_NEXT(bytes, at, length, c);
  return c;
}

bool isTypedNumeric(std::string_view character) noexcept {
  const UChar32 c = typedFirstScalar(character);
  // Wider than isTypedDigit: characters such as "½" and digits of other scripts count as numeric
  // too.
  return c >= 0 && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isTypedDigit(std::string_view character) noexcept {
  return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

// The position in `typed` of the one character added to `old`: the first
// that differs from `old` followed by a space, else the last one.
std::size_t typedInsertedIndex(const TypedCharacters& old, const TypedCharacters& typed) {
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const std::string_view before = i < old.size() ? old[i] : std::string_view(" ");
    if (typed[i] != before) return i;
  }
  return typed.size() - 1;
}

// The digits between position `at` and the nearest separator on one side,
// and that separator; nothing when none stands there.
struct TypedNeighbour {
  std::string_view mark;
  std::size_t digits = 0;
};
std::optional<TypedNeighbour> typedNeighbourBefore(const TypedCharacters& text, std::size_t at) {
  std::size_t digits = 0;
  // Testing before decrementing keeps the unsigned index from wrapping; the scan starts just left
  // of `at`.
  for (std::size_t i = at; i-- > 0;) {
    if (isSeparator(text[i])) return TypedNeighbour{text[i], digits};
    // Spaces, apostrophes and signs are passed over without being counted or ending the scan.
    if (isTypedDigit(text[i])) ++digits;
  }
  return std::nullopt;
}
std::optional<TypedNeighbour> typedNeighbourAfter(const TypedCharacters& text, std::size_t at) {
  std::size_t digits = 0;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (isSeparator(text[i])) return TypedNeighbour{text[i], digits};
    if (isTypedDigit(text[i])) ++digits;
  }
  return std::nullopt;
}

bool typedContains(const TypedCharacters& text, std::string_view character) {
  for (std::string_view c : text)
    if (c == character) return true;
  return false;
}

// Whether the separator typed at `at` of `typed` is refused (see the header).
bool refusesTypedSeparator(const TypedCharacters& old, const TypedCharacters& typed, std::size_t at,
                           std::string_view decimal) {
  if (typed[at] == decimal) return typedContains(old, decimal);
  // From here on the typed mark is a grouping mark, which may not follow the decimal mark.
  for (std::size_t i = 0; i < at; ++i)
    if (typed[i] == decimal) return true;
  // A side without another separator is not checked. With '.' as decimal mark, "1,234.56" passes
  // because three digits lie between the marks, "12,34.56" is refused for having two, and "12,34"
  // passes.
  if (auto before = typedNeighbourBefore(typed, at); before && before->digits != 3) return true;
  if (auto after = typedNeighbourAfter(typed, at); after && after->digits != 3) return true;
  return false;
}

struct JudgedTyping {
  std::string text;
  std::optional<std::size_t> refusedAt;  // character index in `typed`
};

JudgedTyping judgedTyping(std::string_view old, std::string_view typed, char decimalSeparator) {
  const TypedCharacters oldCharacters = text::characters(old);
  const TypedCharacters typedCharacters = text::characters(typed);
  if (typedCharacters.size() != oldCharacters.size() + 1) return {std::string(typed), {}};
  const std::size_t at = typedInsertedIndex(oldCharacters, typedCharacters);
  if (!isSeparator(typedCharacters[at])) return {std::string(typed), {}};
  const std::string_view decimal = decimalSeparator == '.' ? "." : ",";
  if (!refusesTypedSeparator(oldCharacters, typedCharacters, at, decimal))
    return {std::string(typed), {}};
  // The index refers to the typed text, but everything before it is the same in `old`, so apply()
  // can use it there.
  return {std::string(old), at};
}

}  // namespace

bool isAccepted(std::string_view character) noexcept {
  const auto c = typedSingleScalar(character);
  if (!c) return false;
  if (*c >= '0' && *c <= '9') return true;
  switch (*c) {
    case ',':
    case '.':
    case '-':
    case '\'':
    case ' ':
    case 0x00A0:  // no-break space
    case 0x202F:  // narrow no-break space
      return true;
    default:
      return false;
  }
}

bool isSeparator(std::string_view character) noexcept {
  return character == "," || character == ".";
}

std::string filtered(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::string_view c : text::characters(text))
    if (isAccepted(c)) kept.append(c);
  return kept;
}

bool isNumeric(std::string_view character) noexcept { return isTypedNumeric(character); }

bool lastNumberHasSeparator(std::string_view text) {
  const TypedCharacters characters = text::characters(text);
  // Walks back from the end until a separator or a character that is not numeric: "20 1.5" gives
  // true, "1.5 20" gives false because the space ends the last number.
  for (std::size_t i = characters.size(); i-- > 0;) {
    if (isSeparator(characters[i])) return true;
    if (!isTypedNumeric(characters[i])) return false;
  }
  return false;
}

std::string keepingOneSeparator(std::string_view old, std::string_view typed,
                                char decimalSeparator) {
  return judgedTyping(old, typed, decimalSeparator).text;
}

std::optional<TypedText> apply(std::string_view old, std::string_view typed, std::size_t caret,
                               char decimalSeparator) {
  // Filter, remembering where the caret falls among the kept characters.
  std::string kept;
  kept.reserve(typed.size());
  std::size_t keptCaret = 0;
  std::size_t offset = 0;
  for (std::string_view c : text::characters(typed)) {
    offset += c.size();
    if (isAccepted(c)) kept.append(c);
    // Must come after the append, so that a kept character before the caret is counted. For "1a2"
    // with the caret at 2 the result is 1; a caret inside a multi-byte character falls back to
    // that character's start.
    if (offset <= caret) keptCaret = kept.size();
  }
  // The filtered text is judged, so typing "a" after "12" leaves "12", no longer than before, and
  // cannot be refused.
  JudgedTyping result = judgedTyping(old, kept, decimalSeparator);
  // Nothing returned means the typed text stands as it is, caret included.
  if (result.text == typed) return std::nullopt;
  if (result.refusedAt) {
    // Back to where the refused character was typed.
    const TypedCharacters before = text::characters(result.text);
    std::size_t at = 0;
    // Adds up bytes, since a no-break space takes more than one. With '.' as decimal mark, a
    // second point typed after "1.5" is refused at 3 and the caret returns to 3.
    for (std::size_t i = 0; i < *result.refusedAt && i < before.size(); ++i) at += before[i].size();
    return TypedText{std::move(result.text), at};
  }
  return TypedText{std::move(result.text), keptCaret};
}

}  // namespace coffer::DecimalTyping
