// The rules an amount field applies while the user types: which characters
// may stand in an amount being typed, and when a typed comma or full stop is
// refused. They never read the amount: parsingMoney (amount_text.h) decides
// what the text means when a form is saved.
//
// Everything is counted in user-perceived characters (extended grapheme
// clusters) of UTF-8 text; carets are byte offsets into that text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace coffer::DecimalTyping {

// The seventeen characters an amount being typed may hold: the ASCII digits,
// comma, full stop, hyphen-minus, apostrophe, space, no-break space and
// narrow no-break space. `character` is one grapheme cluster.
bool isAccepted(std::string_view character) noexcept;
// Comma and full stop.
bool isSeparator(std::string_view character) noexcept;

// The accepted characters of `text`, in their order; all others dropped.
std::string filtered(std::string_view text);

// Whether one character counts as a number: any scalar with a Unicode
// numeric type (digits of every script, vulgar fractions, ...).
bool isNumeric(std::string_view character) noexcept;

// Whether the number at the end of `text` already holds a comma or a full
// stop: walking back from the end, a separator gives true, and any character
// that is not numeric (Unicode numeric type) gives false.
bool lastNumberHasSeparator(std::string_view text);

// The text to keep after a change from `old` to `typed`. Only a change that
// adds exactly one character is judged, and only when that character is a
// comma or a full stop; everything else is kept as typed. `decimalSeparator`
// is the locale's, as interfaceDecimalSeparator (core/support/app_language.h)
// gives it (anything but a full stop counts as a comma). Refused,
// giving `old` back:
// - the decimal separator, when `old` already holds one;
// - the other mark (grouping), typed after the decimal separator, or with a
//   neighbouring grouping mark or a following decimal separator that is not
//   three digits away from it.
// So "1.234,56" and "1,234.56" can be typed key by key in their locales,
// while "12.5" refuses a second full stop in either.
std::string keepingOneSeparator(std::string_view old, std::string_view typed,
                                char decimalSeparator);

// What an amount field shows after the user changed its text.
struct TypedText {
  std::string text;
  std::size_t caret = 0;  // byte offset into `text`
  bool operator==(const TypedText&) const = default;
};

// The change handler of an amount field: `typed` (with the caret at byte
// offset `caret`) filtered, then judged against `old` by keepingOneSeparator.
// Nothing when that leaves `typed` as it is; otherwise the text to show and
// the caret: where the refused character was, or after the last kept
// character before the caret. The result passes through unchanged.
std::optional<TypedText> apply(std::string_view old, std::string_view typed, std::size_t caret,
                               char decimalSeparator);

}  // namespace coffer::DecimalTyping
