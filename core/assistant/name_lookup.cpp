/*
 * Resolves a term to one catalogue entry in widening steps. lookUpIn settles a single kind, where
 * a pin wins and the remaining matches are reduced to one entry or reported as ambiguous.
 * lookUpAcrossKinds weighs that answer against the other kinds, and lookUpWithEquivalents repeats
 * the whole search with other wordings only when the term itself is unknown. An ambiguous answer
 * in the asked kind therefore ends the search. Nothing is kept between calls.
 */
#include "core/assistant/name_lookup.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/assistant/folded_form.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/names_written.h"
#include "core/assistant/word_families.h"
#include "core/support/unicode_text.h"

namespace coffer::AssistantResolver {

namespace {

// Counted in characters, not bytes: an alternative of 80 is still tried, one of 81 is passed over
// without refusing the question.
constexpr std::size_t kLongestAlternative = 80;

using Entry = AssistantCatalogue::Entry;

// Looks at the pins alone; whether the pinned entry is still listed is tested in lookUpIn.
bool hasPin(std::string_view term, AssistantNameKind kind, std::span<const AssistantPin> pins) {
  return std::any_of(pins.begin(), pins.end(), [&](const AssistantPin& pin) {
    return pin.kind == kind && text::canonicallyEqual(pin.term, term);
  });
}

// A term written as a proper name: its first letter a capital.
bool writtenAsProperName(std::string_view term) {
  std::int32_t at = 0;
  UChar32 c = 0;
  // Decodes a whole code point, so an accented capital such as "É" counts; ill-formed UTF-8 gives
  // a negative value, which ends as false.
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(term.data()), at,
          static_cast<std::int32_t>(term.size()), c);
  return c >= 0 && (u_isupper(c) || u_istitle(c));
}

bool isKnown(const LookUp& result) { return !std::holds_alternative<LookUpCases::Unknown>(result); }

Found inKind(AssistantNameKind kind, LookUp result) {
  if (auto* found = std::get_if<LookUpCases::Found>(&result))
    return FoundCases::Found{kind, std::move(found->entry)};
  if (auto* ambiguous = std::get_if<LookUpCases::Ambiguous>(&result))
    return FoundCases::Ambiguous{kind, std::move(ambiguous->candidates)};
  return FoundCases::Unknown{};
}

}  // namespace

namespace {

LookUp lookUpIn(std::string_view term, AssistantNameKind kind, const AssistantCatalogue& catalogue,
                std::span<const AssistantPin> pins, bool nameInsideTerm) {
  const std::vector<Entry>& list = catalogue.entries(kind);
  const auto pin = std::find_if(pins.begin(), pins.end(), [&](const AssistantPin& p) {
    return p.kind == kind && text::canonicallyEqual(p.term, term);
  });
  // Only the first fitting pin is tried. If its entry is no longer listed, the term is matched as
  // if there were no pin.
  if (pin != pins.end()) {
    const auto pinned =
        std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == pin->id; });
    if (pinned != list.end()) return LookUpCases::Found{*pinned};
  }
  std::vector<Entry> matches = catalogue.lookUp(term, kind, nameInsideTerm);
  if (matches.empty()) return LookUpCases::Unknown{};
  // Entries of one name (other than categories, which their parents tell
  // apart) are one choice; the first stands for them all.
  if (kind != AssistantNameKind::category && matches.size() > 1) {
    std::vector<Entry> named;
    std::vector<std::string> seen;
    AssistantCatalogue::FoldedNames scratch;
    for (Entry& e : matches) {
      // Copied, because scratch is reused in the next round and e may be moved away below.
      std::string folded = foldedNamesOf(e, scratch).name.search;
      if (std::find(seen.begin(), seen.end(), folded) != seen.end()) continue;
      seen.push_back(std::move(folded));
      named.push_back(std::move(e));
    }
    matches = std::move(named);
  }
  if (matches.size() == 1) return LookUpCases::Found{std::move(matches.front())};
  if (kind == AssistantNameKind::category) {
    // Each match is tried as the parent, and a subtree includes its own root. With "Food" and its
    // child "Groceries" matched, the subtree of "Food" holds both and "Food" is found; two
    // siblings hold neither each other, so they stay ambiguous.
    for (const Entry& parent : matches) {
      const auto subtree = AssistantCues::descendantIDs(parent.id, catalogue.categories);
      if (std::all_of(matches.begin(), matches.end(),
                      [&](const Entry& e) { return subtree.contains(e.id); }))
        return LookUpCases::Found{parent};
    }
  }
  LookUpCases::Ambiguous ambiguous;
  for (const Entry& e : matches) ambiguous.candidates.push_back(catalogue.candidate(e, kind));
  return ambiguous;
}

}  // namespace

LookUp lookUp(std::string_view term, AssistantNameKind kind, const AssistantCatalogue& catalogue,
              std::span<const AssistantPin> pins) {
  return lookUpIn(term, kind, catalogue, pins, true);
}

Found lookUpAcrossKinds(std::string_view term, AssistantNameKind kind,
                        const AssistantCatalogue& catalogue, std::span<const AssistantPin> pins) {
  std::optional<LookUp> asked;
  // An exact name elsewhere is considered only when the asked kind has neither an exact name nor a
  // pin for the term.
  if (catalogue.entriesNamed(term, kind).empty() && !hasPin(term, kind, pins)) {
    std::vector<FoundCases::Found> noted;
    for (AssistantNameKind other : assistantNameKindAllCases) {
      if (other == kind) continue;
      std::vector<Entry> exact = catalogue.entriesNamed(term, other);
      // A kind with two exact entries is not noted, so it does not stop another kind's single
      // exact entry from winning.
      if (exact.size() == 1) noted.push_back({other, std::move(exact.front())});
    }
    if (noted.size() == 1) {
      asked = lookUp(term, kind, catalogue, pins);
      // The exact name displaces only a single looser match. An ambiguous answer is returned
      // below, and an unknown one goes on to the search of the other kinds.
      if (std::holds_alternative<LookUpCases::Found>(*asked)) return noted.front();
    }
  }
  if (!asked) asked = lookUp(term, kind, catalogue, pins);
  if (isKnown(*asked)) return inKind(kind, std::move(*asked));

  // In another kind, a name inside a longer proper name does not stand for
  // it: the shop "Panaderia Qwxyz" is not the product "Pan".
  const bool nameInsideTerm = !writtenAsProperName(term);
  std::vector<Found> others;
  for (AssistantNameKind other : assistantNameKindAllCases) {
    if (other == kind) continue;
    LookUp result = lookUpIn(term, other, catalogue, pins, nameInsideTerm);
    if (isKnown(result)) others.push_back(inKind(other, std::move(result)));
  }
  // Ambiguous kinds count here too: if two other kinds know the term, the result is unknown, not a
  // choice between kinds.
  if (others.size() == 1) return std::move(others.front());
  return FoundCases::Unknown{};
}

Found lookUpWithEquivalents(std::string_view term, AssistantNameKind kind,
                            const AssistantCatalogue& catalogue, std::span<const AssistantPin> pins,
                            std::span<const std::string> alsoKnownAs) {
  Found result = lookUpAcrossKinds(term, kind, catalogue, pins);
  if (!std::holds_alternative<FoundCases::Unknown>(result)) return result;

  // The reading's names come before the built-in synonyms, and this order decides which one wins.
  std::vector<std::string> alternatives(alsoKnownAs.begin(), alsoKnownAs.end());
  for (std::string& synonym : synonymsOf(term)) alternatives.push_back(std::move(synonym));
  const std::string foldedTerm = AssistantText::foldedForm(term);
  for (const std::string& alternative : alternatives) {
    const std::string_view trimmed = text::trimmed(alternative);
    if (trimmed.empty() || text::characterCount(trimmed) > kLongestAlternative) continue;
    if (AssistantText::foldedForm(trimmed) == foldedTerm) continue;
    if (AssistantCues::isGenericPhrase(trimmed)) continue;
    Found found = lookUpAcrossKinds(trimmed, kind, catalogue, pins);
    // An alternative that fits several entries is skipped, so the user is never asked to choose
    // over a word not in the term.
    if (std::holds_alternative<FoundCases::Found>(found)) return found;
  }
  return FoundCases::Unknown{};
}

}  // namespace coffer::AssistantResolver
