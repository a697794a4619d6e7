// Lower-case names after place prepositions that are a slip of the keys
// away from a name of the catalogue ("en mercadna").
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/assistant/folded_form.h"
#include "core/assistant/near_names.h"
#include "core/assistant/unfound_names.h"
#include "core/assistant/unfound_names_internal.h"
#include "core/support/unicode_text.h"

namespace coffer::AssistantCues {

namespace unfound {

namespace {

// Edits a slip of the keys may make in a name of so many characters.
std::int64_t allowedSlips(std::size_t characters) {
  if (characters >= 7) return 2;
  return characters >= 4 ? 1 : 0;
}

// Whether the folded run is a slip of the folded name, or of one of its
// words of five characters or more: a few edits away, not equal.
bool slipOf(const std::string& run, std::size_t runCharacters, std::string_view name) {
  const auto near = [&](std::string_view target) {
    const std::size_t characters = text::characterCount(target);
    const std::int64_t allowed = allowedSlips(characters);
    const auto apart = static_cast<std::int64_t>(
        runCharacters > characters ? runCharacters - characters : characters - runCharacters);
    if (allowed == 0 || apart > allowed) return false;
    const std::int64_t d = AssistantSuggestions::editDistance(run, target);
    return d > 0 && d <= allowed;
  };
  if (near(name)) return true;
  if (name.find(' ') == std::string_view::npos) return false;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find(' ', start), name.size());
    const std::string_view word = name.substr(start, end - start);
    if (text::characterCount(word) >= 5 && near(word)) return true;
    start = end + 1;
  }
  return false;
}

// The kind of the first catalogue name (kinds in their order) the folded
// run is a slip of.
std::optional<K> slipKind(const std::string& run, const AssistantCatalogue& catalogue) {
  const std::size_t characters = text::characterCount(run);
  if (characters < 4) return std::nullopt;
  for (K kind : assistantNameKindAllCases) {
    AssistantCatalogue::FoldedNames scratch;
    for (const AssistantCatalogue::Entry& entry : catalogue.entries(kind)) {
      const AssistantCatalogue::FoldedNames& folded = foldedNamesOf(entry, scratch);
      if (slipOf(run, characters, folded.name.search)) return kind;
      for (const AssistantCatalogue::FoldedName& alias : folded.aliases)
        if (slipOf(run, characters, alias.search)) return kind;
    }
  }
  return std::nullopt;
}

}  // namespace

}  // namespace unfound

std::vector<FoundName> mistypedNamesAfterPrepositions(std::string_view question,
                                                      const AssistantCatalogue& catalogue) {
  using namespace unfound;
  const std::vector<Typed> words = questionWords(question);
  std::vector<FoundName> found;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (!placePreposition(words[i].folded) || words[i].endsPhrase) continue;
    const std::size_t start = pastLeadingArticles(words, i + 1);
    if (start >= words.size() || words[start].capitalised) continue;
    const std::string name = lowerCaseRun(words, start);
    if (name.empty()) continue;
    const std::string folded = AssistantText::foldedForm(name);
    if (isNoName(folded)) continue;
    if (const auto kind = slipKind(text::normalizedSearchText(name), catalogue))
      found.push_back(FoundName{*kind, name});
  }
  return found;
}

}  // namespace coffer::AssistantCues
