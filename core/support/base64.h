// Standard Base64 (RFC 4648 alphabet, padded), strict when reading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace coffer::base64 {

std::string encode(const std::vector<std::uint8_t>& bytes);
// Nothing but the alphabet and its padding: no white space, no line breaks
// and no stray bits in the last group. Throws DecodingError otherwise.
std::vector<std::uint8_t> decode(std::string_view text);

}  // namespace coffer::base64
