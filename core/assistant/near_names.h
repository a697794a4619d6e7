// Catalogue names close to a name the user wrote: a mistyped letter, a
// missing word, another order of words. Closeness is the best of three
// scores from 0 to 100 on folded text: edit distance, shared three-letter
// pieces and shared long words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_vocabulary.h"

namespace coffer::AssistantSuggestions {

using NearName = std::pair<AssistantNameKind, AssistantCatalogue::Entry>;

// The entries whose name or alias scores 50 or more against one of the terms
// (terms and names of 3 characters or more), best first; an entry of the
// kind asked gets 5 more. Equal scores in ascending name order; at most
// `limit` entries.
std::vector<NearName> nearNames(std::span<const std::string> terms, AssistantNameKind kind,
                                std::size_t limit, const AssistantCatalogue& catalogue);

// Whether a near name is close enough to be offered in place of the terms:
// a score of 70 or more from its letters (the edit score with a swap of two
// neighbouring letters as one edit, or the trigram overlap); for an entry of
// the kind asked, also from long words in common. "zapatos" is no slip of
// "Plátanos", nor a shop "Cafe Cometa" of the product "Café molido".
bool offeredFor(std::span<const std::string> terms, AssistantNameKind asked, const NearName& near);

// 0...100 for two folded texts: the best of the edit score, the trigram
// overlap and, with long words (4 characters or more) in common, 60 + 10 per
// shared word (at most three).
std::int64_t similarity(std::string_view a, std::string_view b);

// Levenshtein distance over characters (scalars).
std::int64_t editDistance(std::string_view a, std::string_view b);

// Shared pieces × 100 ÷ pieces in either; 0 when neither has any.
std::int64_t trigramOverlap(std::string_view a, std::string_view b);

// Every run of 3 characters of the text with two blanks before it and one
// after it.
std::set<std::string> trigrams(std::string_view text);

}  // namespace coffer::AssistantSuggestions
