// Whether a phrase of a question names only a kind of thing ("la tienda mas
// cara") rather than a particular name, and whether the question excludes a
// name ("todo menos el alquiler").
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace coffer::AssistantCues {

// Folded words that name a kind of thing ("tienda", "category", "kilo").
const std::unordered_set<std::string_view>& genericWords();

// Folded words that may stand beside a generic word ("mas", "caro", "my").
const std::unordered_set<std::string_view>& qualifierWords();

// True when the text (folded here) holds a generic word, up to a plural
// ending, and every other word is a generic word or a qualifier word.
bool isGenericPhrase(std::string_view text);

// True when one of the three words before the first mention of the name's
// first word (up to a plural ending) excludes it: an exclusion word, or
// "menos"/"but" followed only by articles.
bool isExcluded(std::string_view name, std::span<const std::string> words);

}  // namespace coffer::AssistantCues
