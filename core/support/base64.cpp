/*
 * Converts bytes to padded Base64 text and back, three bytes to four characters at a time, through
 * a 32-bit integer filled from its high end. Both directions rest on one alphabet: encode indexes
 * it by 6-bit value, and decode inverts it into a lookup table on first use. Decode accepts just
 * the spelling that encode gives for the same bytes, so text that decodes will encode back to
 * itself; anything else ends in DecodingError, with no partial result.
 */
#include "core/support/base64.h"

#include <array>

#include "core/support/json_support.h"

namespace coffer::base64 {

namespace {
// The position of a character is its value ('A' is 0, 'a' is 26, '0' is 52, '/' is 63), so
// changing the order changes both directions at once.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string encode(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  // Rounds up to whole groups, so the padding is counted too: 4 bytes give (4 + 2) / 3 * 4 = 8
  // characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 3 <= size because size - 3 is unsigned and would wrap to a huge number for
  // inputs under three bytes.
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    // Takes the four 6-bit values from the top down: the bytes 4D 61 6E make 19, 22, 5 and 46,
    // which is "TWFu".
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two leftover bytes keep the high positions they would have in a full group and the
    // missing ones count as zero. The single byte 4D gives 19 and 16, then two padding signs:
    // "TQ==".
    std::uint32_t n = bytes[i] << 16;
    if (rest == 2) n |= bytes[i + 1] << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    // Two bytes are 16 bits and need a third character; one byte is 8 bits and fits in two.
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::vector<std::uint8_t> decode(std::string_view text) {
  // Built once, on the first call; the language makes that initialization safe when several
  // threads arrive together. Characters outside the alphabet, '=' among them, stay at -1.
  static const std::array<int, 256> values = [] {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
      table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    return table;
  }();
  // Empty text passes this check, skips the loop and gives an empty vector.
  if (text.size() % 4 != 0) throw DecodingError("invalid Base64");
  std::size_t padding = 0;
  // Non-empty text has at least four characters here, so looking at the one before the last stays
  // in bounds. At most two signs count as padding; a third, as in "A===", is refused in the loop.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      int v = 0;
      if (c == '=') {
        // A '=' is accepted only in the last group and only in its final `padding` places. "AA=A"
        // fails: it does not end in '=', so padding is 0 and no place allows one.
        if (!last || k < 4 - padding) throw DecodingError("invalid Base64");
      } else {
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        v = values[static_cast<unsigned char>(c)];
        if (v < 0) throw DecodingError("invalid Base64");
      }
      // Padding shifts in six zero bits, so the real characters sit at the same positions as in a
      // full group.
      n = (n << 6) | static_cast<std::uint32_t>(v);
    }
    const std::size_t count = last ? 3 - padding : 3;
    // The bytes that padding drops must be zero, or several texts would decode to the same bytes.
    // With two signs the mask is 0xFFFF: "TQ==" gives 0x4D0000 and passes, "TR==" gives 0x4D1000
    // and is refused. Without padding the mask is 0.
    if (last && (n & ((1u << (8 * padding)) - 1)) != 0) throw DecodingError("invalid Base64");
    for (std::size_t k = 0; k < count; ++k)
      out.push_back(static_cast<std::uint8_t>(n >> (16 - 8 * k)));
  }
  return out;
}

}  // namespace coffer::base64
