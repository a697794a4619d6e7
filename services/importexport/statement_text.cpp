/*
 * Decodes statement bytes into UTF-8 and finds line breaks and character boundaries in the result.
 * Positions and lengths are byte offsets throughout. Splitting into lines and counting breaks both
 * walk the text with the same break test, so a text has one line more than it has breaks. Whether
 * two neighbouring code points belong together is decided from ICU's grapheme break property, read
 * on either side of an offset.
 */
#include "services/importexport/statement_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>

#include "core/support/unicode_text.h"

namespace coffer::statementtext {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// windows-1252 at 0x80...0x9F; the unassigned bytes keep their ISO 8859-1
// code points.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, so `c` must be below 0x10000; the windows-1252 table and the single
// bytes passed in stay well under that. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code point at `pos`, or -1 for a bad sequence.
UChar32 codePointAt(std::string_view text, std::size_t pos) {
  // `pos` must lie inside the text, because U8_NEXT reads the first byte before it checks the end.
  // It sets a negative value for a bad sequence.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::int64_t i = static_cast<std::int64_t>(pos);
  UChar32 c;
  U8_NEXT(bytes, i, static_cast<std::int64_t>(text.size()), c);
  return c;
}

// Steps back over at most three trail bytes, then decodes forward, and accepts the result only if
// it ends exactly at `pos`. For C3 A9 with `pos` 2 it starts at 0 and reads both bytes. For "a"
// followed by a stray A9 the decoding stops after "a", so the answer is -1. `pos` must be at least
// 1.
UChar32 codePointBefore(std::string_view text, std::size_t pos) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int64_t end = static_cast<std::int64_t>(pos);
  std::int64_t begin = end - 1;
  while (begin > 0 && end - begin < 4 && U8_IS_TRAIL(bytes[begin])) --begin;
  std::int64_t next = begin;
  UChar32 c;
  U8_NEXT(bytes, next, end, c);
  return next == end ? c : -1;
}

bool isControlBreak(UChar32 c) {
  auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
  return kind == U_GCB_CONTROL || kind == U_GCB_CR || kind == U_GCB_LF;
}

}  // namespace

std::string decoded(std::string_view bytes) {
  // The mark goes whatever follows it: windows-1252 bytes after it too.
  bytes = withoutByteOrderMark(bytes);
  // The text is judged as a whole: one bad sequence anywhere sends all of it through windows-1252,
  // where even a well-formed C3 A9 is read as two characters.
  if (text::isValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (b < 0xA0) {
      appendUtf8(out, kWindows1252High[b - 0x80]);
    } else {
      // From 0xA0 on, the windows-1252 byte equals its code point: 0xE9 becomes C3 A9.
      appendUtf8(out, b);
    }
  }
  return out;
}

std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// Callers may step byte by byte: in valid UTF-8 neither the ASCII breaks nor the lead bytes C2 and
// E2 occur inside another character. A sequence cut off by the end of the text gives 0.
std::size_t lineBreakLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  unsigned char b = static_cast<unsigned char>(text[pos]);
  if (b >= 0x0A && b <= 0x0C) return 1;
  if (b == 0x0D) return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  if (b == 0xC2 && pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0x85) {
    return 2;
  }
  if (b == 0xE2 && pos + 2 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0x80) {
    unsigned char c = static_cast<unsigned char>(text[pos + 2]);
    if (c == 0xA8 || c == 0xA9) return 3;
  }
  return 0;
}

// The views point into `text`, which must outlive them. "a\r\nb\n" gives "a", "b" and an empty
// line, and an empty text gives one empty line.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> result;
  std::size_t start = 0, pos = 0;
  while (pos < text.size()) {
    if (std::size_t length = lineBreakLength(text, pos)) {
      result.push_back(text.substr(start, pos - start));
      pos += length;
      start = pos;
    } else {
      ++pos;
    }
  }
  result.push_back(text.substr(start));
  return result;
}

std::size_t lineBreakCount(std::string_view text) {
  std::size_t count = 0, pos = 0;
  while (pos < text.size()) {
    if (std::size_t length = lineBreakLength(text, pos)) {
      ++count;
      pos += length;
    } else {
      ++pos;
    }
  }
  return count;
}

bool joinsPrevious(std::string_view text, std::size_t pos) {
  if (pos == 0 || pos >= text.size()) return false;
  bool asciiHere = static_cast<unsigned char>(text[pos]) < 0x80;
  bool asciiBefore = static_cast<unsigned char>(text[pos - 1]) < 0x80;
  // No ASCII character is a combining or prepended mark, so the usual case is settled without
  // decoding.
  if (asciiHere && asciiBefore) return false;
  UChar32 here = codePointAt(text, pos);
  UChar32 before = codePointBefore(text, pos);
  // A bad sequence on either side stands apart, like a control, even next to a combining mark.
  if (here < 0 || before < 0 || isControlBreak(here) || isControlBreak(before)) return false;
  auto kind = u_getIntPropertyValue(here, UCHAR_GRAPHEME_CLUSTER_BREAK);
  if (kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK) return true;
  return u_getIntPropertyValue(before, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

// Tells a real separator from one that carries a mark: a ";" followed by U+0301 is not whole. At
// the start and end of the text there is nothing to join.
bool isWholeCharacter(std::string_view text, std::size_t pos, std::size_t length) {
  return !joinsPrevious(text, pos) && !joinsPrevious(text, pos + length);
}

// The length is how far U8_NEXT moves on; the code point itself is not needed. `pos` must be
// inside the text.
std::size_t codePointLength(std::string_view text, std::size_t pos) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::int64_t i = static_cast<std::int64_t>(pos);
  UChar32 c;
  U8_NEXT(bytes, i, static_cast<std::int64_t>(text.size()), c);
  (void)c;
  return static_cast<std::size_t>(i) - pos;
}

}  // namespace coffer::statementtext
