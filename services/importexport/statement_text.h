// Text of statement files: decoding their bytes, and the line breaks and
// user-perceived characters the readers cut them at.
//
// A line break is a character whose first code point is U+000A to U+000D,
// U+0085, U+2028 or U+2029; a carriage return followed by a line feed is one
// character, so one line break.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace coffer::statementtext {

// The bytes of a statement file as UTF-8 text: taken as they are when they
// are valid UTF-8, else read as windows-1252 (so "€" survives; its five
// unassigned bytes read as the C1 controls of ISO 8859-1). A leading UTF-8
// byte-order mark is dropped either way, also before windows-1252 bytes.
std::string decoded(std::string_view bytes);

// `text` without a leading U+FEFF.
std::string_view withoutByteOrderMark(std::string_view text);

// The length in bytes of the line break at `pos` (2 for CR LF), or 0.
std::size_t lineBreakLength(std::string_view text, std::size_t pos);

// The lines of `text` without their breaks, empty ones included; a text that
// ends with a break ends with an empty line.
std::vector<std::string_view> lines(std::string_view text);

// The number of line breaks in `text`.
std::size_t lineBreakCount(std::string_view text);

// True when the code point that starts at `pos` continues the character
// before it (a combining mark, a joiner, a spacing mark), or when the code
// point before it is a prepended mark: then the character at `pos` is not a
// character of its own. Line breaks and other controls never join.
bool joinsPrevious(std::string_view text, std::size_t pos);

// True when the `length` bytes at `pos` are one whole character: nothing
// before joins them and nothing after them joins them.
bool isWholeCharacter(std::string_view text, std::size_t pos, std::size_t length);

// The length in bytes of the UTF-8 sequence at `pos`; a bad sequence counts as
// one code point.
std::size_t codePointLength(std::string_view text, std::size_t pos);

}  // namespace coffer::statementtext
