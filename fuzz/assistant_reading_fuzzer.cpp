// Reading JSON from outside: the decoder answers or throws DecodingError, the
// lenient reader never throws, and what it reads survives a round trip.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/support/json_support.h"
#include "core/wording/assistant_reading.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr std::size_t kMaxInput = 8192;

using coffer::fuzzing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace coffer;

  try {
    (void)decodeReadingJSON(text);
  } catch (const DecodingError&) {
  }
  const AssistantReading reading = readReadingJSON(text);
  // Parsed text is valid UTF-8, so writing cannot fail.
  const std::string written = writeReadingJSON(reading);
  check(readReadingJSON(written) == reading);
  check(writeReadingJSON(readReadingJSON(written)) == written);
  return 0;
}
