// Stored recognised text (an array of pages of lines): reading answers or
// throws DecodingError, and what it reads survives writing and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/receipts/recognized_text.h"
#include "core/support/json_support.h"

namespace {

using namespace coffer;

constexpr std::size_t kMaxInput = 16384;

void check(bool condition) {
  if (!condition) std::abort();
}

using Pages = std::vector<std::vector<RecognizedTextLine>>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Pages pages;
  try {
    pages = json::decodeValue<Pages>(json::parse(text));
  } catch (const DecodingError&) {
    return 0;
  }
  for (const auto& page : pages)
    for (const auto& line : page)
      if (line.confidence) check(*line.confidence >= 0 && *line.confidence <= 1000);
  const std::string written = json::Json(pages).dump();
  check(json::decodeValue<Pages>(json::parse(written)) == pages);
  return 0;
}
