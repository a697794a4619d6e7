/*
 * Trims blanks from both ends of UTF-8 text by whole code points, so a blank of several bytes is
 * removed entirely or not at all. The front is decoded forwards; the back has no direct decoder,
 * so a helper steps back to a likely first byte and decodes forwards again to confirm it. Trimming
 * at either end stops at the first code point that is not a blank or at malformed bytes, which
 * stay in the result.
 */
#include "core/support/blank_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace coffer::text {

namespace {

// The code point that ends at `end`, or -1 for a bad sequence; `begin` where
// it starts.
UChar32 codePointEndingAt(const std::uint8_t* bytes, std::int64_t limit, std::int64_t end,
                          std::int64_t& begin) {
  // Needs end > limit. Steps back over continuation bytes, at most to four bytes in all, the
  // longest UTF-8 sequence, and never past `limit`.
  begin = end - 1;
  while (begin > limit && end - begin < 4 && U8_IS_TRAIL(bytes[begin])) --begin;
  std::int64_t next = begin;
  UChar32 c;
  U8_NEXT(bytes, next, end, c);
  // Decoding must finish exactly at `end`. For 'a' followed by a stray 0x80, the step back lands
  // on 'a' but decoding stops after it, so the stray byte alone is reported as bad.
  if (next != end) {
    begin = end - 1;
    return -1;
  }
  return c;
}

}  // namespace

std::string_view trimmedBlanks(std::string_view s) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::int64_t length = static_cast<std::int64_t>(s.size());
  std::int64_t start = 0;
  while (start < length) {
    std::int64_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    // A negative c marks an ill-formed sequence and is tested before the character property is
    // asked for.
    if (c < 0 || !u_isblank(c)) break;
    start = next;
  }
  std::int64_t end = length;
  while (end > start) {
    std::int64_t previous = end;
    // `start` is the limit, so the backward scan cannot enter what the front scan removed. For
    // text made only of blanks, start already equals length and this loop does not run.
    UChar32 c = codePointEndingAt(bytes, start, end, previous);
    if (c < 0 || !u_isblank(c)) break;
    end = previous;
  }
  // The result is a view into the caller's characters, not a copy, and is valid only as long as
  // they are.
  return s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace coffer::text
