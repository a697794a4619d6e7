// The stored templates of a panel come back from the user defaults file,
// which another version or a hand may have written: reading them either
// reports the text unreadable or gives templates that survive being written
// and read again, and saving one more under any name keeps the list sound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/reports/panel_template.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;

constexpr std::size_t kMaxInput = 16384;

using coffer::fuzzing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PanelTemplatesRead read;
  try {
    read = readPanelTemplates(text);
  } catch (const DecodingError&) {
    return 0;
  }
  for (const auto& kept : read.templates) {
    check(kept.layout.pieces().size() <= PanelLayout::maximumPieces);
  }
  const std::string written = panelTemplatesText(read.templates);
  const PanelTemplatesRead again = readPanelTemplates(written);
  check(again.templates == read.templates && again.skipped == 0);

  // Every stored name, saved once more, replaces itself and comes last.
  for (const auto& kept : read.templates) {
    const auto saved = withTemplate(read.templates, kept.name, PanelLayout());
    if (!saved) {
      check(text::trimmed(kept.name).empty());
      continue;
    }
    check(saved->back().name == text::trimmed(kept.name));
    std::size_t same = 0;
    for (const auto& t : *saved) same += sameTemplateName(t.name, saved->back().name) ? 1 : 0;
    check(same == 1);
  }
  return 0;
}
