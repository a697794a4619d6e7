// Small fixed vocabularies that bridge the user's own words and the names in
// the catalogue: word families (the same everyday thing in English and
// Spanish), the common product words, and groups of related phrases that
// point at one area of spending.
//
// Tables are folded text. The maps built from them are made once, on first
// use, and are read-only afterwards; every function here is pure.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace coffer {

// The families and groups, in table order.
std::span<const std::span<const std::string_view>> synonymFamilies();
std::span<const std::span<const std::string_view>> relatedTermGroups();
std::span<const std::string_view> commonProductWords();

// The other members of the families of `text` (folded, blanked, one blank
// between words): family by family in table order, the word itself left out.
// A phrase of no family is tried by its tails (leading words dropped) and
// then by its singular forms. Empty when nothing matches.
std::vector<std::string> synonymsOf(std::string_view text);

// The part of `text` whose family synonymsOf found: the whole phrase, the
// tail it was found by ("gas" of "for the gas"), or the phrase itself when
// a singular form was; empty when it has no family.
std::string familyCore(std::string_view text);

// True when one of the words (already folded) is a common product word,
// compared exactly.
bool mentionsCommonProduct(std::span<const std::string> words);

// The other phrases of every related-term group that holds `text` (folded as
// for synonymsOf) exactly, group by group in table order.
std::vector<std::string> relatedTerms(std::string_view text);

}  // namespace coffer
