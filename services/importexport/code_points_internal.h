// Walking UTF-8 text by Unicode code point, for the writers that encode text
// point by point (XML parts, PDF strings).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/support/unicode_text.h"

namespace coffer::detail {

// Calls `visit(codePoint, bytes)` for each code point of `text`, `bytes`
// being its UTF-8 encoding. Invalid UTF-8 is read as U+FFFD per bad sequence.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit&& visit) {
  std::string repaired;
  if (!text::isValidUtf8(text)) {
    repaired = text::validUtf8(text);
    text = repaired;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
    for (std::size_t i = 1; i < length; ++i)
      point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    visit(point, text.substr(at, length));
    at += length;
  }
}

}  // namespace coffer::detail
