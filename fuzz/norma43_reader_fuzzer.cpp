// Statement files of one format: reading either gives entries or throws
// ImportError, and planning what was read never throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/importexport/norma43_reader.h"
#include "services/importexport/statement_text.h"

namespace {

using namespace coffer;

constexpr std::size_t kMaxInput = 16384;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Longer input is cut rather than skipped, so its first 16384 bytes are still parsed.
  if (size > kMaxInput) size = kMaxInput;
  const std::string text =
      statementtext::decoded(std::string_view(reinterpret_cast<const char*>(data), size));
  StatementFile file;
  try {
    // Only ImportError counts as a refusal; any other exception escapes and ends the run as a
    // crash.
    file = Norma43Parser::parse(text);
  } catch (const ImportError&) {
    return 0;
  }
  check(!file.entries.empty());
  std::int64_t previousLine = 0;
  for (const auto& entry : file.entries) {
    // Lines count from 1 and may repeat but never go back: 3, 3, 5 passes, 3, 2 aborts.
    check(entry.line >= previousLine && entry.line >= 1);
    previousLine = entry.line;
  }
  const std::vector<ImportFingerprint> existing = {{{2024, 1, 5}, {-1250, CurrencyCode::eur()}}};
  for (auto format : dateFormatHintAllCases) {
    auto plan = StatementImporter::plan(file, format, Uuid{}, CurrencyCode::eur(), existing);
    // No entry may be lost or counted twice: with 10 entries, 3 failures require exactly 7
    // candidates, whatever the date format.
    check(plan.candidates.size() + plan.failures.size() == file.entries.size());
  }
  return 0;
}
