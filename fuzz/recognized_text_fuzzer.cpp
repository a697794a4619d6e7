// Stored recognised text (an array of pages of lines): reading answers or
// throws DecodingError, and what it reads survives writing and reading again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/receipts/recognized_text.h"
#include "core/support/json_support.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/recognized_pages.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;
using Pages = fuzzing::RecognizedPages;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Pages> read = fuzzing::recognizedPages(data, size);
  if (!read) return 0;
  const Pages& pages = *read;
  for (const auto& page : pages)
    for (const auto& line : page)
      if (line.confidence) check(*line.confidence >= 0 && *line.confidence <= 1000);
  const std::string written = json::Json(pages).dump();
  check(json::decodeValue<Pages>(json::parse(written)) == pages);
  return 0;
}
