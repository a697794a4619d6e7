/*
 * Looks up icons by symbol and searches the catalogue by name in English and Spanish. A search
 * folds its text the same way as a cached copy of the names, then pairs that copy with the
 * catalogue by group and icon position, so both must keep the same order.
 */
#include "app/kit/icon_catalogue.h"

#include "core/support/unicode_text.h"

namespace coffer::kit {

namespace {

// Every entry's names, trimmed and folded once, in catalogue order.
struct FoldedNames {
  std::string english;
  std::string spanish;
};

// Built on the first search that has text and kept for the rest of the run; later changes to the
// catalogue would not show here.
const std::vector<std::vector<FoldedNames>>& foldedCatalogue() {
  static const std::vector<std::vector<FoldedNames>> folded = [] {
    std::vector<std::vector<FoldedNames>> groups;
    for (const IconGroup& group : IconGroup::catalogue()) {
      std::vector<FoldedNames>& names = groups.emplace_back();
      names.reserve(group.icons.size());
      for (const IconChoice& icon : group.icons) {
        names.push_back(
            {text::folded(text::trimmed(icon.english)), text::folded(text::trimmed(icon.spanish))});
      }
    }
    return groups;
  }();
  return folded;
}

bool isNameBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<IconChoice> IconChoice::named(std::string_view symbol) {
  for (const IconGroup& group : IconGroup::catalogue()) {
    for (const IconChoice& icon : group.icons) {
      if (icon.symbol == symbol) return icon;
    }
  }
  return std::nullopt;
}

// Gives the first non-empty name of a comma-separated list, trimmed: ",casa , hogar" skips the
// empty piece before the first comma and yields "casa".
std::string IconChoice::displayName(bool inSpanish) const {
  const std::string_view names = inSpanish ? spanish : english;
  std::size_t start = 0;
  while (start <= names.size()) {
    // The last name has no comma after it, so npos is cut to the length; start then passes the end
    // and the loop stops.
    const std::size_t comma = std::min(names.find(',', start), names.size());
    std::string_view piece = names.substr(start, comma - start);
    if (!piece.empty()) {
      while (!piece.empty() && isNameBlank(piece.front())) piece.remove_prefix(1);
      while (!piece.empty() && isNameBlank(piece.back())) piece.remove_suffix(1);
      return std::string(piece);
    }
    start = comma + 1;
  }
  return std::string(names);
}

std::vector<IconGroup> IconGroup::matching(std::string_view searchText) {
  const std::string needle = text::folded(text::trimmed(searchText));
  if (needle.empty()) return catalogue();
  const auto& folded = foldedCatalogue();
  std::vector<IconGroup> result;
  for (std::size_t g = 0; g < catalogue().size(); ++g) {
    const IconGroup& group = catalogue()[g];
    IconGroup kept{group.english, group.spanish, {}};
    for (std::size_t i = 0; i < group.icons.size(); ++i) {
      const FoldedNames& names = folded[g][i];
      // Matches anywhere in the whole list of names and in both languages, whichever one the
      // interface uses.
      if (names.english.find(needle) != std::string::npos ||
          names.spanish.find(needle) != std::string::npos) {
        kept.icons.push_back(group.icons[i]);
      }
    }
    if (!kept.icons.empty()) result.push_back(std::move(kept));
  }
  return result;
}

// Compares the language alone, so es_ES and es_MX both count.
bool isSpanish(const QLocale& locale) { return locale.language() == QLocale::Spanish; }

}  // namespace coffer::kit
