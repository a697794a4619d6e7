// Stored recognised text as fuzz input: an array of pages of lines in JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/receipts/recognized_text.h"
#include "core/support/json_support.h"

namespace coffer::fuzzing {

using RecognizedPages = std::vector<std::vector<RecognizedTextLine>>;

inline constexpr std::size_t kMaxRecognizedInput = 16384;

// The pages the input holds, or nothing when it is too long or does not read.
inline std::optional<RecognizedPages> recognizedPages(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxRecognizedInput) return std::nullopt;
  try {
    return json::decodeValue<RecognizedPages>(
        json::parse(std::string_view(reinterpret_cast<const char*>(data), size)));
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

}  // namespace coffer::fuzzing
